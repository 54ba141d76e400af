#include "OutputEstimate.h"

#include "media/FrameFit.h"
#include "media/engine/CoarsestPictures.h"
#include "media/engine/EncoderSetup.h"
#include "media/engine/Engine.h"
#include "media/engine/ProfileFile.h"
#include "media/engine/RunControl.h"
#include "media/engine/SizeBudget.h"
#include "media/engine/SourceReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cmath>

namespace media {

OutputEstimate EstimateOutput(const Conversion& conversion, const std::string& profileFile)
{
    OutputEstimate e;
    std::string text;
    const std::optional<Profile> profile = LoadProfileFile(profileFile, &text);
    if (!profile) {
        e.error = text;
        return e;
    }
    const EngineSettings settings = SettingsFor(conversion, *profile);
    const OutputLimits& limits = settings.conversion.limits;
    // The engine's own reading of the source: its length, the frame rate, the sound, and
    // a refusal of what it would refuse (cropping that leaves no picture).
    RunStats stats;
    RunControl run;
    SourceReader source(settings, stats, run);
    Failure failure;
    if (!source.Prepare(failure)) {
        e.error = failure.text;
        return e;
    }
    const VideoProfile& vp = profile->video;
    const AVCodec* codec = avcodec_find_encoder(VideoCodecId(vp.codec));
    const std::int64_t ms = stats.expectedMs;
    e.sourceMs = stats.sourceMs;
    e.cutAtTime = limits.maxMilliseconds > 0 && stats.sourceMs > limits.maxMilliseconds;
    if (ms <= 0 || !codec) {
        e.error = "The length of the source is not known.";
        return e;
    }
    // How the picture will sit on the screen, as the picture chain will fit it.
    const AVCodecParameters* par = source.VideoStream()->codecpar;
    const Upright shown =
        Turn(par->width, par->height, par->sample_aspect_ratio.num, par->sample_aspect_ratio.den, source.Rotation());
    const Margins crop = source.Crop();
    const Fit fit = FitInto(int(crop.KeptWidth(shown.width)), int(crop.KeptHeight(shown.height)), shown.sarNum,
                            shown.sarDen, vp.width, vp.height);
    e.screenWidth = vp.width;
    e.screenHeight = vp.height;
    e.pictureWidth = fit.width;
    e.pictureHeight = fit.height;

    const AVRational rate = source.FrameRate();
    const bool withSound = source.AudioStream() != nullptr;
    const PictureBytes least =
        MeasurePictureBytes({conversion.source, codec->name, vp.width, vp.height, KeySpacing(vp, rate), conversion.disc});
    const FitPlan plan = PlanFit(*profile, rate, withSound, limits.maxBytes, ms, least.coarsest);

    // What the run's own rate control makes of the pictures, tried on a few seconds of
    // them; where that cannot be tried, the rate asked for, but never below what they
    // take at the coarsest nor above what they take at the finest.
    const double fps = av_q2d(plan.frameRate);
    const RatedSample trial{conversion.source,  vp, plan.frameRate.num, plan.frameRate.den, plan.videoBitrate,
                            limits.maxBytes > 0, crop.Turned((360 - source.Rotation()) % 360), fit, conversion.disc};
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
    e.fitted = limits.maxBytes > 0 && plan.videoBitrate < vp.bitrate;
    e.fittedFrameRateMilli = plan.frameRateLowered ? int(std::lround(fps * 1000)) : 0;
    e.monoSound = plan.soundLowered;
    if (limits.maxBytes > 0 && e.bytes > limits.maxBytes) {
        // The stop at the size cuts the run where the file is full.
        e.cutAtSize = true;
        e.durationMs = LengthWithin(e.bytes, limits.maxBytes, ms);
        e.bytes = limits.maxBytes;
    }
    e.ok = true;
    return e;
}

}  // namespace media
