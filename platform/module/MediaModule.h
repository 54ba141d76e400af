#pragma once
// The program's side of the media module: loads media/libqxmedia.so from beside the program
// when first needed (or in the background after the window is up) and passes calls on.
// When the module cannot be loaded, the encoder classes are not there (as without an
// installed encoder), playback fails and no file counts as a video.

#include "media/Conversion.h"
#include "media/Margins.h"
#include "media/engine/OutputEstimate.h"
#include "media/playback/Playback.h"
#include "media/playback/SoundOutput.h"
#include "media/source/SourceFacts.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::module {

// Registers the encoder server's classes in this program's registry; the module is
// loaded when the first object is made.
void RegisterEncoderServer();

// Starts loading the module on a thread of its own, so that it is ready when needed;
// once it is, the sound devices are looked up at the application's next turn (the first
// look connects to the sound server, which can take tens of milliseconds), so that the
// first video's sound opens at once.
void Preload();

// Whether the module is (or can be) loaded; loads it if it was not.
bool Available();

// media::ProbeSource, through the module: false also without the module.
bool ProbeSource(const std::string& path, media::SourceFacts* facts = nullptr, const media::DiscChoice& disc = {});

// media::DetectBlackBars, through the module.
bool DetectBlackBars(const std::string& path, const std::function<bool()>& cancelled, media::Margins& bars,
                     std::string& error, const media::DiscChoice& disc = {});

// media::EstimateOutput, through the module.
media::OutputEstimate EstimateOutput(const media::Conversion& conversion, const std::string& profileFile);

// media::OpenFilePlayback, through the module: null without it.
std::unique_ptr<media::Playback> OpenPlayback(std::string path, media::Playback::Notify notify,
                                             const media::DiscChoice& disc = {},
                                             const media::SubtitleChoice& subtitles = {});

// Reads a subtitle file as a conversion would, through the module: false with the reason.
bool CheckSubtitleFile(const std::string& path, std::string& error);

// media::OpenDeviceSound, through the module: null without it.
std::unique_ptr<media::SoundOutput> OpenSound(int rate, int channels, media::PcmFifo& fifo, media::MediaClock& clock,
                                              media::SoundFormat& chosen, std::function<void()> onFailed);

}  // namespace platform::module
