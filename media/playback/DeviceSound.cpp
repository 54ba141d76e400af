/*
 * Plays a playback's sound on the system's default output device. OpenDeviceSound picks a format
 * the device accepts, reports it through chosen, and wraps an AudioOutput in the SoundOutput
 * interface. Each device lookup runs under a temporary Qt message handler that hides the sound
 * server's chatter, and the earlier handler is put back afterwards. WarmDeviceSound does that
 * first lookup ahead of time.
 */
#include "DeviceSound.h"

#include "media/playback/AudioOutput.h"

#include <QAudio>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QMediaDevices>
#include <algorithm>
#include <atomic>
#include <cstdio>

namespace media {
namespace {

// The handler in place before the quiet one, so that messages the quiet one keeps are passed on to
// it.
std::atomic<QtMessageHandler> g_previousHandler{nullptr};

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A machine without a sound server is normal for the player, not news for the user.
    if (type < QtCriticalMsg && message.startsWith(QLatin1String("PulseAudioService:")))
        return;
    // Qt Multimedia's FFmpeg backend (Qt 6.5 on) names its FFmpeg and its hardware when
    // it loads; QT_LOGGING_RULES can still show it.
    if ((type == QtInfoMsg || type == QtDebugMsg) && context.category &&
        qstrcmp(context.category, "qt.multimedia.ffmpeg") == 0)
        return;
    // With no earlier handler, a kept message is written to stderr in Qt's own format.
    if (QtMessageHandler previous = g_previousHandler.load())
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

QAudioDevice DefaultSoundOutput()
{
    // Installed only around the lookup, so messages at any other time go to the earlier handler.
    g_previousHandler = qInstallMessageHandler(QuietHandler);
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    qInstallMessageHandler(g_previousHandler.load());
    return device;
}

class DeviceSound final : public SoundOutput {
public:
    DeviceSound(const QAudioDevice& device, const QAudioFormat& format, PcmFifo& fifo, MediaClock& clock,
                std::function<void()> onFailed)
        : m_output(device, format, fifo, clock)
    {
        // AudioOutput emits Failed from a queued call, so onFailed runs outside the sink's own
        // signal; an empty onFailed is skipped.
        QObject::connect(&m_output, &AudioOutput::Failed, [onFailed = std::move(onFailed)] {
            if (onFailed)
                onFailed();
        });
    }
    void Start(std::int64_t mediaUs) override { m_output.Start(mediaUs); }
    void Suspend() override { m_output.Suspend(); }
    void Resume() override { m_output.Resume(); }
    void Stop() override { m_output.Stop(); }
    bool Started() const override { return m_output.Started(); }
    bool Suspended() const override { return m_output.Suspended(); }
    void SetLoudness(int percent, bool muted) override
    {
        // The slider is in steps of loudness; the device wants a linear factor.
        m_output.SetVolume(muted ? 0.0
                                 : QAudio::convertVolume(std::clamp(percent, 0, 100) / 100.0,
                                                         QAudio::LogarithmicVolumeScale, QAudio::LinearVolumeScale));
    }

private:
    AudioOutput m_output;
};

}  // namespace

void WarmDeviceSound()
{
    DefaultSoundOutput();
}

std::unique_ptr<SoundOutput> OpenDeviceSound(int rate, int channels, PcmFifo& fifo, MediaClock& clock,
                                             SoundFormat& chosen, std::function<void()> onFailed)
{
    const QAudioDevice device = DefaultSoundOutput();
    if (device.isNull())
        return nullptr;
    QAudioFormat format;
    // The first request is 16-bit integer at the clamped rate and channel count; 6 channels at 48
    // kHz, for example, asks for stereo at 48 kHz.
    format.setSampleRate(std::clamp(rate, 8000, 192000));
    format.setChannelCount(std::clamp(channels, 1, 2));
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        // Otherwise the device's preferred format is used, kept to mono or stereo and to Float or
        // Int16; if the device refuses even that, there is no sound.
        format = device.preferredFormat();
        format.setChannelCount(std::clamp(format.channelCount(), 1, 2));
        if (format.sampleFormat() != QAudioFormat::Float)
            format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            return nullptr;
    }
    chosen.rate = format.sampleRate();
    chosen.channels = format.channelCount();
    // Only Float and Int16 can reach this point, so the two cases cover every outcome.
    chosen.format = format.sampleFormat() == QAudioFormat::Float ? SampleFormat::Float : SampleFormat::Int16;
    return std::make_unique<DeviceSound>(device, format, fifo, clock, std::move(onFailed));
}

}  // namespace media
