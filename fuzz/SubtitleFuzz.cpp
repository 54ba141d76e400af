/*
 * Checks the subtitle readers on fuzz input. The encoding found must be the same every time, and
 * its conversion must be UTF-8 that converts to itself. The bytes are then parsed under four file
 * names: a refusal must carry its prefixed text and no events, and a success must give ordered
 * events in UTF-8 and the same file when read a second time.
 */
#include "SubtitleFuzz.h"

#include "FuzzCheck.h"
#include "media/ffmpeg/AvError.h"
#include "media/subtitles/SubtitleText.h"

#include <string>
#include <string_view>

using namespace media::subtitles;
using qxfuzz::Require;

namespace {

// Only the encoding, the header and each event's times and line are compared.
bool SameFile(const SubtitleFile& a, const SubtitleFile& b)
{
    if (a.encoding != b.encoding || a.header != b.header || a.events.size() != b.events.size())
        return false;
    for (std::size_t i = 0; i < a.events.size(); ++i)
        if (a.events[i].startMs != b.events[i].startMs || a.events[i].endMs != b.events[i].endMs ||
            a.events[i].line != b.events[i].line)
            return false;
    return true;
}

}  // namespace

int QxFuzzSubtitle(const std::uint8_t* data, std::size_t size)
{
    media::QuietFFmpegLog();  // FFmpeg's readers complain of every damaged line
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string encoding = DetectEncoding(bytes);
    if (!encoding.empty()) {
        std::string utf8;
        Require(ToUtf8(bytes, encoding, utf8));
        // The converted text must not begin with those three bytes, and converting it again as
        // UTF-8 must change nothing.
        Require(utf8.rfind("\xEF\xBB\xBF", 0) != 0);
        std::string again;
        Require(ToUtf8(utf8, "UTF-8", again) && again == utf8);
    }
    Require(DetectEncoding(bytes) == encoding);

    for (const char* name : {"fuzz.srt", "fuzz.ass", "fuzz.vtt", "fuzz.txt"}) {
        SubtitleFile file;
        std::string error;
        const bool read = ParseSubtitleBytes(bytes, name, file, error);
        if (!read) {
            Require(error.rfind(std::string("The subtitle file \"") + name + "\" ", 0) == 0);
            Require(file.events.empty());
            continue;
        }
        Require(error.empty() && !file.events.empty() && file.encoding == encoding);
        long long previous = 0;
        std::string checked;
        for (const SubtitleEvent& event : file.events) {
            // Start times never go backwards, and each event ends after it starts.
            Require(event.startMs >= previous && event.endMs > event.startMs);
            Require(ToUtf8(event.line, "UTF-8", checked));  // as libass takes it
            previous = event.startMs;
        }
        SubtitleFile second;
        Require(ParseSubtitleBytes(bytes, name, second, error) && SameFile(file, second));
    }
    return qxfuzz::Result();
}
