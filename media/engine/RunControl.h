#pragma once
// What the stages of one run share: the queues between them, the pause gate, the stop
// request and the first failure. Every member is safe to use from any thread.

#include "media/Failure.h"
#include "media/engine/FrameQueue.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

namespace media {

class RunControl {
public:
    FrameQueue decoded{24};   // demux and decode → filter
    FrameQueue filtered{24};  // filter → encode and mux
    PauseGate gate;

    // The run should end: set by Stop, by a limit reached, or by a failure.
    bool StopRequested() const { return m_stop.load(); }
    void RequestStop();
    // Waits until a stop is requested (a run without AutoStop holds at the end so).
    void WaitForStop();

    // The first failure is kept; it stops the run and wakes every stage.
    void Fail(Fault fault, std::string text);
    Failure Error() const;

private:
    std::atomic<bool> m_stop{false};
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    mutable std::mutex m_errorMutex;
    Failure m_error;  // under m_errorMutex
};

}  // namespace media
