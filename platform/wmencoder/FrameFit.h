#pragma once
// How a picture sits in the output frame: scaled with its display aspect kept, centred,
// sizes even, black bars for the rest. The engine's picture chain fits with it, and the
// options page says with it how the result will look, so both always agree.

#include <algorithm>
#include <cmath>

namespace platform::wmenc {

struct Fit {
    int width, height, padX, padY;
};

// srcW x srcH pixels of sarNum:sarDen (0 or less: square) into frameW x frameH.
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

}  // namespace platform::wmenc
