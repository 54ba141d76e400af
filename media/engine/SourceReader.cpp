#include "SourceReader.h"

#include "media/FrameFit.h"
#include "media/engine/FilePaths.h"
#include "media/source/DeclaredExtent.h"
#include "media/source/MediaSource.h"
#include "media/source/VideoRotation.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <chrono>
#include <thread>

namespace media {
namespace {

// Two threads: the decoder keeps up with the encoder beside it on a small machine.
bool OpenSourceDecoder(const AVStream* stream, CodecContextPtr& decoder, Failure& failure)
{
    std::string text;
    decoder = OpenDecoder(stream, 2, text);
    if (decoder)
        return true;
    failure = {Fault::SourceUnreadable, "The source " + text.substr(text.rfind("The ", 0) == 0 ? 4 : 0)};
    return false;
}

}  // namespace

SourceReader::SourceReader(const EngineSettings& settings, RunStats& stats, RunControl& run)
    : m_settings(settings), m_stats(stats), m_run(run)
{
}

const AVStream* SourceReader::VideoStream() const
{
    return m_videoInput ? m_videoInput->format->streams[m_videoInput->videoIndex] : nullptr;
}

const AVStream* SourceReader::AudioStream() const
{
    return m_audioInput && m_audioDecoder ? m_audioInput->format->streams[m_audioInput->audioIndex] : nullptr;
}

bool SourceReader::OpenInput(const std::string& path, bool soundOnly, Input*& out, Failure& failure)
{
    for (auto& in : m_inputs)
        if (SameFile(in->path, path)) {
            out = in.get();
            return true;
        }
    auto in = std::make_unique<Input>();
    in->path = path;
    MediaSource::Options options;
    options.abort = [this] { return m_run.StopRequested(); };
    options.soundOnly = soundOnly;
    options.disc = m_settings.conversion.disc;
    const OpenStatus status = in->source.Open(path, options);
    if (status == OpenStatus::NoStreams && soundOnly) {
        out = nullptr;  // a sound file without sound: the output has none
        return true;
    }
    if (status != OpenStatus::Opened) {
        failure = {status == OpenStatus::NoStreams ? Fault::NoVideo : Fault::SourceUnreadable,
                   "The source file \"" + path + "\" " +
                       (status == OpenStatus::NoStreams ? std::string("holds no video.")
                                                        : "cannot be used. " + in->source.Error())};
        return false;
    }
    in->source.LiftDeadline();  // the run reads for as long as it takes; Stop still cuts it
    in->format = in->source.Format();
    out = in.get();
    m_inputs.push_back(std::move(in));
    return true;
}

bool SourceReader::Prepare(Failure& failure)
{
    const std::string& video = m_settings.conversion.source;
    const std::string& sound = m_settings.soundSource;
    if (video.empty()) {
        failure = {Fault::NotConfigured, "No source file is set."};
        return false;
    }
    if (!OpenInput(video, false, m_videoInput, failure))
        return false;
    AVFormatContext* fmt = m_videoInput->format;
    m_videoInput->videoIndex = m_videoInput->source.VideoIndex();
    AVStream* vs = m_videoInput->source.Video();
    if (!OpenSourceDecoder(vs, m_videoDecoder, failure) || !PrepareSubtitles(failure))
        return false;

    if (m_settings.profile.audio && !sound.empty()) {
        Input* in = nullptr;
        if (!OpenInput(sound, !SameFile(sound, video), in, failure))
            return false;
        if (in && in->source.AudioIndex() >= 0) {
            m_audioInput = in;
            m_audioInput->audioIndex = in->source.AudioIndex();
            if (!OpenSourceDecoder(in->source.Audio(), m_audioDecoder, failure))
                return false;
        }  // else no sound: a file with video only
    }
    for (auto& in : m_inputs)
        for (unsigned i = 0; i < in->format->nb_streams; ++i)
            if (int(i) != in->videoIndex && int(i) != in->audioIndex &&
                !(in.get() == m_videoInput && m_burner && m_burner->Takes(in->format->streams[i])))
                in->format->streams[i]->discard = AVDISCARD_ALL;

    // The output starts where the earliest stream we take starts.
    m_startTime = AV_NOPTS_VALUE;
    const auto consider = [&](Input* in, int idx) {
        if (!in || idx < 0)
            return;
        const AVStream* s = in->format->streams[idx];
        if (s->start_time != AV_NOPTS_VALUE) {
            const std::int64_t t = av_rescale_q(s->start_time, s->time_base, kMicroseconds);
            m_startTime = m_startTime == AV_NOPTS_VALUE ? t : std::min(m_startTime, t);
        }
    };
    consider(m_videoInput, m_videoInput->videoIndex);
    consider(m_audioInput, m_audioInput ? m_audioInput->audioIndex : -1);
    if (m_startTime == AV_NOPTS_VALUE)
        m_startTime = 0;

    // The length the progress is measured against: the source's, up to the time limit.
    // A length guessed from the bit rate is only good for progress counted in bytes.
    std::int64_t declared = fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0 ? fmt->duration / 1000 : 0;
    m_lengthTrusted = declared > 0 && fmt->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
    // A header that counts the pictures (AVI, MP4) still says how long the file should be
    // when the demuxer had to measure what is there.
    if (vs->nb_frames > 0 && vs->avg_frame_rate.num > 0 && vs->avg_frame_rate.den > 0) {
        const std::int64_t counted = av_rescale_q(vs->nb_frames, av_inv_q(vs->avg_frame_rate), av_make_q(1, 1000));
        if (counted > declared + 1000 && counted < 100LL * 3600 * 1000) {
            declared = counted;
            m_lengthTrusted = true;
        }
    }
    // A file cut short (a download that stopped) is shorter than its own header says, and
    // the header may say how long it should be where the demuxer measured what is there.
    const std::int64_t size = fmt->pb ? avio_size(fmt->pb) : -1;
    const DeclaredExtent extent = ReadDeclaredExtent(video);
    m_cutShort = extent.bytes > 0 && size > 0 && extent.bytes > size;
    if (extent.milliseconds > declared + 1000) {
        declared = extent.milliseconds;
        m_lengthTrusted = true;
    }
    std::int64_t expected = declared;
    const std::int64_t maxMs = m_settings.conversion.limits.maxMilliseconds;
    if (maxMs > 0 && (expected == 0 || maxMs < expected))
        expected = declared > 0 ? maxMs : 0;
    m_stats.sourceMs = declared;
    m_stats.expectedMs = expected;
    m_stats.lengthByBytes = declared > 0 && !m_lengthTrusted && size > 0 && expected == declared;
    m_stats.sourceBytes = std::max<std::int64_t>(size, 0);
    m_stats.readBytes = 0;

    // Crop: only positive margins, on the picture as it is shown (turned upright); what
    // is left must be a real picture.
    m_rotation = ClockwiseRotation(vs);
    const Upright shown = Turn(vs->codecpar->width, vs->codecpar->height, 1, 1, m_rotation);
    m_crop = m_settings.conversion.crop.Cropping();
    if (!m_crop.LeavePicture(shown.width, shown.height)) {
        failure = {Fault::CropTooLarge,
                   "The cropping margins leave " + std::to_string(std::max<long long>(m_crop.KeptWidth(shown.width), 0)) +
                       " x " + std::to_string(std::max<long long>(m_crop.KeptHeight(shown.height), 0)) +
                       " pixels of the " + std::to_string(shown.width) + " x " + std::to_string(shown.height) +
                       " picture; at least 16 x 16 must remain."};
        return false;
    }

    // The profile's frame rate, never above the source's.
    const VideoProfile& vp = m_settings.profile.video;
    m_frameRate = av_make_q(vp.frameRateNum, vp.frameRateDen);
    AVRational source = vs->avg_frame_rate;
    if (source.num <= 0 || source.den <= 0 || av_q2d(source) > 240)
        source = vs->r_frame_rate;
    if (source.num > 0 && source.den > 0 && av_q2d(source) <= 240 && av_cmp_q(source, m_frameRate) < 0)
        m_frameRate = source;
    av_reduce(&m_frameRate.num, &m_frameRate.den, m_frameRate.num, m_frameRate.den, 65535);

    if (m_burner)
        m_burner->SetLayout(subtitles::LayoutFor(vs->codecpar->width, vs->codecpar->height,
                                                 av_guess_sample_aspect_ratio(fmt, vs, nullptr), m_rotation, m_crop,
                                                 vp.width, vp.height, m_startTime));
    return true;
}

bool SourceReader::PrepareSubtitles(Failure& failure)
{
    const disc::DiscSource* disc = m_videoInput->source.Disc();
    const DiscTitle* title = disc ? disc->Title() : nullptr;
    const SubtitlePlan plan = PlanSubtitles(m_settings.conversion.subtitles, title, disc ? disc->Choice().audio : -1);
    std::string text;
    m_burner = subtitles::Burner::ForPlan(plan, title, text);
    if (!m_burner && !text.empty()) {
        failure = {Fault::SourceUnreadable, text};
        return false;
    }
    return true;
}

// Timestamps that jump back (joined recordings, restarted clocks) are moved on so that
// the stream's time keeps running; small stumbles are left to the mux stage.
std::int64_t SourceReader::Continuous(Item::Kind kind, const AVStream* stream, const AVFrame* frame, std::int64_t pts)
{
    Timeline& t = m_timeline[kind == Item::Video ? 0 : 1];
    pts += t.shift;
    std::int64_t length = 0;
    if (kind == Item::Video) {
        const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        length = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), stream->time_base) : 1;
    } else if (frame->sample_rate > 0) {
        length = av_rescale_q(frame->nb_samples, av_make_q(1, frame->sample_rate), stream->time_base);
    }
    const std::int64_t tolerance =
        std::max<std::int64_t>(2 * length, av_rescale_q(200, av_make_q(1, 1000), stream->time_base));
    if (t.next != AV_NOPTS_VALUE && pts < t.next - tolerance) {
        t.shift += t.next - pts;
        pts = t.next;
    }
    t.next = std::max(t.next == AV_NOPTS_VALUE ? pts : t.next, pts + std::max<std::int64_t>(length, 1));
    return pts;
}

bool SourceReader::Decode(AVCodecContext* decoder, const AVPacket* packet, Item::Kind kind, const AVStream* stream)
{
    if (avcodec_send_packet(decoder, packet) < 0 && packet)
        return true;  // a damaged packet: skip it, as a player would
    for (;;) {
        FramePtr frame(av_frame_alloc());
        const int rc = avcodec_receive_frame(decoder, frame.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return true;  // skip what cannot be decoded
        frame->pts = frame->best_effort_timestamp;
        if (kind == Item::Video && m_burner) {
            m_held.push_back(std::move(frame));
            if (!ReleaseHeld(false))
                return false;
        } else if (!Pass(std::move(frame), kind, stream)) {
            return false;
        }
    }
}

bool SourceReader::ReleaseHeld(bool all)
{
    // About what a disc's multiplexer lets the pictures run ahead of their subtitles;
    // a file's subtitles are all known, and no picture waits for them.
    constexpr std::int64_t kAheadUs = 1200000;
    constexpr std::size_t kMostHeld = 48;
    const AVStream* vs = VideoStream();
    while (!m_held.empty()) {
        FramePtr& frame = m_held.front();
        const std::int64_t t = frame->pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(frame->pts, vs->time_base, kMicroseconds);
        if (!all && m_burner->StreamId() && m_held.size() < kMostHeld && t != AV_NOPTS_VALUE &&
            (m_readUs == AV_NOPTS_VALUE || m_readUs < t + kAheadUs))
            return true;
        FramePtr out = std::move(frame);
        m_held.pop_front();
        if (t != AV_NOPTS_VALUE) {
            const subtitles::BurnLayout was = m_burner->Layout();
            if (out->width != was.storedWidth || out->height != was.storedHeight) {
                const VideoProfile& vp = m_settings.profile.video;
                m_burner->SetLayout(subtitles::LayoutFor(out->width, out->height,
                                                         out->sample_aspect_ratio.num > 0 ? out->sample_aspect_ratio : was.sar,
                                                         m_rotation, m_crop, vp.width, vp.height, was.startUs));
            }
            if (!m_burner->Burn(out, t)) {
                m_run.Fail(Fault::EncodeFailed, "Burning the subtitles in failed: out of memory.");
                return false;
            }
        }
        if (!Pass(std::move(out), Item::Video, vs))
            return false;
    }
    return true;
}

// A decoded frame on to the filter stage, its time counted from the output's start.
bool SourceReader::Pass(FramePtr frame, Item::Kind kind, const AVStream* stream)
{
    if (frame->pts != AV_NOPTS_VALUE) {
        const std::int64_t offset = av_rescale_q(m_startTime, kMicroseconds, stream->time_base);
        frame->pts = Continuous(kind, stream, frame.get(), frame->pts - offset);
    }
    if (kind == Item::Video)
        ++m_decodedPictures;
    return m_run.decoded.Push({kind, std::move(frame)});
}

void SourceReader::Run()
{
    PacketPtr packet(av_packet_alloc());
    bool ok = true;
    while (ok && !m_run.StopRequested()) {
        m_run.gate.Wait();
        if (m_run.StopRequested())
            break;
        Input* in = nullptr;
        for (auto& candidate : m_inputs)
            if (!candidate->eof && (!in || candidate->nextTime < in->nextTime))
                in = candidate.get();
        if (!in) {
            m_reachedEnd = true;
            break;
        }
        const int rc = av_read_frame(in->format, packet.get());
        if (rc == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (rc < 0 && m_run.StopRequested())
            break;  // a read cut short by Stop
        if (rc < 0) {
            // The end, or damage the demuxer could not read past: what was read is kept,
            // and the run reports the damage.
            in->eof = true;
            if (rc != AVERROR_EOF || (in->format->pb && in->format->pb->error < 0 && in->format->pb->error != AVERROR_EOF))
                m_readError = true;
            continue;
        }
        if (in == m_videoInput && m_stats.lengthByBytes && in->format->pb)
            m_stats.readBytes = std::max<std::int64_t>(0, avio_tell(in->format->pb));
        if (const disc::DiscSource* disc = in->source.Disc())
            m_stats.skippedBytes = disc->Stream().SkippedPacks() * disc::kPackBytes;
        const AVStream* s = in->format->streams[packet->stream_index];
        if (packet->dts != AV_NOPTS_VALUE)
            in->nextTime = av_rescale_q(packet->dts, s->time_base, kMicroseconds);
        if (in == m_videoInput && packet->dts != AV_NOPTS_VALUE)
            m_readUs = std::max(m_readUs == AV_NOPTS_VALUE ? in->nextTime : m_readUs, in->nextTime);
        if (in == m_videoInput && m_burner && m_burner->Takes(s))
            m_burner->Feed(packet.get(), s->time_base);
        else if (in == m_videoInput && packet->stream_index == in->videoIndex)
            ok = Decode(m_videoDecoder.get(), packet.get(), Item::Video, s);
        else if (in == m_audioInput && m_audioDecoder && packet->stream_index == in->audioIndex)
            ok = Decode(m_audioDecoder.get(), packet.get(), Item::Audio, s);
        av_packet_unref(packet.get());
    }
    if (ok && !m_run.StopRequested()) {
        ok = Decode(m_videoDecoder.get(), nullptr, Item::Video, VideoStream()) && (!m_burner || ReleaseHeld(true));
        if (ok && m_audioDecoder)
            ok = Decode(m_audioDecoder.get(), nullptr, Item::Audio, AudioStream());
    }
    if (ok)
        m_run.decoded.Push({Item::End, nullptr});
}

}  // namespace media
