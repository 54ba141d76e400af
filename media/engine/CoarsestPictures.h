#pragma once
// The least a source's pictures can be made with: what a picture takes, on average, at
// the video encoder's coarsest quantiser, measured on pairs of pictures sampled across
// the source (a key picture and the one after it, weighed by the key-picture spacing).
// Below that rate no rate control can go; how far above it a limit leaves the pictures
// decides what a size limit must give up first.

#include "media/FrameFit.h"
#include "media/engine/ProfileFile.h"
#include "media/Margins.h"
#include "media/source/disc/DiscLayout.h"

#include <string>

namespace media {

struct CoarsestSample {
    std::string source;  // the video file
    const char* codec = nullptr;  // the encoder's name: "wmv2"
    int width = 0;       // the output's frame
    int height = 0;
    int keySpacing = 1;  // pictures from one key picture to the next
    DiscChoice disc;
};

// Bytes a picture, or 0 when the source gave no pictures to measure (then nothing is
// known). Reads and encodes a dozen pictures: a few tenths of a second at most.
double CoarsestBytesPerPicture(const CoarsestSample& sample);

// The same pictures also at the finest quantiser, the most a picture takes: between the
// two lies what any rate control makes of the source. 0 for what is not known.
struct PictureBytes {
    double coarsest = 0;
    double finest = 0;
};
PictureBytes MeasurePictureBytes(const CoarsestSample& sample);

// What the run's own rate control makes of the source's pictures: a few seconds of them
// from a third of the way in, at the run's frame rate, cropped and fitted as the run
// fits them, encoded as the run encodes (SetUpVideoEncoder). Bytes a picture, a key
// picture every KeySpacing counted in; 0 when nothing could be measured. Within a second.
struct RatedSample {
    std::string source;
    VideoProfile video;
    int frameRateNum = 25, frameRateDen = 1;
    int videoBitrate = 0;
    bool sizeLimited = false;
    Margins crop;  // of the stored picture
    Fit fit;       // where the picture goes in the frame
    DiscChoice disc;
};
double RatedBytesPerPicture(const RatedSample& sample);

}  // namespace media
