/*
 * Measures how many bytes a picture of a source takes by encoding real pictures from it. Measure
 * samples pairs of pictures spread over the source, scales each pair to the output frame and
 * encodes it with a fresh encoder at a fixed quantiser: 31 for the coarse sums and 2 for the fine
 * ones. It then weighs the key and following pictures by the key spacing. CoarsestBytesPerPicture
 * and MeasurePictureBytes differ only in whether the fine pass runs. RatedBytesPerPicture instead
 * feeds a few seconds, cropped and padded as the run does, through an encoder set up by
 * SetUpVideoEncoder, and averages what its rate control makes once settled.
 */
#include "CoarsestPictures.h"

#include "media/engine/EncoderSetup.h"
#include "media/ffmpeg/AvPointers.h"
#include "media/source/MediaSource.h"
#include "media/source/NextPicture.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace media {
namespace {

// Sample points tried across the source. The loop also stops when the time budget runs out, so
// fewer pairs may be measured.
constexpr int kSamples = 6;
// Time for one pass. Measure doubles it when the fine pass runs as well, and gives it to the
// opening as its deadline.
constexpr auto kBudget = std::chrono::milliseconds(800);
// How many packets NextPicture may read in search of one picture before it gives up.
constexpr int kPacketsPerPicture = 600;

// Encodes a key picture and the one after it with a fresh encoder at quantiser q; their
// sizes, or false.
bool EncodePair(const AVCodec* encoding, const CoarsestSample& sample, AVFrame* const pictures[2], int q,
                std::int64_t sizes[2])
{
    // A fresh encoder on each call, so the first picture sent starts the stream as a key picture
    // and the second one follows it.
    CodecContextPtr encoder(avcodec_alloc_context3(encoding));
    if (!encoder)
        return false;
    encoder->width = sample.width;
    encoder->height = sample.height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = av_make_q(1, 25);
    encoder->gop_size = 600;  // the most the encoder takes, so it needs to say nothing
    // Without B pictures the packets come out in the order the pictures went in, so what is
    // received after each send can be counted for that picture.
    encoder->max_b_frames = 0;
    // QSCALE makes the encoder use global_quality as a fixed quantiser instead of aiming at a
    // rate. global_quality is in lambda units, hence the FF_QP2LAMBDA factor.
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * q;
    if (avcodec_open2(encoder.get(), encoding, nullptr) < 0)
        return false;
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return false;
    for (int k = 0; k < 2; ++k) {
        sizes[k] = 0;
        // Timestamps 0 and 1 in the 1/25 time base, rising as the encoder expects. The picture's
        // quality is also set to the same lambda.
        pictures[k]->pts = k;
        pictures[k]->quality = encoder->global_quality;
        if (avcodec_send_frame(encoder.get(), pictures[k]) < 0)
            return false;
        // Every packet the encoder has ready after this send is counted towards this picture.
        // There is no flush at the end, so a packet still held back leaves its size at 0.
        while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
            sizes[k] += packet->size;
            av_packet_unref(packet.get());
        }
    }
    // A picture that produced no bytes fails the whole pair, and the caller skips that sample
    // point.
    return sizes[0] > 0 && sizes[1] > 0;
}

// Returns per-picture bytes averaged over the measured pairs. It returns both fields 0 when the
// source cannot be opened or decoded, a scaler or frame cannot be made, or no pair was measured.
PictureBytes Measure(const CoarsestSample& sample, bool finestToo)
{
    const auto until = std::chrono::steady_clock::now() + kBudget * (finestToo ? 2 : 1);
    MediaSource source;
    MediaSource::Options options;
    options.deadline = std::chrono::duration_cast<std::chrono::milliseconds>(kBudget);
    options.disc = sample.disc;
    if (source.Open(sample.source, options) != OpenStatus::Opened)
        return {};
    source.LiftDeadline();  // the samples below keep to the budget themselves
    source.DiscardUnchosen();
    AVFormatContext* const format = source.Format();
    const int index = source.VideoIndex();
    std::string error;
    const CodecContextPtr decoder = OpenDecoder(source.Video(), 1, error);
    if (!decoder)
        return {};

    const AVCodec* encoding = avcodec_find_encoder_by_name(sample.codec);
    // An unknown encoder name, or a frame under 16 pixels either way, gives nothing to measure.
    if (!encoding || sample.width < 16 || sample.height < 16)
        return {};
    // With no known duration the loop does not seek, and it measures only the first pair.
    const std::int64_t length = format->duration > 0 ? format->duration : 0;
    double coarse[2] = {0, 0}, fine[2] = {0, 0};
    int measured = 0;
    ScalerPtr scaler;
    for (int i = 0; i < kSamples && std::chrono::steady_clock::now() < until; ++i) {
        // Spread over the source, the very start and end left out.
        if (length > 0) {
            // Sample i lands at (i+1)/7 of the length. For a 70 s source starting at 0, that is
            // 10, 20 … 60 s, so the first and last seventh hold no sample.
            const std::int64_t at = (format->start_time != AV_NOPTS_VALUE ? format->start_time : 0) +
                                    length * (i + 1) / (kSamples + 1);
            // A failed seek ends the sampling and keeps what has been measured so far.
            if (av_seek_frame(format, -1, at, AVSEEK_FLAG_BACKWARD) < 0)
                break;
            // Flushing drops pictures the decoder still holds from before the seek.
            avcodec_flush_buffers(decoder.get());
        }
        // A key picture, then one that refers to it, scaled to the output's frame.
        FramePtr scaled[2];
        bool whole = true;
        for (int k = 0; k < 2 && whole; ++k) {
            FramePtr picture = NextPicture(format, decoder.get(), index, kPacketsPerPicture);
            if (!picture || picture->width <= 0 || picture->height <= 0) {
                whole = false;
                break;
            }
            // Each picture is scaled to fill the whole output frame, with no cropping or padding,
            // unlike in RatedBytesPerPicture.
            ReuseScaler(scaler, picture->width, picture->height, AVPixelFormat(picture->format), sample.width,
                        sample.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR);
            scaled[k].reset(av_frame_alloc());
            // A scaler or frame that cannot be made ends the whole measurement, not just this
            // sample.
            if (!scaler || !scaled[k])
                return {};
            scaled[k]->format = AV_PIX_FMT_YUV420P;
            scaled[k]->width = sample.width;
            scaled[k]->height = sample.height;
            if (av_frame_get_buffer(scaled[k].get(), 0) < 0 ||
                sws_scale(scaler.get(), picture->data, picture->linesize, 0, picture->height, scaled[k]->data,
                          scaled[k]->linesize) <= 0)
                return {};
        }
        // A pair cut short by the source's end or an unreadable picture is skipped, and the next
        // point is tried.
        if (!whole)
            continue;
        AVFrame* const pair[2] = {scaled[0].get(), scaled[1].get()};
        std::int64_t sizes[2];
        if (!EncodePair(encoding, sample, pair, 31, sizes))
            continue;
        std::int64_t finest[2] = {0, 0};
        // Sums are added only when every pass that was asked for succeeded, so the coarse and fine
        // averages cover the same pairs.
        if (finestToo && !EncodePair(encoding, sample, pair, 2, finest))
            continue;
        coarse[0] += double(sizes[0]);
        coarse[1] += double(sizes[1]);
        fine[0] += double(finest[0]);
        fine[1] += double(finest[1]);
        ++measured;
        if (length <= 0)
            break;  // a source that cannot seek gives its first pictures only
    }
    if (measured == 0)
        return {};
    // A key picture every keySpacing pictures, the others like the one after it.
    const double spacing = std::max(1, sample.keySpacing);
    // For example, with keySpacing 10, two pairs measured, key sizes summing to 20000 and
    // next-picture sizes summing to 4000: (20000 + 4000 × 9) / 10 / 2 = 2800 bytes a picture.
    const auto perPicture = [&](const double bytes[2]) { return (bytes[0] + bytes[1] * (spacing - 1)) / spacing / measured; };
    return {perPicture(coarse), finestToo ? perPicture(fine) : 0.0};
}

}  // namespace

double CoarsestBytesPerPicture(const CoarsestSample& sample)
{
    // Only the coarse pass runs, within a single budget.
    return Measure(sample, false).coarsest;
}

PictureBytes MeasurePictureBytes(const CoarsestSample& sample)
{
    // Both passes run, within a doubled budget.
    return Measure(sample, true);
}

double RatedBytesPerPicture(const RatedSample& sample)
{
    constexpr double kTrialSeconds = 3.0;
    // A second, but on a busy machine at least half the trial, which the rate control
    // needs to settle (within three seconds): the estimate then does not change with the load.
    const auto began = std::chrono::steady_clock::now();
    const auto until = began + std::chrono::milliseconds(1000), latest = began + std::chrono::milliseconds(3000);
    MediaSource source;
    MediaSource::Options options;
    // began was taken before the opening, so the time the opening takes counts against the same
    // one-second aim.
    options.deadline = std::chrono::seconds(1);
    options.disc = sample.disc;
    if (source.Open(sample.source, options) != OpenStatus::Opened)
        return 0;
    source.LiftDeadline();
    source.DiscardUnchosen();
    AVFormatContext* const format = source.Format();
    const AVStream* stream = source.Video();
    const int index = source.VideoIndex();
    std::string error;
    const CodecContextPtr decoder = OpenDecoder(stream, 0, error);
    // A profile codec that VideoCodecId does not know gives AV_CODEC_ID_NONE, so no encoder is
    // found and 0 is returned.
    const AVCodec* encoding = avcodec_find_encoder(VideoCodecId(sample.video.codec));
    const AVRational rate = av_make_q(sample.frameRateNum, sample.frameRateDen);
    const Fit& fit = sample.fit;
    if (!decoder || !encoding || rate.num <= 0 || rate.den <= 0 || fit.width < 2 || fit.height < 2)
        return 0;
    CodecContextPtr encoder(avcodec_alloc_context3(encoding));
    if (!encoder)
        return 0;
    // Set up exactly as the run's writer sets it up, so the rate control behaves alike.
    SetUpVideoEncoder(encoder.get(), sample.video, rate, sample.videoBitrate, sample.sizeLimited);
    if (avcodec_open2(encoder.get(), encoding, nullptr) < 0)
        return 0;
    // A third of the way in, past titles and fades, where there is that much.
    const std::int64_t length = format->duration > 0 ? format->duration : 0;
    // Only a source longer than twice the trial, 6 s, is seeked into. A shorter one, or one whose
    // seek fails, is measured from its start.
    if (length > std::int64_t(2 * kTrialSeconds * AV_TIME_BASE)) {
        const std::int64_t start = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
        if (av_seek_frame(format, -1, start + length / 3, AVSEEK_FLAG_BACKWARD) >= 0)
            avcodec_flush_buffers(decoder.get());
    }

    FramePtr frame(av_frame_alloc());
    if (!frame)
        return 0;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = sample.video.width;
    frame->height = sample.video.height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return 0;
    ScalerPtr scaler;
    PacketPtr packet(av_packet_alloc());
    std::vector<std::int64_t> sizes;
    // At 25/1 this is 75 pictures, and never fewer than 2 however low the rate.
    const int wanted = std::max(2, int(kTrialSeconds * av_q2d(rate)));
    double nextTick = -1;  // source seconds: the run keeps a picture a tick
    const auto receive = [&] {
        while (packet && avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
            sizes.push_back(packet->size);
            av_packet_unref(packet.get());
        }
    };
    int fed = 0;
    const auto inTime = [&] {
        const auto now = std::chrono::steady_clock::now();
        // After the first second, feeding goes on only while fewer than half of the wanted
        // pictures are in, and never past the third second. At 25/1 that means up to 37 pictures.
        return now < until || (fed < wanted / 2 && now < latest);
    };
    while (fed < wanted && inTime()) {
        FramePtr picture = NextPicture(format, decoder.get(), index, kPacketsPerPicture);
        if (!picture)
            break;
        const std::int64_t pts = picture->best_effort_timestamp;
        // A picture without a timestamp is taken to fall on the next tick, so it is kept.
        const double t = pts == AV_NOPTS_VALUE ? nextTick : double(pts) * av_q2d(stream->time_base);
        if (nextTick >= 0 && t < nextTick)
            continue;  // the run's frame rate drops it
        // Ticks advance by one frame time from the previous tick, not from the picture's own time,
        // so they stay on a grid. At 25/1, every source picture earlier than the next 0.04 s step
        // is dropped.
        nextTick = (nextTick < 0 ? t : nextTick) + 1.0 / av_q2d(rate);
        // Cropped, scaled into its place, black around it.
        const Margins crop = sample.crop.Cropping();
        picture->crop_left = crop.left;
        picture->crop_top = crop.top;
        picture->crop_right = crop.right;
        picture->crop_bottom = crop.bottom;
        // UNALIGNED makes the crop fall exactly on the given pixels, instead of being moved to
        // keep the plane pointers aligned.
        if (av_frame_apply_cropping(picture.get(), AV_FRAME_CROP_UNALIGNED) < 0 || av_frame_make_writable(frame.get()) < 0)
            return 0;
        if (!ReuseScaler(scaler, picture->width, picture->height, AVPixelFormat(picture->format), fit.width,
                         fit.height, AV_PIX_FMT_YUV420P, SWS_BICUBIC))
            return 0;
        // Each picture first resets the whole frame to limited-range black (Y 16, U and V 128).
        // The chroma planes have half the rows in 4:2:0.
        std::memset(frame->data[0], 16, std::size_t(frame->linesize[0]) * frame->height);
        std::memset(frame->data[1], 128, std::size_t(frame->linesize[1]) * (frame->height / 2));
        std::memset(frame->data[2], 128, std::size_t(frame->linesize[2]) * (frame->height / 2));
        // The plane starts are moved to the picture's place: padX and padY in luma, halved for the
        // two chroma planes.
        std::uint8_t* place[4] = {frame->data[0] + fit.padY * frame->linesize[0] + fit.padX,
                                  frame->data[1] + fit.padY / 2 * frame->linesize[1] + fit.padX / 2,
                                  frame->data[2] + fit.padY / 2 * frame->linesize[2] + fit.padX / 2, nullptr};
        if (sws_scale(scaler.get(), picture->data, picture->linesize, 0, picture->height, place, frame->linesize) <= 0)
            return 0;
        frame->pts = fed++;
        if (avcodec_send_frame(encoder.get(), frame.get()) < 0)
            return 0;
        receive();
    }
    // A null frame flushes the encoder, and receive() then collects the packets it still held.
    avcodec_send_frame(encoder.get(), nullptr);
    receive();
    // The first is the key picture; the rate control then takes a second to settle,
    // which a run of any length does once: the pictures after that are what it makes.
    const std::size_t settled = std::min<std::size_t>(sizes.size() / 2, std::size_t(av_q2d(rate)) + 1);
    if (sizes.size() < 2 || settled >= sizes.size())
        return 0;
    double others = 0;
    for (std::size_t i = settled; i < sizes.size(); ++i)
        others += double(sizes[i]);
    others /= double(sizes.size() - settled);
    const double spacing = KeySpacing(sample.video, rate);
    // As in Measure, the first packet stands for the key picture once per spacing, and the settled
    // average stands for the rest.
    return (double(sizes[0]) + others * (spacing - 1)) / spacing;
}

}  // namespace media
