#pragma once
// Pictures laid over a decoded picture: subtitles, in premultiplied RGBA, placed in the
// stored picture's pixels, blended into its 8-bit planar YUV in the picture's own colour
// matrix and range.

extern "C" {
#include <libavutil/frame.h>
}

#include <cstdint>
#include <vector>

namespace media::subtitles {

struct Overlay {
    int x = 0, y = 0;  // where its top left lies on the picture
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // premultiplied R, G, B, A, row after row

    bool Empty() const { return width <= 0 || height <= 0; }
    // The opaque-most pixels' bounds; an overlay with nothing visible becomes empty.
    void Trim();
};

// Whether a picture format takes overlays as it is: 8-bit planar YUV.
bool Blendable(int pixelFormat);

// The overlay scaled by factor about the middle of its bottom edge (bilinear).
Overlay Scaled(const Overlay& overlay, double factor);

// The overlay as it lies on the stored picture (storedW x storedH) when it was placed on
// that picture turned upright by a clockwise rotation of 0, 90, 180 or 270 degrees.
Overlay ToStored(const Overlay& upright, int storedW, int storedH, int rotation);

// Blends the overlays into a writable picture of a Blendable format; what lies outside
// the picture is left out.
void Blend(AVFrame* frame, const std::vector<Overlay>& overlays);

}  // namespace media::subtitles
