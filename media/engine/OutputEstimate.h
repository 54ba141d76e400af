#pragma once
// What a conversion will make, before it runs: the size and the length of the output for
// a source, an output profile, cropping and the restriction, by the engine's own rules
// (its frame rate, its fit to a size limit, its framing of the file) and what the
// source's pictures take at the encoder's coarsest and finest (a few sampled pictures).
// Plain values, so that the program can ask through the media module; takes a second
// at most.

#include "media/Conversion.h"

#include <string>

namespace media {

struct OutputEstimate {
    bool ok = false;
    std::string error;        // why not, when not ok (the engine's own reason)
    long long bytes = 0;      // the finished file
    long long durationMs = 0; // what it holds
    long long sourceMs = 0;   // the source's length; 0 when unknown
    bool fitted = false;      // a size limit lowered the video rate
    int fittedFrameRateMilli = 0;  // pictures a thousand seconds a size limit lowered to; 0: not lowered
    bool monoSound = false;        // a size limit made the sound mono
    bool cutAtSize = false;        // even so, the size limit will cut it
    bool cutAtTime = false;        // the time limit cuts the source
    // How the picture sits on the screen (FitInto): the profile's frame and the picture in it.
    int screenWidth = 0, screenHeight = 0;
    int pictureWidth = 0, pictureHeight = 0;
};

// The conversion as the engine would make it with the profile in profileFile (the
// output path is not used: nothing is written).
OutputEstimate EstimateOutput(const Conversion& conversion, const std::string& profileFile);

}  // namespace media
