#pragma once
// A title's packs as one stream of bytes for FFmpeg's program stream reader: its cells in
// play order, across the title set's files, with the time stamps of each piece moved so
// that it starts where the one before ended (pieces muxed apart restart their clocks; a
// player lays them end to end, and so does this). The sound muxed ahead of the title's
// first picture is left out. Packs that cannot be read are given as padding and counted;
// scrambled packs stop the reading.

#include "media/source/disc/DiscPacks.h"
#include "media/source/disc/DiscReader.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media::disc {

class TitleStream {
public:
    // What ends a read that is not the end: a scrambled pack, the caller's abort.
    enum class Stop { None, Scrambled, Aborted };

    // Finds where the title's pieces join and how far each must move. False with a
    // readable text when the cells lie outside the packs (a missing piece of the title).
    bool Open(std::unique_ptr<Packs> packs, const std::vector<Cell>& cells, const std::function<bool()>& abort,
              std::string& error);

    // FFmpeg's I/O: bytes read (AVERROR_EOF at the end, an error when stopped).
    int Read(std::uint8_t* into, int size);
    std::int64_t Seek(std::int64_t offset, int whence);
    std::int64_t Size() const { return m_packCount * kPack; }

    std::int64_t SkippedPacks() const { return m_skipped; }
    Stop Stopped() const { return m_stop; }

    // A piece of the title and how far its times move (90 kHz ticks).
    struct Span {
        std::int64_t first = 0, last = 0;  // packs, inclusive
        std::int64_t shift = 0;
        std::int64_t start = 0;            // its first pack in the stream
    };
    const std::vector<Span>& Spans() const { return m_spans; }

private:
    static constexpr std::int64_t kPack = 2048;
    static constexpr int kChunk = 32;

    void AddCell(const Cell& cell, std::int64_t& end, bool& known);
    void ScanUnits(std::int64_t first, std::int64_t last, std::int64_t& end, bool& known);
    void AddSpan(std::int64_t first, std::int64_t last, std::int64_t start, std::int64_t unitEnd, bool startKnown,
                 std::int64_t& end, bool& known);
    bool ReadPack(std::int64_t pack, std::uint8_t* into);
    bool Fill(std::int64_t pack);

    std::unique_ptr<Packs> m_packs;
    std::function<bool()> m_abort;
    std::vector<Span> m_spans;
    std::int64_t m_packCount = 0;
    std::int64_t m_position = 0;
    std::vector<std::uint8_t> m_chunk;
    std::int64_t m_chunkFirst = -1;  // stream pack of the chunk's first
    int m_chunkPacks = 0;
    std::int64_t m_skipped = 0;
    Stop m_stop = Stop::None;
    std::int64_t m_firstPicture = -1;  // the title's first picture's time, when its first pack says it
};

}  // namespace media::disc
