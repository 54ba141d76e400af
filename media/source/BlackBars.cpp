#include "BlackBars.h"

#include "media/ffmpeg/AvPointers.h"
#include "media/source/MediaSource.h"
#include "media/source/NextPicture.h"
#include "media/source/VideoRotation.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace media {
namespace {

constexpr int kSamples = 12;
constexpr int kBlack = 24;  // average luma of a black row or column, of 255
// A damaged stretch may hide its next picture; a sample gives up after this many packets.
constexpr int kPacketsPerSample = 400;

bool BlackRow(const std::uint8_t* row, int from, int to)
{
    long long sum = 0;
    for (int x = from; x < to; ++x)
        sum += row[x];
    return sum <= static_cast<long long>(kBlack) * (to - from);
}

bool BlackColumn(const std::uint8_t* luma, int stride, int x, int from, int to)
{
    long long sum = 0;
    for (int y = from; y < to; ++y)
        sum += luma[static_cast<std::ptrdiff_t>(y) * stride + x];
    return sum <= static_cast<long long>(kBlack) * (to - from);
}

// The picture's luma as 8-bit rows: its own first plane where it has one, else converted.
class Luma {
public:
    bool Take(const AVFrame* frame)
    {
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
        if (!desc || frame->width <= 0 || frame->height <= 0)
            return false;
        width = frame->width;
        height = frame->height;
        const bool ownPlane = !(desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM |
                                               AV_PIX_FMT_FLAG_HWACCEL)) &&
                              desc->nb_components >= 1 && desc->comp[0].plane == 0 && desc->comp[0].depth == 8 &&
                              desc->comp[0].step == 1 && desc->comp[0].offset == 0 && desc->comp[0].shift == 0;
        if (ownPlane) {
            data = frame->data[0];
            stride = frame->linesize[0];
            return data && stride >= width;
        }
        if (!ReuseScaler(m_scaler, width, height, AVPixelFormat(frame->format), width, height, AV_PIX_FMT_GRAY8,
                         SWS_POINT))
            return false;
        stride = (width + 31) & ~31;
        m_gray.assign(static_cast<std::size_t>(stride) * height, 0);
        std::uint8_t* planes[4] = {m_gray.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {stride, 0, 0, 0};
        if (sws_scale(m_scaler.get(), frame->data, frame->linesize, 0, height, planes, strides) <= 0)
            return false;
        data = m_gray.data();
        return true;
    }

    const std::uint8_t* data = nullptr;
    int width = 0, height = 0, stride = 0;

private:
    ScalerPtr m_scaler;
    std::vector<std::uint8_t> m_gray;
};

}  // namespace

bool BlackMarginsOf(const std::uint8_t* luma, int width, int height, int stride, Margins& margins)
{
    if (!luma || width <= 0 || height <= 0 || stride < width)
        return false;
    const auto row = [&](int y) { return luma + static_cast<std::ptrdiff_t>(y) * stride; };
    int top = 0;
    while (top < height && BlackRow(row(top), 0, width))
        ++top;
    if (top == height)
        return false;  // black all over: a fade, a dark moment
    int bottom = 0;
    while (BlackRow(row(height - 1 - bottom), 0, width))
        ++bottom;
    // Columns are judged on the rows with picture, so that wide bars above and below do
    // not darken a dim column into black.
    const int from = top, to = height - bottom;
    int left = 0;
    while (left < width && BlackColumn(luma, stride, left, from, to))
        ++left;
    int right = 0;
    while (right < width - left && BlackColumn(luma, stride, width - 1 - right, from, to))
        ++right;
    margins = {left, top, right, bottom};
    return true;
}

bool DetectBlackBars(const std::string& path, const std::function<bool()>& cancelled, Margins& bars,
                     std::string& error, const DiscChoice& disc)
{
    bars = {};
    MediaSource source;
    MediaSource::Options options;
    options.deadline = std::chrono::seconds(5);
    options.abort = cancelled;
    options.disc = disc;
    const OpenStatus status = source.Open(path, options);
    if (status != OpenStatus::Opened) {
        error = status == OpenStatus::Aborted ? "The search for black bars was cancelled." : source.Error();
        return false;
    }
    source.LiftDeadline();
    source.DiscardUnchosen();
    const CodecContextPtr decoder = OpenDecoder(source.Video(), 1, error);
    if (!decoder)
        return false;
    AVFormatContext* const format = source.Format();
    const int index = source.VideoIndex();
    const std::int64_t length = format->duration > 0 ? format->duration : 0;
    const std::int64_t start = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;

    Luma luma;
    Margins least;
    int informative = 0;
    const auto sample = [&] {
        int decoded = 0;
        for (int i = 0; i < kSamples && !(cancelled && cancelled()); ++i) {
            // Spread over the source, the very start and end left out; a source of unknown
            // length gives its pictures one after another.
            if (length > 0) {
                if (av_seek_frame(format, -1, start + length * (i + 1) / (kSamples + 1), AVSEEK_FLAG_BACKWARD) < 0)
                    break;
                avcodec_flush_buffers(decoder.get());
            }
            const FramePtr picture = NextPicture(format, decoder.get(), index, kPacketsPerSample, cancelled);
            if (!picture)
                continue;
            ++decoded;
            Margins margins;
            if (!luma.Take(picture.get()) || !BlackMarginsOf(luma.data, luma.width, luma.height, luma.stride, margins))
                continue;
            if (informative++ == 0)
                least = margins;
            else
                least = {std::min(least.left, margins.left), std::min(least.top, margins.top),
                         std::min(least.right, margins.right), std::min(least.bottom, margins.bottom)};
        }
        return decoded;
    };
    // Key pictures only, where the stream has them: each needs nothing before it, so a
    // sample is one seek and one picture. A stream without them is sampled whole.
    decoder->skip_frame = AVDISCARD_NONKEY;
    if (sample() == 0 && !(cancelled && cancelled())) {
        decoder->skip_frame = AVDISCARD_DEFAULT;
        if (length <= 0)
            av_seek_frame(format, -1, start, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(decoder.get());
        sample();
    }
    if (cancelled && cancelled()) {
        error = "The search for black bars was cancelled.";
        return false;
    }
    if (informative == 0)
        return true;  // nothing but black (or nothing decoded): no bars to speak of
    const Margins upright = least.Turned(ClockwiseRotation(source.Video()));
    // Even, and never into the picture.
    bars = {upright.left & ~1, upright.top & ~1, upright.right & ~1, upright.bottom & ~1};
    return true;
}

}  // namespace media
