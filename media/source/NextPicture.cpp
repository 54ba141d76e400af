/*
 * Asks the decoder first and reads one packet only when it wants more input, sending those of
 * stream index; at the end of input it sends a flush and goes on draining. Every turn of the loop
 * counts toward maxPackets, draining turns too.
 */
#include "NextPicture.h"

namespace media {

FramePtr NextPicture(AVFormatContext* format, AVCodecContext* decoder, int index, int maxPackets,
                     const std::function<bool()>& stop)
{
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!frame || !packet)
        return nullptr;
    bool ended = false;
    for (int packets = 0; packets < maxPackets; ++packets) {
        const int got = avcodec_receive_frame(decoder, frame.get());
        if (got == 0)
            return frame;
        // After the flush, EAGAIN cannot come back, so any result but a picture ends the search.
        if (got != AVERROR(EAGAIN) || ended || (stop && stop()))
            return nullptr;
        const int read = av_read_frame(format, packet.get());
        if (read < 0) {
            ended = true;
            avcodec_send_packet(decoder, nullptr);  // what the decoder still holds
            continue;
        }
        if (packet->stream_index == index)
            avcodec_send_packet(decoder, packet.get());
        av_packet_unref(packet.get());
    }
    return nullptr;
}

}  // namespace media
