#pragma once
// The last stage of a run: the WMV and WMA encoders and the ASF muxer, writing into the
// run's temporary output (TemporaryOutput), within the output limits (the size budget
// says what the file will measure before each packet is written).
//
// PrepareFile and PrepareEncoders run on the caller's thread before the run; everything
// after belongs to the mux thread (Run), but the RunStats it publishes.

#include "media/engine/Engine.h"
#include "media/engine/RunControl.h"
#include "media/engine/SizeBudget.h"
#include "media/engine/TemporaryOutput.h"
#include "media/ffmpeg/AvPointers.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace media {

class OutputWriter {
public:
    OutputWriter(const EngineSettings& settings, RunStats& stats, RunControl& run);
    // Closes and removes the temporary file of a run that did not finish.
    ~OutputWriter();

    // Makes the run's temporary output beside the output (see TemporaryOutput::Make).
    bool PrepareFile(Failure& failure);
    // Opens the encoders for the profile at frameRate (sound only withSound) and the
    // muxer on the temporary file; with a size limit, the settings are fitted to a run
    // of expectedMs (0: unknown) as PlanFit says, given what the source's pictures take
    // at the coarsest, measured here.
    bool PrepareEncoders(AVRational frameRate, bool withSound, std::int64_t expectedMs, Failure& failure);
    // The settings the encoders were opened with.
    const FitPlan& Plan() const { return m_plan; }
    const AVCodecContext* VideoEncoder() const { return m_videoEncoder.get(); }
    const AVCodecContext* AudioEncoder() const { return m_audioEncoder.get(); }  // null without sound

    // The mux thread: writes the filtered frames until the End item, then (once Stop
    // came, without AutoStop) completes the file; sourceGavePictures tells it whether
    // the source gave any picture at all.
    void Run(const std::function<bool()>& sourceGavePictures);

    // The steps of Run, each on the mux thread; false after a failure.
    bool Begin();                    // writes the header
    bool PutVideo(AVFrame* frame);  // in the video encoder's time base
    bool PutAudio(AVFrame* frame);  // in the sound encoder's time base
    // Flushes the encoders, writes the trailer and puts the file in place of the output.
    bool Complete();
    // A run that did not finish: the temporary file goes.
    void Discard();

    bool Done() const { return m_file.Committed(); }
    // Which limit ended the run, if one did (mux thread, or after it has ended).
    bool SizeLimitHit() const { return m_sizeLimitHit; }
    bool TimeLimitHit() const { return m_timeLimitHit; }
    const std::string& TemporaryPath() const { return m_file.Path(); }
    // At most what the finished file would measure if one more packet of extraPayload
    // bytes (sound or picture) ending at endMs were the last one written: what the muxer
    // has put in the file, the data packet it has open, what its interleaving may still
    // hold packed into padded data packets, and the index.
    std::int64_t ProjectedFileSize(std::int64_t extraPayload, bool sound = false, std::int64_t endMs = 0) const;

private:
    bool WithinTimeLimit(const AVFrame* frame, AVRational timeBase, std::int64_t duration);
    bool Encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame);
    bool WritePacket(AVPacket* packet, AVCodecContext* encoder, AVStream* stream);
    void Hold(bool sound, std::int64_t dts, AVRational timeBase, std::int64_t size);

    const EngineSettings& m_settings;
    const OutputLimits& m_limits;
    RunStats& m_stats;  // written here, read by polls on any thread
    RunControl& m_run;

    // Set up before the run; the mux thread's afterwards.
    TemporaryOutput m_file;
    CodecContextPtr m_videoEncoder;
    CodecContextPtr m_audioEncoder;
    OutputPtr m_output;
    AVStream* m_videoStream = nullptr;  // the output's
    AVStream* m_audioStream = nullptr;
    FitPlan m_plan;

    // Mux thread only: what was written, for the limits.
    struct Held {
        bool sound;
        std::int64_t dtsUs;
        std::int64_t size;
    };
    // The packets the muxer's interleaving may still hold: it passes a packet on only once
    // every stream has one waiting, the earliest first.
    std::deque<Held> m_held;
    std::int64_t m_writtenMs = 0;
    std::int64_t m_audioFedEnd = AV_NOPTS_VALUE;   // sound encoder time base: end of the sound given to it
    std::int64_t m_lastVideoPts = AV_NOPTS_VALUE;  // video encoder time base
    bool m_sizeLimitHit = false;
    bool m_timeLimitHit = false;
};

}  // namespace media
