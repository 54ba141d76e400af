#include "Engine.h"

#include "media/engine/FilterChain.h"
#include "media/engine/OutputWriter.h"
#include "media/engine/RunControl.h"
#include "media/engine/SourceReader.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace media {

EngineSettings SettingsFor(const Conversion& conversion, const Profile& profile)
{
    EngineSettings settings;
    settings.conversion = conversion;
    settings.soundSource = conversion.source;
    settings.profile = profile;
    return settings;
}

int RunStats::Permille() const
{
    const RunOutcome end = outcome.load();
    if (end == RunOutcome::Complete || end == RunOutcome::TimeLimit)
        return 1000;
    std::int64_t done = -1;
    if (lengthByBytes && sourceBytes > 0)
        done = readBytes * 1000 / sourceBytes;
    else if (expectedMs > 0)
        done = milliseconds * 1000 / expectedMs;
    // Never all done before the run says so: lengths are declared, not promised.
    return done < 0 ? -1 : int(std::clamp<std::int64_t>(done, 0, 999));
}

// One run: the three stages and the threads that run them. The caller's thread prepares,
// starts, pauses and stops; each stage owns its own state (see its unit).
struct Engine::Impl {
    Impl(const EngineSettings& s, std::shared_ptr<RunStats> st)
        : settings(s), stats(std::move(st)), source(settings, *stats, run), writer(settings, *stats, run)
    {
    }

    const EngineSettings settings;
    const std::shared_ptr<RunStats> stats;  // written by the mux thread, read by polls
    RunControl run;                         // any thread
    SourceReader source;                    // prepared here, then the demux thread's
    OutputWriter writer;                    // prepared here, then the mux thread's
    std::unique_ptr<FilterChain> filters;   // made once the encoders exist; the filter thread's
    std::thread demuxThread, filterThread, muxThread;  // the caller's thread
    bool started = false;                               // the caller's thread
    // Changed by the caller's thread and by the mux thread at the end of a run, always
    // by compare-and-set where both may meet.
    std::atomic<RunState> state{RunState::Stopped};

    bool Prepare(Failure& failure)
    {
        if (!source.Prepare(failure) || !writer.PrepareFile(failure) ||
            !writer.PrepareEncoders(source.FrameRate(), source.AudioStream() != nullptr, stats->expectedMs, failure))
            return false;
        const FitPlan& plan = writer.Plan();
        source.UseFrameRate(plan.frameRate);
        stats->fittedFrameRate = plan.frameRateLowered ? int(std::lround(av_q2d(plan.frameRate) * 1000)) : 0;
        stats->fittedMonoSound = plan.soundLowered;
        filters = std::make_unique<FilterChain>(source, writer.VideoEncoder(), writer.AudioEncoder(), run);
        // A picture chain that cannot work is refused now, before a byte is written.
        if (filters->CheckPicture(failure.text))
            return true;
        failure.fault = Fault::SourceUnreadable;
        return false;
    }

    // How the run ended, once the mux thread is through with it.
    RunOutcome Outcome() const
    {
        if (!writer.Done())
            return RunOutcome::None;
        if (writer.SizeLimitHit())
            return RunOutcome::CutAtSize;
        if (writer.TimeLimitHit())
            return RunOutcome::TimeLimit;
        if (!source.ReachedEnd())
            return RunOutcome::Stopped;
        // Read to its end: all of it, unless reading broke off or the end came early.
        const std::int64_t expected = stats->expectedMs;
        if (source.ReadError() || source.CutShort() ||
            (source.LengthTrusted() && expected > 0 && stats->milliseconds < expected - 1000))
            return RunOutcome::SourceDamaged;
        return RunOutcome::Complete;
    }

    void Finish()
    {
        // Whatever way the run ended, the other stages must not wait for this one.
        run.decoded.Abort();
        run.filtered.Abort();
        writer.Discard();
        state = RunState::Stopped;
    }

    void Join()
    {
        for (std::thread* t : {&demuxThread, &filterThread, &muxThread})
            if (t->joinable())
                t->join();
    }
};

Engine::Engine(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

Engine::~Engine()
{
    Stop();
}

std::unique_ptr<Engine> Engine::Prepare(const EngineSettings& settings, std::shared_ptr<RunStats> stats,
                                        Failure& failure)
{
    auto impl = std::make_unique<Impl>(settings, stats ? std::move(stats) : std::make_shared<RunStats>());
    impl->stats->bytes = 0;
    impl->stats->milliseconds = 0;
    impl->stats->outcome = RunOutcome::None;
    failure = {};
    if (!impl->Prepare(failure)) {
        if (!failure.Failed())
            failure.fault = Fault::Failed;
        return nullptr;  // the writer removes the temporary file it made
    }
    failure = {};
    return std::unique_ptr<Engine>(new Engine(std::move(impl)));
}

Change Engine::Start()
{
    Impl& d = *m_impl;
    RunState state = RunState::Paused;
    // Compare-and-set, since the run may end by itself on its own thread at any moment.
    if (d.state.compare_exchange_strong(state, RunState::Running)) {
        d.run.gate.Set(false);
        return Change::Made;
    }
    if (d.started)
        return state == RunState::Running ? Change::AlreadySo : Change::Refused;
    if (state != RunState::Stopped)
        return Change::Refused;
    d.started = true;
    d.state = RunState::Running;
    d.demuxThread = std::thread([&d] { d.source.Run(); });
    d.filterThread = std::thread([&d] { d.filters->Run(); });
    d.muxThread = std::thread([&d] {
        d.writer.Run([&d] { return d.source.DecodedPictures() > 0; });
        d.stats->outcome = d.Outcome();  // before the state says stopped
        d.Finish();
    });
    return Change::Made;
}

Change Engine::Pause()
{
    Impl& d = *m_impl;
    RunState state = RunState::Running;
    d.run.gate.Set(true);
    if (d.state.compare_exchange_strong(state, RunState::Paused))
        return Change::Made;
    d.run.gate.Set(state == RunState::Paused);  // not running: leave the gate as it was
    return state == RunState::Paused ? Change::AlreadySo : Change::Refused;
}

void Engine::Stop()
{
    Impl& d = *m_impl;
    d.run.RequestStop();
    d.run.gate.Set(false);
    d.Join();
    if (!d.started)
        d.Finish();  // prepared, never run: no output at all
    d.state = RunState::Stopped;
}

RunState Engine::State() const
{
    return m_impl->state.load();
}

Failure Engine::Error() const
{
    return m_impl->run.Error();
}

}  // namespace media
