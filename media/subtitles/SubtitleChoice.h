#pragma once
// Which subtitles are burnt into the picture, in plain values the window and qxconvert
// hold: a track of the disc, a subtitle file, or none; and the disc's forced subtitles
// (a line of foreign speech in a film), shown by default even with subtitles off.

#include "media/source/disc/DiscLayout.h"

#include <string>

namespace media {

struct SubtitleChoice {
    int discTrack = -1;       // index into the title's subtitle tracks; -1: none
    bool forcedOnly = false;  // of that track, only the pictures the disc marks as forced
    std::string file;         // a subtitle file, UTF-8; chosen over a disc track
    bool forced = true;       // with no track chosen: the forced pictures in the sound's language

    bool operator==(const SubtitleChoice&) const = default;
};

// A subtitle file found beside a source: "Film.srt", "Film.de.srt", "Film.eng.vtt".
struct SubtitleFileFound {
    std::string path;      // UTF-8
    std::string language;  // two letters when the name says it ("de"), else ""

    bool operator==(const SubtitleFileFound&) const = default;
};

// What is drawn, once the choice met the disc: the one thing the burner is made for.
struct SubtitlePlan {
    enum class Kind { None, DiscTrack, File };
    Kind kind = Kind::None;
    int track = -1;           // for a disc track: its index in the title's subtitles
    bool forcedOnly = false;  // only the pictures the disc marks as forced
    std::string file;

    bool operator==(const SubtitlePlan&) const = default;
};

// The plan for a choice: a file wins; a disc track that the title has; else, when forced
// subtitles are on, the title's track in the chosen sound's language, only its forced
// pictures (a track the disc marks as forced whole is preferred). title is null for a
// file source; audio is the resolved sound track's index.
SubtitlePlan PlanSubtitles(const SubtitleChoice& choice, const DiscTitle* title, int audio);

// The plan as a person reads it: "English", "English (forced only)", "Film.de.srt", "Off".
std::string PlanText(const SubtitlePlan& plan, const DiscTitle* title);

}  // namespace media

namespace media {

// A source's whole choice as the encoder's source takes it with its input: the disc's
// ("title=2;chapters=3-5;audio=1") and the subtitles' ("subtitles=1;forcedonly=1",
// "forced=0", the file last as it may hold any letter: "subfile=/films/Film.srt"); and
// back. Parsing refuses what it does not know.
std::string SourceChoiceText(const DiscChoice& disc, const SubtitleChoice& subtitles);
bool ParseSourceChoice(const std::string& text, DiscChoice& disc, SubtitleChoice& subtitles);

}  // namespace media
