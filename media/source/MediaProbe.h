#pragma once
// A quick look into a file before it is handed to the encoder: does it hold a video
// stream whose pictures can be decoded, and what is that picture? Reads at most a few
// seconds of the file. Part of the media module; the program asks through
// platform::module::ProbeSource.

#include "media/source/SourceFacts.h"

#include <string>

namespace media {

// True when the file opens as a source (media/source/MediaSource) and its chosen video
// stream decodes at least one picture; facts (when given) then says what it holds.
// For a disc, disc chooses the title and sound; facts then tells the disc and the choice resolved.
bool ProbeSource(const std::string& path, SourceFacts* facts, const DiscChoice& disc = {});

}  // namespace media
