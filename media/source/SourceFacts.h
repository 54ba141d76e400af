#pragma once
// What the wizard learns of a source when page 1 looks into it, in plain values (no
// FFmpeg), so that the program can hold them without the media module's headers.

namespace media {

struct SourceFacts {
    int width = 0, height = 0;   // the picture turned upright, in stored pixels
    int sarNum = 1, sarDen = 1;  // the pixel aspect of that picture
    int rotation = 0;            // clockwise degrees it was turned by: 0, 90, 180, 270
    long long durationMs = 0;    // 0: not known
    bool hasAudio = false;
};

}  // namespace media
