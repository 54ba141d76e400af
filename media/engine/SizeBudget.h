#pragma once
// The size budget of an output, in plain arithmetic (no FFmpeg object, so a table tests
// it): what a finished file measures (the header, the ASF muxer's data packets with
// their payload headers and padding, the index), the video rate that fits a run into a
// size limit, and what a limit makes of a profile when even the least the pictures can
// be made with would not fit: the fit ladder. The writer keeps to it while it writes, the
// estimate says with it what the output will be.

#include "media/engine/ProfileFile.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <optional>

namespace media {

// The ASF muxer's data packets are of one fixed size.
inline constexpr std::int64_t kPacketSize = 3200;

// Payloads packed into fresh data packets as the muxer packs them, at the most: a picture
// runs on into the next packet, a sound frame that does not fit closes the packet, and a
// packet with too little room left for another payload closes too.
struct DataPackets {
    std::int64_t count = 0;
    double room = 0;
    void Add(std::int64_t size, bool sound);
};

// The index at the end of a file of ms.
std::int64_t IndexBytes(std::int64_t ms);

// The video bit rate that fits a run of expectedMs, sound at its profile's rate, into
// maxBytes with header, framing and index: never above the profile's rate, never below a
// third of it (below that the stop at the size cuts the run). The profile's rate without
// a size limit or a known length.
int FittedVideoBitrate(const Profile& profile, AVRational frameRate, std::int64_t maxBytes, std::int64_t expectedMs);

// What a finished file of ms measures whose pictures take pictureBytes on average, at
// frameRate, with the profile's sound (none without): payloads, their headers and the
// padding of the data packets, header and index. The inverse of the fit's sums.
std::int64_t ExpectedFileBytes(const Profile& profile, AVRational frameRate, double pictureBytes, std::int64_t ms);

// What a size limit makes of the profile. The video rate comes down first; where even
// the least the pictures can be made with (coarsestBytes a picture, measured; 0: not
// known) would not hold the whole run, the sound goes to 32 kbps mono and then the frame
// rate down in steps players handle well (25, 20, 15, 12.5, 10 a second), the first
// setting that holds it. Where none does, the lowest, and the stop at the size cuts.
struct FitPlan {
    AVRational frameRate{0, 1};
    int videoBitrate = 0;
    std::optional<AudioProfile> audio;  // the output's sound; none without
    bool soundLowered = false;
    bool frameRateLowered = false;
};
FitPlan PlanFit(const Profile& profile, AVRational frameRate, bool withSound, std::int64_t maxBytes,
                std::int64_t expectedMs, double coarsestBytes);

// How long a run of ms that would make a file of bytes is once a size limit of maxBytes
// (0: none) cuts it where the file is full: ms when it fits.
std::int64_t LengthWithin(std::int64_t bytes, std::int64_t maxBytes, std::int64_t ms);

}  // namespace media
