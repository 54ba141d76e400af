#pragma once
// How a picture is fitted, in one place: into the output frame (the engine's picture
// chain, the estimate and the options page's line, so that all three agree) and into the
// preview's panel (the player's pictures and its crop shown over them).

#include <algorithm>
#include <cmath>

namespace media {

struct Fit {
    int width, height, padX, padY;
};

// srcW x srcH pixels of sarNum:sarDen (0 or less: square) into the output frame
// frameW x frameH: scaled with the display aspect kept, centred, sizes even, black bars
// for the rest.
inline Fit FitInto(int srcW, int srcH, int sarNum, int sarDen, int frameW, int frameH)
{
    const double sar = sarNum > 0 && sarDen > 0 ? double(sarNum) / sarDen : 1.0;
    const double aspect = double(std::max(srcW, 1)) * sar / double(std::max(srcH, 1));
    int w = frameW, h = frameH;
    if (aspect >= double(frameW) / frameH)
        h = std::clamp(int(std::lround(frameW / aspect / 2.0)) * 2, 2, frameH);
    else
        w = std::clamp(int(std::lround(frameH * aspect / 2.0)) * 2, 2, frameW);
    return {w, h, ((frameW - w) / 2) & ~1, ((frameH - h) / 2) & ~1};
}

// A picture of w x h displayed pixels shown in an area of areaW x areaH: down to the
// area, never up, centred. The area 0 x 0 takes it as it is.
inline Fit ShrinkInto(int w, int h, int areaW, int areaH)
{
    double scale = 1.0;
    if (areaW > 0 && areaH > 0)
        scale = std::min({1.0, double(areaW) / w, double(areaH) / h});
    const int fw = std::max(1, int(std::lround(w * scale)));
    const int fh = std::max(1, int(std::lround(h * scale)));
    return {fw, fh, (areaW - fw) / 2, (areaH - fh) / 2};
}

// The width at which w stored pixels of sarNum:sarDen are displayed (unchanged for square
// or unknown pixels, and for an aspect that makes no sense).
inline int DisplayWidth(int w, int sarNum, int sarDen)
{
    if (sarNum > 0 && sarDen > 0 && sarNum != sarDen) {
        const double width = double(w) * sarNum / sarDen;
        if (width >= 1 && width <= 16384)
            return int(std::lround(width));
    }
    return w;
}

// A stored picture turned upright by a clockwise rotation (0, 90, 180, 270): its size and
// pixel aspect as it is shown.
struct Upright {
    int width = 0, height = 0;
    int sarNum = 1, sarDen = 1;
};
inline Upright Turn(int storedW, int storedH, int sarNum, int sarDen, int rotation)
{
    if (sarNum <= 0 || sarDen <= 0)
        sarNum = sarDen = 1;
    if (rotation == 90 || rotation == 270)
        return {storedH, storedW, sarDen, sarNum};
    return {storedW, storedH, sarNum, sarDen};
}

}  // namespace media
