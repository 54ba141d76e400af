/*
 * A Qt panel that plays one media file through a playback object from the media module and paints
 * its latest picture fitted into the area above a transport bar. It runs a small state machine
 * (Closed, Opening, Playing, Paused, Stopped, Ended, Failed). Events from the playback and sound
 * threads are queued onto the GUI thread and tagged with a generation number, so Close or a new
 * Open turns away those of an earlier file. Every state change goes through SetState into Apply,
 * which drives the playback's playing flag, the sound output, the clock and the bar. A 100 ms tick
 * watches for the end, and crop margins are pushed to the playback and drawn as a dimmed overlay.
 */
#include "TWindowsMediaPlayer.h"

#include "media/FrameFit.h"
#include "media/Margins.h"
#include "media/playback/Playback.h"
#include "media/playback/SoundOutput.h"
#include "platform/module/MediaModule.h"
#include "platform/player/TransportBar.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace platform {
namespace {

using media::Playback;

// Microseconds per second: every position and length here is kept in microseconds.
constexpr std::int64_t kSecond = 1000000;

// Down to the area, never up, centred: the fit the picture thread makes its pictures with.
QRect Fit(QSize display, const QRect& area)
{
    // With no known picture size, or an area with no room, the result is an empty rect, and
    // paintEvent then draws no picture.
    if (display.isEmpty() || area.isEmpty())
        return {};
    const media::Fit fit = media::ShrinkInto(display.width(), display.height(), area.width(), area.height());
    // The pads from the fit are added to the area's corner so the picture sits centred in the
    // area, not at the widget's origin.
    return {area.left() + fit.padX, area.top() + fit.padY, fit.width, fit.height};
}

}  // namespace

// The bar's buttons, the keyboard and the context menu all end in the same transport methods, so
// they keep the same rules for each state.
TWindowsMediaPlayer::TWindowsMediaPlayer(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the whole video area itself, black or picture, so Qt need not clear it
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);  // the keyboard reaches its controls too
    m_bar = new TransportBar(this);
    m_bar->SetVolume(m_volume);
    // One button for both: it pauses while playing and otherwise calls Play, which decides from
    // the state what playing means.
    connect(m_bar, &TransportBar::PlayPauseClicked, this, [this] { m_state == PlayState::Playing ? Pause() : Play(); });
    connect(m_bar, &TransportBar::StopClicked, this, &TWindowsMediaPlayer::Stop);
    connect(m_bar, &TransportBar::MuteClicked, this, [this] { SetMute(!m_mute); });
    connect(m_bar, &TransportBar::SeekRequested, this, &TWindowsMediaPlayer::SeekUs);
    connect(m_bar, &TransportBar::VolumeChanged, this, &TWindowsMediaPlayer::SetVolume);
    m_tick.setInterval(100);
    connect(&m_tick, &QTimer::timeout, this, &TWindowsMediaPlayer::OnTick);
    LayoutChildren();
}

TWindowsMediaPlayer::~TWindowsMediaPlayer()
{
    // Close releases the sound output and the playback before the widget's members go away.
    Close();
}

// ---- URL ----

void TWindowsMediaPlayer::SetSource(const QString& path, const media::DiscChoice& disc,
                                    const media::SubtitleChoice& subtitles)
{
    // The source is stored before Close, which leaves these members alone, so Play can later
    // reload the same file with the same disc and subtitle choices.
    m_url = path;
    m_disc = disc;
    m_subtitles = subtitles;
    Close();
    // An empty path leaves the panel Closed and black, with no playback at all.
    if (path.isEmpty()) {
        SetState(PlayState::Closed);
        update();
        return;
    }
    Open(path);
}

void TWindowsMediaPlayer::SetURL(const QString& url)
{
    // A URL alone resets the disc choice to its default.
    SetSource(url, {});
}

void TWindowsMediaPlayer::Open(const QString& url)
{
    QString path = url;
    // A file: URL becomes a local path; one that is not a local file becomes an empty path, which
    // is then handed to the module as it is.
    if (url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl u(url);
        path = u.isLocalFile() ? u.toLocalFile() : QString();
    }
    // Each open gets a new number; the notify callback runs on playback threads, queues the event
    // onto the GUI thread and drops it if the number has moved on since.
    const int generation = ++m_generation;
    const auto notify = [this, generation](Playback::Event e) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, e] {
                if (generation == m_generation)
                    OnEvent(int(e));
            },
            Qt::QueuedConnection);
    };
    // The file starts on its own once opened, unless Pause or Stop during Opening clears this.
    m_wantPlay = true;  // autoStart
    // encodeName turns the path into the local 8-bit file name encoding the module expects.
    m_playback = module::OpenPlayback(QFile::encodeName(path).toStdString(), notify, m_disc, m_subtitles);
    if (!m_playback) {  // no media module: nothing can be played
        SetState(PlayState::Failed);
        update();
        return;
    }
    // The frame area is set before the first picture so pictures come already sized for this
    // panel.
    const QRect area = VideoArea();
    m_playback->SetFrameArea(area.width(), area.height());
    PushPictureLayout();
    SetState(PlayState::Opening);
    update();
}

// Stops every thread and closes the file before it returns.
void TWindowsMediaPlayer::Close()
{
    // Raised first, so that events and sound failures already queued for this file are ignored
    // when they arrive.
    ++m_generation;
    m_tick.stop();
    // The sound output was given the playback's sound and clock, so it is released before the
    // playback.
    m_audio.reset();
    m_playback.reset();
    m_info.reset();
    m_picture = {};
    m_pictureDisplay = {};
    // -1 makes FrameTime report that no picture is held.
    m_pictureUs = -1;
    m_endUs = 0;
}

void TWindowsMediaPlayer::OnEvent(int event)
{
    // Only a live playback handles events; after Close there is nothing to act on.
    if (!m_playback)
        return;
    switch (Playback::Event(event)) {
    case Playback::Event::Opened:
        OnOpened();
        break;
    case Playback::Event::Failed:
        Close();
        SetState(PlayState::Failed);
        update();
        break;
    case Playback::Event::Frame:
        OnFrame();
        break;
    }
}

void TWindowsMediaPlayer::OnOpened()
{
    // A copy, because OnTick may lengthen the duration once the real end is seen.
    m_info = std::make_unique<media::MediaInfo>(m_playback->Info());
    // Without sound (no audio track, or no device opened), the playback is told of an empty output
    // and runs on the system clock instead of the sound's.
    const bool sound = m_info->hasAudio && OpenSound();
    if (!sound)
        m_playback->SetSoundOutput(0, 0, media::SampleFormat::Int16);
    m_playback->SetSystemClock(!sound);
    // Opening ends here: Playing if autostart still holds, Paused if Pause or Stop came first.
    SetState(m_wantPlay ? PlayState::Playing : PlayState::Paused);
}

bool TWindowsMediaPlayer::OpenSound()
{
    media::SoundFormat chosen;
    // The sound failure callback may come from the sound thread; the number ties it to this file
    // only.
    const int generation = m_generation;
    m_audio = module::OpenSound(m_info->audioRate, m_info->audioChannels, m_playback->Sound(),
                                        m_playback->Clock(), chosen, [this, generation] {
                                            // Later, on the GUI thread: only for this file.
                                            QMetaObject::invokeMethod(
                                                this,
                                                [this, generation] {
                                                    if (generation == m_generation)
                                                        OnSoundFailed();
                                                },
                                                Qt::QueuedConnection);
                                        });
    if (!m_audio)
        return false;
    m_playback->SetSoundOutput(chosen.rate, chosen.channels, chosen.format);
    ApplyVolume();
    return true;
}

void TWindowsMediaPlayer::OnSoundFailed()
{
    if (!m_playback)
        return;
    // After a sound failure, playback goes on silent on the system clock; Apply starts that clock
    // if playing.
    m_audio.reset();
    m_playback->DropSound();
    m_playback->SetSystemClock(true);
    Apply();
}

void TWindowsMediaPlayer::OnFrame()
{
    media::VideoFrame frame;
    // Nothing new to take: the event is ignored.
    if (!m_playback->TakeFrame(frame))
        return;
    m_picture = std::move(frame.image);
    m_pictureDisplay = QSize(frame.displayWidth, frame.displayHeight);
    m_pictureUs = frame.ptsUs;
    // Only the video area is repainted; the bar stays as it is.
    update(VideoArea());
}

void TWindowsMediaPlayer::OnTick()
{
    if (!m_playback || !m_info)
        return;
    std::int64_t end = 0;
    // The end counts as reached once the clock is within 20000 µs (20 ms) of the last timestamp
    // the playback reports.
    if (m_state == PlayState::Playing && m_playback->Finished(end) && m_playback->Clock().Now() >= end - 20000) {
        // A file with video whose decoding never put a picture on screen, while Serial is still 0,
        // is treated as a failure rather than an end.
        if (m_info->hasVideo && !m_playback->ShowedPicture() && m_playback->Serial() == 0) {
            // It opened, but not one picture of it decodes.
            Close();
            SetState(PlayState::Failed);
            update();
            return;
        }
        // The clock is set to the end, and PositionUs reports this value while Ended.
        m_endUs = std::max<std::int64_t>(end, 0);
        m_playback->Clock().Set(m_endUs, false);
        // Now the real length is known; a file's own figure may fall short (or be missing).
        if (m_endUs > m_info->durationUs) {
            m_info->durationUs = m_endUs;
            m_info->seekable = m_info->randomAccess;
        }
        // Through Apply, Ended stops the sound and the tick but leaves the clock at the end.
        SetState(PlayState::Ended);
        return;
    }
    UpdateControls();
}

// ---- transport ----

void TWindowsMediaPlayer::Play()
{
    // Closed and Failed fall to the default and do nothing.
    switch (m_state) {
    case PlayState::Opening:
        m_wantPlay = true;
        return;
    case PlayState::Paused:
        SetState(PlayState::Playing);
        return;
    case PlayState::Stopped:
    case PlayState::Ended:
        // Without seeking, the only way back to the start is to open the file again, which
        // autostarts.
        if (!m_info->seekable) {
            SetSource(m_url, m_disc, m_subtitles);  // no way back to the start but loading it again
            return;
        }
        // Stopped is already at 0 from Stop; only Ended needs the seek.
        if (m_state == PlayState::Ended)
            SeekUs(0);
        SetState(PlayState::Playing);
        return;
    default:
        return;
    }
}

void TWindowsMediaPlayer::Pause()
{
    if (m_state == PlayState::Opening)
        m_wantPlay = false;
    else if (m_state == PlayState::Playing)
        SetState(PlayState::Paused);
}

void TWindowsMediaPlayer::Stop()
{
    // Stop while opening only clears autostart, so the file opens paused.
    if (m_state == PlayState::Opening) {
        m_wantPlay = false;
        return;
    }
    if (m_state != PlayState::Playing && m_state != PlayState::Paused && m_state != PlayState::Ended)
        return;
    // A file that cannot seek stays where it is; Play then reloads it from the start.
    if (m_info->seekable)
        SeekUs(0);
    SetState(PlayState::Stopped);
    update();
}

void TWindowsMediaPlayer::Seek(double seconds)
{
    // NaN and infinity are ignored; clamping to 1e7 seconds keeps the microsecond count inside
    // int64, e.g. 2.5 s gives 2500000.
    if (std::isfinite(seconds))
        SeekUs(std::int64_t(std::clamp(seconds, 0.0, 1e7) * double(kSecond)));
}

void TWindowsMediaPlayer::SeekUs(std::int64_t us)
{
    // Calls on a file that cannot seek do nothing.
    if (!m_playback || !m_info || !m_info->seekable)
        return;
    us = std::clamp<std::int64_t>(us, 0, m_info->durationUs);
    // The sound is stopped so that Apply starts it again from the clock's new position.
    if (m_audio)
        m_audio->Stop();
    m_playback->Seek(us);
    m_endUs = 0;
    // The state is set directly, not through SetState, so no StateChanged is emitted for this;
    // Apply below still updates outputs.
    if (m_state == PlayState::Ended)
        m_state = PlayState::Paused;  // the picture there is shown; Play goes on from it
    // A seek from Stopped to anywhere but 0 becomes Paused; a seek to 0 stays Stopped.
    if (m_state == PlayState::Stopped && us > 0)
        m_state = PlayState::Paused;
    Apply();
}

void TWindowsMediaPlayer::SetState(PlayState state)
{
    // Apply runs even when the state is unchanged, so setting the same state again reapplies clock
    // and sound.
    const bool changed = state != m_state;
    m_state = state;
    Apply();
    if (changed) {
        update();
        emit StateChanged(state);
    }
}

void TWindowsMediaPlayer::Apply()
{
    if (m_playback && m_info) {
        media::MediaClock& clock = m_playback->Clock();
        const bool playing = m_state == PlayState::Playing;
        m_playback->SetPlaying(playing);
        if (playing) {
            if (m_audio) {
                // A suspended sound (from Pause) resumes where it was; one never started, or
                // stopped, starts at the clock's current position.
                if (m_audio->Suspended())
                    m_audio->Resume();
                else if (!m_audio->Started())
                    m_audio->Start(clock.Now());
            } else if (!m_info->hasVideo || m_playback->PosterShown()) {
                clock.Run();  // else the first picture of the position starts it
            }
            m_tick.start();
        } else {
            if (m_audio) {
                // Pause suspends the sound so it can resume; Stopped and Ended stop it, so it
                // restarts in step with the clock.
                if (m_state == PlayState::Paused)
                    m_audio->Suspend();
                else
                    m_audio->Stop();
            }
            // Ended keeps the clock at the end OnTick set.
            if (m_state != PlayState::Ended)
                clock.Hold();
            m_tick.stop();
        }
    } else {
        m_tick.stop();
    }
    UpdateControls();
}

std::int64_t TWindowsMediaPlayer::PositionUs() const
{
    if (!m_playback || !m_info)
        return 0;
    // Ended reports the end itself, not the clock.
    if (m_state == PlayState::Ended)
        return m_endUs;
    const std::int64_t now = m_playback->Clock().Now();
    const std::int64_t limit = std::max(m_info->durationUs, m_endUs);
    // The position is clamped to the longer of duration and end; with neither known (0) it is only
    // kept from going below 0, e.g. a clock at 3000000 µs gives 3000000.
    return std::clamp<std::int64_t>(now, 0, limit > 0 ? limit : std::max<std::int64_t>(now, 0));
}

void TWindowsMediaPlayer::UpdateControls()
{
    m_bar->SetMediaState(m_info != nullptr, m_state == PlayState::Playing);
    m_bar->SetTimes(PositionUs(), m_info ? m_info->durationUs : 0, m_info && m_info->seekable);
}

// ---- sound level ----

void TWindowsMediaPlayer::SetVolume(int volume)
{
    // Key presses may step past the range; the volume is always kept within 0 to 100.
    m_volume = std::clamp(volume, 0, 100);
    m_bar->SetVolume(m_volume);
    ApplyVolume();
}

void TWindowsMediaPlayer::SetMute(bool mute)
{
    m_mute = mute;
    m_bar->SetMuted(mute);
    ApplyVolume();
}

void TWindowsMediaPlayer::ApplyVolume()
{
    // Without sound the level is only stored; OpenSound applies it once a sound output opens.
    if (!m_audio)
        return;
    m_audio->SetLoudness(m_volume, m_mute);
}

// ---- what is shown ----

void TWindowsMediaPlayer::SetUiMode(const QString& mode)
{
    // Case does not matter: "Full" and "full" are the same mode.
    const QString m = mode.toLower();
    if (m != QLatin1String("full") && m != QLatin1String("none"))
        return;  // only the two modes the pages use; anything else leaves it as it is
    m_uiMode = m;
    LayoutChildren();
    update();
}

void TWindowsMediaPlayer::LayoutChildren()
{
    const bool full = m_uiMode == QLatin1String("full");
    m_bar->setVisible(full);
    // The bar spans the bottom edge at its own height; hidden in "none" mode, it takes no room
    // from the picture.
    if (full)
        m_bar->setGeometry(0, height() - m_bar->height(), width(), m_bar->height());
    // The playback is told the new area so later pictures are made at this size.
    if (m_playback) {
        const QRect area = VideoArea();
        m_playback->SetFrameArea(area.width(), area.height());
    }
}

void TWindowsMediaPlayer::resizeEvent(QResizeEvent*)
{
    LayoutChildren();
}

QRect TWindowsMediaPlayer::VideoArea() const
{
    const bool full = m_uiMode == QLatin1String("full");
    // Never negative, even when the widget is shorter than the bar.
    return {0, 0, width(), std::max(0, height() - (full ? m_bar->height() : 0))};
}

QSize TWindowsMediaPlayer::VideoSize() const
{
    // The display size of the latest picture wins; before any picture arrives, the size from the
    // media info is used.
    if (!m_pictureDisplay.isEmpty())
        return m_pictureDisplay;
    return m_info && m_info->hasVideo ? QSize(m_info->width, m_info->height) : QSize();
}

QRect TWindowsMediaPlayer::PictureRect() const
{
    return Fit(VideoSize(), VideoArea());
}

double TWindowsMediaPlayer::CurrentPosition() const
{
    return double(PositionUs()) / double(kSecond);
}

double TWindowsMediaPlayer::Duration() const
{
    return m_info ? double(m_info->durationUs) / double(kSecond) : 0.0;
}

double TWindowsMediaPlayer::FrameTime() const
{
    return m_pictureUs >= 0 && !m_picture.isNull() ? double(m_pictureUs) / double(kSecond) : -1.0;
}

bool TWindowsMediaPlayer::HasVideo() const
{
    return m_info && m_info->hasVideo;
}

bool TWindowsMediaPlayer::HasAudio() const
{
    return m_info && m_info->hasAudio;
}

void TWindowsMediaPlayer::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QRect area = VideoArea();
    // Stopped and Failed paint black even while a picture is still held.
    const bool shown = !m_picture.isNull() && m_state != PlayState::Stopped && m_state != PlayState::Failed;
    const QRect picture = shown ? PictureRect() : QRect();
    // Black around the picture only: the picture covers the rest.
    const QRegion black = QRegion(area).subtracted(picture) & e->region();
    for (const QRect& r : black)
        p.fillRect(r, Qt::black);
    if (shown && !picture.isEmpty()) {
        PaintPicture(p, picture);
        PaintCrop(p, picture);
    }
    if (m_focusShown && hasFocus())
        PaintFocus(p);
}

void TWindowsMediaPlayer::SetCrop(const QMargins& margins)
{
    // Negative margins count as 0; an unchanged crop costs nothing.
    const QMargins crop(std::max(0, margins.left()), std::max(0, margins.top()), std::max(0, margins.right()),
                        std::max(0, margins.bottom()));
    if (crop == m_crop)
        return;
    m_crop = crop;
    PushPictureLayout();
    update(VideoArea());
}

void TWindowsMediaPlayer::SetScreenFrame(const QSize& frame)
{
    if (frame == m_screenFrame)
        return;
    m_screenFrame = frame;
    PushPictureLayout();
}

void TWindowsMediaPlayer::PushPictureLayout()
{
    // The crop margins are in stored pixels, as KeptRect scales them.
    if (m_playback)
        m_playback->SetPictureLayout({m_crop.left(), m_crop.top(), m_crop.right(), m_crop.bottom()},
                                     m_screenFrame.width(), m_screenFrame.height());
}

bool TWindowsMediaPlayer::CropLeavesNoPicture() const
{
    // No info, an unknown picture size or no crop at all never counts as leaving no picture.
    if (!m_info || m_info->pictureWidth <= 0 || m_info->pictureHeight <= 0 || m_crop.isNull())
        return false;
    // As the encoder refuses.
    const media::Margins crop{m_crop.left(), m_crop.top(), m_crop.right(), m_crop.bottom()};
    return !crop.LeavePicture(m_info->pictureWidth, m_info->pictureHeight);
}

QRect TWindowsMediaPlayer::KeptRect() const
{
    const QRect picture = PictureRect();
    if (picture.isEmpty() || !m_info || m_info->pictureWidth <= 0 || m_info->pictureHeight <= 0 || m_crop.isNull() ||
        CropLeavesNoPicture())
        return {};
    // The stored pixels stretch over the shown picture, its pixel aspect included.
    const double sx = double(picture.width()) / m_info->pictureWidth;
    const double sy = double(picture.height()) / m_info->pictureHeight;
    const int left = picture.left() + int(std::lround(m_crop.left() * sx));
    const int top = picture.top() + int(std::lround(m_crop.top() * sy));
    const int right = picture.left() + int(std::lround((m_info->pictureWidth - m_crop.right()) * sx));
    const int bottom = picture.top() + int(std::lround((m_info->pictureHeight - m_crop.bottom()) * sy));
    // QRect's right and bottom are inclusive, so one is taken off each exclusive edge.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void TWindowsMediaPlayer::PaintCrop(QPainter& p, const QRect& picture)
{
    if (m_crop.isNull() || !m_info)
        return;
    // Black at alpha 160: what is cut stays faintly visible.
    const QColor dim(0, 0, 0, 160);
    if (CropLeavesNoPicture()) {
        p.fillRect(picture, dim);
        p.setPen(Qt::white);
        p.drawText(picture, Qt::AlignCenter | Qt::TextWordWrap, tr("The cropping leaves no picture"));
        return;
    }
    const QRect kept = KeptRect();
    if (kept.isEmpty())
        return;
    // Only the parts outside the kept rect are dimmed.
    for (const QRect& cut : QRegion(picture) - QRegion(kept))
        p.fillRect(cut, dim);
    // A thin line where the cut runs, so that a dark picture shows it too.
    QPen edge(QColor(255, 255, 255, 140), 1, Qt::DashLine);
    p.setPen(edge);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel past the rect's right and bottom, so the rect is shrunk by
    // one to keep the line on the kept edge.
    p.drawRect(kept.adjusted(0, 0, -1, -1));
}

void TWindowsMediaPlayer::PaintPicture(QPainter& p, const QRect& picture)
{
    // A picture made at exactly this size is drawn unscaled.
    if (m_picture.size() == picture.size()) {
        p.drawImage(picture.topLeft(), m_picture);
    } else {
        // The panel changed size since this picture was made; the next one fits again.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(picture, m_picture);
    }
}

void TWindowsMediaPlayer::PaintFocus(QPainter& p)
{
    // A dotted frame just inside the panel, over picture and black alike.
    const QRect frame = VideoArea().adjusted(1, 1, -2, -2);
    if (frame.isEmpty())
        return;
    QPen pen(QColor(0xe4, 0xe7, 0xeb), 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
}

void TWindowsMediaPlayer::keyPressEvent(QKeyEvent* e)
{
    // Arrow keys step by 5 seconds.
    constexpr std::int64_t kStep = 5 * kSecond;
    if (!m_focusShown) {
        m_focusShown = true;  // a key tells it is the keyboard's now
        update(VideoArea());
    }
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    // Keys go through the bar's own Press and Request calls, not straight to the transport
    // methods.
    case Qt::Key_Enter: m_bar->Press(TransportBar::Part::PlayPause); break;
    case Qt::Key_Left: m_bar->RequestSeek(PositionUs() - kStep); break;
    case Qt::Key_Right: m_bar->RequestSeek(PositionUs() + kStep); break;
    case Qt::Key_Home: m_bar->RequestSeek(0); break;
    case Qt::Key_Up: m_bar->RequestVolume(m_volume + 10); break;
    case Qt::Key_Down: m_bar->RequestVolume(m_volume - 10); break;
    case Qt::Key_M: m_bar->Press(TransportBar::Part::Mute); break;
    // Other keys go to the base class and are not accepted here.
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

void TWindowsMediaPlayer::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // The frame shows where the keyboard is; a click or a window's first focus leaves
    // the picture as it is.
    const Qt::FocusReason r = e->reason();
    // Only Tab, Backtab or a shortcut show the frame; any key pressed later shows it too.
    m_focusShown = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
    update(VideoArea());
}

void TWindowsMediaPlayer::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    m_focusShown = false;
    update(VideoArea());
}

void TWindowsMediaPlayer::contextMenuEvent(QContextMenuEvent* e)
{
    // Built fresh on each request so the labels match the state; it deletes itself once closed.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("playerMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool open = m_info != nullptr;
    QAction* play = menu->addAction(m_state == PlayState::Playing ? tr("&Pause") : tr("&Play"));
    play->setObjectName(QStringLiteral("playPause"));
    // With no file open, play and stop are greyed out.
    play->setEnabled(open);
    connect(play, &QAction::triggered, this, [this] { m_state == PlayState::Playing ? Pause() : Play(); });
    QAction* stop = menu->addAction(tr("&Stop"), this, &TWindowsMediaPlayer::Stop);
    stop->setObjectName(QStringLiteral("stop"));
    stop->setEnabled(open);
    menu->addSeparator();
    QAction* mute = menu->addAction(tr("&Mute"));
    mute->setObjectName(QStringLiteral("mute"));
    mute->setCheckable(true);
    mute->setChecked(m_mute);
    // Toggling goes through SetMute, which also updates the bar's mute button.
    connect(mute, &QAction::toggled, this, &TWindowsMediaPlayer::SetMute);
    menu->popup(e->globalPos());
}

}  // namespace platform
