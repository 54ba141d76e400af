#include "OutputEstimate.h"

#include "CoarsestPictures.h"
#include "Engine.h"
#include "FrameFit.h"
#include "OutputWriter.h"
#include "ProfileFile.h"
#include "RunControl.h"
#include "SourceReader.h"
#include "platform/VideoRotation.h"
#include "platform/source/BlackBars.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cmath>

namespace platform::wmenc {

OutputEstimate EstimateOutput(const EstimateRequest& request)
{
    OutputEstimate e;
    std::string text;
    const std::optional<Profile> profile = LoadProfileFile(request.profile, &text);
    if (!profile) {
        e.error = text;
        return e;
    }
    EngineSettings settings;
    settings.videoSource = request.source;
    settings.audioSource = request.source;
    settings.cropLeft = request.cropLeft;
    settings.cropTop = request.cropTop;
    settings.cropRight = request.cropRight;
    settings.cropBottom = request.cropBottom;
    settings.profile = *profile;
    settings.maxBytes = std::max(0LL, request.maxBytes);
    settings.maxMilliseconds = std::max(0LL, request.maxMilliseconds);
    // The engine's own reading of the source: its length, the frame rate, the sound, and
    // a refusal of what it would refuse (cropping that leaves no picture).
    RunStats stats;
    RunControl run;
    SourceReader source(settings, stats, run);
    if (FAILED(source.Prepare(text))) {
        e.error = text;
        return e;
    }
    const VideoProfile& vp = profile->video;
    const AVCodec* codec = avcodec_find_encoder(VideoCodecId(vp.codec));
    const std::int64_t ms = stats.expectedMs;
    e.sourceMs = stats.sourceMs;
    e.cutAtTime = settings.maxMilliseconds > 0 && stats.sourceMs > settings.maxMilliseconds;
    if (ms <= 0 || !codec) {
        e.error = "The length of the source is not known.";
        return e;
    }
    // How the picture will sit on the screen, as the picture chain will fit it.
    const AVCodecParameters* par = source.VideoStream()->codecpar;
    const bool sideways = SwapsSides(source.Rotation());
    AVRational sar = par->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0)
        sar = av_make_q(1, 1);
    if (sideways)
        sar = av_make_q(sar.den, sar.num);
    const CropMargins crop = source.Crop();
    const int shownW = (sideways ? par->height : par->width) - crop.left - crop.right;
    const int shownH = (sideways ? par->width : par->height) - crop.top - crop.bottom;
    const Fit fit = FitInto(shownW, shownH, sar.num, sar.den, vp.width, vp.height);
    e.screenWidth = vp.width;
    e.screenHeight = vp.height;
    e.pictureWidth = fit.width;
    e.pictureHeight = fit.height;

    const AVRational rate = source.FrameRate();
    const bool withSound = source.AudioStream() != nullptr;
    const PictureBytes least =
        MeasurePictureBytes({request.source, codec->name, vp.width, vp.height, KeySpacing(vp, rate)});
    const FitPlan plan = PlanFit(*profile, rate, withSound, settings.maxBytes, ms, least.coarsest);

    // What the run's own rate control makes of the pictures, tried on a few seconds of
    // them; where that cannot be tried, the rate asked for, but never below what they
    // take at the coarsest nor above what they take at the finest.
    const double fps = av_q2d(plan.frameRate);
    RatedSample trial{request.source, vp, plan.frameRate.num, plan.frameRate.den, plan.videoBitrate,
                      settings.maxBytes > 0, TurnMargins({crop.left, crop.top, crop.right, crop.bottom},
                                                         (360 - source.Rotation()) % 360),
                      fit};
    double picture = RatedBytesPerPicture(trial);
    if (picture <= 0) {
        picture = plan.videoBitrate / 8.0 / fps;
        if (least.finest > 0)
            picture = std::min(picture, least.finest);
        picture = std::max(picture, least.coarsest);
    }
    Profile made = *profile;
    made.audio = plan.audio;
    e.bytes = ExpectedFileBytes(made, plan.frameRate, picture, ms);
    e.durationMs = ms;
    e.fitted = settings.maxBytes > 0 && plan.videoBitrate < vp.bitrate;
    e.fittedFrameRateMilli = plan.frameRateLowered ? int(std::lround(fps * 1000)) : 0;
    e.monoSound = plan.soundLowered;
    if (settings.maxBytes > 0 && e.bytes > settings.maxBytes) {
        // The stop at the size cuts the run where the file is full.
        e.cutAtSize = true;
        e.durationMs = ms * settings.maxBytes / e.bytes;
        e.bytes = settings.maxBytes;
    }
    e.ok = true;
    return e;
}

}  // namespace platform::wmenc
