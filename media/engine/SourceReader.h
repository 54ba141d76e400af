#pragma once
// The first stage of a run: reads the source file (and a separate sound file, if any),
// decodes its pictures and sound, and hands the frames on, their timestamps counted
// from the start of the output and kept running over jumps back.
//
// Prepare runs on the caller's thread before the run; Run is the demux thread. What
// Prepare sets is read-only afterwards, so the other stages may read it.

#include "media/engine/Engine.h"
#include "media/engine/RunControl.h"
#include "media/source/MediaSource.h"
#include "media/subtitles/SubtitleBurner.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace media {

class SourceReader {
public:
    SourceReader(const EngineSettings& settings, RunStats& stats, RunControl& run);

    // Opens the files and the decoders, finds where the output starts and how long the
    // source says it is, checks the cropping and picks the frame rate; false with the
    // failure when it cannot.
    bool Prepare(Failure& failure);

    // The demux thread: until the end of the source, a stop or a failure.
    void Run();

    const AVStream* VideoStream() const;
    const AVStream* AudioStream() const;  // null without sound
    AVRational FrameRate() const { return m_frameRate; }  // the profile's, never above the source's
    // A lower rate for the output, when a size limit asks for fewer pictures (before Run).
    void UseFrameRate(AVRational rate) { m_frameRate = rate; }
    Margins Crop() const { return m_crop; }  // on the upright picture, each 0 or more
    int Rotation() const { return m_rotation; }   // clockwise degrees that set the picture upright
    // The source's declared length can be trusted to judge whether all of it was read:
    // it comes from timestamps or the container, not from a guess by the bit rate.
    bool LengthTrusted() const { return m_lengthTrusted; }
    // After the run: every input was read to its end, and whether reading broke off on
    // damage the demuxer could not skip.
    bool ReachedEnd() const { return m_reachedEnd.load(); }
    bool ReadError() const { return m_readError.load(); }
    // The source file is shorter than its own header says: cut short.
    bool CutShort() const { return m_cutShort; }
    // Pictures decoded so far (any thread; final once the End item is passed on).
    std::int64_t DecodedPictures() const { return m_decodedPictures.load(); }

private:
    struct Input {
        std::string path;
        MediaSource source;
        AVFormatContext* format = nullptr;  // the source's
        int videoIndex = -1;
        int audioIndex = -1;
        std::int64_t nextTime = 0;  // AV_TIME_BASE units, for reading two files side by side
        bool eof = false;
    };
    // Where a stream should go on, so that a jump back is moved on.
    struct Timeline {
        std::int64_t shift = 0;              // added to the source's timestamps
        std::int64_t next = AV_NOPTS_VALUE;  // where the stream should go on
    };

    // The file's input, opened once for video and sound; soundOnly for a separate sound
    // file (out is null when it has no sound).
    bool OpenInput(const std::string& path, bool soundOnly, Input*& out, Failure& failure);
    std::int64_t Continuous(Item::Kind kind, const AVStream* stream, const AVFrame* frame, std::int64_t pts);
    bool Decode(AVCodecContext* decoder, const AVPacket* packet, Item::Kind kind, const AVStream* stream);
    bool Pass(FramePtr frame, Item::Kind kind, const AVStream* stream);
    // Sets up the subtitles to burn in; false with the failure when the chosen ones cannot be.
    bool PrepareSubtitles(Failure& failure);
    // Passes on the held pictures whose subtitles have all been read (every one at the end).
    bool ReleaseHeld(bool all);

    const EngineSettings& m_settings;
    RunStats& m_stats;  // the length is set by Prepare, the bytes read by the demux thread
    RunControl& m_run;
    // Set by Prepare; the demux thread reads from the inputs and decoders afterwards.
    std::vector<std::unique_ptr<Input>> m_inputs;
    Input* m_videoInput = nullptr;
    Input* m_audioInput = nullptr;
    CodecContextPtr m_videoDecoder;
    CodecContextPtr m_audioDecoder;
    std::int64_t m_startTime = 0;  // AV_TIME_BASE units; the output starts here
    AVRational m_frameRate{0, 1};
    Margins m_crop;
    int m_rotation = 0;
    bool m_lengthTrusted = false;
    bool m_cutShort = false;
    std::unique_ptr<subtitles::Burner> m_burner;  // null: nothing burnt in
    // Demux thread only.
    Timeline m_timeline[2];  // video, sound
    // A disc's subtitle is muxed after the pictures it shows on (they wait in the
    // decoder's buffer): a picture waits here until its subtitle has been read.
    std::deque<FramePtr> m_held;
    std::int64_t m_readUs = AV_NOPTS_VALUE;  // how far the source has been read
    // Written by the demux thread, read by any.
    std::atomic<std::int64_t> m_decodedPictures{0};
    std::atomic<bool> m_reachedEnd{false};
    std::atomic<bool> m_readError{false};
};

}  // namespace media
