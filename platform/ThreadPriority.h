#pragma once
// Work beside the window yields to it: a thread that calls YieldToTheWindow is scheduled
// after the window's thread whenever both want a core, and so are the threads it starts
// afterwards (FFmpeg's decoding threads among them), which inherit its priority. While
// the window is idle, the work runs as fast as before.

#include <sys/resource.h>
#include <unistd.h>

namespace platform {

inline void YieldToTheWindow()
{
    ::setpriority(PRIO_PROCESS, ::gettid(), 10);  // a failure only costs smoothness
}

}  // namespace platform
