#pragma once
// A conversion, whole: what to convert, where to, for which screen and quality, how much to
// crop and what limits the output. The one description every caller hands on (the
// wizard's pages after their job record, qxconvert after its options): the run set-up,
// the estimate and the engine's settings are all made from it. A new choice of the user's
// is a new field here, read where it is shown or used.

#include "Margins.h"
#include "media/subtitles/SubtitleChoice.h"

#include <cstdint>
#include <string>

namespace media {

// What limits the output: the run ends cleanly before the file passes either. 0: none.
struct OutputLimits {
    std::int64_t maxBytes = 0;
    std::int64_t maxMilliseconds = 0;

    bool operator==(const OutputLimits&) const = default;

    // The wizard's restriction (kilobytes, minutes); 0 or below leaves a limit off.
    static OutputLimits Restriction(long long maxKB, long long maxMinutes)
    {
        return {maxKB > 0 ? maxKB * 1024 : 0, maxMinutes > 0 ? maxMinutes * 60000 : 0};
    }
};

struct Conversion {
    std::string source;  // the video, a UTF-8 path: a file, or a disc or part of one
    DiscChoice disc;     // for a disc: the title, chapters and sound track
    SubtitleChoice subtitles;  // what is burnt into the picture
    std::string output;  // the file to write
    int screen = 1;      // 1 208 x 160, 2 320 x 200, 3 640 x 480; anything else loads no profile
    int quality = 2;     // 1 High, 3 Low, anything else Medium
    Margins crop;        // of the upright picture; 0 or less leaves an edge alone
    OutputLimits limits;
};

// The picture a screen number (1 to 3) is made for; 0 x 0 for none.
struct ScreenSize {
    int width = 0, height = 0;
};
inline ScreenSize ScreenFrame(int screen)
{
    switch (screen) {
    case 1: return {208, 160};
    case 2: return {320, 200};
    case 3: return {640, 480};
    default: return {};
    }
}

}  // namespace media
