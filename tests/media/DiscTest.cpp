// Whole disc titles: what the disc's information files offer and how the program names
// it, that every way of picking a disc finds the same title, that whole titles convert
// across files and restarting clocks with sound and picture together, the chosen
// chapters and sound track, the faults a user meets on damaged discs; and below them the
// pack readers and the title's stream of packs, with hand-made packs, seeds cut from the
// test discs and damaged information files.
#include "media/source/MediaProbe.h"
#include "media/source/disc/DiscLayout.h"
#include "media/source/disc/DiscPacks.h"
#include "media/source/disc/DiscReader.h"
#include "media/source/disc/TitleStream.h"

#include "Discs.h"
#include "Media.h"
#include "Process.h"
#include "TestSupport.h"
#include "fuzz/DiscPackFuzz.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>

namespace {

using namespace media;
using namespace media::disc;

// Empty whenever qxtest::Discs() is empty, so callers must stop on REQUIRE_DISCS first.
std::string DiscPath(const std::string& name)
{
    const std::string discs = qxtest::Discs();
    return discs.empty() ? std::string() : discs + "/" + name;
}

// Every disc test needs the made discs: without them it stops there (Discs() says why).
#define REQUIRE_DISCS()              \
    do {                             \
        if (qxtest::Discs().empty()) \
            return;                  \
    } while (false)

// Each character goes through unsigned char because std::tolower is undefined for negative char
// values. Error messages are compared in this lower case so wording can change case freely.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// ---- what the disc offers

TEST(DiscLayout, TheTwoTitleDiscOffersItsMainTitleWithItsChaptersAndTracks)
{
    // REQUIRE_DISCS returns from the test, so without the made discs it passes having checked
    // nothing.
    REQUIRE_DISCS();
    SourceFacts facts;
    ASSERT_TRUE(ProbeSource(DiscPath("two-titles"), &facts)) << facts.problem;
    ASSERT_TRUE(facts.isDisc);
    const DiscLayout& disc = facts.disc;
    // discTitles counts every title the disc declares, while titles holds only those offered, so
    // the one offered title is number 2.
    EXPECT_EQ(disc.discTitles, 2);
    ASSERT_EQ(disc.titles.size(), 1u) << "the 5 s title is left out";
    const DiscTitle& title = disc.titles[0];
    EXPECT_EQ(title.number, 2);
    EXPECT_EQ(title.titleSet, 1);
    // With nothing chosen, the probe's choice is the main title, here the only one offered.
    EXPECT_EQ(facts.discChoice.title, 2);
    EXPECT_NEAR(double(title.durationMs), 30000, 100);
    ASSERT_EQ(title.Chapters(), 3);
    // Chapter c is expected to start at c × 10 s, each within 100 ms.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(double(title.chapterStartsMs[std::size_t(c)]), 10000.0 * c, 100) << "chapter " << c + 1;
    // "of 2" comes from discTitles, not from the number of offered titles.
    EXPECT_EQ(TitleSummary(disc, title), "Title 2 of 2, 0:00:30, 3 chapters");

    struct Track {
        int streamId;
        const char* language;
        bool commentary;
        const char* name;
    };
    // Tracks are listed in disc order, their stream ids rising one per track from 0x80.
    const Track kTracks[] = {{0x80, "en", false, "English, stereo"},
                             {0x81, "fr", false, "French, stereo"},
                             {0x82, "en", true, "English, commentary"}};
    ASSERT_EQ(title.audio.size(), std::size(kTracks));
    for (std::size_t i = 0; i < title.audio.size(); ++i) {
        SCOPED_TRACE(i);
        const DiscAudio& a = title.audio[i];
        EXPECT_EQ(a.streamId, kTracks[i].streamId);
        EXPECT_EQ(a.language, kTracks[i].language);
        EXPECT_EQ(a.format, "AC-3");
        EXPECT_EQ(a.channels, 2);
        EXPECT_EQ(a.commentary, kTracks[i].commentary);
        // A commentary is named "commentary" in place of its channel layout.
        EXPECT_EQ(TrackName(a), kTracks[i].name);
    }

    ASSERT_EQ(title.subtitles.size(), 1u);
    const DiscSubtitle& s = title.subtitles[0];
    EXPECT_EQ(s.streamId, 0x20);
    EXPECT_EQ(s.language, "en");
    EXPECT_FALSE(s.forced);
    EXPECT_EQ(TrackName(s), "English");
    // Title 2's own palette (title 1's is all black): white text on black, from the
    // disc's Y'CbCr.
    EXPECT_EQ(s.colours[0], 0xFFFFFFu);
    // Only the first palette entry is white and every later one black, which tells title 2's
    // palette from title 1's.
    for (std::size_t i = 1; i < s.colours.size(); ++i)
        EXPECT_EQ(s.colours[i], 0x000000u) << i;
}

TEST(DiscLayout, OtherDiscsOfferOneTitleWithItsTracks)
{
    REQUIRE_DISCS();
    struct Case {
        const char* disc;
        long long durationMs;
        std::vector<long long> chaptersMs;
        std::vector<std::string> tracks;
    };
    const Case kCases[] = {
        {"pieces", 24000, {0, 8000, 16000}, {"English, stereo"}},
        {"big", 40000, {0}, {"English, stereo"}},
        {"surround", 12000, {0}, {"English, stereo", "English, AC-3 5.1"}},
    };
    // Each disc offers exactly one title. Chapter starts must match within 100 ms, and the track
    // names must match in disc order.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.disc);
        SourceFacts facts;
        ASSERT_TRUE(ProbeSource(DiscPath(c.disc), &facts)) << facts.problem;
        ASSERT_EQ(facts.disc.titles.size(), 1u);
        const DiscTitle& t = facts.disc.titles[0];
        EXPECT_NEAR(double(t.durationMs), double(c.durationMs), 100);
        ASSERT_EQ(t.chapterStartsMs.size(), c.chaptersMs.size());
        for (std::size_t i = 0; i < c.chaptersMs.size(); ++i)
            EXPECT_NEAR(double(t.chapterStartsMs[i]), double(c.chaptersMs[i]), 100) << "chapter " << i + 1;
        std::vector<std::string> names;
        for (const DiscAudio& a : t.audio)
            names.push_back(TrackName(a));
        EXPECT_EQ(names, c.tracks);
        // On each of these discs the default choice is the first track.
        EXPECT_EQ(facts.discChoice.audio, 0);
    }
}

// One channel is "mono" and two are "stereo". DTS with 6 channels gives "5.1", and LPCM with 8
// gives "8 channels". An empty code and the unknown code "zz" both give "Unknown language", and a
// commentary drops its layout even with 6 channels.
TEST(DiscLayout, NamesTracksAPersonCanTell)
{
    struct Case {
        DiscAudio audio;
        const char* name;
    };
    const Case kCases[] = {
        {{0x80, "de", "AC-3", 1, false}, "German, mono"},
        {{0x88, "ja", "DTS", 6, false}, "Japanese, DTS 5.1"},
        {{0xA0, "es", "LPCM", 8, false}, "Spanish, LPCM 8 channels"},
        {{0x80, "", "AC-3", 6, true}, "Unknown language, commentary"},
        {{0x80, "zz", "AC-3", 2, false}, "Unknown language, stereo"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(TrackName(c.audio), c.name);
    DiscSubtitle forced;
    forced.language = "fr";
    forced.forced = true;
    // A forced-only subtitle track says so in brackets after its language.
    EXPECT_EQ(TrackName(forced), "French (forced only)");

    DiscLayout layout;
    layout.discTitles = 0;  // a disc without information: its titles are all there is
    DiscTitle one;
    one.number = 1;
    // 3723000 ms is 1 h 2 min 3 s, shown as 1:02:03.
    one.durationMs = 3723000;
    one.chapterStartsMs = {0};
    layout.titles = {one};
    // With discTitles at 0, "of 1" counts the layout's titles, and a single chapter takes the
    // singular.
    EXPECT_EQ(TitleSummary(layout, one), "Title 1 of 1, 1:02:03, 1 chapter");
}

// A layout to choose from: three titles over two title sets, sound tracks in several
// languages with a commentary first.
DiscLayout ChoiceLayout()
{
    // Builds a track with only language and commentary set; every other field keeps its default.
    const auto audio = [](const char* language, bool commentary) {
        DiscAudio a;
        a.language = language;
        a.commentary = commentary;
        return a;
    };
    DiscLayout layout;
    // Five titles are declared but only 1, 3 and 4 are offered, so numbers have gaps and a choice
    // of title 2 must be refused.
    layout.discTitles = 5;
    DiscTitle t1;
    t1.number = 1;
    t1.titleSet = 1;
    t1.durationMs = 600000;
    t1.chapterStartsMs = {0, 100000, 200000, 300000};
    // Every title gets the same three tracks: the English commentary at index 0, French at 1 and
    // plain English at 2.
    t1.audio = {audio("en", true), audio("fr", false), audio("en", false)};
    // Titles 3 and 4 copy title 1's four chapter starts.
    DiscTitle t3 = t1;
    t3.number = 3;
    t3.titleSet = 2;
    t3.durationMs = 5400000;
    DiscTitle t4 = t1;
    t4.number = 4;
    t4.titleSet = 2;
    t4.durationMs = 5400000;  // as long as title 3: the first of equals is the main one
    layout.titles = {t1, t3, t4};
    return layout;
}

TEST(DiscLayout, TheDefaultsOfAChoice)
{
    const DiscLayout layout = ChoiceLayout();
    struct Case {
        const char* what;
        DiscChoice choice;
        int titleSet;
        const char* language;
        DiscChoice resolved;
    };
    // A DiscChoice is {title, firstChapter, lastChapter, audio}. Chapters count from 1, audio is a
    // track index, and a lastChapter of 0 or an audio of -1 means not chosen. "fr" resolves to
    // index 1 and "en" to 2, skipping the commentary at 0. Title set 1 holds only title 1, and the
    // main title is 3, the first of the two longest. Chapters 9-12 clamp to 4-4, 3-2 becomes 3-3,
    // and a chosen commentary (audio 0) is kept.
    const Case kCases[] = {
        {"nothing chosen: the main title, all of it, the user's language", {}, 0, "fr", {3, 1, 4, 1}},
        {"the user's language is never the commentary", {}, 0, "en", {3, 1, 4, 2}},
        {"no track in the user's language: the first that is not a commentary", {}, 0, "de", {3, 1, 4, 1}},
        {"no language known", {}, 0, "", {3, 1, 4, 1}},
        {"a picked title set keeps to its titles", {}, 1, "fr", {1, 1, 4, 1}},
        {"a picked title set without titles: the main title", {}, 7, "fr", {3, 1, 4, 1}},
        {"the chosen title, chapters and track stay", {1, 2, 3, 0}, 0, "fr", {1, 2, 3, 0}},
        {"a title not offered: the main one", {2, 0, 0, -1}, 0, "fr", {3, 1, 4, 1}},
        {"chapters past the end are kept inside", {1, 9, 12, -1}, 0, "fr", {1, 4, 4, 1}},
        {"a last chapter before the first", {1, 3, 2, -1}, 0, "fr", {1, 3, 3, 1}},
        {"one chapter to the end", {1, 3, 0, -1}, 0, "fr", {1, 3, 4, 1}},
        {"a track the title does not have: the default", {1, 0, 0, 7}, 0, "en", {1, 1, 4, 2}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Resolve takes the layout, the choice, a title set (0 meaning any, as the cases show) and
        // the user's language code.
        const DiscChoice r = Resolve(layout, c.choice, c.titleSet, c.language);
        EXPECT_EQ(r.title, c.resolved.title);
        EXPECT_EQ(r.firstChapter, c.resolved.firstChapter);
        EXPECT_EQ(r.lastChapter, c.resolved.lastChapter);
        EXPECT_EQ(r.audio, c.resolved.audio);
    }
    const DiscTitle& t1 = layout.titles[0];
    // Chapters 2-3 start at 100000 and end where chapter 4 starts, 300000, giving 200000 ms.
    // Chapter 4 alone runs from 300000 to the title's end at 600000, giving 300000 ms.
    EXPECT_EQ(ChosenDurationMs(t1, {1, 2, 3, 0}), 200000);
    EXPECT_EQ(ChosenDurationMs(t1, {1, 4, 4, 0}), 300000) << "the last chapter runs to the title's end";

    DiscTitle commentaries = t1;
    commentaries.audio = {commentaries.audio[0], commentaries.audio[0]};
    // DefaultAudio returns a track index, falling back to the first commentary, and -1 when the
    // title has no tracks.
    EXPECT_EQ(DefaultAudio(commentaries, "en"), 0) << "only commentaries: the first";
    commentaries.audio.clear();
    EXPECT_EQ(DefaultAudio(commentaries, "en"), -1);
    // With no title at all, Resolve gives back a default DiscChoice.
    EXPECT_EQ(Resolve(DiscLayout{}, {}, 0, "en"), DiscChoice{}) << "no title at all";
}

// The choice travels to the encoder's source as text: what is chosen comes back the same,
// anything else is refused.
TEST(DiscLayout, AChoiceSurvivesItsText)
{
    // The round trip covers the default choice, title 0, a lastChapter of 0 and an audio of -1, so
    // the "not chosen" values must survive the text too.
    for (const DiscChoice& c : {DiscChoice{}, DiscChoice{2, 3, 5, 1}, DiscChoice{0, 4, 4, -1}, DiscChoice{7, 2, 0, 0}}) {
        // back starts with values none of the cases use, so a field the parser skipped would show
        // as a mismatch.
        DiscChoice back{9, 9, 9, 9};
        ASSERT_TRUE(ParseChoice(ChoiceText(c), back)) << ChoiceText(c);
        EXPECT_EQ(back, c) << ChoiceText(c);
    }
    // The text is key=value pairs joined by ';', with chapters written as first-last.
    EXPECT_EQ(ChoiceText({2, 3, 5, 1}), "title=2;chapters=3-5;audio=1");
    // Refused: a title of 0, a value that is not a number, a falling range, a negative chapter or
    // track, an unknown key, and a key without a value. On refusal the target must be left
    // untouched, so the parser cannot fill fields as it goes.
    for (const char* bad : {"title=0", "title=x", "chapters=5-3", "chapters=-2", "audio=-1", "colour=2", "title"}) {
        DiscChoice kept{1, 1, 1, 1};
        EXPECT_FALSE(ParseChoice(bad, kept)) << bad;
        EXPECT_EQ(kept, (DiscChoice{1, 1, 1, 1})) << bad << " leaves the choice alone";
    }
}

// ---- where the disc is

TEST(DiscPlace, EveryWayOfPickingADiscFindsTheSameTitle)
{
    REQUIRE_DISCS();
    const std::string root = DiscPath("two-titles");
    // Every way in must give title 2 and about 30 s: the disc's root, its VIDEO_TS folder, the
    // main and title-set information files, the first VOB, the backup file, and an image of the
    // same disc.
    for (const std::string& path : {root, root + "/VIDEO_TS", root + "/VIDEO_TS/VIDEO_TS.IFO",
                                    root + "/VIDEO_TS/VTS_01_0.IFO", root + "/VIDEO_TS/VTS_01_1.VOB",
                                    root + "/VIDEO_TS/VTS_01_0.BUP", DiscPath("iso/two-titles.iso")}) {
        SCOPED_TRACE(path);
        SourceFacts facts;
        ASSERT_TRUE(ProbeSource(path, &facts)) << facts.problem;
        EXPECT_TRUE(facts.isDisc);
        EXPECT_FALSE(facts.disc.name.empty());
        EXPECT_EQ(facts.discChoice.title, 2);
        EXPECT_NEAR(double(facts.durationMs), 30000, 300);
        // No pack of this undamaged disc may be replaced while probing.
        EXPECT_EQ(facts.skippedPacks, 0);
    }

    struct Case {
        std::string path;
        bool disc;
        int titleSet;
        std::size_t pieces;
    };
    // A VOB inside VIDEO_TS takes its title set from its VTS number, while the main information
    // file gives title set 0. In a folder without information files, a later numbered piece brings
    // its sibling, listed from VTS_01_1. pieces stays empty whenever the information files are
    // there.
    const Case kCases[] = {
        {root + "/VIDEO_TS/VTS_01_1.VOB", true, 1, 0},
        {root + "/VIDEO_TS/VIDEO_TS.IFO", true, 0, 0},
        {DiscPath("vob-only/VTS_01_2.VOB"), true, 1, 2},  // the pieces are joined from the first
        {DiscPath("pieces-vob-only/VTS_01_1.VOB"), false, 0, 0},  // one piece alone is a plain file
        {qxtest::Discs(), false, 0, 0},                          // a folder of discs is not one
        {root + "/VIDEO_TS/missing.VOB", false, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        DiscPlace place;
        // FindDisc returns whether the path is a disc and fills place; on a miss, place keeps
        // title set 0 and no pieces.
        EXPECT_EQ(FindDisc(c.path, place), c.disc);
        EXPECT_EQ(place.titleSet, c.titleSet);
        ASSERT_EQ(place.pieces.size(), c.pieces);
        if (c.pieces) {
            EXPECT_EQ(QFileInfo(QString::fromStdString(place.pieces[0])).fileName(), "VTS_01_1.VOB");
        }
    }
}

// ---- whole titles converted by qxconvert

qxtest::ProgramRun Convert(const std::vector<std::string>& args)
{
    return qxtest::RunProgram(QX_BIN_DIR "/qxconvert", args, 120000);
}

// The user's language for the programs the test starts (the desktop's LANGUAGE comes
// before the locale), for the life of the guard.
class Speaking {
public:
    // A set LANGUAGE is saved so the destructor can put it back; setenv with overwrite 1 replaces
    // any value.
    explicit Speaking(const char* language)
    {
        if (const char* was = std::getenv("LANGUAGE"))
            m_was = was;
        ::setenv("LANGUAGE", language, 1);
    }
    // When LANGUAGE was unset before, it is removed again rather than left holding the test's
    // value.
    ~Speaking()
    {
        if (m_was)
            ::setenv("LANGUAGE", m_was->c_str(), 1);
        else
            ::unsetenv("LANGUAGE");
    }
    // Copying is deleted because two guards would each restore in their destructors, one undoing
    // the other's restore.
    Speaking(const Speaking&) = delete;
    Speaking& operator=(const Speaking&) = delete;

private:
    // Empty when LANGUAGE was not set at all, which is kept apart from a LANGUAGE set to an empty
    // string.
    std::optional<std::string> m_was;
};

// The sound's lead over the picture at each burst: its start minus the nearest flash.
std::vector<double> Leads(const std::vector<double>& flashes, const std::vector<double>& bursts)
{
    // For each burst, keeps the signed difference to the flash nearest in absolute terms. best
    // starts at 1e9, so any flash replaces it, and with no flashes the lead stays 1e9 and fails
    // the later check. Example: a burst at 3.02 s against flashes at 2.0 and 3.0 s gives +0.02.
    std::vector<double> leads;
    for (const double b : bursts) {
        double best = 1e9;
        for (const double f : flashes)
            if (std::abs(b - f) < std::abs(best))
                best = b - f;
        leads.push_back(best);
    }
    return leads;
}

// An output of the test discs' content: a flash every second from its start, each with
// its burst of sound within 40 ms of it.
void ExpectFlashesInStep(const std::string& output, int seconds)
{
    SCOPED_TRACE(output);
    EXPECT_NEAR(qxtest::Duration(qxtest::Probe(output)), seconds, 0.25);
    const std::vector<double> flashes = qxtest::FlashTimes(output);
    ASSERT_EQ(int(flashes.size()), seconds) << "a flash for every second";
    // The first flash lies within 0.1 s of the output's start, so nothing is lost from the title's
    // beginning.
    EXPECT_LT(flashes[0], 0.1) << "from its first picture";
    for (std::size_t i = 1; i < flashes.size(); ++i)
        EXPECT_NEAR(flashes[i] - flashes[i - 1], 1.0, 0.07) << "after the flash at " << flashes[i - 1];
    const std::vector<double> bursts = qxtest::BurstStarts(qxtest::DecodeSound(output));
    // The first burst may be lost in the encoder's delay; every other one is there.
    EXPECT_GE(int(bursts.size()), seconds - 1);
    // Every burst that was found must start within 40 ms of its nearest flash, in either
    // direction.
    const std::vector<double> leads = Leads(flashes, bursts);
    for (std::size_t i = 0; i < leads.size(); ++i)
        EXPECT_NEAR(leads[i], 0, 0.040) << "the burst at " << bursts[i] << " s";
}

// The track a burst is in: its frequency stands out over the other tracks'.
void ExpectTone(const std::string& output, double frequency)
{
    const qxtest::Sound sound = qxtest::DecodeSound(output);
    const std::vector<double> bursts = qxtest::BurstStarts(sound);
    ASSERT_GE(bursts.size(), 3u) << output;
    // Only bursts 1 and 2 are measured, since burst 0 may be lost. Each is measured 2 ms after its
    // start over a 35 ms window.
    for (std::size_t i = 1; i < 3; ++i) {
        const double at = bursts[i] + 0.002;
        const double level = qxtest::ToneLevel(sound, at, 0.035, frequency);
        for (const double other : {440.0, 880.0, 1320.0}) {
            if (other != frequency) {
                // The asked tone must be more than five times as strong as each other tone. 440,
                // 880 and 1320 Hz are the tones the test discs' tracks carry, as the cases below
                // pair them.
                EXPECT_GT(level, 5 * qxtest::ToneLevel(sound, at, 0.035, other))
                    << output << ": " << frequency << " Hz against " << other << " Hz at " << at << " s";
            }
        }
    }
}

TEST(DiscConversion, ATitleOverTwoFilesConvertsWhole)
{
    REQUIRE_DISCS();
    qxtest::ScratchDir dir;
    // The "big" disc's title spans two files, and all 40 seconds must come out with sound in step.
    const qxtest::ProgramRun run = Convert({DiscPath("big"), dir.Path("big.wmv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectFlashesInStep(dir.Path("big.wmv"), 40);
}

// Three pieces muxed apart, their clocks restarting: played end to end, the sound stays
// with the pictures after each join; and the same pieces copied without the disc's
// information are joined too.
TEST(DiscConversion, PiecesPlayEndToEndInStep)
{
    REQUIRE_DISCS();
    qxtest::ScratchDir dir;
    qxtest::ProgramRun run = Convert({DiscPath("pieces"), dir.Path("pieces.wmv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectFlashesInStep(dir.Path("pieces.wmv"), 24);

    // A later piece taken from a folder without information files brings the whole title: 40 s and
    // a flash for each second.
    run = Convert({DiscPath("vob-only/VTS_01_2.VOB"), dir.Path("vob-only.wmv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NEAR(qxtest::Duration(qxtest::Probe(dir.Path("vob-only.wmv"))), 40, 0.25);
    EXPECT_EQ(qxtest::FlashTimes(dir.Path("vob-only.wmv")).size(), 40u);
}

TEST(DiscConversion, TheChosenChaptersAndSoundTrack)
{
    REQUIRE_DISCS();
    qxtest::ScratchDir dir;
    const std::string disc = DiscPath("two-titles");
    struct Case {
        const char* language;  // the user's
        std::vector<std::string> options;
        int seconds;
        double frequency;
    };
    // Without --audio, the track follows the user's language. "--chapters 2-3" gives 20 s and "3"
    // gives 10 s. --audio takes a language code or a track number counted from 1, so "3" is the
    // commentary at index 2.
    const Case kCases[] = {
        {"en", {}, 30, 440},                       // the main title, all of it, in English
        {"fr", {"--chapters", "2-3"}, 20, 880},    // in the user's language
        {"en", {"--chapters", "3", "--audio", "fr"}, 10, 880},
        {"en", {"--chapters", "3", "--audio", "3"}, 10, 1320},  // the commentary when asked for
    };
    for (const Case& c : kCases) {
        const std::string out = dir.Path("title.wmv");
        std::vector<std::string> args = {disc, out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.seconds) + " s " + std::to_string(c.frequency));
        // The guard lives for one case, so each conversion runs with that case's language and the
        // old one is restored after it.
        const Speaking speaking(c.language);
        const qxtest::ProgramRun run = Convert(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ExpectFlashesInStep(out, c.seconds);
        ExpectTone(out, c.frequency);
    }
}

TEST(DiscConversion, SurroundSoundMixedToStereoIsNotQuieter)
{
    REQUIRE_DISCS();
    qxtest::ScratchDir dir;
    double rms[2] = {};
    for (int track = 1; track <= 2; ++track) {
        const std::string out = dir.Path("surround" + std::to_string(track) + ".wmv");
        // --audio 1 is the disc's stereo track and 2 its 5.1 track, as the surround disc lists
        // them.
        const qxtest::ProgramRun run = Convert({DiscPath("surround"), out, "--audio", std::to_string(track)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ExpectTone(out, 440);
        rms[track - 1] = qxtest::Rms(qxtest::DecodeSound(out));
    }
    ASSERT_GT(rms[0], 0);
    // 20·log10 of the RMS ratio is the level difference in dB. The 5.1 downmix may be at most 1 dB
    // quieter: a ratio of 0.9 gives −0.92 dB and passes, while 0.89 gives −1.01 dB and fails.
    EXPECT_GT(20 * std::log10(rms[1] / rms[0]), -1.0) << "5.1 against its stereo downmix, dB";
}

TEST(DiscConversion, DamagedDiscsAndImpossibleChoicesFailClearly)
{
    REQUIRE_DISCS();
    struct Case {
        std::vector<std::string> args;
        std::vector<const char*> words;
    };
    // Each case lists words that must all appear in the error message, compared in lower case.
    const Case kCases[] = {
        {{DiscPath("bad-ifo")}, {"information files", "damaged"}},
        {{DiscPath("missing-piece")}, {"missing"}},
        {{DiscPath("scrambled")}, {"scrambled"}},
        {{DiscPath("no-title")}, {"no title", "10 seconds"}},
        {{DiscPath("two-titles"), "--title", "9"}, {"no title 9"}},
        {{DiscPath("two-titles"), "--title", "1"}, {"no title 1"}},  // too short to be offered
        {{DiscPath("two-titles"), "--chapters", "5"}, {"3 chapters"}},
        {{DiscPath("two-titles"), "--chapters", "2-5"}, {"3 chapters"}},
        {{DiscPath("two-titles"), "--audio", "4"}, {"3 sound tracks"}},
        {{DiscPath("two-titles"), "--audio", "de"}, {"no sound", "\"de\""}},
    };
    for (const Case& c : kCases) {
        qxtest::ScratchDir dir;
        // The output path goes second, after the source, followed by the case's remaining options.
        std::vector<std::string> args = {c.args[0], dir.Path("out.wmv")};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        // Every case with more than one argument has an option and its value, so c.args[2] exists
        // when it is read.
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] + " " + c.args[2] : ""));
        const qxtest::ProgramRun run = Convert(args);
        EXPECT_EQ(run.exitCode, 1);
        // rfind with position 0 checks that the message begins with "qxconvert: ".
        EXPECT_EQ(run.err.rfind("qxconvert: ", 0), 0u) << run.err;
        for (const char* word : c.words)
            EXPECT_NE(Lower(run.err).find(Lower(word)), std::string::npos) << word << " in: " << run.err;
        // Each case has a fresh scratch folder, so any file found there is partial output a failed
        // conversion left behind.
        EXPECT_TRUE(dir.Entries().isEmpty()) << "left behind: " << dir.Entries().join(", ").toStdString();
    }
}

// One numbered piece with no siblings and no information files is just a video file.
TEST(DiscConversion, ALoneVobIsAPlainFile)
{
    REQUIRE_DISCS();
    qxtest::ScratchDir dir;
    const std::string vob = DiscPath("pieces-vob-only/VTS_01_1.VOB");
    // --list ends with exit code 0 and reports "not a disc" instead of titles.
    qxtest::ProgramRun run = Convert({vob, "--list"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("not a disc"), std::string::npos) << run.out;
    run = Convert({vob, dir.Path("out.wmv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Converted as an ordinary file, the lone piece still gives more than 8 s.
    EXPECT_GT(qxtest::Duration(qxtest::Probe(dir.Path("out.wmv"))), 8);
}

// ---- the packs

using Bytes = std::vector<std::uint8_t>;

// Writes a 33-bit time into 5 bytes: a 4-bit prefix and bits 32-30, then bits 29-15, then bits
// 14-0, each group followed by a marker bit of 1. Example: t = 0 with prefix 2 gives 21 00 01 00
// 01.
void Stamp(Bytes& p, std::size_t at, int prefix, std::int64_t t)
{
    p[at] = std::uint8_t(prefix << 4 | (t >> 29 & 0x0E) | 1);
    p[at + 1] = std::uint8_t(t >> 22);
    p[at + 2] = std::uint8_t((t >> 14 & 0xFE) | 1);
    p[at + 3] = std::uint8_t(t >> 7);
    p[at + 4] = std::uint8_t((t << 1 & 0xFE) | 1);
}

// Writes v big-endian, highest byte first.
void Big32(Bytes& p, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
}

// A pack as a disc holds it: the MPEG-2 pack header with its clock, packets, and a
// padding packet to its end.
class PackMaker {
public:
    // After the 0x000001BA start code, 6 bytes hold a leading 01 marking MPEG-2, then the clock in
    // groups of 3, 15 and 15 bits, each followed by a marker 1, then the 9-bit extension and a
    // final marker. ClockOf reads the clock back the same way.
    explicit PackMaker(std::int64_t clock, int extension = 0)
    {
        m_pack = {0x00, 0x00, 0x01, 0xBA};
        const std::uint64_t bits = std::uint64_t(1) << 46 | std::uint64_t(clock >> 30 & 7) << 43 |
                                   std::uint64_t(1) << 42 | std::uint64_t(clock >> 15 & 0x7FFF) << 27 |
                                   std::uint64_t(1) << 26 | std::uint64_t(clock & 0x7FFF) << 11 |
                                   std::uint64_t(1) << 10 | std::uint64_t(extension) << 1 | 1;
        for (int i = 5; i >= 0; --i)
            m_pack.push_back(std::uint8_t(bits >> (8 * i)));
        for (const std::uint8_t b : {0x01, 0x89, 0xC3, 0xF8})  // mux rate, no stuffing
            m_pack.push_back(b);
    }

    // A packet of stream id with its PES header: PTS, and DTS when not negative; payload
    // bytes after it (with the sub-stream first for private stream 1).
    PackMaker& Pes(std::uint8_t id, std::int64_t pts, std::int64_t dts, int payload, std::uint8_t substream = 0,
                   std::uint8_t scrambling = 0)
    {
        // The header data is 5 bytes for PTS alone and 10 with DTS. The length field counts the 3
        // flag bytes, the header data and the payload, but not the 6 bytes before it. Example: PTS
        // only with 500 payload bytes gives length 508, a 514-byte packet.
        const int header = dts >= 0 ? 10 : 5;
        const int length = 3 + header + payload;
        // The scrambling mark (0-3) goes into bits 4-5 of the first flag byte. The second flag
        // byte says PTS only (0x80) or PTS and DTS (0xC0).
        Bytes p = {0x00, 0x00, 0x01, id, std::uint8_t(length >> 8), std::uint8_t(length),
                   std::uint8_t(0x81 | scrambling << 4), std::uint8_t(dts >= 0 ? 0xC0 : 0x80), std::uint8_t(header)};
        p.resize(p.size() + std::size_t(header));
        Stamp(p, 9, dts >= 0 ? 3 : 2, pts);
        if (dts >= 0)
            Stamp(p, 14, 1, dts);
        for (int i = 0; i < payload; ++i)
            p.push_back(i == 0 && id == 0xBD ? substream : std::uint8_t(0x5A));
        m_pack.insert(m_pack.end(), p.begin(), p.end());
        return *this;
    }

    // The system header and the two navigation packets, as at the head of every unit of
    // video: its start and end times, and its last pack counted from this one.
    PackMaker& Nav(std::uint32_t start, std::uint32_t end, std::uint32_t lastPack)
    {
        // The system header is 6 + 0x12 bytes of 0xFF. The two 0xBF packets follow: one with
        // sub-stream byte 0x00 holding the start and end times 12 and 16 bytes past that byte, and
        // one with sub-stream byte 0x01 holding the last pack 8 bytes past it. With the pack
        // header, 14 + 24 + 986 + 1024 is exactly 2048, so Done adds no padding packet.
        Bytes p = {0x00, 0x00, 0x01, 0xBB, 0x00, 0x12};
        p.resize(p.size() + 0x12, 0xFF);
        const std::size_t pci = p.size();
        p.insert(p.end(), {0x00, 0x00, 0x01, 0xBF, 0x03, 0xD4, 0x00});
        p.resize(pci + 6 + 0x3D4);
        Big32(p, pci + 7 + 12, start);
        Big32(p, pci + 7 + 16, end);
        const std::size_t dsi = p.size();
        p.insert(p.end(), {0x00, 0x00, 0x01, 0xBF, 0x03, 0xFA, 0x01});
        p.resize(dsi + 6 + 0x3FA);
        Big32(p, dsi + 7 + 8, lastPack);
        m_pack.insert(m_pack.end(), p.begin(), p.end());
        return *this;
    }

    Bytes Done() const
    {
        Bytes p = m_pack;
        // A padding packet is added only when its 6-byte header fits, and its length reaches the
        // pack's end; a bare header pack gets 2048 − 14 − 6 = 2028. Any shorter rest is filled
        // with 0xFF.
        if (p.size() + 6 <= std::size_t(kPackBytes)) {
            const std::size_t length = kPackBytes - p.size() - 6;
            p.insert(p.end(), {0x00, 0x00, 0x01, 0xBE, std::uint8_t(length >> 8), std::uint8_t(length)});
        }
        p.resize(kPackBytes, 0xFF);
        return p;
    }

private:
    Bytes m_pack;
};

// Times are kept in the order the pack gives them, PTS and DTS apart; the defaulted == lets
// EXPECT_EQ compare them.
struct Stamps {
    std::vector<std::int64_t> pts, dts;
    bool operator==(const Stamps&) const = default;
};

// gtest finds this overload to print Stamps in failure messages.
void PrintTo(const Stamps& s, std::ostream* out)
{
    *out << "pts " << ::testing::PrintToString(s.pts) << " dts " << ::testing::PrintToString(s.dts);
}

Stamps StampsOf(const Bytes& pack)
{
    Stamps s;
    // The callback's last argument says whether the time is a DTS; its first argument is not
    // needed here.
    ForEachTimeStamp(pack.data(), [&](int, std::int64_t t, bool decode) { (decode ? s.dts : s.pts).push_back(t); });
    return s;
}

// Reads back the clock PackMaker wrote, taking bits 32-30 and 29-28 from byte 4, then bytes 5 to
// 8, and skipping the marker bits between them.
std::int64_t ClockOf(const Bytes& p)
{
    return (std::int64_t(p[4] >> 3 & 7) << 30) | (std::int64_t(p[4] & 3) << 28) | (std::int64_t(p[5]) << 20) |
           (std::int64_t(p[6] >> 3) << 15) | (std::int64_t(p[6] & 3) << 13) | (std::int64_t(p[7]) << 5) | (p[8] >> 3);
}

TEST(DiscPacks, ReadsTheTimesOfANavigationPack)
{
    // 48600 ticks is the 0.54 s named below, at 90000 ticks a second.
    const std::optional<NavTimes> nav = ReadNavPack(PackMaker(100).Nav(48600, 93600, 57).Done().data());
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->start, 48600u);
    EXPECT_EQ(nav->end, 93600u);
    EXPECT_EQ(nav->lastPack, 57u);
    // A pack without the navigation packets gives nothing, whether it holds video or only padding.
    EXPECT_FALSE(ReadNavPack(PackMaker(100).Pes(0xE0, 48600, 45000, 100).Done().data())) << "a video pack";
    EXPECT_FALSE(ReadNavPack(PackMaker(100).Done().data())) << "padding";

    // The real thing: the first pack of the two-title disc, its unit starting at 0.54 s.
    REQUIRE_DISCS();
    const std::string vob = qxtest::ReadFile(DiscPath("two-titles/VIDEO_TS/VTS_01_1.VOB")).substr(0, kPackBytes);
    ASSERT_EQ(vob.size(), std::size_t(kPackBytes));
    const std::optional<NavTimes> first = ReadNavPack(reinterpret_cast<const std::uint8_t*>(vob.data()));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->start, 48600u);
    EXPECT_GT(first->end, first->start);
    EXPECT_GT(first->lastPack, 0u);
}

TEST(DiscPacks, SeesTheScramblingMarks)
{
    // Each non-zero value of the two-bit mark counts, for video, for private-stream sound, and for
    // a later packet behind a clear one, so every packet in the pack is looked at.
    for (const std::uint8_t mark : {1, 2, 3}) {
        EXPECT_TRUE(Scrambled(PackMaker(0).Pes(0xE0, 900, -1, 50, 0, mark).Done().data())) << int(mark);
        EXPECT_TRUE(Scrambled(PackMaker(0).Pes(0xBD, 900, -1, 50, 0x80, mark).Done().data())) << int(mark);
        // Behind a clear packet, in the same pack.
        EXPECT_TRUE(Scrambled(PackMaker(0).Pes(0xE0, 900, -1, 50).Pes(0xC0, 900, -1, 50, 0, mark).Done().data()));
    }
    // Marks of 0 on every packet mean clear.
    EXPECT_FALSE(Scrambled(PackMaker(0).Pes(0xE0, 900, 800, 50).Pes(0xBD, 900, -1, 50, 0x80).Done().data()));
    EXPECT_FALSE(Scrambled(PackMaker(0).Nav(0, 100, 3).Done().data())) << "navigation data is never scrambled";
    Bytes padding = PackMaker(0).Done();
    // 0xB0 sets both scrambling bits, so Scrambled must skip the body of a padding packet.
    padding[20] = 0xB0;  // where a PES header's marks would be
    EXPECT_FALSE(Scrambled(padding.data()));
}

TEST(DiscPacks, ShiftsEveryTimeAndWraps)
{
    // 500 ticks before the wrap, so every shift below carries some time across it.
    constexpr std::int64_t kNear = kTimeWrap - 500;
    // The times lie on both sides of the wrap: the clock with extension 123, video PTS and DTS
    // near the end, and sound at 1000 and at 0.
    const Bytes pack = PackMaker(kNear - 200, 123)
                           .Pes(0xE0, kNear, kNear - 300, 700)
                           .Pes(0xBD, 1000, -1, 300, 0x80)
                           .Pes(0xC0, 0, -1, 100)
                           .Done();
    // The shifts are forwards and backwards, below one full negative wrap, and over several wraps,
    // and each must come out modulo kTimeWrap.
    for (const std::int64_t shift : {std::int64_t(90000), std::int64_t(-1000), std::int64_t(600), -kTimeWrap - 1,
                                     3 * kTimeWrap + 7}) {
        SCOPED_TRACE(shift);
        Bytes shifted = pack;
        ShiftTimes(shifted.data(), shift);
        // The double modulo keeps the result in [0, kTimeWrap) when t + shift is negative; t = 0
        // with shift −1000 gives kTimeWrap − 1000.
        const auto wrap = [&](std::int64_t t) { return ((t + shift) % kTimeWrap + kTimeWrap) % kTimeWrap; };
        const Stamps before = StampsOf(pack), after = StampsOf(shifted);
        ASSERT_EQ(after.pts.size(), 3u);
        ASSERT_EQ(after.dts.size(), 1u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(after.pts[i], wrap(before.pts[i]));
        EXPECT_EQ(after.dts[0], wrap(before.dts[0]));
        EXPECT_EQ(ClockOf(shifted), wrap(ClockOf(pack)));
        // The 9-bit extension sits in the low 2 bits of byte 8 and the top 7 bits of byte 9.
        EXPECT_EQ((shifted[8] & 3) << 7 | shifted[9] >> 1, 123) << "the clock's extension stays";
        // Shifting back restores every byte, marker bits included, so ShiftTimes rewrites only the
        // time bits.
        ShiftTimes(shifted.data(), -shift);
        EXPECT_EQ(shifted, pack) << "shifted back, the bytes are as they were";
    }
    Bytes same = pack;
    // A shift of a whole number of wraps leaves the bytes unchanged.
    ShiftTimes(same.data(), 2 * kTimeWrap);
    EXPECT_EQ(same, pack);
    // Wrapping forwards: a time 500 ticks before the wrap, moved by 600, is 100.
    Bytes over = pack;
    ShiftTimes(over.data(), 600);
    EXPECT_EQ(StampsOf(over).pts[0], 100);
}

// A chapter's first unit carries sound muxed ahead of its pictures, the end of the chapter
// before: only that sound goes.
TEST(DiscPacks, DropsTheSoundMuxedAheadOfTheFirstPicture)
{
    // The first picture is at 20 s, and the window reaches 2 s before it.
    constexpr std::int64_t kFrom = 20 * kTicksPerSecond, kWindow = 2 * kTicksPerSecond;
    struct Case {
        const char* what;
        std::uint8_t id, substream;
        std::int64_t pts, from;
        bool dropped;
    };
    // Dropped: sound (sub-streams 0x80, 0x89, 0xA0, or stream 0xC0) with a PTS from the window's
    // start up to, but not at, the first picture, counted across the wrap. Kept: sound at or after
    // the picture, sound further ahead than the window, subtitles, and video.
    const Case kCases[] = {
        {"AC-3 ahead", 0xBD, 0x80, kFrom - 50000, kFrom, true},
        {"DTS ahead", 0xBD, 0x89, kFrom - 1, kFrom, true},
        {"LPCM ahead", 0xBD, 0xA0, kFrom - kWindow, kFrom, true},
        {"MPEG sound ahead", 0xC0, 0, kFrom - 3000, kFrom, true},
        {"ahead across the wrap", 0xBD, 0x80, kTimeWrap - 1000, 2000, true},
        {"AC-3 at the first picture", 0xBD, 0x80, kFrom, kFrom, false},
        {"AC-3 after it", 0xBD, 0x80, kFrom + 3000, kFrom, false},
        {"further ahead than any disc muxes", 0xBD, 0x80, kFrom - kWindow - 1, kFrom, false},
        {"subtitles ahead", 0xBD, 0x20, kFrom - 3000, kFrom, false},
        {"video ahead", 0xE0, 0, kFrom - 3000, kFrom, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const Bytes pack = PackMaker(c.pts).Pes(0xE0, c.from, -1, 500).Pes(c.id, c.pts, -1, 500, c.substream).Done();
        // The second packet starts after the 14-byte pack header and the 514-byte video packet, at
        // 528. Dropping rewrites only its stream-id byte to 0xBE, turning it into padding without
        // moving any byte.
        constexpr std::size_t kSecond = 14 + 6 + 3 + 5 + 500;
        Bytes dropped = pack;
        DropSoundBefore(dropped.data(), c.from, kWindow);
        Bytes want = pack;
        if (c.dropped)
            want[kSecond + 3] = 0xBE;
        EXPECT_EQ(dropped, want);
    }
}

// Whatever a damaged pack says, the readers stay inside its 2048 bytes and change nothing
// from where it stops making sense.
TEST(DiscPacks, ADamagedPackIsLeftInsideItsBytes)
{
    // A video packet with PTS and DTS, then an AC-3 packet; damage is written over chosen bytes of
    // this pack.
    const Bytes good = PackMaker(5000).Pes(0xE0, 9000, 6000, 900).Pes(0xBD, 9000, -1, 900, 0x80).Done();
    constexpr std::size_t kSecond = 14 + 6 + 3 + 10 + 900;  // the second packet's start code
    struct Case {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        bool firstShifts;  // the first packet's times still move
    };
    // Damage inside the second packet still lets the first packet's times shift, since it comes
    // before the damage. Damage to the pack header or the first packet must stop every change.
    const Case kCases[] = {
        {"the second packet runs past the end", kSecond + 4, {0x07, 0xFF}, true},
        {"the second packet is shorter than its header", kSecond + 4, {0x00, 0x04}, true},
        {"the second packet's header is too short for its flags", kSecond + 8, {0x02}, true},
        {"the second start code is broken", kSecond + 2, {0x02}, true},
        {"the first packet runs past the end", 14 + 4, {0xFF, 0xFF}, false},
        {"a packet of length zero that claims times", 14 + 4, {0x00, 0x00}, false},
        {"stuffing pushes the packets out of place", 13, {0xFF}, false},
        {"an MPEG-1 pack header", 4, {0x21}, false},
        {"no pack header", 3, {0xB9}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The pack sits between guards that nothing may touch.
        Bytes buffer(3 * kPackBytes, 0xA5);
        std::uint8_t* pack = buffer.data() + kPackBytes;
        std::copy(good.begin(), good.end(), pack);
        std::copy(c.bytes.begin(), c.bytes.end(), pack + c.at);
        // A copy of the damaged pack taken before any reader runs, to compare against afterwards.
        const Bytes damaged(pack, pack + kPackBytes);
        (void)Scrambled(pack);
        (void)ReadNavPack(pack);
        // Every time reported must stay below kTimeWrap, that is, fit in 33 bits.
        ForEachTimeStamp(pack, [&](int, std::int64_t t, bool) { EXPECT_LT(t, kTimeWrap); });
        ShiftTimes(pack, 90000);
        // The guard bytes on both sides must still be 0xA5, so no reader wrote outside the pack.
        for (std::size_t i = 0; i < std::size_t(kPackBytes); ++i) {
            ASSERT_EQ(buffer[i], 0xA5) << "before the pack, at " << i;
            ASSERT_EQ(buffer[2 * kPackBytes + i], 0xA5) << "after the pack, at " << i;
        }
        // Nothing may change from the damage on, or from the second packet on when the damage lies
        // past it.
        const std::size_t from = std::min(c.at, kSecond);
        EXPECT_TRUE(std::equal(pack + from, pack + kPackBytes, damaged.begin() + std::ptrdiff_t(from)))
            << "changed after the damage";
        const Bytes shifted(pack, pack + kPackBytes);
        if (c.firstShifts) {
            EXPECT_EQ(StampsOf(shifted).pts.at(0), 9000 + 90000);
        } else {
            // With the header or first packet damaged, every byte after the 14-byte pack header
            // stays as it was.
            EXPECT_TRUE(std::equal(pack + 14, pack + kPackBytes, damaged.begin() + 14)) << "no packet was shifted";
        }
    }
}

// ---- the title's stream of packs

// Packs in memory; the ones in bad cannot be read, and a read that takes one in fails
// whole, as a disc's does.
class MemoryPacks final : public Packs {
public:
    // Each stored pack must be kPackBytes long, as Done makes it, because Read copies it into a
    // kPackBytes slot.
    MemoryPacks(std::vector<Bytes> packs, std::set<std::int64_t> bad) : m_packs(std::move(packs)), m_bad(std::move(bad)) {}
    std::int64_t Count() const override { return std::int64_t(m_packs.size()); }
    bool Read(std::int64_t first, int count, std::uint8_t* into) override
    {
        // A range outside the packs fails, and so does any range holding one bad pack, with
        // nothing copied.
        if (first < 0 || count < 0 || first + count > Count())
            return false;
        for (std::int64_t i = first; i < first + count; ++i)
            if (m_bad.count(i))
                return false;
        for (int i = 0; i < count; ++i)
            std::copy(m_packs[std::size_t(first + i)].begin(), m_packs[std::size_t(first + i)].end(),
                      into + std::size_t(i) * kPackBytes);
        return true;
    }
private:
    std::vector<Bytes> m_packs;
    std::set<std::int64_t> m_bad;
};

std::unique_ptr<Packs> Memory(std::vector<Bytes> packs, std::set<std::int64_t> bad = {})
{
    return std::make_unique<MemoryPacks>(std::move(packs), std::move(bad));
}


// Two pieces muxed apart, each of two half-second units of three packs (a navigation
// pack and two video packs); both clocks start at 0.5 s.
std::vector<Bytes> TwoPieces()
{
    // Each unit's start is half a second times (unit + 1), so each piece's units start at 0.5 and
    // 1.0 s and the second piece starts over at 0.5 s. Each pack's clock runs 9000, 8000 and 7000
    // ticks ahead of the unit's start.
    std::vector<Bytes> packs;
    for (int piece = 0; piece < 2; ++piece)
        for (int unit = 0; unit < 2; ++unit) {
            const auto start = std::uint32_t(kTicksPerSecond / 2 * (unit + 1));
            packs.push_back(PackMaker(start - 9000).Nav(start, start + kTicksPerSecond / 2, 2).Done());
            // The first video pack has PTS at the unit's start and DTS 3600 ticks earlier; the
            // second has only a PTS, 3600 ticks later.
            packs.push_back(PackMaker(start - 8000).Pes(0xE0, start, start - 3600, 1500).Done());
            packs.push_back(PackMaker(start - 7000).Pes(0xE0, start + 3600, -1, 1500).Done());
        }
    return packs;
}

// Everything the stream gives, read in odd sizes as FFmpeg would, until its end.
Bytes ReadAll(TitleStream& stream, int* error = nullptr)
{
    // Read sizes fall from 3000 to 2994 and back, so reads end at varying points inside packs. The
    // first result of 0 or less ends the loop and is passed out; the 10000-read limit catches a
    // stream that never ends.
    Bytes all;
    std::uint8_t buffer[3000];
    for (int reads = 0; reads < 10000; ++reads) {
        const int n = stream.Read(buffer, int(sizeof buffer) - reads % 7);
        if (n <= 0) {
            if (error)
                *error = n;
            return all;
        }
        all.insert(all.end(), buffer, buffer + n);
    }
    ADD_FAILURE() << "the stream never ends";
    return all;
}

Bytes PackAt(const Bytes& stream, std::size_t index)
{
    return Bytes(stream.begin() + std::ptrdiff_t(index * kPackBytes),
                 stream.begin() + std::ptrdiff_t((index + 1) * kPackBytes));
}

// The two pieces with the disc's cells, and without them (the units found by their
// navigation packs).
const std::vector<std::vector<Cell>> kWithAndWithoutCells = {{{0, 5, 3}, {6, 11, 9}}, {{0, -1, -1}}};

TEST(DiscTitleStream, LaysEachPieceAfterTheOneBefore)
{
    // With cells, each piece is its own cell over packs 0-5 and 6-11. Without, one cell starts at
    // 0 with −1 for the rest, and the stream finds the pieces from the navigation packs.
    for (const auto& cells : kWithAndWithoutCells) {
        SCOPED_TRACE(cells.size());
        const std::vector<Bytes> packs = TwoPieces();
        TitleStream stream;
        std::string error;
        ASSERT_TRUE(stream.Open(Memory(packs), cells, {}, error))
            << error;
        ASSERT_EQ(stream.Spans().size(), 2u);
        // The first piece plays at its own times.
        EXPECT_EQ(stream.Spans()[0].shift, 0);
        // The first piece ends at 1.5 s, the second starts at 0.5 s.
        EXPECT_EQ(stream.Spans()[1].shift, kTicksPerSecond);
        // 12 packs of 2048 bytes: 24576.
        EXPECT_EQ(stream.Size(), 12 * kPackBytes);
        int end = 0;
        const Bytes all = ReadAll(stream, &end);
        EXPECT_EQ(end, AVERROR_EOF);
        ASSERT_EQ(all.size(), 12u * kPackBytes);
        for (std::size_t i = 0; i < 12; ++i) {
            const Bytes got = PackAt(all, i);
            // The first piece ends at 1.5 s and the second starts at 0.5 s, so packs 6-11 move by
            // 1 s, clock and time stamps alike.
            const std::int64_t shift = i < 6 ? 0 : kTicksPerSecond;
            EXPECT_EQ(ClockOf(got), ClockOf(packs[i]) + shift) << "pack " << i;
            Stamps want = StampsOf(packs[i]);
            for (auto& t : want.pts)
                t += shift;
            for (auto& t : want.dts)
                t += shift;
            EXPECT_EQ(StampsOf(got), want) << "pack " << i;
        }
        EXPECT_EQ(stream.SkippedPacks(), 0);
    }
}

// A title started mid-way (a chapter): its first piece's sound from before its first
// picture is padding; a later piece's sound ahead of its own pictures plays, as it does
// when the pieces are played through.
TEST(DiscTitleStream, PlaysFromTheFirstPictureAndNotBefore)
{
    std::vector<Bytes> packs = TwoPieces();
    // The third pack of each piece (packs 2 and 8) becomes two AC-3 packets, 20000 ticks before
    // and 20000 ticks after the piece's first picture at 45000.
    for (const std::size_t unit : {0u, 6u})
        packs[unit + 2] = PackMaker(40000)
                              .Pes(0xBD, 45000 - 20000, -1, 500, 0x80)
                              .Pes(0xBD, 45000 + 20000, -1, 500, 0x80)
                              .Done();
    for (const auto& cells : std::vector<std::vector<Cell>>{{{0, 5, 3}, {6, 11, 9}}, {{0, -1, -1}}}) {
        TitleStream stream;
        std::string error;
        ASSERT_TRUE(stream.Open(Memory(packs), cells, {}, error)) << error;
        const Bytes all = ReadAll(stream);
        ASSERT_EQ(all.size(), 12u * kPackBytes);
        // Only the later packet keeps its PTS in the first piece, the earlier one being padding
        // now. In the second piece both stay and both move by the one-second shift.
        EXPECT_EQ(StampsOf(PackAt(all, 2)).pts, std::vector<std::int64_t>{45000 + 20000}) << "the first piece";
        EXPECT_EQ(StampsOf(PackAt(all, 8)).pts,
                  (std::vector<std::int64_t>{45000 - 20000 + kTicksPerSecond, 45000 + 20000 + kTicksPerSecond}))
            << "the second piece";
    }
}

TEST(DiscTitleStream, AnUnreadablePackIsGivenAsPaddingAndTheReadingGoesOn)
{
    for (const auto& cells : kWithAndWithoutCells) {
        SCOPED_TRACE(cells.size());
        const std::vector<Bytes> packs = TwoPieces();
        TitleStream stream;
        std::string error;
        // Pack 4 in the first piece and pack 8 in the second are unreadable.
        ASSERT_TRUE(stream.Open(Memory(packs, {4, 8}), cells, {}, error))
            << error;
        int end = 0;
        const Bytes all = ReadAll(stream, &end);
        EXPECT_EQ(end, AVERROR_EOF);
        ASSERT_EQ(all.size(), 12u * kPackBytes);
        EXPECT_EQ(stream.SkippedPacks(), 2);
        for (const std::size_t bad : {4u, 8u}) {
            const Bytes got = PackAt(all, bad);
            // A replaced pack keeps its pack header and length, so every later pack stays at its
            // offset.
            EXPECT_TRUE(got[0] == 0 && got[1] == 0 && got[2] == 1 && got[3] == 0xBA) << "a pack at " << bad;
            bool padding = false;
            // The first argument is an offset whose byte is the stream id; padding is reset for
            // each packet, so it ends up telling whether the last packet is padding.
            ForEachPacket(got.data(), [&](int id, int) { padding = got[std::size_t(id)] == 0xBE; });
            EXPECT_TRUE(padding) << "of padding, at " << bad;
        }
        EXPECT_EQ(PackAt(all, 5), packs[5]) << "its neighbours as they were";
        // Pack 10 comes after the bad pack 8 and still gets the second piece's shift.
        EXPECT_EQ(StampsOf(PackAt(all, 10)).pts.at(0), StampsOf(packs[10]).pts.at(0) + kTicksPerSecond);
    }
}

TEST(DiscTitleStream, AScrambledPackStopsTheReading)
{
    std::vector<Bytes> packs = TwoPieces();
    // Pack 7, the first video pack of the second piece, carries scrambling mark 1.
    packs[7] = PackMaker(0).Pes(0xE0, 45000, -1, 1500, 0, 1).Done();
    TitleStream stream;
    std::string error;
    ASSERT_TRUE(stream.Open(Memory(packs), {{0, 11, 9}}, {}, error));
    int stop = 0;
    const Bytes all = ReadAll(stream, &stop);
    // A stop for scrambling gives a negative result that is not AVERROR_EOF, so the caller can
    // tell it from the end.
    EXPECT_LT(stop, 0);
    EXPECT_NE(stop, AVERROR_EOF);
    EXPECT_EQ(stream.Stopped(), TitleStream::Stop::Scrambled);
    // At most packs 0 to 6 come through.
    EXPECT_LE(all.size(), 7u * kPackBytes) << "nothing of the scrambled pack or after it";
    std::uint8_t buffer[100];
    EXPECT_LT(stream.Read(buffer, sizeof buffer), 0) << "and it stays stopped";
}

TEST(DiscTitleStream, SeeksMissingPiecesAndCancelling)
{
    const std::vector<Bytes> packs = TwoPieces();
    const std::vector<Cell> cells = {{0, 5, 3}, {6, 11, 9}};
    TitleStream stream;
    std::string error;
    ASSERT_TRUE(stream.Open(Memory(packs), cells, {}, error));
    const Bytes all = ReadAll(stream);
    // AVSEEK_SIZE returns the stream's size without moving.
    EXPECT_EQ(stream.Seek(0, AVSEEK_SIZE), 12 * kPackBytes);
    // A seek into pack 7 and a read must repeat the first pass's bytes, second-piece shift
    // included.
    EXPECT_EQ(stream.Seek(7 * kPackBytes + 10, SEEK_SET), 7 * kPackBytes + 10);
    std::uint8_t buffer[100];
    ASSERT_EQ(stream.Read(buffer, 100), 100);
    EXPECT_TRUE(std::equal(buffer, buffer + 100, all.begin() + 7 * kPackBytes + 10)) << "the same bytes again";
    // One pack back from the end is 11 packs.
    EXPECT_EQ(stream.Seek(-kPackBytes, SEEK_END), 11 * kPackBytes);
    // A position before the start is refused with AVERROR(EINVAL).
    EXPECT_EQ(stream.Seek(-100 * kPackBytes, SEEK_CUR), AVERROR(EINVAL));
    // The AVSEEK_FORCE flag does not change the seek, and reading at the end gives AVERROR_EOF.
    EXPECT_EQ(stream.Seek(0, SEEK_END | AVSEEK_FORCE), 12 * kPackBytes);
    EXPECT_EQ(stream.Read(buffer, 100), AVERROR_EOF);

    // A cell beyond the files' packs: a piece of the title is missing.
    TitleStream cut;
    // The second cell reaches pack 20 of only 12, so Open fails and the error says "missing".
    EXPECT_FALSE(cut.Open(Memory(packs), {{0, 5, 3}, {6, 20, 18}}, {}, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    TitleStream cancelled;
    error.clear();
    // An abort that is already true makes Open itself fail, with Stopped() saying Aborted and an
    // error filled in.
    EXPECT_FALSE(cancelled.Open(Memory(packs), cells, [] { return true; }, error));
    EXPECT_EQ(cancelled.Stopped(), TitleStream::Stop::Aborted);
    EXPECT_FALSE(error.empty());

    bool abort = false;
    TitleStream stopped;
    // The abort is also checked on each Read: once it turns true, the next Read returns
    // AVERROR_EXIT.
    ASSERT_TRUE(stopped.Open(Memory(packs), cells, [&] { return abort; }, error));
    ASSERT_GT(stopped.Read(buffer, 100), 0);
    abort = true;
    EXPECT_EQ(stopped.Read(buffer, 100), AVERROR_EXIT);
}

// ---- seeds for the fuzz targets

// One pack of each kind a title holds, cut from the made disc: its first navigation pack,
// then the first whose first packet is video, sound, subtitles or padding, and its last.
std::vector<std::pair<std::string, Bytes>> SeedPacks()
{
    // Each kind is taken once, from its first pack, and the disc's last pack is added as "last". A
    // pack's kind comes from its first packet that gives one; a packet giving none lets the next
    // packet decide.
    const std::string vob = qxtest::ReadFile(DiscPath("two-titles/VIDEO_TS/VTS_01_1.VOB"));
    std::vector<std::pair<std::string, Bytes>> seeds;
    std::set<std::string> kinds;
    const std::size_t count = vob.size() / kPackBytes;
    for (std::size_t i = 0; i < count; ++i) {
        const Bytes pack(vob.begin() + std::ptrdiff_t(i * kPackBytes), vob.begin() + std::ptrdiff_t((i + 1) * kPackBytes));
        std::string kind;
        if (ReadNavPack(pack.data()))
            kind = "nav";
        else
            ForEachPacket(pack.data(), [&](int id, int length) {
                if (!kind.empty())
                    return;
                const std::uint8_t sid = pack[std::size_t(id)];
                // Six bytes past the stream-id offset is the header-length byte, and the header
                // data follows it, so this lands on the first payload byte: the sub-stream id of
                // private stream 1.
                const std::size_t sub = std::size_t(id) + 6 + pack[std::size_t(id) + 5];
                kind = sid >= 0xE0 ? "video" : sid == 0xBE ? "padding" : std::string();
                if (sid == 0xBD && length > 3 && sub < pack.size())
                    kind = pack[sub] >= 0x80 ? "sound" : pack[sub] >= 0x20 ? "subtitles" : std::string();
            });
        if (i + 1 == count)
            kind = "last";
        if (!kind.empty() && kinds.insert(kind).second)
            seeds.emplace_back(kind, pack);
    }
    return seeds;
}

TEST(DiscPackFuzzCorpus, EverySeedHoldsTheInvariants)
{
    REQUIRE_DISCS();
    const auto seeds = SeedPacks();
    // At least five of the six kinds must be found on the made disc.
    ASSERT_GE(seeds.size(), 5u);
    // Fixed seeds make every round the same from run to run.
    std::mt19937 random(11);
    for (const auto& [name, seed] : seeds) {
        SCOPED_TRACE(name);
        Bytes pack = seed;
        // The fuzz target returns 0 for each input.
        EXPECT_EQ(QxFuzzDiscPack(pack.data(), pack.size()), 0);
        // A real pack's times go forth and back to the very same bytes.
        Bytes moved = pack;
        ShiftTimes(moved.data(), 123456789);
        ShiftTimes(moved.data(), -123456789);
        EXPECT_EQ(moved, pack);
        // The cut grows as 0, 1, 2, 4, 7, 11, 17, … so short prefixes are tried densely and long
        // ones sparsely.
        for (std::size_t cut = 0; cut < pack.size(); cut += 1 + cut / 2)
            EXPECT_EQ(QxFuzzDiscPack(pack.data(), cut), 0) << "cut at " << cut;
        for (int round = 0; round < 40; ++round) {
            Bytes turned = pack;
            // One to four single-bit flips per round, at random bytes.
            for (int flips = 0; flips < 1 + round % 4; ++flips)
                turned[random() % turned.size()] ^= std::uint8_t(1 << (random() % 8));
            EXPECT_EQ(QxFuzzDiscPack(turned.data(), turned.size()), 0) << "round " << round;
        }
    }
    Bytes noise(4 * kPackBytes + 100);
    for (int round = 0; round < 20; ++round) {
        for (std::uint8_t& b : noise)
            b = std::uint8_t(random());
        // A pack start code and a first header byte whose top bits are 01, as PackMaker sets for
        // MPEG-2, so readers get past the first byte before meeting noise.
        noise[0] = noise[1] = 0, noise[2] = 1, noise[3] = 0xBA, noise[4] = 0x44;  // a pack's start, then noise
        EXPECT_EQ(QxFuzzDiscPack(noise.data(), noise.size()), 0) << "round " << round;
    }
}

// The disc's information files through the disc library and the layout reader: damaged
// copies of the real ones give a clear error or a layout that makes sense, never a crash
// or a hang.
TEST(DiscIfoCorpus, DamagedInformationFilesGiveAnErrorOrALayout)
{
    REQUIRE_DISCS();
    const std::string real = DiscPath("two-titles/VIDEO_TS");
    std::mt19937 random(5);
    // Both counters run over all variants, and both must end above zero.
    int opened = 0, refused = 0;
    for (const char* file : {"VIDEO_TS.IFO", "VTS_01_0.IFO"}) {
        const std::string bytes = qxtest::ReadFile(real + "/" + file);
        ASSERT_GT(bytes.size(), std::size_t(kPackBytes));
        std::vector<std::string> variants;
        // The file is cut to nothing, 12 bytes, 300 bytes, just under, at and just over one pack,
        // half, and all but its last byte.
        for (const std::size_t kept : {std::size_t(0), std::size_t(12), std::size_t(300), std::size_t(2047),
                                       std::size_t(2048), bytes.size() / 2, bytes.size() - 1})
            variants.push_back(bytes.substr(0, kept));
        // Two variants are pure random bytes of the real file's length.
        for (int i = 0; i < 2; ++i) {
            std::string noise(bytes.size(), '\0');
            for (char& c : noise)
                c = char(random());
            variants.push_back(noise);
        }
        for (int i = 0; i < 24; ++i) {
            std::string turned = bytes;
            // Mostly in the first packs, where the tables and their offsets are.
            for (int flips = 0; flips < 1 + i % 6; ++flips) {
                // Even rounds flip bits only in the first pack, odd rounds anywhere in the file.
                const std::size_t at = random() % (i % 2 ? turned.size() : std::size_t(kPackBytes));
                turned[at] = char(turned[at] ^ (1 << (random() % 8)));
            }
            variants.push_back(turned);
        }
        for (std::size_t v = 0; v < variants.size(); ++v) {
            SCOPED_TRACE(std::string(file) + " variant " + std::to_string(v));
            qxtest::ScratchDir dir;
            QDir().mkpath(QString::fromStdString(dir.Path("VIDEO_TS")));
            // The other two files link to the real disc's, so only the variant differs; the VOB
            // always stays real.
            for (const char* name : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_01_1.VOB"}) {
                if (std::string(name) != file) {
                    ASSERT_TRUE(QFile::link(QString::fromStdString(real + "/" + name),
                                            QString::fromStdString(dir.Path("VIDEO_TS/") + name)));
                }
            }
            qxtest::WriteFile(dir.Path("VIDEO_TS/") + file, variants[v]);  // and no backup

            DiscPlace place;
            // The disc must still be found whatever the damaged file holds.
            ASSERT_TRUE(FindDisc(dir.Path(), place));
            // status starts at Opened, so a refusal must change it.
            DiscStatus status = DiscStatus::Opened;
            std::string error;
            const std::unique_ptr<Disc> disc = Disc::Open(place, status, error);
            if (!disc) {
                EXPECT_NE(status, DiscStatus::Opened);
                EXPECT_FALSE(error.empty());
                ++refused;
                continue;
            }
            ++opened;
            const DiscLayout& layout = disc->Layout();
            ASSERT_FALSE(layout.titles.empty());
            for (const DiscTitle& t : layout.titles) {
                // An opened layout must keep its invariants: title numbers within the declared
                // count, no title shorter than kShortestTitleMs, and chapters starting at 0 in
                // rising order.
                EXPECT_TRUE(t.number >= 1 && t.number <= layout.discTitles) << t.number;
                EXPECT_GE(t.durationMs, kShortestTitleMs);
                ASSERT_FALSE(t.chapterStartsMs.empty());
                EXPECT_EQ(t.chapterStartsMs[0], 0);
                EXPECT_TRUE(std::is_sorted(t.chapterStartsMs.begin(), t.chapterStartsMs.end()));
                // At most 8 sound tracks and 32 subtitle tracks per title.
                EXPECT_LE(t.audio.size(), 8u);
                EXPECT_LE(t.subtitles.size(), 32u);
            }
            // The title opens, or says why not.
            SourceFacts facts;
            // Probing may still refuse the disc, but when it succeeds, its chosen title must exist
            // in the layout.
            if (!ProbeSource(dir.Path(), &facts))
                continue;
            EXPECT_TRUE(facts.isDisc);
            EXPECT_NE(facts.disc.Title(facts.discChoice.title), nullptr);
        }
    }
    EXPECT_GT(opened, 0) << "the variants reach both ends";
    EXPECT_GT(refused, 0);
}

}  // namespace
