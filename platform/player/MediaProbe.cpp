#include "MediaProbe.h"

#include "platform/AvPointers.h"
#include "platform/VideoRotation.h"
#include "platform/source/MediaSource.h"

#include <chrono>

namespace platform::player {
namespace {

// A damaged file may hide its first picture deep inside; the probe gives up after this.
constexpr auto kBudget = std::chrono::seconds(2);
constexpr int kMaxPackets = 2000;

// The picture as the engine crops it: turned upright, in stored pixels (the decoded
// picture's size, which may differ from what the container says).
SourceFacts FactsOf(const MediaSource& source, const AVFrame* picture)
{
    SourceFacts f;
    const AVStream* video = source.Video();
    f.rotation = ClockwiseRotation(video);
    const bool sideways = f.rotation == 90 || f.rotation == 270;
    f.width = sideways ? picture->height : picture->width;
    f.height = sideways ? picture->width : picture->height;
    AVRational sar = picture->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0)
        sar = av_guess_sample_aspect_ratio(source.Format(), const_cast<AVStream*>(video), nullptr);
    if (sar.num <= 0 || sar.den <= 0)
        sar = av_make_q(1, 1);
    f.sarNum = sideways ? sar.den : sar.num;
    f.sarDen = sideways ? sar.num : sar.den;
    const AVFormatContext* format = source.Format();
    f.durationMs = format->duration > 0 ? format->duration / 1000 : 0;
    f.hasAudio = source.AudioIndex() >= 0;
    return f;
}

}  // namespace

bool ProbeSource(const std::string& path, SourceFacts* facts)
{
    MediaSource source;
    MediaSource::Options options;
    options.deadline = std::chrono::duration_cast<std::chrono::milliseconds>(kBudget);
    if (source.Open(path, options) != OpenStatus::Opened)
        return false;
    std::string error;
    const CodecContextPtr decoder = OpenDecoder(source.Video(), 1, error);
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!decoder || !packet || !frame)
        return false;
    source.DiscardUnchosen();
    AVFormatContext* format = source.Format();
    const int index = source.VideoIndex();
    bool ended = false;
    for (int n = 0; n < kMaxPackets && !ended && !source.DeadlinePassed(); ++n) {
        const int rc = av_read_frame(format, packet.get());
        if (rc < 0) {
            ended = true;
            avcodec_send_packet(decoder.get(), nullptr);  // what the decoder still holds
        } else if (packet->stream_index != index) {
            av_packet_unref(packet.get());
            continue;
        } else {
            // A packet the decoder refuses is skipped, as the engine skips it.
            avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
        }
        if (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            if (facts)
                *facts = FactsOf(source, frame.get());
            return true;
        }
    }
    return false;
}

}  // namespace platform::player
