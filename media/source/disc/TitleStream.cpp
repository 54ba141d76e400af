/*
 * Presents a title's packs as one seekable byte stream. Open checks the cells against the pack
 * count. It then turns each cell into spans, which map disc packs to stream positions. Each span
 * has a time shift so that a piece starts where the last one ended. Read maps the byte position to
 * a stream pack and refills a chunk of up to kChunk packs from a single span through Fill. Fill
 * pads unreadable packs, stops on scrambled ones, drops early sound in the first span and shifts
 * time stamps. Seek only moves the position.
 */
#include "TitleStream.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cstring>
#include <optional>

namespace media::disc {
namespace {

// Where an unreadable pack was: a pack of padding, which every reader steps over.
void PaddingPack(std::uint8_t* p)
{
    static constexpr std::uint8_t kHeader[] = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01,
                                               0x01, 0x89, 0xC3, 0xF8, 0x00, 0x00, 0x01, 0xBE, 0x07, 0xEC};
    std::memcpy(p, kHeader, sizeof kHeader);
    std::memset(p + sizeof kHeader, 0xFF, kPackBytes - sizeof kHeader);
}

// Units of video on a disc last about half a second; a search for the next one that
// finds none in this many packs stops looking.
constexpr std::int64_t kLongestUnit = 4096;

// How far ahead of its pictures a disc's sound is muxed, at most (it is well under a second).
constexpr std::int64_t kSoundAhead = 2 * kTicksPerSecond;

}  // namespace

bool TitleStream::ReadPack(std::int64_t pack, std::uint8_t* into)
{
    if (m_packs->Read(pack, 1, into))
        return true;
    // A failed pack still yields a full kPackBytes of padding, so callers always get a whole pack;
    // the false return lets them count it.
    PaddingPack(into);
    return false;
}

void TitleStream::AddSpan(std::int64_t first, std::int64_t last, std::int64_t start, std::int64_t unitEnd,
                          bool startKnown, std::int64_t& end, bool& known)
{
    // The shift is end minus start only when both this piece's first time and the previous piece's
    // end are known; otherwise the previous shift is kept. Example: the previous piece ended at
    // 900000 after its shift and this one starts at 0, so the shift is 900000. The first span
    // always gets shift 0, because known starts false.
    const std::int64_t previous = m_spans.empty() ? 0 : m_spans.back().shift;
    const std::int64_t shift = startKnown && known ? end - start : previous;
    // The next free stream pack: the start of the last span plus its length in packs.
    const std::int64_t at = m_spans.empty() ? 0 : m_spans.back().start + m_spans.back().last - m_spans.back().first + 1;
    // Disc-contiguous pieces with the same shift merge into one span, which keeps Fill's lookup
    // short.
    if (!m_spans.empty() && m_spans.back().shift == shift && m_spans.back().last + 1 == first)
        m_spans.back().last = last;  // one piece, played on
    else
        m_spans.push_back({first, last, shift, at});
    // With no last unit, unitEnd is -1 and known turns false, so the next piece reuses this shift
    // instead of using end.
    known = unitEnd >= 0;
    end = unitEnd + shift;
}

void TitleStream::AddCell(const Cell& cell, std::int64_t& end, bool& known)
{
    // A cell without a known last pack is scanned from its first pack to the end of the packs.
    if (cell.last < 0) {
        ScanUnits(cell.first, m_packs->Count() - 1, end, known);
        return;
    }
    std::vector<std::uint8_t> pack(kPackBytes);
    std::optional<NavTimes> first, last;
    if (ReadPack(cell.first, pack.data()))
        first = ReadNavPack(pack.data());
    // lastUnit is the pack whose navigation times give the piece's end; -1 leaves the end unknown.
    if (cell.lastUnit >= 0 && ReadPack(cell.lastUnit, pack.data()))
        last = ReadNavPack(pack.data());
    AddSpan(cell.first, cell.last, first ? first->start : 0, last ? std::int64_t(last->end) : -1, first.has_value(), end,
            known);
}

void TitleStream::ScanUnits(std::int64_t first, std::int64_t last, std::int64_t& end, bool& known)
{
    std::vector<std::uint8_t> pack(kPackBytes);
    std::int64_t at = first, spanFirst = first, spanStart = 0;
    std::int64_t unitEnd = -1;
    bool spanKnown = false, opened = false;
    // Walks the units: a navigation pack is searched for at most kLongestUnit packs ahead. A unit
    // whose start equals the previous unit's end continues the span, and a jump closes it. An
    // abort only ends this loop; Open checks the abort afterwards.
    while (at <= last && !(m_abort && m_abort())) {
        std::optional<NavTimes> nav;
        std::int64_t search = at;
        for (; search <= last && search < at + kLongestUnit; ++search)
            if (ReadPack(search, pack.data()) && (nav = ReadNavPack(pack.data())))
                break;
        if (!nav)
            break;  // no more units: the rest plays with the piece before
        if (!opened) {
            spanStart = nav->start;
            spanKnown = opened = true;
        } else if (std::int64_t(nav->start) != unitEnd) {
            // The clock jumps here: what came before is one piece.
            AddSpan(spanFirst, search - 1, spanStart, unitEnd, spanKnown, end, known);
            spanFirst = search;
            spanStart = nav->start;
        }
        unitEnd = nav->end;
        // lastPack counts the unit's packs after its navigation pack. Advancing by at least 1
        // keeps a zero value from looping on the same pack.
        at = search + std::max<std::int64_t>(1, std::int64_t(nav->lastPack) + 1);
    }
    // Packs after the last unit found still join the stream as part of the final span.
    if (spanFirst <= last)
        AddSpan(spanFirst, last, spanStart, opened ? unitEnd : -1, spanKnown, end, known);
}

bool TitleStream::Open(std::unique_ptr<Packs> packs, const std::vector<Cell>& cells, const std::function<bool()>& abort,
                       std::string& error)
{
    m_packs = std::move(packs);
    m_abort = abort;
    m_spans.clear();
    m_firstPicture = -1;
    const std::int64_t count = m_packs->Count();
    for (const Cell& cell : cells)
        if (cell.first < 0 || cell.first >= count || cell.last >= count) {
            error = "A piece of the title's video is missing: its files end before the title does.";
            return false;
        }
    std::int64_t end = 0;
    bool known = false;
    for (const Cell& cell : cells)
        AddCell(cell, end, known);
    if (m_abort && m_abort()) {
        m_stop = Stop::Aborted;
        error = "Opening was cancelled.";
        return false;
    }
    // The total is the start of the last span plus its length; it is zero when nothing was added.
    m_packCount = m_spans.empty() ? 0 : m_spans.back().start + m_spans.back().last - m_spans.back().first + 1;
    if (m_packCount == 0) {
        error = "The title holds no video.";
        return false;
    }
    std::vector<std::uint8_t> first(kPackBytes);
    // m_firstPicture is taken unshifted, which holds because the first span's shift is 0.
    if (ReadPack(m_spans.front().first, first.data()))
        if (const std::optional<NavTimes> nav = ReadNavPack(first.data()))
            m_firstPicture = nav->start;  // the first piece does not move
    m_chunk.resize(std::size_t(kChunk) * kPackBytes);
    return true;
}

bool TitleStream::Fill(std::int64_t pack)
{
    // Spans are sorted by start and the first starts at 0. The first span whose start lies beyond
    // pack, minus one, is the span that holds pack, as long as pack is below m_packCount.
    const auto span = std::upper_bound(m_spans.begin(), m_spans.end(), pack,
                                       [](std::int64_t at, const Span& s) { return at < s.start; }) - 1;
    const std::int64_t from = span->first + (pack - span->start);
    // The chunk never crosses a span's end, so one shift fits all of its packs.
    const int n = int(std::min<std::int64_t>(kChunk, span->last - from + 1));
    // A batch read is tried first; on failure each pack is read alone, and the ones that fail
    // become padding and add to m_skipped.
    if (!m_packs->Read(from, n, m_chunk.data()))
        for (int i = 0; i < n; ++i)
            if (!ReadPack(from + i, m_chunk.data() + std::size_t(i) * kPackBytes))
                ++m_skipped;
    for (int i = 0; i < n; ++i) {
        std::uint8_t* p = m_chunk.data() + std::size_t(i) * kPackBytes;
        if (Scrambled(p)) {
            m_stop = Stop::Scrambled;
            return false;
        }
        // Only the first span's packs lose sound muxed more than kSoundAhead before the first
        // picture.
        if (span == m_spans.begin() && m_firstPicture >= 0)
            DropSoundBefore(p, m_firstPicture, kSoundAhead);
        ShiftTimes(p, span->shift);
    }
    m_chunkFirst = pack;
    m_chunkPacks = n;
    return true;
}

int TitleStream::Read(std::uint8_t* into, int size)
{
    // The stop state sticks: once aborted or scrambled, every later read fails the same way.
    if (m_stop == Stop::None && m_abort && m_abort())
        m_stop = Stop::Aborted;
    if (m_stop == Stop::Scrambled)
        return AVERROR(EACCES);
    if (m_stop == Stop::Aborted)
        return AVERROR_EXIT;
    if (m_position >= Size())
        return AVERROR_EOF;
    const std::int64_t pack = m_position / kPack;
    // The chunk is refilled only when the pack lies outside it; Fill fails only for a scrambled
    // pack.
    if ((m_chunkFirst < 0 || pack < m_chunkFirst || pack >= m_chunkFirst + m_chunkPacks) && !Fill(pack))
        return AVERROR(EACCES);
    const std::int64_t offset = m_position - m_chunkFirst * kPack;
    // A read ends at the chunk's end; FFmpeg asks again for the rest.
    const int n = int(std::min<std::int64_t>(size, std::int64_t(m_chunkPacks) * kPack - offset));
    std::memcpy(into, m_chunk.data() + offset, std::size_t(n));
    m_position += n;
    return n;
}

std::int64_t TitleStream::Seek(std::int64_t offset, int whence)
{
    // AVSEEK_FORCE is dropped and AVSEEK_SIZE answers the size. A position past Size is accepted,
    // and Read then returns AVERROR_EOF.
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return Size();
    std::int64_t to = offset;
    if (whence == SEEK_CUR)
        to += m_position;
    else if (whence == SEEK_END)
        to += Size();
    else if (whence != SEEK_SET)
        return AVERROR(EINVAL);
    if (to < 0)
        return AVERROR(EINVAL);
    m_position = to;
    return to;
}

}  // namespace media::disc
