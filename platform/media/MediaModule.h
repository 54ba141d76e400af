#pragma once
// The program's side of the media module: loads media/libqxmedia.so from beside the program
// when first needed (or in the background after the window is up) and passes calls on.
// When the module cannot be loaded, the encoder classes are not there (as without an
// installed encoder), playback fails and no file counts as a video.

#include "platform/source/SourceFacts.h"
#include "platform/wmencoder/OutputEstimate.h"

#include <functional>
#include <string>

namespace platform::media {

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

// platform::player::ProbeSource, through the module: false also without the module.
bool ProbeSource(const std::string& path, SourceFacts* facts = nullptr);

// platform::DetectBlackBars, through the module.
bool DetectBlackBars(const std::string& path, const std::function<bool()>& cancelled, Margins& bars,
                     std::string& error);

// platform::wmenc::EstimateOutput, through the module.
wmenc::OutputEstimate EstimateOutput(const wmenc::EstimateRequest& request);

}  // namespace platform::media
