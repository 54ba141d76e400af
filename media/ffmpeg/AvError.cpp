/*
 * Gives FFmpeg's text for an error code, and turns FFmpeg's process-wide log quiet at most once.
 */
#include "AvError.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cstdlib>
#include <mutex>

namespace media {

std::string AvErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // When av_strerror reports failure, the code's number goes into the text instead, such as
    // "error -42".
    if (av_strerror(code, text, sizeof text) < 0)
        return "error " + std::to_string(code);
    return text;
}

void QuietFFmpegLog()
{
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        if (!std::getenv("QX_FFMPEG_LOG"))
            av_log_set_level(AV_LOG_QUIET);
    });
}

}  // namespace media
