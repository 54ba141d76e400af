#pragma once
// Work beside the window yields to it: a thread that calls YieldToTheWindow is scheduled
// after the window's thread whenever both want a core, and so are the threads it starts
// afterwards (FFmpeg's decoding threads among them), which inherit its priority. While
// the window is idle, the work runs as fast as before. A conversion steps back behind the
// window, and the preview's pictures further, behind a conversion: a late preview picture
// is dropped, a slower conversion is not.

#include <sys/resource.h>
#include <unistd.h>

namespace media {

enum class Yielding { Conversion = 10, PreviewPictures = 19 };  // nice values

inline void YieldToTheWindow(Yielding who)
{
    ::setpriority(PRIO_PROCESS, ::gettid(), int(who));  // a failure only costs smoothness
}

}  // namespace media
