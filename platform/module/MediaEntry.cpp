// The media module's entry point: the encoder server, file playback, the sound device,
// the source probe, the search for bars and the estimate. Nothing else of the module is
// visible to the program that loads it.
#include "MediaApi.h"

#include "media/engine/OutputEstimate.h"
#include "media/playback/DeviceSound.h"
#include "media/playback/FilePlayback.h"
#include "media/source/BlackBars.h"
#include "media/source/MediaProbe.h"
#include "media/subtitles/SubtitleText.h"
#include "platform/wmencoder/WMEncoder.h"

namespace {

media::Playback* OpenPlayback(const std::string& path, media::Playback::Notify notify, const media::DiscChoice& disc,
                              const media::SubtitleChoice& subtitles)
{
    // The program owns it from here.
    return media::OpenFilePlayback(path, std::move(notify), disc, subtitles).release();
}

bool CheckSubtitleFile(const std::string& path, std::string& error)
{
    media::subtitles::SubtitleFile file;
    return media::subtitles::ReadSubtitleFile(path, file, error);
}

media::SoundOutput* OpenSound(int rate, int channels, media::PcmFifo& fifo, media::MediaClock& clock,
                              media::SoundFormat& chosen, std::function<void()> onFailed)
{
    return media::OpenDeviceSound(rate, channels, fifo, clock, chosen, std::move(onFailed)).release();
}

const platform::module::Api kApi{
    platform::module::kApiVersion,
    &platform::wmenc::CreateEncoderObject,
    &OpenPlayback,
    &media::ProbeSource,
    &media::DetectBlackBars,
    &media::EstimateOutput,
    &OpenSound,
    &CheckSubtitleFile,
    &media::WarmDeviceSound,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const platform::module::Api* qx_media_api()
{
    return &kApi;
}
