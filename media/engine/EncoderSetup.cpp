/*
 * Maps a profile's codec names to FFmpeg codec ids and fills encoder contexts from a profile. The
 * same settings serve the run's writer and RatedBytesPerPicture, so a measured sample encodes like
 * the run.
 */
#include "EncoderSetup.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace media {

AVCodecID VideoCodecId(const std::string& name)
{
    if (name == "WMV1")
        return AV_CODEC_ID_WMV1;
    if (name == "WMV2")
        return AV_CODEC_ID_WMV2;
    return AV_CODEC_ID_NONE;
}

AVCodecID AudioCodecId(const std::string& name)
{
    if (name == "WMA1")
        return AV_CODEC_ID_WMAV1;
    if (name == "WMA2")
        return AV_CODEC_ID_WMAV2;
    return AV_CODEC_ID_NONE;
}

int KeySpacing(const VideoProfile& video, AVRational frameRate)
{
    // For example, 25 pictures a second and 10000 ms give floor(25 × 10) = 250. A spacing of 0 ms
    // or less counts as 1 ms, and the result is at least 1.
    return std::max(1, int(std::floor(av_q2d(frameRate) * std::max(video.keyFrameSpacingMs, 1) / 1000.0)));
}

void SetUpVideoEncoder(AVCodecContext* encoder, const VideoProfile& video, AVRational frameRate, int videoBitrate,
                       bool sizeLimited)
{
    encoder->width = video.width;
    encoder->height = video.height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->sample_aspect_ratio = av_make_q(1, 1);
    encoder->time_base = av_inv_q(frameRate);
    encoder->framerate = frameRate;
    encoder->bit_rate = videoBitrate;
    // Held to the rate much more tightly when the file must fit: the encoder's own
    // tolerance is several megabits and lets small pictures overshoot by a third.
    if (sizeLimited)
        encoder->bit_rate_tolerance = std::max(1, videoBitrate / 4);
    // The rate may peak at one and a half times videoBitrate. The buffer holds the profile's
    // window in bits, at least one second's worth, and is capped to fit an int.
    encoder->rc_max_rate = std::int64_t(videoBitrate) * 3 / 2;
    encoder->rc_buffer_size = int(
        std::min<std::int64_t>(INT32_MAX, std::int64_t(videoBitrate) * std::max(video.bufferWindowMs, 1000) / 1000));
    encoder->gop_size = KeySpacing(video, frameRate);
    encoder->max_b_frames = 0;
}

void SetUpAudioEncoder(AVCodecContext* encoder, const AudioProfile& audio)
{
    encoder->sample_rate = audio.sampleRate;
    av_channel_layout_default(&encoder->ch_layout, audio.channels);
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->bit_rate = audio.bitrate;
    encoder->time_base = av_make_q(1, audio.sampleRate);
}

}  // namespace media
