#pragma once
// The one record of the conversion being prepared. Plain data: the main window
// zero-fills it at start, the pages and the settings file fill it in.

#include "media/Conversion.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <type_traits>

struct ConversionJob {
    char sourceFile[platform::MAX_PATH];  // full path of the source video
    char outputFile[platform::MAX_PATH];  // full path of the .wmv to write
    std::int32_t screenType;              // 1 208x160, 2 320x200, 3 640x480; 0 until page 1 is left
    std::int32_t cropLeft;                // pixels cut from each edge; 0 or less leaves the edge alone
    std::int32_t cropTop;
    std::int32_t cropRight;
    std::int32_t cropBottom;
    std::int32_t maxSizeKB;               // output restriction, -1 when switched off
    std::int32_t maxMinutes;
    std::int32_t skinType;                // 1 to 5, the look
    std::int32_t quality;                 // 1 High, 2 Medium, 3 Low
    // A disc's title, chapters and sound, as page 1 resolved them; 0 leaves each to its default.
    std::int32_t discTitle;
    std::int32_t discFirstChapter;
    std::int32_t discLastChapter;
    std::int32_t discAudio;               // the sound track's index + 1
    // The subtitles burnt in: a subtitle file, else a disc's track (index + 1; 0 none),
    // only its forced pictures when subtitleForcedOnly; the disc's forced subtitles in the
    // sound's language are burnt in unless forcedSubtitlesOff.
    char subtitleFile[platform::MAX_PATH];
    std::int32_t subtitleTrack;
    std::int32_t subtitleForcedOnly;
    std::int32_t forcedSubtitlesOff;
};

static_assert(std::is_trivial_v<ConversionJob> && std::is_standard_layout_v<ConversionJob>,
              "the job is zero-filled and copied as bytes");

// The conversion the job describes, as every run and estimate takes it: the restriction
// (-1 when off) as output limits, the margins with their rule.
media::Conversion ConversionOf(const ConversionJob& job);

// The disc choice the job holds, and the job holding one.
media::DiscChoice DiscChoiceOf(const ConversionJob& job);
void StoreDiscChoice(ConversionJob& job, const media::DiscChoice& choice);

// The subtitle choice the job holds, and the job holding one; false when the file's path
// is too long for the job (nothing is changed then).
media::SubtitleChoice SubtitleChoiceOf(const ConversionJob& job);
bool StoreSubtitleChoice(ConversionJob& job, const media::SubtitleChoice& choice);
