#pragma once
// FFmpeg's words for what went wrong, and its own log kept quiet: the media core says
// what failed in its own texts.

#include <string>

namespace media {

// FFmpeg's text for an error code.
std::string AvErrorText(int code);

// Silences FFmpeg's log for the process, unless QX_FFMPEG_LOG is set; once is enough.
void QuietFFmpegLog();

}  // namespace media
