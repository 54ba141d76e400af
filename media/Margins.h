#pragma once
// Cropping margins: pixels cut from each edge of a picture turned upright, in its stored
// pixels, as the engine crops. The rules about them live here, once: a margin of 0 or
// less leaves its edge alone, and cropping must leave at least 16 x 16 pixels.

#include <algorithm>

namespace media {

// The least picture cropping may leave, each way.
inline constexpr int kLeastPicture = 16;

struct Margins {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool operator==(const Margins&) const = default;

    // The margins as cropping takes them: 0 or less leaves an edge alone.
    Margins Cropping() const { return {std::max(0, left), std::max(0, top), std::max(0, right), std::max(0, bottom)}; }
    bool None() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }

    // What these margins leave of a picture, each way (below 0 when they pass each other).
    long long KeptWidth(int width) const { return (long long)width - left - right; }
    long long KeptHeight(int height) const { return (long long)height - top - bottom; }
    bool LeavePicture(int width, int height) const
    {
        return KeptWidth(width) >= kLeastPicture && KeptHeight(height) >= kLeastPicture;
    }

    // The same edges as they lie on the picture turned clockwise by rotation degrees.
    Margins Turned(int rotation) const
    {
        switch (rotation) {
        case 90: return {bottom, left, top, right};  // the left edge comes on top
        case 180: return {right, bottom, left, top};
        case 270: return {top, right, bottom, left};  // the right edge comes on top
        default: return *this;
        }
    }
};

}  // namespace media
