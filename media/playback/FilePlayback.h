#pragma once
// Playback of a file on FFmpeg.

#include "media/playback/Playback.h"

namespace media {

// Opens path on the playback's own threads; events follow.
std::unique_ptr<Playback> OpenFilePlayback(std::string path, Playback::Notify notify);

}  // namespace media
