#pragma once
// The conversion engine: one run from a source file to a complete ASF file with WMV
// video and WMA audio, on FFmpeg. Prepare checks and builds everything before a byte is
// written; the run goes on three threads (demux and decode, filter, encode and mux)
// joined by bounded queues, so both cores work.

#include "media/Conversion.h"
#include "media/Failure.h"
#include "media/engine/ProfileFile.h"
#include "media/engine/RunOutcome.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace media {

// What the engine is told for one run.
struct EngineSettings {
    // The source (the video), the output, the cropping and the limits; its screen and
    // quality chose the profile, which the engine reads instead.
    Conversion conversion;
    std::string soundSource;  // where the sound is taken from; empty: no sound wanted
    Profile profile;
    bool autoStop = true;  // end by itself at the end of the source
};

// The settings of a conversion made with profile: the sound from the source itself, and
// the run ending at the source's end.
EngineSettings SettingsFor(const Conversion& conversion, const Profile& profile);

enum class RunState { Stopped, Running, Paused };

// What a call to change the run's state did.
enum class Change {
    Made,       // the state changed
    AlreadySo,  // it was in that state already
    Refused,    // not allowed in the run's state
};

// What a poll reads while the run goes on, without waiting for it. Set by Prepare, then
// written by the run's threads.
struct RunStats {
    std::atomic<std::int64_t> bytes{0};         // written to the output so far
    std::atomic<std::int64_t> milliseconds{0};  // media written so far
    std::atomic<std::int64_t> sourceMs{0};      // the source's declared length; 0 when unknown
    std::atomic<std::int64_t> expectedMs{0};    // what the run should convert: the source up to the time limit
    std::atomic<bool> lengthByBytes{false};     // the length is a guess from the bit rate: count bytes read
    std::atomic<std::int64_t> sourceBytes{0};   // the source file's size, when counting bytes
    std::atomic<std::int64_t> readBytes{0};     // read from the source so far, when counting bytes
    std::atomic<RunOutcome> outcome{RunOutcome::None};
    // What a size limit lowered: the frame rate in pictures a thousand seconds (0: the
    // profile's), the sound to mono. Set by Prepare.
    std::atomic<int> fittedFrameRate{0};
    std::atomic<bool> fittedMonoSound{false};
    // What of a disc could not be read and was stepped over, in bytes.
    std::atomic<std::int64_t> skippedBytes{0};

    // How much of the run is done in thousandths, or -1 when the source's length is unknown.
    int Permille() const;
};

class Engine {
public:
    // Checks the settings and the files and builds the chain; nullptr with the failure
    // when anything is wrong. Nothing is written then, and an existing output file is
    // left as it was.
    static std::unique_ptr<Engine> Prepare(const EngineSettings& settings, std::shared_ptr<RunStats> stats,
                                           Failure& failure);
    ~Engine();  // stops a run that still goes on

    Change Start();  // starts, or resumes after Pause
    Change Pause();
    void Stop();     // returns once the output is complete (or removed after a failure)

    RunState State() const;
    // The failure that broke the run off; none while it goes well.
    Failure Error() const;

    struct Impl;

private:
    explicit Engine(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace media
