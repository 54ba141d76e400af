#pragma once
// What a video disc holds, as the program offers it: its titles with their length,
// chapters, sound and subtitle tracks, in plain values that the window and qxconvert can
// hold without the disc library's headers; and which title, chapters and sound the user
// chose.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace media {

struct DiscAudio {
    int streamId = 0;       // the packets' stream: 0x80 + n AC-3, 0x88 + n DTS, 0xA0 + n LPCM, 0xC0 + n MPEG
    std::string language;   // two letters as the disc gives them ("fr"), empty when not said
    std::string format;     // "AC-3", "DTS", "LPCM", "MPEG"
    int channels = 2;
    bool commentary = false;
};

struct DiscSubtitle {
    int streamId = 0;  // 0x20 + n
    std::string language;
    bool forced = false;                  // the disc marks the track as forced subtitles only
    std::array<std::uint32_t, 16> colours{};  // the title's palette, 0xRRGGBB
};

struct DiscTitle {
    int number = 0;     // 1-based, as the disc counts them
    int titleSet = 0;   // the VTS_nn_ files it is read from
    long long durationMs = 0;
    std::vector<long long> chapterStartsMs;  // one per chapter, the first at 0
    std::vector<DiscAudio> audio;
    std::vector<DiscSubtitle> subtitles;

    int Chapters() const { return int(chapterStartsMs.size()); }
};

struct DiscLayout {
    std::string name;  // the disc's volume name, "" when it has none
    std::vector<DiscTitle> titles;  // the titles offered: at least 10 s long
    int discTitles = 0;             // all the disc's titles, the short ones too
    bool withoutInfo = false;  // a folder of numbered video pieces without the disc's information files

    const DiscTitle* Title(int number) const;
};

// What the user chose of a disc; 0 or -1 leaves a choice to the defaults.
struct DiscChoice {
    int title = 0;         // 0: the picked title set's, else the main (longest) title
    int firstChapter = 0;  // 0: from the first
    int lastChapter = 0;   // 0: to the last
    int audio = -1;        // index into the title's sound tracks; -1: the default

    bool operator==(const DiscChoice&) const = default;
};

// The choice as the encoder's source takes it with its input: "title=2;chapters=3-5;audio=1",
// only what is chosen; and back. Parsing refuses what it does not know.
std::string ChoiceText(const DiscChoice& choice);
bool ParseChoice(const std::string& text, DiscChoice& choice);

// The titles shorter than this are menus, logos and warnings: not offered.
inline constexpr long long kShortestTitleMs = 10000;

// The main title: the longest one (the first of equals); picked title set, when not 0,
// keeps the choice to that set's titles. 0 when there is none.
int MainTitle(const DiscLayout& layout, int titleSet = 0);

// The default sound track: the first in the language (two letters) that is not a
// commentary, else the first that is not, else the first; -1 when there is none.
int DefaultAudio(const DiscTitle& title, const std::string& language);

// A track as a person would name it: "English, AC-3 5.1", "French, stereo",
// "English, commentary".
std::string TrackName(const DiscAudio& audio);
std::string TrackName(const DiscSubtitle& subtitle);

// "Title 1 of 3, 1:52:10, 24 chapters"; with a resolved choice of some chapters only,
// "Title 1 of 3, chapters 2 to 5, 0:21:40".
std::string TitleSummary(const DiscLayout& layout, const DiscTitle& title, const DiscChoice* choice = nullptr);

// The user's language, two letters, as the desktop says it (LANGUAGE, LC_ALL, LANG).
std::string UserLanguage();

// The choice with its defaults filled in and its chapters kept inside the title; the
// title 0 when the layout has none.
DiscChoice Resolve(const DiscLayout& layout, DiscChoice choice, int pickedTitleSet, const std::string& language);

// The length of the chosen chapters of a resolved choice.
long long ChosenDurationMs(const DiscTitle& title, const DiscChoice& choice);

}  // namespace media
