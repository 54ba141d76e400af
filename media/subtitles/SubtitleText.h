#pragma once
// Subtitle files (.srt, .ass/.ssa, .vtt) as the burner draws them: their text encoding
// found from their bytes, turned into UTF-8, read by FFmpeg's subtitle readers into the
// lines libass draws; and the files a source has beside it.

#include "media/subtitles/SubtitleChoice.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace media::subtitles {

// The text encoding of bytes, as iconv names it: "UTF-8", "UTF-16LE", "UTF-16BE",
// "WINDOWS-1251", "GB18030", "BIG5", "CP932" (Shift-JIS as Windows writes it),
// "ISO-8859-2", ...; empty when the bytes are not text in any encoding known here. The
// answer always converts the whole of the bytes.
std::string DetectEncoding(std::string_view bytes);

// The bytes in that encoding as UTF-8, a byte-order mark dropped; false when they do
// not convert.
bool ToUtf8(std::string_view bytes, const std::string& encoding, std::string& out);

// One line on screen, as libass takes it from FFmpeg's subtitle decoders: the event
// without its times ("ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text").
struct SubtitleEvent {
    long long startMs = 0;
    long long endMs = 0;  // after startMs
    std::string line;
};

struct SubtitleFile {
    std::string encoding;  // as found, e.g. "WINDOWS-1251"
    std::string header;    // the ASS header with its styles, as the decoder writes it
    std::vector<SubtitleEvent> events;  // in time order
};

// The largest subtitle file read: a film's subtitles are well under a megabyte.
inline constexpr std::size_t kMostSubtitleBytes = 16u << 20;

// Reads a subtitle file; false with a readable text when it cannot be read, is empty,
// is not text, is not a subtitle format, or holds no line with good times. Lines whose
// times are broken are left out.
bool ReadSubtitleFile(const std::string& path, SubtitleFile& out, std::string& error);
// The same from bytes already read; name gives the format by its extension.
bool ParseSubtitleBytes(std::string_view bytes, const std::string& name, SubtitleFile& out, std::string& error);

using FoundSubtitle = SubtitleFileFound;
// The subtitle files beside a source (same folder, same name before the extension,
// optionally a language part), in name order.
std::vector<FoundSubtitle> SubtitlesBeside(const std::string& source);

// Whether a path names a subtitle file by its extension.
bool IsSubtitleFile(const std::string& path);

}  // namespace media::subtitles
