/*
 * Media time is kept as an anchor position plus the steady-clock instant it was taken at, so a
 * running clock is read by adding the time elapsed since then. Set, Run, Hold and Follow move that
 * anchor under one mutex. Each real change bumps a version counter and wakes every thread in
 * WaitUntil.
 */
#include "MediaClock.h"

#include <cstdlib>

namespace media {

using std::chrono::microseconds;
using std::chrono::steady_clock;

// While running, elapsed time is added: an anchor of 1,000,000 µs taken 20 ms ago reads 1,020,000.
std::int64_t MediaClock::NowLocked(Time now) const
{
    if (!m_running)
        return m_anchorUs;
    return m_anchorUs + std::chrono::duration_cast<microseconds>(now - m_anchorTime).count();
}

void MediaClock::ChangedLocked()
{
    // The counter lets WaitUntil tell a real change from a spurious wakeup.
    ++m_version;
    m_changed.notify_all();
}

void MediaClock::Set(std::int64_t mediaUs, bool running)
{
    std::lock_guard lock(m_mutex);
    m_anchorUs = mediaUs;
    m_anchorTime = steady_clock::now();
    m_running = running;
    ChangedLocked();
}

void MediaClock::Run()
{
    std::lock_guard lock(m_mutex);
    if (m_running)
        return;
    // Only the time is re-anchored, so the clock resumes from the position it held.
    m_anchorTime = steady_clock::now();
    m_running = true;
    ChangedLocked();
}

void MediaClock::Hold()
{
    std::lock_guard lock(m_mutex);
    if (!m_running)
        return;
    const Time now = steady_clock::now();
    // The current reading is frozen into the anchor; otherwise the clock would fall back to its
    // last anchor.
    m_anchorUs = NowLocked(now);
    m_anchorTime = now;
    m_running = false;
    ChangedLocked();
}

void MediaClock::Follow(std::int64_t mediaUs, bool advancing)
{
    constexpr std::int64_t kSnapUs = 40000;
    std::lock_guard lock(m_mutex);
    const Time now = steady_clock::now();
    if (!advancing || !m_running) {
        // Waiters are woken only when the state actually differs.
        if (m_running != advancing || m_anchorUs != mediaUs) {
            m_anchorUs = mediaUs;
            m_anchorTime = now;
            m_running = advancing;
            ChangedLocked();
        }
        return;
    }
    // The sound's position comes in steps; a running clock only leans towards it.
    const std::int64_t predicted = NowLocked(now);
    const std::int64_t diff = mediaUs - predicted;
    m_anchorTime = now;
    // Predicted 1,000,000 and reported 1,010,000 give a diff of 10,000, so the anchor becomes
    // 1,001,250 without waking anyone; a 50,000 gap snaps the anchor and notifies.
    if (std::llabs(diff) > kSnapUs) {
        m_anchorUs = mediaUs;
        ChangedLocked();
    } else {
        m_anchorUs = predicted + diff / 8;
    }
}

std::int64_t MediaClock::Now() const
{
    std::lock_guard lock(m_mutex);
    return NowLocked(steady_clock::now());
}

bool MediaClock::Running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

void MediaClock::WaitUntil(std::int64_t mediaUs, Time limit)
{
    std::unique_lock lock(m_mutex);
    Time until = limit;
    if (m_running) {
        // While held, only the limit applies.
        const Time due = m_anchorTime + microseconds(mediaUs - m_anchorUs);
        if (due < until)
            until = due;
    }
    const std::uint64_t version = m_version;
    m_changed.wait_until(lock, until, [&] { return m_version != version; });
}

void MediaClock::Wake()
{
    std::lock_guard lock(m_mutex);
    ChangedLocked();
}

}  // namespace media
