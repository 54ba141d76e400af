#pragma once
// What the wizard learns of a source when page 1 looks into it, in plain values (no
// FFmpeg), so that the program can hold them without the media module's headers.

#include "media/subtitles/SubtitleChoice.h"

#include <string>
#include <vector>

namespace media {

struct SourceFacts {
    int width = 0, height = 0;   // the picture turned upright, in stored pixels
    int sarNum = 1, sarDen = 1;  // the pixel aspect of that picture
    int rotation = 0;            // clockwise degrees it was turned by: 0, 90, 180, 270
    long long durationMs = 0;    // 0: not known
    bool hasAudio = false;
    // A disc: what it holds and the title, chapters and sound the probe took.
    bool isDisc = false;
    DiscLayout disc;
    DiscChoice discChoice;
    long long skippedPacks = 0;
    // The subtitle files beside it, in name order.
    std::vector<SubtitleFileFound> subtitleFiles;
    // When the probe fails: why, in a sentence the user can act on (empty: not a video).
    std::string problem;
};

}  // namespace media
