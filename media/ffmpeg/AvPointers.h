#pragma once
// Owning pointers for every FFmpeg object the media core keeps, each freed by its own
// library call; nothing is released into a raw pointer to be freed by hand.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <memory>
#include <type_traits>

namespace media {

// The deleter of an object freed by its FFmpeg function: free(pointer), or free(&pointer)
// for the functions that also null it.
template <auto Free>
struct FreedBy {
    template <typename T>
    void operator()(T* p) const
    {
        if constexpr (std::is_invocable_v<decltype(Free), T*>)
            Free(p);
        else
            Free(&p);
    }
};

using FramePtr = std::unique_ptr<AVFrame, FreedBy<av_frame_free>>;
using PacketPtr = std::unique_ptr<AVPacket, FreedBy<av_packet_free>>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, FreedBy<avcodec_free_context>>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FreedBy<avfilter_graph_free>>;
using ScalerPtr = std::unique_ptr<SwsContext, FreedBy<sws_freeContext>>;
using AvBytesPtr = std::unique_ptr<std::uint8_t, FreedBy<av_free>>;  // memory of av_malloc's
// A container being read: closed with everything read from it.
using InputPtr = std::unique_ptr<AVFormatContext, FreedBy<avformat_close_input>>;
// A container being written: its file is closed by the writer, which knows when.
using OutputPtr = std::unique_ptr<AVFormatContext, FreedBy<avformat_free_context>>;

// Our own I/O for a container: the context and the buffer it reads into.
struct IoContextFree {
    void operator()(AVIOContext* io) const
    {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextFree>;

// The scaler for this conversion: the one held when it fits, else a new one in its place;
// null (and none held) when the conversion cannot be made.
inline SwsContext* ReuseScaler(ScalerPtr& scaler, int srcW, int srcH, AVPixelFormat srcFormat, int dstW, int dstH,
                               AVPixelFormat dstFormat, int flags)
{
    // sws_getCachedContext frees what it does not reuse.
    scaler.reset(sws_getCachedContext(scaler.release(), srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, nullptr,
                                      nullptr, nullptr));
    return scaler.get();
}

// FFmpeg's microsecond time base, as a constant (its own macro is a compound literal).
inline constexpr AVRational kMicroseconds{1, 1000000};

}  // namespace media
