#pragma once
// The black bars around a source's picture (a letterboxed film, a 4:3 picture in a 16:9
// frame): a dozen pictures sampled across the whole source, the very start and end left
// out, and a margin kept only where every picture with anything in it is black there, so
// that a dark scene or a fade is never taken for bars and no part of the picture is ever
// cut. Black is a row or column whose average luma is at most 24 of 255, the limit
// FFmpeg's cropdetect uses. The margins are in the upright picture's pixels, as the engine
// crops, rounded down to even.

#include "media/Margins.h"
#include "media/source/disc/DiscLayout.h"

#include <cstdint>
#include <functional>
#include <string>

namespace media {

// False with a readable reason when the file cannot be read as a video, or when
// cancelled() said so; a source without bars gives four zeros.
bool DetectBlackBars(const std::string& path, const std::function<bool()>& cancelled, Margins& bars,
                     std::string& error, const DiscChoice& disc = {});

// The black margins of one 8-bit luma picture; false when it is black all over (it says
// nothing about bars).
bool BlackMarginsOf(const std::uint8_t* luma, int width, int height, int stride, Margins& margins);

}  // namespace media
