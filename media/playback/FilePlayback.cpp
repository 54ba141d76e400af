// One file's playback: a reading thread and a decoding thread for each kind of stream.
// The three threads stay together here, a little over 600 lines, because they share one
// position (the serial), the decoders and the end state; everything that works on its own — the source, the
// packet lanes, the picture converter, the sound stream — lives in its own unit.
#include "FilePlayback.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/FrameFit.h"
#include "media/ThreadPriority.h"
#include "media/ffmpeg/AvError.h"
#include "media/ffmpeg/AvPointers.h"
#include "media/ffmpeg/FFmpegCompat.h"
#include "media/playback/PacketLanes.h"
#include "media/playback/PictureConverter.h"
#include "media/playback/SoundStream.h"
#include "media/source/MediaSource.h"
#include "media/source/VideoRotation.h"
#include "media/subtitles/SubtitleBurner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace media {
namespace {

// Microseconds in a second; times in this class are microseconds counted from the file's start.
constexpr std::int64_t kSecond = 1000000;

}  // namespace

// The constructor starts the demux thread. That thread opens the file, starts a video thread and
// an audio thread for each stream whose decoder opened, and feeds them through m_lanes. Each seek
// raises the serial, and every packet, flush and frame carries the serial it was read for. Work
// for an older serial is dropped at each stage.
class FilePlayback final : public Playback {
public:
    FilePlayback(std::string path, Notify notify, const DiscChoice& disc, const SubtitleChoice& subtitles);
    ~FilePlayback() override;

    MediaInfo Info() const override;
    void SetSoundOutput(int rate, int channels, SampleFormat format) override;
    void DropSound() override;
    void SetSystemClock(bool on) override;
    void SetPlaying(bool playing) override;
    void SetFrameArea(int width, int height) override;
    void SetPictureLayout(const Margins& crop, int frameWidth, int frameHeight) override;
    int Seek(std::int64_t targetUs) override;
    int Serial() const override;
    bool PosterShown() const override;
    bool TakeFrame(VideoFrame& out) override;
    bool Finished(std::int64_t& endUs) const override;
    bool ShowedPicture() const override;
    MediaClock& Clock() override;
    PcmFifo& Sound() override;

private:
    const std::string m_path;
    const DiscChoice m_disc;
    const SubtitleChoice m_subtitles;
    const Notify m_notify;

    // Set up by the demux thread before Opened, read-only afterwards.
    MediaSource m_source;
    AVFormatContext* m_format = nullptr;  // the source's
    CodecContextPtr m_videoDecoder;
    CodecContextPtr m_audioDecoder;
    int m_videoIndex = -1, m_audioIndex = -1;
    std::int64_t m_startUs = 0;
    std::int64_t m_frameUs = 40000;  // one picture's length when the stream does not say
    int m_rotation = 0;              // clockwise degrees that set the picture upright
    mutable std::mutex m_infoMutex;
    MediaInfo m_info;
    // Made by Open; fed by the demux thread, drawn by the video thread.
    std::unique_ptr<subtitles::Burner> m_burner;
    std::mutex m_layoutMutex;
    Margins m_crop;
    int m_outputW = 0, m_outputH = 0;
    subtitles::BurnLayout m_burnLayout;  // the picture's part, once opened
    // Set once Open has filled m_burnLayout; before that, a layout from SetPictureLayout is only
    // stored, and Open applies it.
    bool m_burnReady = false;

    PacketLanes m_lanes;
    PcmFifo m_fifo;
    MediaClock m_clock;
    std::atomic<bool> m_aborted{false};
    // Raised by each Seek; 0 is the opening position.
    std::atomic<int> m_latestSerial{0};
    // The serial whose first picture has been shown; -1 before any picture.
    std::atomic<int> m_posterSerial{-1};
    // While true and playing, showing the first picture of a position runs m_clock.
    std::atomic<bool> m_systemClock{true};
    std::atomic<bool> m_playing{true};
    // The size pictures are converted for, written by SetFrameArea and read at each conversion.
    std::atomic<int> m_areaW{0}, m_areaH{0};

    // The sound output, decided by the player after Opened.
    std::mutex m_soundMutex;
    std::condition_variable m_soundDecided;
    // Set by the first SetSoundOutput call; later calls change nothing.
    bool m_soundKnown = false;
    int m_soundRate = 0, m_soundChannels = 0;
    SampleFormat m_soundFormat = SampleFormat::Int16;

    // Where each stage stands for the current serial.
    mutable std::mutex m_endMutex;
    // The serial at which each stage last reached the end; Finished compares these with the latest
    // serial.
    int m_demuxEndSerial = -1, m_videoEndSerial = -1, m_audioEndSerial = -1;
    std::int64_t m_videoEndUs = 0, m_audioEndUs = 0;
    // Whether sound counts toward the end: true only with a sound output that has a rate and
    // channels and an audio stream that decodes; DropSound clears it.
    bool m_soundActive = false;

    std::mutex m_frameMutex;
    VideoFrame m_frame;
    // Keeps at most one Frame event outstanding: Deliver notifies only when this was false, and
    // TakeFrame clears it.
    std::atomic<bool> m_framePosted{false};
    std::atomic<bool> m_showedPicture{false};

    std::thread m_demuxThread, m_videoThread, m_audioThread;

    // True while nothing is aborted and no newer seek exists; each stage checks again, since Seek
    // can run at any moment.
    bool Current(int serial) const { return !m_aborted && serial == m_latestSerial.load(); }

    // ---- opening ----

    bool Open()
    {
        MediaSource::Options options;
        options.abort = [this] { return m_aborted.load(); };
        options.soundWithoutVideo = true;  // a sound file plays with a black panel
        options.disc = m_disc;
        // Any status other than Opened, an abort included, makes the open fail.
        if (m_source.Open(m_path, options) != OpenStatus::Opened)
            return false;
        m_source.LiftDeadline();  // playing reads on for as long as the user listens
        m_format = m_source.Format();
        std::string error;
        if (m_source.Video()) {
            // A preview picture decodes well within its time on one thread; large ones get more.
            const AVCodecParameters* p = m_source.Video()->codecpar;
            // For example, 1920x1080 (2,073,600 pixels) is over 921,600 and passes 0, while
            // 1280x720 passes 1.
            m_videoDecoder = OpenDecoder(m_source.Video(), std::int64_t(p->width) * p->height > 1280 * 720 ? 0 : 1, error);
            if (m_videoDecoder)
                m_videoIndex = m_source.VideoIndex();
        }
        // A stream whose decoder does not open is left out, and the file plays with whichever
        // stream remains.
        if (m_source.Audio() && (m_audioDecoder = OpenDecoder(m_source.Audio(), 1, error)))
            m_audioIndex = m_source.AudioIndex();
        if (m_videoIndex < 0 && m_audioIndex < 0)
            return false;
        if (m_videoIndex >= 0) {
            // Subtitles that cannot be drawn are left out of the preview; the options say why.
            const disc::DiscSource* disc = m_source.Disc();
            const DiscTitle* title = disc ? disc->Title() : nullptr;
            // Without drawable subtitles m_burner stays null, and every later use checks for that.
            m_burner = subtitles::Burner::ForPlan(
                PlanSubtitles(m_subtitles, title, disc ? disc->Choice().audio : -1), title, error);
        }
        // Every stream that is neither decoded nor taken by the burner is set to discard, so
        // av_read_frame yields none of its packets.
        for (unsigned i = 0; i < m_format->nb_streams; ++i)
            if (int(i) != m_videoIndex && int(i) != m_audioIndex && !(m_burner && m_burner->Takes(m_format->streams[i])))
                m_format->streams[i]->discard = AVDISCARD_ALL;

        // Times handed out are relative to this start; with a start_time of 1,400,000, a frame at
        // 1,500,000 becomes 100,000.
        m_startUs = m_format->start_time != AV_NOPTS_VALUE ? m_format->start_time : 0;
        MediaInfo in;
        in.hasVideo = m_videoIndex >= 0;
        in.hasAudio = m_audioIndex >= 0;
        if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
            in.durationUs = m_format->duration;
        in.randomAccess = m_source.RandomAccess();
        in.seekable = in.durationUs > 0 && in.randomAccess;
        if (in.hasVideo) {
            const AVStream* s = m_format->streams[m_videoIndex];
            // The width is adjusted by the guessed sample aspect ratio; the height stays the
            // stored one.
            AVRational sar = av_guess_sample_aspect_ratio(m_format, const_cast<AVStream*>(s), nullptr);
            in.width = DisplayWidth(s->codecpar->width, sar.num, sar.den);
            in.height = s->codecpar->height;
            m_rotation = ClockwiseRotation(s);
            in.pictureWidth = s->codecpar->width;
            in.pictureHeight = s->codecpar->height;
            // When the rotation swaps the sides, both the shown size and the stored size are
            // reported upright.
            if (SwapsSides(m_rotation)) {
                std::swap(in.width, in.height);
                std::swap(in.pictureWidth, in.pictureHeight);
            }
            // The average rate is used first, else the real base rate, and only between 1 and 240
            // a second; 25/1 gives 40,000 and 30000/1001 gives 33,367.
            AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
            if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1 && av_q2d(rate) <= 240)
                m_frameUs = av_rescale_q(1, av_inv_q(rate), kMicroseconds);
        }
        if (in.hasAudio) {
            in.audioRate = m_audioDecoder->sample_rate;
            in.audioChannels = m_audioDecoder->ch_layout.nb_channels;
        }
        {
            // Published under the lock, because Info can be called from the player's thread while
            // this runs.
            std::lock_guard lock(m_infoMutex);
            m_info = in;
        }
        // The burner also gets the stored size and the guessed ratio, so its layout can follow
        // crops and frame sizes set later.
        if (m_burner) {
            const AVStream* s = m_format->streams[m_videoIndex];
            std::lock_guard lock(m_layoutMutex);
            m_burnLayout.storedWidth = s->codecpar->width;
            m_burnLayout.storedHeight = s->codecpar->height;
            m_burnLayout.sar = av_guess_sample_aspect_ratio(m_format, const_cast<AVStream*>(s), nullptr);
            m_burnLayout.rotation = m_rotation;
            m_burnLayout.startUs = m_startUs;
            // From here on, SetPictureLayout passes each change to the burner itself.
            m_burnReady = true;
            LayOutSubtitles();
        }
        return true;
    }

    // Called with m_layoutMutex held.
    void LayOutSubtitles()
    {
        const subtitles::BurnLayout& b = m_burnLayout;
        m_burner->SetLayout(subtitles::LayoutFor(b.storedWidth, b.storedHeight, b.sar, b.rotation, m_crop, m_outputW,
                                                 m_outputH, b.startUs));
    }

    // ---- demux ----

    void SeekFile(const SeekRequest& r)
    {
        // Reading starts backoffUs before the target, but never before the start. A 10 s target
        // with a 3 s backoff reads from 7 s; a 2 s target with the same backoff reads from 0.
        const std::int64_t ts = m_startUs + std::max<std::int64_t>(0, r.targetUs - r.backoffUs);
        // Any timestamp up to ts is accepted, so the seek lands at or before the target, and the
        // fallback seeks backward too.
        int rc = avformat_seek_file(m_format, -1, INT64_MIN, ts, ts, 0);
        if (rc < 0)
            rc = av_seek_frame(m_format, -1, ts, AVSEEK_FLAG_BACKWARD);
        if (rc < 0 && !(m_format->iformat->flags & AVFMT_NO_BYTE_SEEK)) {
            // No time index: a guess by bytes; the decoders discard what comes before the target.
            std::int64_t size = avio_size(m_format->pb);
            std::int64_t pos = 0;
            // Bytes are taken as spread evenly over time, so 5 s into a 100 s, 200 MB file gives
            // 10 MB; with no size or no duration the seek goes to byte 0.
            if (size > 0 && m_info.durationUs > 0)
                pos = std::int64_t(double(size) * double(ts - m_startUs) / double(m_info.durationUs));
            av_seek_frame(m_format, -1, std::clamp<std::int64_t>(pos, 0, std::max<std::int64_t>(size, 0)),
                          AVSEEK_FLAG_BYTE | AVSEEK_FLAG_BACKWARD);
        }
    }

    void DemuxLoop()
    {
        // Opening runs on this thread, so the constructor returns at once, and the player learns
        // the outcome from Opened or Failed.
        if (!Open()) {
            // Nothing stays open for a file that will not play.
            m_source.Close();
            m_format = nullptr;
            // A failure caused by the destructor's abort is not reported.
            if (!m_aborted)
                m_notify(Event::Failed);
            return;
        }
        m_lanes.SetActive(PacketLanes::kVideo, m_videoIndex >= 0);
        m_lanes.SetActive(PacketLanes::kAudio, m_audioIndex >= 0);
        if (m_videoIndex >= 0)
            m_videoThread = std::thread([this] {
                // Sound keeps its priority; a late picture is only dropped.
                YieldToTheWindow(Yielding::PreviewPictures);
                VideoLoop();
            });
        if (m_audioIndex >= 0)
            m_audioThread = std::thread([this] { AudioLoop(); });
        // Sent after the info is published and the threads have started; the audio thread then
        // waits for SetSoundOutput before it decodes.
        m_notify(Event::Opened);

        PacketPtr packet(av_packet_alloc());
        // The serial each packet read is tagged with; it changes only when a seek is taken here.
        int serial = 0;
        bool eof = false;
        while (!m_aborted) {
            SeekRequest request;
            // A pending seek is taken before the next read, so every packet after it carries the
            // new serial; it also ends the wait at the end of the file.
            if (m_lanes.TakeSeek(request)) {
                SeekFile(request);
                if (m_burner)
                    m_burner->Flush();
                serial = request.serial;
                // The flush items carry the target, so each decoding thread resets before the
                // first packet of the new position.
                m_lanes.Flush(serial, request.targetUs);
                eof = false;
                continue;
            }
            if (eof) {
                m_lanes.WaitForSeek();
                continue;
            }
            const int rc = av_read_frame(m_format, packet.get());
            // EAGAIN means nothing is ready yet. The loop waits 5 ms and tries again, checking for
            // seeks and abort on each pass.
            if (rc == AVERROR(EAGAIN)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            if (rc < 0) {  // the end, or damage that ends it: what was read plays
                eof = true;
                {
                    std::lock_guard lock(m_endMutex);
                    // Recorded before End goes into the lanes, so when a decoder records its end
                    // for this serial, the reader's end is already there.
                    m_demuxEndSerial = serial;
                }
                m_lanes.End(serial);
                continue;
            }
            const int lane = packet->stream_index == m_videoIndex   ? PacketLanes::kVideo
                             : packet->stream_index == m_audioIndex ? PacketLanes::kAudio
                                                                  : -1;
            // A packet that belongs to no lane goes to the burner if the burner takes its stream;
            // such packets are never queued.
            if (lane < 0) {
                const AVStream* s = m_format->streams[packet->stream_index];
                if (m_burner && m_burner->Takes(s))
                    m_burner->Feed(packet.get(), s->time_base);
                av_packet_unref(packet.get());
                continue;
            }
            PacketPtr item(av_packet_alloc());
            // The new packet takes over the data, so the reading packet can be used again for the
            // next read.
            av_packet_move_ref(item.get(), packet.get());
            m_lanes.Push(lane, {PacketItem::Packet, std::move(item), serial, 0});
        }
    }

    // ---- pictures ----

    struct VideoState {
        int serial = 0;
        // The position asked for; pictures that end at or before it are skipped.
        std::int64_t targetUs = 0;
        std::int64_t backoffUs = 0;
        bool needKey = false;
        bool poster = true;  // the first picture of a position is shown at once
        bool awaitingFlush = false;  // asked to read again: what comes before that is stale
        // Frames passed over while waiting for a key frame; at 300, the wait gives up and takes
        // the frame.
        int keyWait = 0;
        FramePtr lastSkipped;  // before the target; shown if nothing comes after it
        std::int64_t lastSkippedUs = 0, lastSkippedDur = 0;
        // The time of the last frame; a frame without a timestamp is placed one frame length after
        // it.
        std::int64_t lastPts = AV_NOPTS_VALUE;
        // When a picture was last delivered, so that a few pictures a second still come while
        // late.
        std::chrono::steady_clock::time_point lastShown{};
        PictureConverter pictures;
    };

    // Only the newest frame is kept: a frame not yet taken is replaced, and the Frame event is
    // sent only when none is pending.
    void Deliver(VideoFrame f)
    {
        {
            std::lock_guard lock(m_frameMutex);
            m_frame = std::move(f);
        }
        m_showedPicture = true;
        if (!m_framePosted.exchange(true))
            m_notify(Event::Frame);
    }

    // Until the clock reaches the picture's time; false when the position has changed.
    bool WaitForTime(std::int64_t ptsUs, int serial)
    {
        using namespace std::chrono;
        while (Current(serial)) {
            // Within 2 ms of due counts as due: a picture at 1,000,000 shows once the clock reads
            // 998,000.
            if (m_clock.Now() >= ptsUs - 2000)
                return true;
            // Every change of the clock wakes this; the limit is only a safety net.
            m_clock.WaitUntil(ptsUs, steady_clock::now() + milliseconds(m_clock.Running() ? 50 : 250));
        }
        return false;
    }

    // A refused burn, an empty conversion or a newer position while waiting each drop the picture
    // without delivering it.
    void Show(FramePtr f, std::int64_t us, std::int64_t dur, VideoState& vs)
    {
        if (m_burner && !m_burner->Burn(f, us + m_startUs))
            return;
        VideoFrame out;
        out.image = vs.pictures.Convert(f.get(), m_format->streams[m_videoIndex]->sample_aspect_ratio, m_areaW, m_areaH,
                                        out.displayWidth, out.displayHeight, m_rotation);
        if (out.image.isNull())
            return;
        // The decoded frame is let go before the wait, so it is not held while waiting for its
        // time.
        f.reset();
        if (!vs.poster && !WaitForTime(us, vs.serial))
            return;
        if (!Current(vs.serial))
            return;
        out.ptsUs = us;
        out.durationUs = dur;
        out.serial = vs.serial;
        Deliver(std::move(out));
        vs.lastShown = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(m_endMutex);
            // The end only moves forward: a picture at 5,000,000 lasting 40,000 makes it at least
            // 5,040,000.
            m_videoEndUs = std::max(m_videoEndUs, us + dur);
        }
        if (vs.poster) {
            vs.poster = false;
            // Paired with the player's Play: whichever comes second starts the clock.
            m_posterSerial = vs.serial;
            if (m_systemClock && m_playing)
                m_clock.Run();
        }
    }

    void HandleVideo(FramePtr f, VideoState& vs)
    {
        // After asking for a new read, frames of the old read are dropped until the new flush
        // arrives.
        if (!Current(vs.serial) || vs.awaitingFlush)
            return;
        const AVStream* s = m_format->streams[m_videoIndex];
        std::int64_t us;
        // Uses the best-effort time from the start; without one, a frame length after the previous
        // frame, or the target for the first frame.
        if (f->best_effort_timestamp != AV_NOPTS_VALUE)
            us = av_rescale_q(f->best_effort_timestamp, s->time_base, kMicroseconds) - m_startUs;
        else
            us = vs.lastPts != AV_NOPTS_VALUE ? vs.lastPts + m_frameUs : vs.targetUs;
        const std::int64_t shown = ffmpeg::FrameDuration(f.get());
        std::int64_t dur = shown > 0 ? av_rescale_q(shown, s->time_base, kMicroseconds) : m_frameUs;
        // A length that is missing, not positive or over a second falls back to m_frameUs.
        if (dur <= 0 || dur > kSecond)
            dur = m_frameUs;
        vs.lastPts = us;

        if (vs.needKey) {
            // After a jump the first pictures may lack their references: wait for a whole one.
            if (!ffmpeg::IsKeyFrame(f.get()) && ++vs.keyWait < 300)
                return;
            vs.needKey = false;
            // Landed well past the target (no exact index): read again from further back.
            if (us > vs.targetUs + 2 * dur && vs.targetUs > 0 && vs.backoffUs < 8 * kSecond
                && vs.backoffUs < vs.targetUs) {
                // The backoff grows 1 s, 3 s, 9 s; 9 s is past the 8 s limit, so there are at most
                // three reads again.
                const std::int64_t backoff = vs.backoffUs == 0 ? kSecond : vs.backoffUs * 3;
                vs.awaitingFlush = true;
                // The same serial marks the coming flush as a read again, so VideoLoop keeps the
                // grown backoff.
                m_lanes.RequestSeek({vs.serial, vs.targetUs, backoff});
                vs.backoffUs = backoff;
                return;
            }
        }
        // A picture before the target is kept as the fallback, replacing the previous one.
        if (us + dur <= vs.targetUs) {
            vs.lastSkipped = std::move(f);
            vs.lastSkippedUs = us;
            vs.lastSkippedDur = dur;
            return;
        }
        vs.lastSkipped.reset();
        // Dropping only applies once the clock runs and never to the first picture. With 40 ms
        // frames, a picture at 1.00 s is dropped once the clock passes 1.04 s, unless 200 ms have
        // passed since the last picture shown.
        if (!vs.poster && m_clock.Running()) {
            // Late: the next picture is already due. Drop, but keep showing a few a second.
            const auto now = std::chrono::steady_clock::now();
            if (m_clock.Now() > us + dur && now - vs.lastShown < std::chrono::milliseconds(200))
                return;
        }
        Show(std::move(f), us, dur, vs);
    }

    void DecodeVideo(const AVPacket* packet, VideoState& vs)
    {
        // A null packet drains the decoder. A refused real packet is skipped, but a refused drain
        // still collects the frames that remain.
        if (avcodec_send_packet(m_videoDecoder.get(), packet) < 0 && packet)
            return;  // a damaged packet: skip it
        for (;;) {
            FramePtr f(av_frame_alloc());
            // Stops when the decoder wants input, is drained or fails.
            if (!f || avcodec_receive_frame(m_videoDecoder.get(), f.get()) < 0)
                return;
            HandleVideo(std::move(f), vs);
        }
    }

    // Runs until Pop fails; the destructor aborts the lanes before it joins this thread.
    void VideoLoop()
    {
        VideoState vs;
        PacketItem item;
        while (m_lanes.Pop(PacketLanes::kVideo, item)) {
            if (item.kind == PacketItem::Flush) {
                // Every flush resets the decoder and the per-position state, whether it follows a
                // new seek or a read again.
                avcodec_flush_buffers(m_videoDecoder.get());
                const bool again = item.serial == vs.serial;  // read again from further back
                vs.serial = item.serial;
                vs.targetUs = item.targetUs;
                if (!again)
                    vs.backoffUs = 0;
                vs.needKey = true;
                vs.awaitingFlush = false;
                vs.keyWait = 0;
                vs.poster = true;
                vs.lastSkipped.reset();
                vs.lastPts = AV_NOPTS_VALUE;
                std::lock_guard lock(m_endMutex);
                // The end restarts at the target, so Finished reports the target if no picture
                // follows it.
                m_videoEndUs = item.targetUs;
                continue;
            }
            if (!Current(item.serial) || item.serial != vs.serial || vs.awaitingFlush)
                continue;  // from before a seek
            if (item.kind == PacketItem::Packet) {
                DecodeVideo(item.packet.get(), vs);
                continue;
            }
            // An End item: drain the decoder, show the fallback if no picture reached the target,
            // then reset and record the end.
            DecodeVideo(nullptr, vs);
            if (vs.poster && vs.lastSkipped && Current(vs.serial)) {
                // Sought past the last picture: show the last one there is.
                vs.needKey = false;
                Show(std::move(vs.lastSkipped), vs.lastSkippedUs, vs.lastSkippedDur, vs);
            }
            // Reset after draining, so the decoder takes packets again after the next seek.
            avcodec_flush_buffers(m_videoDecoder.get());
            std::lock_guard lock(m_endMutex);
            m_videoEndSerial = item.serial;
        }
    }

    // ---- sound ----

    // The sound of the current position into the FIFO; false when the FIFO was aborted.
    bool HandleAudio(const AVFrame* f, SoundStream& sound)
    {
        // Frames of an old position are dropped without ending the thread.
        if (!Current(sound.Serial()))
            return true;
        const AVStream* s = m_format->streams[m_audioIndex];
        const std::int64_t us = f->best_effort_timestamp != AV_NOPTS_VALUE
            ? av_rescale_q(f->best_effort_timestamp, s->time_base, kMicroseconds) - m_startUs
            : AV_NOPTS_VALUE;
        // A failed Put means the FIFO was aborted, and the audio thread ends.
        if (!sound.Put(f, us))
            return false;
        std::lock_guard lock(m_endMutex);
        m_audioEndUs = std::max(m_audioEndUs, sound.EndUs());
        return true;
    }

    bool DecodeAudio(const AVPacket* packet, SoundStream& sound)
    {
        // A refused packet is skipped and the thread goes on.
        if (avcodec_send_packet(m_audioDecoder.get(), packet) < 0 && packet)
            return true;
        for (;;) {
            FramePtr f(av_frame_alloc());
            if (!f || avcodec_receive_frame(m_audioDecoder.get(), f.get()) < 0)
                return true;
            if (!HandleAudio(f.get(), sound))
                return false;
        }
    }

    void AudioLoop()
    {
        {
            std::unique_lock lock(m_soundMutex);
            // Waits for the player's choice of sound output, or for the destructor.
            m_soundDecided.wait(lock, [&] { return m_aborted || m_soundKnown; });
            // A rate or channel count of 0 means there is no output: the lane goes inactive and
            // this thread ends.
            if (m_aborted || m_soundChannels <= 0 || m_soundRate <= 0) {
                lock.unlock();
                m_lanes.SetActive(PacketLanes::kAudio, false);  // no sound output: read past the sound
                return;
            }
        }
        SoundStream sound(m_fifo, m_soundRate, m_soundChannels, m_soundFormat);
        // At 48,000 Hz with 4 bytes a frame: 48,000 * 4 / 2 = 96,000 bytes.
        m_fifo.SetCapacity(std::size_t(m_soundRate) * sound.BytesPerFrame() / 2);  // half a second
        PacketItem item;
        while (m_lanes.Pop(PacketLanes::kAudio, item)) {
            if (item.kind == PacketItem::Flush) {
                avcodec_flush_buffers(m_audioDecoder.get());
                if (item.serial == sound.Serial())
                    m_fifo.Reset(item.serial);  // read again for the same seek: start the sound over
                // Every flush starts the stream over at the target with the flush's serial.
                sound.Restart(item.serial, item.targetUs);
                std::lock_guard lock(m_endMutex);
                m_audioEndUs = item.targetUs;
                continue;
            }
            // Items from before the last flush seen here, or superseded by a newer seek, are
            // skipped.
            if (!Current(item.serial) || item.serial != sound.Serial())
                continue;
            if (item.kind == PacketItem::Packet) {
                if (!DecodeAudio(item.packet.get(), sound))
                    return;
                continue;
            }
            if (!DecodeAudio(nullptr, sound))
                return;
            avcodec_flush_buffers(m_audioDecoder.get());
            // Tells the FIFO that this serial's sound has ended.
            m_fifo.End(item.serial);
            std::lock_guard lock(m_endMutex);
            m_audioEndSerial = item.serial;
        }
    }
};

FilePlayback::FilePlayback(std::string path, Notify notify, const DiscChoice& disc, const SubtitleChoice& subtitles)
    : m_path(std::move(path)), m_disc(disc), m_subtitles(subtitles), m_notify(std::move(notify))
{
    QuietFFmpegLog();  // errors show as a black panel
    // The FIFO and the clock start at serial 0 and time 0, which is the demux thread's first
    // serial.
    m_fifo.Reset(0);
    m_clock.Set(0, false);
    // Started in the body, after every member is constructed.
    m_demuxThread = std::thread([this] { DemuxLoop(); });
}

FilePlayback::~FilePlayback()
{
    // Every wait a thread can be in is woken: the lanes, the FIFO, the clock and the sound
    // decision.
    m_aborted = true;
    m_lanes.Abort();
    m_fifo.Abort();
    m_clock.Wake();
    {
    std::lock_guard lock(m_soundMutex);
    // Notified under the lock, so the audio thread cannot miss it between its check and its wait.
    m_soundDecided.notify_all();
    }
    // The demux thread starts the decoders, so it ends first.
    if (m_demuxThread.joinable())
    m_demuxThread.join();
    for (std::thread* t : {&m_videoThread, &m_audioThread})
    if (t->joinable())
            t->join();
}

MediaInfo FilePlayback::Info() const
{
    std::lock_guard lock(m_infoMutex);
    return m_info;
}

void FilePlayback::SetSoundOutput(int rate, int channels, SampleFormat format)
{
    std::lock_guard lock(m_soundMutex);
    // Only the first call counts.
    if (m_soundKnown)
    return;
    m_soundKnown = true;
    m_soundRate = rate;
    m_soundChannels = channels;
    m_soundFormat = format;
    m_soundDecided.notify_all();
    std::lock_guard endLock(m_endMutex);
    // Set under the end lock, because Finished reads it.
    m_soundActive = channels > 0 && rate > 0 && m_audioIndex >= 0;
}

void FilePlayback::DropSound()
{
    {
    std::lock_guard lock(m_endMutex);
    m_soundActive = false;
    }
    m_lanes.SetActive(PacketLanes::kAudio, false);
    m_fifo.Abort();  // the audio thread ends at its next chunk
}

bool FilePlayback::ShowedPicture() const
{
    return m_showedPicture;
}

void FilePlayback::SetSystemClock(bool on)
{
    m_systemClock = on;
}

void FilePlayback::SetPlaying(bool playing)
{
    m_playing = playing;
}

void FilePlayback::SetFrameArea(int width, int height)
{
    m_areaW = width;
    m_areaH = height;
}

void FilePlayback::SetPictureLayout(const Margins& crop, int frameWidth, int frameHeight)
{
    std::lock_guard lock(m_layoutMutex);
    m_crop = crop;
    m_outputW = frameWidth;
    m_outputH = frameHeight;
    if (m_burnReady)
        LayOutSubtitles();
}

int FilePlayback::Seek(std::int64_t targetUs)
{
    // Raises the serial first, so every thread treats older work as stale at once, then resets the
    // FIFO and the clock before asking the reader to seek.
    const int serial = m_latestSerial + 1;
    m_latestSerial = serial;
    m_fifo.Reset(serial);
    // The clock moves to the target; showing the first picture there runs it again when playing.
    m_clock.Set(targetUs, false);
    m_lanes.RequestSeek({serial, targetUs, 0});
    return serial;
}

int FilePlayback::Serial() const
{
    return m_latestSerial;
}

bool FilePlayback::PosterShown() const
{
    // True once the first picture of the latest seek has been shown.
    return m_posterSerial == m_latestSerial;
}

bool FilePlayback::TakeFrame(VideoFrame& out)
{
    // Cleared before the frame is taken, so a frame delivered after this sends a new event.
    m_framePosted = false;
    std::lock_guard lock(m_frameMutex);
    if (m_frame.image.isNull())
    return false;
    out = std::move(m_frame);
    m_frame = {};
    // A frame of an older position is still handed out, but the result is false.
    return out.serial == m_latestSerial;
}

bool FilePlayback::Finished(std::int64_t& endUs) const
{
    const int serial = m_latestSerial;
    std::lock_guard lock(m_endMutex);
    // True for the latest serial only once the reader and every active decoder have reached its
    // end; a seek after the end makes it false until they reach the end again.
    if (m_demuxEndSerial != serial)
    return false;
    if (m_videoIndex >= 0 && m_videoEndSerial != serial)
    return false;
    if (m_soundActive && m_audioEndSerial != serial)
    return false;
    endUs = 0;
    if (m_videoIndex >= 0)
    endUs = m_videoEndUs;
    // The later of the two ends: pictures to 10.00 s and sound to 10.02 s give 10.02 s.
    if (m_soundActive)
    endUs = std::max(endUs, m_audioEndUs);
    if (m_videoIndex < 0 && !m_soundActive) {
    std::lock_guard infoLock(m_infoMutex);
    endUs = m_info.durationUs;  // sound nobody hears: its length from the file
    }
    return true;
}

MediaClock& FilePlayback::Clock()
{
    return m_clock;
}

PcmFifo& FilePlayback::Sound()
{
    return m_fifo;
}

std::unique_ptr<Playback> OpenFilePlayback(std::string path, Playback::Notify notify, const DiscChoice& disc,
                                           const SubtitleChoice& subtitles)
{
    // Returns at once; opening goes on in the background.
    return std::make_unique<FilePlayback>(std::move(path), std::move(notify), disc, subtitles);
}

}  // namespace media
