/*
 * Handles stop and failure for a run: one stop flag guarded for waiters, and a first-failure
 * record that also stops the run and aborts both frame queues.
 */
#include "RunControl.h"

namespace media {

void RunControl::RequestStop()
{
    {
        std::lock_guard lock(m_stopMutex);
        // Set under the mutex so a waiter between checking the predicate and sleeping cannot miss
        // the notify.
        m_stop = true;
    }
    m_stopSignal.notify_all();
}

void RunControl::WaitForStop()
{
    std::unique_lock lock(m_stopMutex);
    m_stopSignal.wait(lock, [&] { return m_stop.load(); });
}

void RunControl::Fail(Fault fault, std::string text)
{
    {
        std::lock_guard lock(m_errorMutex);
        // Only the first failure is kept; later ones still stop the run and abort the queues.
        if (!m_error.Failed())
            m_error = {fault, std::move(text)};
    }
    RequestStop();
    // Aborting both queues lets threads blocked on them return.
    decoded.Abort();
    filtered.Abort();
}

Failure RunControl::Error() const
{
    std::lock_guard lock(m_errorMutex);
    return m_error;
}

}  // namespace media
