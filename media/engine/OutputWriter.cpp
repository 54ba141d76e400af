/*
 * Encodes the filtered pictures and sound into an ASF file, written through a file object that is
 * made first and committed only at the end. The calls go in this order: PrepareFile, then
 * PrepareEncoders, which plans the fit, opens the encoders and streams and opens the file for
 * writing, then Run on the writer thread. Run writes the header and pops items through the pause
 * gate into PutVideo or PutAudio, then Encode, then WritePacket. WritePacket checks the size limit
 * against a mirror of the muxer's interleaving kept by Hold. Size and time limits request a stop
 * rather than a failure, and a writer destroyed before Complete commits discards its file.
 */
#include "OutputWriter.h"

#include "media/engine/CoarsestPictures.h"
#include "media/engine/EncoderSetup.h"
#include "media/ffmpeg/AvError.h"

#include <algorithm>
#include <sys/stat.h>

namespace media {
namespace {

// Opens a set-up encoder and gives the output a stream carrying what it makes.
int OpenStream(AVFormatContext* output, AVCodecContext* encoder, const AVCodec* codec, AVStream*& stream)
{
    // Containers that want codec headers in their own header need this flag set before
    // avcodec_open2, since the encoder only makes its extradata that way when opened.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int rc = avcodec_open2(encoder, codec, nullptr);
    if (rc < 0)
        return rc;
    stream = avformat_new_stream(output, nullptr);
    if (!stream)
        return AVERROR(ENOMEM);
    avcodec_parameters_from_context(stream->codecpar, encoder);
    // The stream starts with the encoder's time base, but the muxer may change it when the header
    // is written, so WritePacket rescales to stream->time_base for each packet.
    stream->time_base = encoder->time_base;
    return 0;
}

}  // namespace

OutputWriter::OutputWriter(const EngineSettings& settings, RunStats& stats, RunControl& run)
    : m_settings(settings), m_limits(settings.conversion.limits), m_stats(stats), m_run(run)
{
}

OutputWriter::~OutputWriter()
{
    // A writer destroyed without a committed file removes its unfinished output.
    Discard();
}

bool OutputWriter::PrepareFile(Failure& failure)
{
    return m_file.Make(m_settings.conversion.output, {m_settings.conversion.source, m_settings.soundSource}, failure);
}

bool OutputWriter::PrepareEncoders(AVRational frameRate, bool withSound, std::int64_t expectedMs, Failure& failure)
{
    const Profile& p = m_settings.profile;
    const VideoProfile& vp = p.video;
    const auto fail = [&](Fault fault, std::string text) {
        failure = {fault, std::move(text)};
        return false;
    };
    const AVCodec* vcodec = avcodec_find_encoder(VideoCodecId(vp.codec));
    // Width and height must be even and at least 16, and the bitrate positive: 720 x 576 passes,
    // while 721 x 576 is refused as InvalidProfile before anything is allocated.
    if (!vcodec || vp.width < 16 || vp.height < 16 || vp.width % 2 || vp.height % 2 || vp.bitrate <= 0)
        return fail(Fault::InvalidProfile, "The profile \"" + p.name + "\" asks for video that cannot be made (" +
                                                   vp.codec + " " + std::to_string(vp.width) + " x " +
                                                   std::to_string(vp.height) + ").");
    AVFormatContext* output = nullptr;
    // The container is always ASF, whatever the name, and it is written at the file object's path,
    // not at the conversion's output path.
    int rc = avformat_alloc_output_context2(&output, nullptr, "asf", m_file.Path().c_str());
    m_output.reset(output);
    if (rc < 0 || !m_output)
        return fail(Fault::Failed, "The output cannot be set up: " + AvErrorText(rc) + ".");
    m_videoEncoder.reset(avcodec_alloc_context3(vcodec));
    if (!m_videoEncoder)
        return fail(Fault::Failed, "The output cannot be set up: " + AvErrorText(AVERROR(ENOMEM)) + ".");
    // The profile's rate on average, with peaks held by its buffer window; lower (and at
    // the last fewer pictures and mono sound) when the whole run must fit a size limit.
    // With a size limit, what the least pictures take decides what else must give.
    double coarsestBytes = 0;
    // The coarsest measurement is only taken when a size limit and a known length give PlanFit a
    // use for it; otherwise PlanFit gets 0.
    if (m_limits.maxBytes > 0 && expectedMs > 0)
        coarsestBytes = CoarsestBytesPerPicture(
            {m_settings.conversion.source, vcodec->name, vp.width, vp.height, KeySpacing(vp, frameRate),
             m_settings.conversion.disc});
    m_plan = PlanFit(p, frameRate, withSound, m_limits.maxBytes, expectedMs, coarsestBytes);
    // From here the planned rate, which a size limit may have lowered, replaces the source rate
    // for the encoder.
    frameRate = m_plan.frameRate;
    SetUpVideoEncoder(m_videoEncoder.get(), vp, frameRate, m_plan.videoBitrate, m_limits.maxBytes > 0);
    rc = OpenStream(m_output.get(), m_videoEncoder.get(), vcodec, m_videoStream);
    if (rc < 0)
        return fail(Fault::InvalidProfile, "The profile's video settings cannot be encoded: " + AvErrorText(rc) + ".");

    // The plan's sound, not the profile's, decides whether there is a sound stream; a size limit
    // may have lowered it to mono.
    if (m_plan.audio) {
        const AudioProfile& ap = *m_plan.audio;
        const AVCodec* acodec = avcodec_find_encoder(AudioCodecId(ap.codec));
        // Only one or two channels are accepted.
        if (!acodec || ap.sampleRate <= 0 || (ap.channels != 1 && ap.channels != 2) || ap.bitrate <= 0)
            return fail(Fault::InvalidProfile,
                        "The profile \"" + p.name + "\" asks for sound that cannot be made (" + ap.codec + ").");
        m_audioEncoder.reset(avcodec_alloc_context3(acodec));
        if (!m_audioEncoder)
            return fail(Fault::Failed, "The output cannot be set up: " + AvErrorText(AVERROR(ENOMEM)) + ".");
        SetUpAudioEncoder(m_audioEncoder.get(), ap);
        rc = OpenStream(m_output.get(), m_audioEncoder.get(), acodec, m_audioStream);
        if (rc < 0)
            return fail(Fault::InvalidProfile,
                        "The profile's sound settings cannot be encoded: " + AvErrorText(rc) + ".");
    }
    rc = avio_open(&m_output->pb, m_file.Path().c_str(), AVIO_FLAG_WRITE);
    if (rc < 0)
        return fail(Fault::OutputUnwritable, "The output file cannot be written: " + AvErrorText(rc) + ".");
    return true;
}

std::int64_t OutputWriter::ProjectedFileSize(std::int64_t extraPayload, bool sound, std::int64_t endMs) const
{
    // Everything the muxer passed to the file so far is there to be counted; only the
    // data packet it has open and what the interleaving holds are not.
    DataPackets tail;
    // The held packets and the new one are counted as DataPackets, with one more packet for the
    // one the muxer has open, and the index is sized for the longest length reached so far.
    for (const Held& held : m_held)
        tail.Add(held.size, held.sound);
    if (extraPayload > 0)
        tail.Add(extraPayload, sound);
    const std::int64_t written = m_output && m_output->pb ? avio_tell(m_output->pb) : 0;
    return written + (1 + tail.count) * kPacketSize + IndexBytes(std::max(m_writtenMs, endMs));
}

bool OutputWriter::WritePacket(AVPacket* packet, AVCodecContext* encoder, AVStream* stream)
{
    // Once the limit is hit, every further packet is dropped while returning true, so encoding and
    // flushing go on and the run ends as a stop, not a failure.
    if (m_sizeLimitHit)
        return true;
    const bool sound = encoder == m_audioEncoder.get();
    // For example, pts 90 with duration 1 in a 1/25 time base ends at 91/25 s = 3640 ms; a packet
    // with no pts keeps the length reached so far, so the index estimate never shrinks.
    const std::int64_t endMs =
        packet->pts == AV_NOPTS_VALUE
            ? m_writtenMs
            : av_rescale_q(packet->pts + std::max<std::int64_t>(packet->duration, 0), encoder->time_base, av_make_q(1, 1000));
    // The check counts this packet before it is written, so the first packet that would overflow
    // is left out and the file, trailer included, stays within maxBytes.
    if (m_limits.maxBytes > 0 && ProjectedFileSize(packet->size, sound, endMs) > m_limits.maxBytes) {
        m_sizeLimitHit = true;  // end here: the file with its trailer stays within the limit
        m_run.RequestStop();
        return true;
    }
    if (packet->duration <= 0 && encoder == m_videoEncoder.get())
        packet->duration = 1;  // one frame: the file's length counts the last picture whole
    // m_audioFedEnd is in the audio encoder's time base, as the packet is before the rescale. For
    // example, with the fed end at 1000, a packet at pts 1024 is dropped, and one at pts 0 with
    // duration 1024 is cut to 1000.
    if (encoder == m_audioEncoder.get() && m_audioFedEnd != AV_NOPTS_VALUE && packet->pts != AV_NOPTS_VALUE) {
        // The encoder pads its last frame; the file ends where the sound does.
        if (packet->pts >= m_audioFedEnd)
            return true;
        packet->duration = std::min<std::int64_t>(packet->duration, m_audioFedEnd - packet->pts);
    }
    // From here pts, dts and duration are in the stream's time base, which Hold and the
    // millisecond end below rely on.
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    const std::int64_t writtenEndMs =
        av_rescale_q(packet->pts + packet->duration, stream->time_base, av_make_q(1, 1000));
    // The packet is recorded before the write, so the interleaving mirror already holds it when
    // the muxer takes it; dts is used first since the muxer orders by it.
    Hold(sound, packet->dts == AV_NOPTS_VALUE ? packet->pts : packet->dts, stream->time_base, packet->size);
    const int rc = av_interleaved_write_frame(m_output.get(), packet);
    if (rc < 0) {
        m_run.Fail(Fault::EncodeFailed, "Writing the output failed: " + AvErrorText(rc) + ".");
        return false;
    }
    // The written length only grows, so a packet earlier than the last does not shorten
    // m_stats.milliseconds.
    m_writtenMs = std::max(m_writtenMs, writtenEndMs);
    m_stats.milliseconds = m_writtenMs;
    m_stats.bytes = std::max<std::int64_t>(0, avio_tell(m_output->pb));
    return true;
}

bool OutputWriter::Encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame)
{
    // A null frame starts the flush; AVERROR_EOF, from an encoder already flushed, is let through,
    // and the receive loop then ends on EOF.
    int rc = avcodec_send_frame(encoder, frame);
    if (rc < 0 && rc != AVERROR_EOF) {
        m_run.Fail(Fault::EncodeFailed, "Encoding failed: " + AvErrorText(rc) + ".");
        return false;
    }
    PacketPtr packet(av_packet_alloc());
    // Every ready packet is written until the encoder wants more input (EAGAIN) or is drained
    // (EOF); unreferencing after each write lets the single allocation be reused.
    for (;;) {
        rc = avcodec_receive_packet(encoder, packet.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            m_run.Fail(Fault::EncodeFailed, "Encoding failed: " + AvErrorText(rc) + ".");
            return false;
        }
        const bool ok = WritePacket(packet.get(), encoder, stream);
        av_packet_unref(packet.get());
        if (!ok)
            return false;
    }
}

// Whether a frame ends within the time limit; the first that does not ends the run.
// The sound encoder's priming moves every stream later in the file by its length.
bool OutputWriter::WithinTimeLimit(const AVFrame* frame, AVRational timeBase, std::int64_t duration)
{
    // With no limit, or a frame without a time, the run is never stopped here.
    if (m_limits.maxMilliseconds <= 0 || frame->pts == AV_NOPTS_VALUE)
        return true;
    std::int64_t primingMs = 0;
    if (m_audioEncoder) {
        // The priming is initial_padding samples, or one frame when none is reported, rounded up
        // to whole milliseconds: 1024 samples at 44100 Hz give (1024000 + 44099) / 44100 = 24 ms,
        // so under a 60000 ms limit a frame must end by 59976 ms.
        const int padding =
            m_audioEncoder->initial_padding > 0 ? m_audioEncoder->initial_padding : m_audioEncoder->frame_size;
        primingMs = (std::int64_t(padding) * 1000 + m_audioEncoder->sample_rate - 1) / m_audioEncoder->sample_rate;
    }
    const std::int64_t endMs = av_rescale_q(frame->pts + duration, timeBase, av_make_q(1, 1000));
    if (endMs + primingMs <= m_limits.maxMilliseconds)
        return true;
    // The frame is dropped, and every later frame that ends past the limit is dropped the same
    // way.
    m_timeLimitHit = true;
    m_run.RequestStop();
    return false;
}

bool OutputWriter::Begin()
{
    const int rc = avformat_write_header(m_output.get(), nullptr);
    if (rc < 0) {
        m_run.Fail(Fault::EncodeFailed, "Writing the output failed: " + AvErrorText(rc) + ".");
        return false;
    }
    // The header's bytes count as the file's size from the start.
    m_stats.bytes = avio_tell(m_output->pb);
    return true;
}

bool OutputWriter::PutVideo(AVFrame* frame)
{
    // Pictures before time 0 are dropped.
    if (frame->pts != AV_NOPTS_VALUE && frame->pts < 0)
        return true;
    if (frame->pts != AV_NOPTS_VALUE && m_lastVideoPts != AV_NOPTS_VALUE && frame->pts <= m_lastVideoPts)
        return true;  // a picture for a time already shown
    // A picture is counted as one unit of the encoder's time base long.
    if (!WithinTimeLimit(frame, m_videoEncoder->time_base, 1))
        return true;
    // m_lastVideoPts advances only for pictures that pass the time limit.
    if (frame->pts != AV_NOPTS_VALUE)
        m_lastVideoPts = frame->pts;
    // Clearing the type lets the encoder choose each picture's type rather than keep one carried
    // over from the decoder.
    frame->pict_type = AV_PICTURE_TYPE_NONE;
    return Encode(m_videoEncoder.get(), m_videoStream, frame);
}

bool OutputWriter::PutAudio(AVFrame* frame)
{
    if (!m_audioEncoder || (frame->pts != AV_NOPTS_VALUE && frame->pts < 0))
        return true;
    // For example, with the fed end at 48000, a frame of 1024 at 47500 is moved to 48000 and then
    // ends at 49024.
    if (frame->pts != AV_NOPTS_VALUE && m_audioFedEnd != AV_NOPTS_VALUE && frame->pts < m_audioFedEnd)
        frame->pts = m_audioFedEnd;  // sound runs on: an overlap is played after, not over
    if (!WithinTimeLimit(frame, m_audioEncoder->time_base, frame->nb_samples))
        return true;
    // The first frame counts from 0, so m_audioFedEnd is the furthest end fed so far and never
    // moves back.
    if (frame->pts != AV_NOPTS_VALUE)
        m_audioFedEnd = std::max(m_audioFedEnd == AV_NOPTS_VALUE ? 0 : m_audioFedEnd, frame->pts + frame->nb_samples);
    return Encode(m_audioEncoder.get(), m_audioStream, frame);
}

bool OutputWriter::Complete()
{
    // Each encoder gets a null frame so the pictures and sound it still holds are written before
    // the trailer.
    if (!Encode(m_videoEncoder.get(), m_videoStream, nullptr))
        return false;
    if (m_audioEncoder && !Encode(m_audioEncoder.get(), m_audioStream, nullptr))
        return false;
    int rc = av_write_trailer(m_output.get());
    // avio_closep clears pb, so Discard later finds nothing open.
    if (rc >= 0)
        rc = avio_closep(&m_output->pb);
    if (rc < 0) {
        m_run.Fail(Fault::EncodeFailed, "Finishing the output failed: " + AvErrorText(rc) + ".");
        return false;
    }
    Failure failure;
    // Only a committed file remains as the output; Commit's own fault is reported.
    if (!m_file.Commit(failure)) {
        m_run.Fail(failure.fault, failure.text);
        return false;
    }
    struct stat st {};
    // After the commit, the size on disk at the output path replaces the running byte count.
    if (::stat(m_settings.conversion.output.c_str(), &st) == 0)
        m_stats.bytes = st.st_size;
    return true;
}

void OutputWriter::Discard()
{
    // A committed file is the finished output and is left in place.
    if (m_file.Committed())
        return;
    // The write handle is closed before the file object removes the file.
    if (m_output && m_output->pb)
        avio_closep(&m_output->pb);
    m_file.Discard();
}

void OutputWriter::Hold(bool sound, std::int64_t dts, AVRational timeBase, std::int64_t size)
{
    // A packet without a dts takes the last held packet's time, or 0 when none is held.
    const std::int64_t us = dts == AV_NOPTS_VALUE ? (m_held.empty() ? 0 : m_held.back().dtsUs)
                                                  : av_rescale_q(dts, timeBase, AV_TIME_BASE_Q);
    m_held.push_back({sound, us, size});
    // Passed on once every stream has a packet waiting: the earliest goes first.
    const auto waiting = [this](bool ofSound) {
        return std::any_of(m_held.begin(), m_held.end(), [ofSound](const Held& h) { return h.sound == ofSound; });
    };
    // As the muxer does, while pictures and, with sound, sound each have a held packet, the
    // earliest is taken as passed on. For example, with video held at 0 and 40 ms and sound
    // arriving at 20 ms, video 0 goes, then sound 20, and video 40 stays held.
    while (!m_held.empty() && waiting(false) && (!m_audioStream || waiting(true))) {
        const auto earliest = std::min_element(m_held.begin(), m_held.end(),
                                               [](const Held& a, const Held& b) { return a.dtsUs < b.dtsUs; });
        m_held.erase(earliest);
    }
    // A stream that has ended (sound shorter than the pictures) holds nothing back: the
    // muxer passes on what lies more than ten seconds behind the packet just given.
    constexpr std::int64_t kMaxInterleaveUs = 10'000'000;
    // For example, a packet at 25 s removes every held entry earlier than 15 s.
    std::erase_if(m_held, [&](const Held& h) { return h.dtsUs < us - kMaxInterleaveUs; });
}

void OutputWriter::Run(const std::function<bool()>& sourceGavePictures)
{
    // The header must be written on this thread before any packet.
    if (!Begin())
        return;
    Item item;
    bool ended = false;
    // Pop returns false once the queue is aborted, which ends the loop without an End item.
    while (m_run.filtered.Pop(item)) {
        // The item is already taken when the gate holds the writer during a pause.
        m_run.gate.Wait();
        if (item.kind == Item::End) {
            ended = true;
            break;
        }
        const bool ok = item.kind == Item::Video ? PutVideo(item.frame.get()) : PutAudio(item.frame.get());
        if (!ok)
            return;
    }
    if (!ended)
        return;  // aborted by a failure
    // Without autoStop, the writer waits for a stop request before the picture check and Complete.
    if (!m_settings.autoStop)
        m_run.WaitForStop();
    // A source that gave no picture fails the run instead of completing it, so the destructor
    // discards the uncommitted file.
    if (!sourceGavePictures()) {
        m_run.Fail(Fault::SourceUnreadable, "No picture of the source could be decoded.");
        return;
    }
    // Complete reports its own failures through m_run.Fail.
    Complete();
}

}  // namespace media
