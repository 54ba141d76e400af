#pragma once
// What the wizard learns of a source when page 1 looks into it, and the black bars found
// around its picture, in plain values (no FFmpeg), so that the program can hold them
// without the media module's headers.

namespace platform {

// Margins of the picture turned upright, in its stored pixels: what the engine crops.
struct Margins {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Margins&) const = default;
};

struct SourceFacts {
    int width = 0, height = 0;   // the picture turned upright, in stored pixels
    int sarNum = 1, sarDen = 1;  // the pixel aspect of that picture
    int rotation = 0;            // clockwise degrees it was turned by: 0, 90, 180, 270
    long long durationMs = 0;    // 0: not known
    bool hasAudio = false;
};

}  // namespace platform
