#pragma once
// The sound of a playback on the default device, through AudioOutput.

#include "media/playback/SoundOutput.h"

namespace media {

// The first look at the devices connects to the sound server; on the window's thread.
void WarmDeviceSound();

// The default device, for sound of about this rate and channel count, fed from fifo and
// driving clock: the form the device takes goes into chosen. Null without a device or a
// form it takes. onFailed is called on the GUI thread when the device refuses or breaks
// later.
std::unique_ptr<SoundOutput> OpenDeviceSound(int rate, int channels, PcmFifo& fifo, MediaClock& clock,
                                             SoundFormat& chosen, std::function<void()> onFailed);

}  // namespace media
