#pragma once
// What the media module (libqxmedia.so: the media core on FFmpeg, and the encoder
// objects over it) offers the program that loads it. FFmpeg and the libraries it pulls in
// take longer to load than the whole window takes to show, so the program loads them
// when first needed, or in the background once its window is up.

#include "media/Conversion.h"
#include "media/Margins.h"
#include "media/engine/OutputEstimate.h"
#include "media/playback/Playback.h"
#include "media/playback/SoundOutput.h"
#include "media/source/SourceFacts.h"
#include "platform/com/Com.h"

#include <functional>
#include <string>

namespace platform::module {

inline constexpr int kApiVersion = 6;

struct Api {
    int version;
    // The encoder server's objects (WMEncoder, WMEncProfile2).
    HRESULT (*createEncoderObject)(REFCLSID clsid, REFIID riid, void** ppv);
    // media::OpenFilePlayback; deleted through its virtual destructor.
    media::Playback* (*openPlayback)(const std::string& path, media::Playback::Notify notify,
                                     const media::DiscChoice& disc, const media::SubtitleChoice& subtitles);
    // media::ProbeSource.
    bool (*probeSource)(const std::string& path, media::SourceFacts* facts, const media::DiscChoice& disc);
    // media::DetectBlackBars.
    bool (*detectBlackBars)(const std::string& path, const std::function<bool()>& cancelled, media::Margins& bars,
                            std::string& error, const media::DiscChoice& disc);
    // media::EstimateOutput.
    media::OutputEstimate (*estimateOutput)(const media::Conversion& conversion, const std::string& profileFile);
    // media::OpenDeviceSound; deleted through its virtual destructor.
    media::SoundOutput* (*openSound)(int rate, int channels, media::PcmFifo& fifo, media::MediaClock& clock,
                                     media::SoundFormat& chosen, std::function<void()> onFailed);
    // Reads a subtitle file as a conversion would: false with the reason when it cannot.
    bool (*checkSubtitleFile)(const std::string& path, std::string& error);
    // Looks the sound devices up once, on the window's thread, before the first video.
    void (*warmSound)();
};

}  // namespace platform::module

// The module's one entry point.
extern "C" const platform::module::Api* qx_media_api();
