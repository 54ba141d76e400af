/*
 * Does the work of the filter thread. Run pops decoded items, waits at the pause gate, passes
 * pictures and sound through separate FFmpeg graphs, and pushes the results onto the filtered
 * queue, restamped into the encoders' time bases. Each graph is built from the first frame that
 * needs it, and rebuilt when a frame's size, pixel format, sample rate, sample format or layout
 * differs from what the graph was built for. CheckPicture builds a picture graph from the stream's
 * parameters and then discards it, so that Prepare can refuse a chain that cannot work. Failures
 * are reported through RunControl::Fail and end Run.
 */
#include "FilterChain.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include "media/ffmpeg/AvError.h"
#include "media/source/VideoRotation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace media {
namespace {

// Places the parsed chain between src, as its [in] label, and sink, as [out], then configures the
// graph. The inout lists are freed whatever happened, and the result is an FFmpeg code that is
// negative on failure.
int LinkChain(AVFilterGraph* graph, AVFilterContext* src, AVFilterContext* sink, const char* chain)
{
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    int rc = AVERROR(ENOMEM);
    // Each step runs only if the one before it succeeded, so a failed allocation leaves rc at
    // ENOMEM.
    if (outputs && inputs && (outputs->name = av_strdup("in")) && (inputs->name = av_strdup("out"))) {
        outputs->filter_ctx = src;
        inputs->filter_ctx = sink;
        rc = avfilter_graph_parse_ptr(graph, chain, &inputs, &outputs, nullptr);
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (rc >= 0)
        rc = avfilter_graph_config(graph, nullptr);
    return rc;
}

}  // namespace

FilterChain::FilterChain(const SourceReader& source, const AVCodecContext* videoEncoder,
                         const AVCodecContext* audioEncoder, RunControl& run)
    : m_source(source), m_videoEncoder(videoEncoder), m_audioEncoder(audioEncoder), m_run(run)
{
}

FilterChain::~FilterChain()
{
    // Releases whatever the layout copied in BuildAudioGraph may own.
    av_channel_layout_uninit(&m_graphLayout);
}

bool FilterChain::CheckPicture(std::string& text)
{
    const AVCodecParameters* par = m_source.VideoStream()->codecpar;
    // A stream whose pixel format is not yet known is checked as yuv420p.
    const int format = par->format >= 0 ? par->format : AV_PIX_FMT_YUV420P;
    const bool ok = BuildVideoGraph(par->width, par->height, format, par->sample_aspect_ratio, text, true);
    // The checked graph is dropped, so the first decoded frame builds the real one.
    m_videoGraph.reset();
    m_videoSrc = m_videoSink = nullptr;
    return ok;
}

bool FilterChain::BuildVideoGraph(int width, int height, int format, AVRational sar, std::string& text, bool atStart)
{
    m_videoGraph.reset(avfilter_graph_alloc());
    if (!m_videoGraph) {
        text = "The picture chain cannot be built: " + AvErrorText(AVERROR(ENOMEM)) + ".";
        return false;
    }
    m_videoGraph->nb_threads = 1;
    const AVStream* vs = m_source.VideoStream();
    // An unknown aspect ratio counts as square pixels.
    if (sar.num <= 0 || sar.den <= 0)
        sar = av_make_q(1, 1);
    char args[512];
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", width, height,
                  format, vs->time_base.num, vs->time_base.den, sar.num, sar.den);
    int rc = avfilter_graph_create_filter(&m_videoSrc, avfilter_get_by_name("buffer"), "in", args, nullptr,
                                          m_videoGraph.get());
    if (rc >= 0)
        rc = avfilter_graph_create_filter(&m_videoSink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                          m_videoGraph.get());
    if (rc < 0) {
        text = "The picture chain cannot be built: " + AvErrorText(rc) + ".";
        return false;
    }
    // Turned upright first: the cropping margins are on the picture as it is shown.
    const int rotation = m_source.Rotation();
    const char* turn = rotation == 90 ? "transpose=clock," : rotation == 180 ? "hflip,vflip," :
                       rotation == 270 ? "transpose=cclock," : "";
    // The crop and the fit are worked out on the picture as shown after the turn.
    const Upright shown = Turn(width, height, sar.num, sar.den, rotation);
    Margins crop = m_source.Crop();
    if (!crop.LeavePicture(shown.width, shown.height))
        crop = {};  // the picture changed size mid-stream: keep it whole
    // After the LeavePicture check, both kept sizes are at least 16, so the casts to int are safe.
    const int cw = int(crop.KeptWidth(shown.width)), ch = int(crop.KeptHeight(shown.height));
    const int frameW = m_videoEncoder->width, frameH = m_videoEncoder->height;
    const Fit fit = FitInto(cw, ch, shown.sarNum, shown.sarDen, frameW, frameH);
    const AVRational rate = m_source.FrameRate();
    char chain[1024];
    // Deinterlacing happens on the stored fields before the turn, and deint=interlaced touches
    // only pictures flagged as interlaced. Only the first chain gives fps start_time=0; a rebuilt
    // chain carries on from the timestamps it is fed. pad centres nothing itself: padX and padY
    // come from FitInto. setsar=1 matches the 1:1 aspect that SetUpVideoEncoder gives the encoder.
    std::snprintf(chain, sizeof chain,
                  "yadif=mode=send_frame:deint=interlaced,%sfps=fps=%d/%d%s,crop=%d:%d:%d:%d:exact=1,"
                  "scale=%d:%d:flags=bicubic,pad=%d:%d:%d:%d:black,setsar=1,format=yuv420p",
                  turn, rate.num, rate.den, atStart ? ":start_time=0" : "", cw, ch, crop.left, crop.top, fit.width,
                  fit.height, frameW, frameH, fit.padX, fit.padY);
    rc = LinkChain(m_videoGraph.get(), m_videoSrc, m_videoSink, chain);
    if (rc < 0) {
        text = "The picture chain cannot be built: " + AvErrorText(rc) + ".";
        return false;
    }
    // Remembered so that FilterVideo can spot a change in the pictures.
    m_graphW = width;
    m_graphH = height;
    m_graphFormat = format;
    return true;
}

bool FilterChain::BuildAudioGraph(const AVFrame* frame, std::string& text)
{
    m_audioGraph.reset(avfilter_graph_alloc());
    if (!m_audioGraph) {
        text = "The sound chain cannot be built: " + AvErrorText(AVERROR(ENOMEM)) + ".";
        return false;
    }
    m_audioGraph->nb_threads = 1;
    const AVStream* as = m_source.AudioStream();
    AVChannelLayout layout{};
    // A layout the decoder left unspecified, or one that could not be copied, is replaced by the
    // default layout for its channel count, with at least one channel.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0 ||
        av_channel_layout_copy(&layout, &frame->ch_layout) < 0)
        av_channel_layout_default(&layout, std::max(1, frame->ch_layout.nb_channels));
    char layoutName[128] = {};
    const char* sampleFormat = av_get_sample_fmt_name(AVSampleFormat(frame->format));
    if (av_channel_layout_describe(&layout, layoutName, sizeof layoutName) < 0 || !sampleFormat) {
        av_channel_layout_uninit(&layout);
        text = "The sound of the source is in a form that cannot be converted.";
        return false;
    }
    char args[512];
    std::snprintf(args, sizeof args, "time_base=%d/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s",
                  as->time_base.num, as->time_base.den, frame->sample_rate, sampleFormat, layoutName);
    int rc = avfilter_graph_create_filter(&m_audioSrc, avfilter_get_by_name("abuffer"), "in", args, nullptr, m_audioGraph.get());
    if (rc >= 0)
        rc = avfilter_graph_create_filter(&m_audioSink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                          m_audioGraph.get());
    if (rc < 0) {
        av_channel_layout_uninit(&layout);
        text = "The sound chain cannot be built: " + AvErrorText(rc) + ".";
        return false;
    }
    char outLayout[64] = {};
    if (av_channel_layout_describe(&m_audioEncoder->ch_layout, outLayout, sizeof outLayout) < 0) {
        av_channel_layout_uninit(&layout);
        text = "The sound chain cannot be built: the output's channel layout is unknown.";
        return false;
    }
    char chain[512];
    // aresample converts the rate, and aformat fixes the encoder's planar float samples, its rate
    // and its channel layout.
    std::snprintf(chain, sizeof chain, "aresample=%d,aformat=sample_fmts=fltp:sample_rates=%d:channel_layouts=%s",
                  m_audioEncoder->sample_rate, m_audioEncoder->sample_rate, outLayout);
    rc = LinkChain(m_audioGraph.get(), m_audioSrc, m_audioSink, chain);
    // An encoder with a fixed frame size gets exactly that many samples per frame from the sink.
    if (rc >= 0 && m_audioEncoder->frame_size > 0)
        av_buffersink_set_frame_size(m_audioSink, unsigned(m_audioEncoder->frame_size));
    m_graphRate = frame->sample_rate;
    m_graphSampleFormat = frame->format;
    av_channel_layout_uninit(&m_graphLayout);
    if (rc >= 0)  // as the decoder gives it, to spot changes
        rc = av_channel_layout_copy(&m_graphLayout, &frame->ch_layout);
    av_channel_layout_uninit(&layout);
    if (rc < 0) {
        text = "The sound chain cannot be built: " + AvErrorText(rc) + ".";
        return false;
    }
    return true;
}

// Pulls what the graph has ready into the next queue, stamped in the encoder's time base.
bool FilterChain::Drain(AVFilterContext* sink, Item::Kind kind)
{
    // Ends on EAGAIN (nothing ready yet) or EOF (the chain has ended), neither of which is a
    // failure. A Push that is refused makes Drain return false without reporting a failure of its
    // own.
    const AVRational from = av_buffersink_get_time_base(sink);
    const AVRational to = kind == Item::Video ? m_videoEncoder->time_base : m_audioEncoder->time_base;
    for (;;) {
        FramePtr out(av_frame_alloc());
        const int rc = av_buffersink_get_frame(sink, out.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            m_run.Fail(Fault::EncodeFailed, "Filtering failed: " + AvErrorText(rc) + ".");
            return false;
        }
        if (out->pts != AV_NOPTS_VALUE)
            out->pts = av_rescale_q(out->pts, from, to);
        if (!m_run.filtered.Push({kind, std::move(out)}))
            return false;
    }
}

// Tells a chain its input has ended at endPts (the end of its last frame, so the
// frame-rate step keeps that frame too) and passes on what it still holds.
bool FilterChain::EndChain(AVFilterContext* src, AVFilterContext* sink, Item::Kind kind, std::int64_t endPts)
{
    // Closing at endPts lets fps emit pictures up to that time. Without a known end, a null frame
    // only marks the end of input.
    const int rc = endPts != AV_NOPTS_VALUE ? av_buffersrc_close(src, endPts, AV_BUFFERSRC_FLAG_PUSH)
                                            : av_buffersrc_add_frame(src, nullptr);
    if (rc < 0) {
        m_run.Fail(Fault::EncodeFailed, "Filtering failed at the end: " + AvErrorText(rc) + ".");
        return false;
    }
    return Drain(sink, kind);
}

bool FilterChain::FilterVideo(FramePtr frame)
{
    const AVStream* vs = m_source.VideoStream();
    // A first frame, or one whose size or pixel format differs from the graph's, rebuilds the
    // picture chain. A rebuild flushes the old chain first, so its last pictures are kept.
    if (!m_videoGraph || frame->width != m_graphW || frame->height != m_graphH || frame->format != m_graphFormat) {
        if (m_videoGraph && !EndChain(m_videoSrc, m_videoSink, Item::Video, m_videoEnd))
            return false;  // the picture changed: the old chain is finished first
        AVRational sar = frame->sample_aspect_ratio;
        // A frame without its own aspect ratio takes the stream's.
        if (sar.num <= 0)
            sar = vs->sample_aspect_ratio;
        std::string text;
        if (!BuildVideoGraph(frame->width, frame->height, frame->format, sar, text, !m_videoChainBuilt)) {
            m_run.Fail(Fault::EncodeFailed, text);
            return false;
        }
        m_videoChainBuilt = true;
    }
    if (frame->pts != AV_NOPTS_VALUE) {
        // m_videoEnd is the end of the last picture fed: its pts plus the gap since the picture
        // before it. For the first picture, or when timestamps do not rise, the step is one frame
        // time at the stream's rate. For example, at 1/90000 and 25 fps the step is 3600, so a
        // picture at 36000 ends at 39600. m_videoEnd never moves back.
        std::int64_t step =
            m_videoEnd != AV_NOPTS_VALUE && frame->pts > m_lastFedVideoPts ? frame->pts - m_lastFedVideoPts : 0;
        const AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
        if (step <= 0 && rate.num > 0 && rate.den > 0)
            step = std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(rate), vs->time_base));
        m_lastFedVideoPts = frame->pts;
        m_videoEnd = std::max(m_videoEnd == AV_NOPTS_VALUE ? 0 : m_videoEnd, frame->pts + step);
    }
    const int rc = av_buffersrc_add_frame(m_videoSrc, frame.get());
    if (rc < 0) {
        m_run.Fail(Fault::EncodeFailed, "Filtering the picture failed: " + AvErrorText(rc) + ".");
        return false;
    }
    return Drain(m_videoSink, Item::Video);
}

bool FilterChain::FilterAudio(FramePtr frame)
{
    if (!m_audioGraph || frame->sample_rate != m_graphRate || frame->format != m_graphSampleFormat ||
        av_channel_layout_compare(&frame->ch_layout, &m_graphLayout) != 0) {
        // The sound changed format: start a new chain. The old one's last part-frame is
        // dropped, since the encoder takes only whole frames before its last.
        std::string text;
        if (!BuildAudioGraph(frame.get(), text)) {
            m_run.Fail(Fault::EncodeFailed, text);
            return false;
        }
    }
    if (frame->pts != AV_NOPTS_VALUE && frame->sample_rate > 0) {
        const AVStream* as = m_source.AudioStream();
        // The frame's length in the stream's time base. For example, 1152 samples at 48000 Hz in
        // 1/1000 give 24.
        const std::int64_t length = av_rescale_q(frame->nb_samples, av_make_q(1, frame->sample_rate), as->time_base);
        m_audioEnd = std::max(m_audioEnd == AV_NOPTS_VALUE ? 0 : m_audioEnd, frame->pts + length);
    }
    const int rc = av_buffersrc_add_frame(m_audioSrc, frame.get());
    if (rc < 0) {
        m_run.Fail(Fault::EncodeFailed, "Filtering the sound failed: " + AvErrorText(rc) + ".");
        return false;
    }
    return Drain(m_audioSink, Item::Audio);
}

void FilterChain::Run()
{
    Item item;
    while (m_run.decoded.Pop(item)) {
        // While the run is paused, filtering holds here between items.
        m_run.gate.Wait();
        if (item.kind == Item::End) {
            // At the end both chains are closed and drained before End is passed on, so the mux
            // thread sees End after every frame.
            if (m_videoGraph && !EndChain(m_videoSrc, m_videoSink, Item::Video, m_videoEnd))
                return;
            if (m_audioGraph && !EndChain(m_audioSrc, m_audioSink, Item::Audio, m_audioEnd))
                return;
            m_run.filtered.Push({Item::End, nullptr});
            return;
        }
        const bool ok =
            item.kind == Item::Video ? FilterVideo(std::move(item.frame)) : FilterAudio(std::move(item.frame));
        // A failure ends the thread. It has already been reported to m_run, or comes from an
        // aborted queue.
        if (!ok)
            return;
    }
}

}  // namespace media
