#pragma once
// Playback of a file on FFmpeg.

#include "media/playback/Playback.h"
#include "media/subtitles/SubtitleChoice.h"

namespace media {

// Opens path (for a disc, the chosen title with its chosen sound) on the playback's own
// threads, with the chosen subtitles burnt in; events follow.
std::unique_ptr<Playback> OpenFilePlayback(std::string path, Playback::Notify notify, const DiscChoice& disc = {},
                                           const SubtitleChoice& subtitles = {});

}  // namespace media
