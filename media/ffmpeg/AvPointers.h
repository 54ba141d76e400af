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

namespace media {

struct AvFrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, AvFrameFree>;

struct AvPacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, AvPacketFree>;

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;

// A container being read: closed with everything read from it.
struct InputFree {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputFree>;

// A container being written: its file is closed by the writer, which knows when.
struct OutputFree {
    void operator()(AVFormatContext* f) const { avformat_free_context(f); }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputFree>;

// Our own I/O for a container: the context and the buffer it reads into.
struct IoContextFree {
    void operator()(AVIOContext* io) const
    {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextFree>;

struct FilterGraphFree {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphFree>;

struct ScalerFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFree>;

// Memory of av_malloc's (picture planes).
struct AvFree {
    void operator()(void* p) const { av_free(p); }
};
using AvBytesPtr = std::unique_ptr<std::uint8_t, AvFree>;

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
