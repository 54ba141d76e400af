// qxconvert: converts one video file or a disc's title for a Pocket PC screen from the
// command line, with the same set-up of the encoder wrapper as the wizard's encoding page.

#include "common/batch/BatchSources.h"
#include "common/misc/CxProgress.h"
#include "common/multimedia/CxRunSetup.h"
#include "media/Conversion.h"
#include "media/engine/OutputEstimate.h"
#include "media/source/BlackBars.h"
#include "media/source/MediaProbe.h"
#include "media/source/disc/DiscSource.h"
#include "media/subtitles/SubtitleText.h"
#include "platform/wmencoder/WMEncoder.h"

#include <QDir>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Set by the SIGINT and SIGTERM handlers installed in main. It is read by the black-bar search,
// Run's polling loop and RunList's workers, so it is atomic: a signal handler and several worker
// threads touch it at once.
std::atomic<bool> g_interrupted{false};

// The parsed command line. Prepare works on its own copy, so in a list run every source starts
// from the same options, and one source's settled title, sound track, subtitles and crop never
// carry over to the next source.
struct Options {
    std::string source, output;
    int screen = 1;   // 1 standard, 2 wide, 3 VGA
    int quality = 2;  // 1 high, 2 medium, 3 low
    media::Margins crop;
    bool cropAuto = false;  // the black bars found in the source
    bool estimate = false;  // say what the output would be, convert nothing
    // 0 means no limit. Parse accepts only 1 to 2^40 KB and 1 to 100000 minutes, and Prepare hands
    // both to OutputLimits::Restriction.
    long long maxKB = 0, maxMinutes = 0;
    bool list = false;      // say what the disc holds, convert nothing
    media::DiscChoice disc;
    std::string audioLanguage;  // --audio fr: the title's first track in it
    // Set by --title, --chapters and --audio. It makes Prepare probe the source as a disc even
    // when FindDisc did not take it for one, so that these options given for a plain video file
    // are refused with a message.
    bool discOptions = false;
    media::SubtitleChoice subtitles;
    std::string subtitleLanguage;  // --subtitles fr: the disc's track or the file beside in it
    // Several videos: every source, each output named after it in this folder.
    std::string outputDir;
    // Every positional argument, in order. Without --output-dir, Parse copies the first into
    // source and the second, if any, into output.
    std::vector<std::string> sources;
    // 0 lets RunList take half the hardware threads.
    int jobs = 0;  // side by side; 0: what the cores allow
};

// Prints the reason, if one is given, and the usage text to stderr, then exits. No caller ever
// gets control back, so a message built from a temporary string stays valid for the whole call.
[[noreturn]] void Usage(const char* problem)
{
    if (problem)
        std::fprintf(stderr, "qxconvert: %s\n", problem);
    std::fprintf(stderr,
                 "usage: qxconvert SOURCE OUTPUT [--screen standard|wide|vga] [--quality high|medium|low]\n"
                 "                 [--crop LEFT,TOP,RIGHT,BOTTOM|auto] [--max-size KB] [--max-minutes N]\n"
                 "                 [--title N] [--chapters A[-B]] [--audio N|LANGUAGE]\n"
                 "                 [--subtitles N|LANGUAGE|FILE|off] [--forced-subtitles on|off]\n"
                 "       qxconvert SOURCE... --output-dir DIR [--jobs N] [the same options]\n"
                 "       qxconvert SOURCE [OUTPUT] --estimate [the same options]\n"
                 "       qxconvert SOURCE --list\n"
                 "A SOURCE may be a video file or a disc: its folder or VIDEO_TS, an .IFO or .VOB of it,\n"
                 "an .iso image or a drive. --list prints the disc's titles with their chapters and\n"
                 "tracks, and the subtitle files beside a source; the main (longest) title and the sound\n"
                 "in your language are the defaults. --subtitles burns a disc's subtitle track (its\n"
                 "number or language) or a subtitle file (.srt, .ass, .ssa, .vtt) into the picture; a\n"
                 "disc's forced subtitles in the sound's language are burnt in unless\n"
                 "--forced-subtitles off. With --output-dir, every SOURCE (a folder adds the videos in\n"
                 "it) is converted into DIR, named after it, with the same options; a video that\n"
                 "fails is reported and the next one goes on; --jobs sets how many run side by side.\n");
    // Exit code 2 marks a usage error. It is kept apart from 1 (failed), 3 (damaged source) and
    // 130 (stopped).
    std::exit(2);
}

// Parses the whole string as a decimal number. "12" gives true with 12. "", "12x" and text out of
// range give false, the last because strtoll sets errno.
bool ParseInt(const char* text, long long& value)
{
    char* end = nullptr;
    // strtoll does not clear errno itself, so it is cleared here; otherwise an earlier error could
    // make a good number look bad.
    errno = 0;
    value = std::strtoll(text, &end, 10);
    return *text && end && *end == '\0' && errno == 0;
}

// One pass over argv. Options and sources may come in any order, and a later repeat of an option
// replaces the earlier one.
Options Parse(int argc, char** argv)
{
    Options o;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as this option's value and steps i past it. At the end of argv
        // it leaves through Usage with "needs a value".
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                Usage((arg + " needs a value").c_str());
            return argv[++i];
        };
        if (arg == "--screen") {
            const std::string v = value();
            // 0 marks a word that is not known. The numbers follow the key of Options::screen.
            o.screen = v == "standard" ? 1 : v == "wide" ? 2 : v == "vga" ? 3 : 0;
            if (!o.screen)
                Usage("--screen is standard, wide or vga");
        } else if (arg == "--quality") {
            const std::string v = value();
            o.quality = v == "high" ? 1 : v == "medium" ? 2 : v == "low" ? 3 : 0;
            if (!o.quality)
                Usage("--quality is high, medium or low");
        } else if (arg == "--crop") {
            long long m[4];
            const char* v = value();
            if (std::strcmp(v, "auto") == 0) {
                o.cropAuto = true;
                // Skips the number parsing below. A later --crop with numbers sets cropAuto back
                // to false, so the last --crop given wins.
                continue;
            }
            o.cropAuto = false;
            if (std::sscanf(v, "%lld,%lld,%lld,%lld", &m[0], &m[1], &m[2], &m[3]) != 4)
                Usage("--crop takes four numbers: LEFT,TOP,RIGHT,BOTTOM");
            // The range check keeps the casts to int below in range. For example "10,0,10,0" crops
            // 10 pixels on the left and 10 on the right.
            for (const long long margin : m)
                if (margin < 0 || margin > 100000)
                    Usage("cropping margins are pixels, 0 or more");
            o.crop = {int(m[0]), int(m[1]), int(m[2]), int(m[3])};
        } else if (arg == "--max-size") {
            // value() runs before the checks, so a missing value still reports "needs a value"
            // rather than the range message.
            if (!ParseInt(value(), o.maxKB) || o.maxKB <= 0 || o.maxKB > (1LL << 40))
                Usage("--max-size takes a positive number of kilobytes");
        } else if (arg == "--max-minutes") {
            if (!ParseInt(value(), o.maxMinutes) || o.maxMinutes <= 0 || o.maxMinutes > 100000)
                Usage("--max-minutes takes a positive number of minutes");
        } else if (arg == "--estimate") {
            o.estimate = true;
        } else if (arg == "--list") {
            o.list = true;
        } else if (arg == "--title") {
            long long n = 0;
            if (!ParseInt(value(), n) || n < 1 || n > 99)
                Usage("--title takes a title number, 1 to 99");
            o.disc.title = int(n);
            o.discOptions = true;
        } else if (arg == "--chapters") {
            const std::string v = value();
            media::DiscChoice c;
            // Reuses the disc-choice parser by giving it "chapters=" followed by the text. The
            // chapters are checked against the title's real chapter count later, in Prepare.
            if (!media::ParseChoice("chapters=" + v, c) || c.lastChapter > 999)
                Usage("--chapters takes a chapter or a range: 3 or 2-5");
            o.disc.firstChapter = c.firstChapter;
            o.disc.lastChapter = c.lastChapter;
            o.discOptions = true;
        } else if (arg == "--audio") {
            const std::string v = value();
            long long n = 0;
            // Track numbers are 1-based on the command line and stored 0-based, so --audio 2 sets
            // disc.audio to 1. Two letters are taken as a language, lower-cased, and resolved to a
            // track in Prepare once the title is known.
            if (ParseInt(v.c_str(), n) && n >= 1 && n <= 8)
                o.disc.audio = int(n - 1);
            else if (v.size() == 2 && std::isalpha((unsigned char)v[0]) && std::isalpha((unsigned char)v[1]))
                o.audioLanguage = {char(std::tolower((unsigned char)v[0])), char(std::tolower((unsigned char)v[1]))};
            else
                Usage("--audio takes a track number (1 to 8) or a language as the disc gives it (fr)");
            // Either form marks the run as one for discs, so --audio given for a plain video file
            // is refused by Prepare.
            o.discOptions = true;
        } else if (arg == "--subtitles") {
            const std::string v = value();
            long long n = 0;
            // Each --subtitles first clears all three earlier choices. The last one given wins,
            // and "off" leaves none.
            o.subtitles.discTrack = -1;
            o.subtitles.file.clear();
            o.subtitleLanguage.clear();
            if (v == "off")
                continue;
            // The order of the tests matters. A number from 1 to 32 is a disc track; any two
            // letters are a language, so a file named like "fr" has to be given with a path; only
            // after that is the value a file, known by its extension or because it exists.
            if (ParseInt(v.c_str(), n) && n >= 1 && n <= 32)
                o.subtitles.discTrack = int(n - 1);
            else if (v.size() == 2 && std::isalpha((unsigned char)v[0]) && std::isalpha((unsigned char)v[1]))
                o.subtitleLanguage = {char(std::tolower((unsigned char)v[0])), char(std::tolower((unsigned char)v[1]))};
            else if (media::subtitles::IsSubtitleFile(v) || ::access(v.c_str(), F_OK) == 0)
                o.subtitles.file = v;
            else
                Usage("--subtitles takes a track number (1 to 32), a language (fr), a subtitle file or off");
        } else if (arg == "--forced-subtitles") {
            const std::string v = value();
            if (v != "on" && v != "off")
                Usage("--forced-subtitles is on or off");
            // Only forced is set here, so it is kept when a later --subtitles resets the other
            // choices.
            o.subtitles.forced = v == "on";
        } else if (arg == "--output-dir") {
            o.outputDir = value();
            if (o.outputDir.empty())
                Usage("--output-dir takes a folder");
        } else if (arg == "--jobs") {
            long long n = 0;
            if (!ParseInt(value(), n) || n < 1 || n > 16)
                Usage("--jobs takes how many videos are converted side by side, 1 to 16");
            o.jobs = int(n);
        } else if (arg == "-h" || arg == "--help") {
            Usage(nullptr);
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            Usage(("unknown option " + arg).c_str());
        } else {
            o.sources.push_back(arg);
            ++positional;
        }
    }
    // A list run skips the checks for a single source and leaves source and output empty; RunList
    // fills them for each entry.
    if (!o.outputDir.empty()) {
        if (positional == 0)
            Usage("--output-dir needs at least one source");
        if (o.list || o.estimate)
            Usage("--list and --estimate take one source, without --output-dir");
        return o;
    }
    // With --list, exactly one positional is needed. Otherwise two are needed, or one with
    // --estimate. For example "a.vob --estimate" passes with 1, and "a b c" fails with "several
    // sources need --output-dir".
    if (o.list ? positional != 1 : positional != 2 && !(o.estimate && positional == 1))
        Usage(o.list              ? "--list takes a source only"
              : positional > 2    ? "several sources need --output-dir"
                                  : "a source and an output file are needed");
    o.source = o.sources[0];
    if (positional == 2)
        o.output = o.sources[1];
    return o;
}

// Turns bytes into text: 1536 gives "1 KB", 3145728 gives "3.0 MB", and anything under 1024 gives
// "0 KB".
std::string Size(long long bytes)
{
    char text[32];
    if (bytes >= 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
    else
        std::snprintf(text, sizeof text, "%lld KB", bytes / 1024);
    return text;
}

// What the options page says of the conversion: how the picture sits on the screen, and
// the output's size and length.
int PrintEstimate(const media::Conversion& conversion, long long maxKB)
{
    // Uses the profile file the run itself would use, so the estimate is for the same settings Run
    // would encode with.
    const media::OutputEstimate e = media::EstimateOutput(conversion, CxProfileFile(conversion));
    if (!e.ok) {
        std::fprintf(stderr, "qxconvert: %s\n", e.error.c_str());
        return 1;
    }
    // Prints two lines: how the picture fits the screen, then the size and length measured against
    // maxKB.
    std::printf("%s\n%s\n", CxScreenFitText(e.screenWidth, e.screenHeight, e.pictureWidth, e.pictureHeight).c_str(),
                CxEstimateText(e, maxKB).c_str());
    return 0;
}

// What the disc holds, title by title.
int PrintDisc(const media::SourceFacts& facts)
{
    const media::DiscLayout& layout = facts.disc;
    // The title with this number is marked "(main title)" in the listing below.
    const int main = media::MainTitle(layout);
    if (layout.withoutInfo)
        std::printf("Numbered video pieces without the disc's information files: they are joined in order.\n");
    else
        std::printf("Disc %s: %d %s%s\n", layout.name.empty() ? "(no name)" : ("\"" + layout.name + "\"").c_str(),
                    layout.discTitles, layout.discTitles == 1 ? "title" : "titles",
                    layout.discTitles > int(layout.titles.size()) ? ", the ones under 10 seconds left out" : "");
    for (const media::DiscTitle& title : layout.titles) {
        // Without information files the title has no duration of its own, so the length probed
        // from the video is shown instead.
        const long long ms = layout.withoutInfo ? facts.durationMs : title.durationMs;  // no information: as the video says
        std::printf("Title %d: %s, %d %s%s\n", title.number, CxClockText(ms).c_str(), title.Chapters(),
                    title.Chapters() == 1 ? "chapter" : "chapters", title.number == main ? " (main title)" : "");
        // This is the track a conversion without --audio would take for the user's language; it is
        // marked "(default)". The printed numbers are 1-based, like --audio.
        const int sound = media::DefaultAudio(title, media::UserLanguage());
        for (std::size_t i = 0; i < title.audio.size(); ++i)
            std::printf("  sound %zu: %s [%s]%s\n", i + 1, media::TrackName(title.audio[i]).c_str(),
                        title.audio[i].language.empty() ? "-" : title.audio[i].language.c_str(),
                        int(i) == sound ? " (default)" : "");
        for (std::size_t i = 0; i < title.subtitles.size(); ++i)
            std::printf("  subtitles %zu: %s [%s]\n", i + 1, media::TrackName(title.subtitles[i]).c_str(),
                        title.subtitles[i].language.empty() ? "-" : title.subtitles[i].language.c_str());
    }
    return 0;
}

int PrintSubtitleFiles(const std::vector<media::SubtitleFileFound>& files)
{
    // Still returns 0 when nothing is found, since the listing only informs.
    if (files.empty())
        std::printf("No subtitle files beside the source.\n");
    for (std::size_t i = 0; i < files.size(); ++i)
        std::printf("Subtitle file: %s [%s]\n", files[i].path.c_str(),
                    files[i].language.empty() ? "-" : files[i].language.c_str());
    return 0;
}

// Settles --subtitles against what the source has and says what will be burnt in; the
// exit code when the choice cannot be met, else 0. A subtitle file that cannot be read is
// left out with the reason, and the video converted without it.
int ChooseSubtitles(Options& o, const media::DiscTitle* title, const std::vector<media::SubtitleFileFound>& beside)
{
    // Changes the options' subtitle choice in place, so the disc track or file picked here is what
    // Prepare copies into the conversion.
    media::SubtitleChoice& s = o.subtitles;
    // A subtitle track number needs a disc title, and title is null for a plain video file.
    if (s.discTrack >= 0 && !title) {
        std::fprintf(stderr, "qxconvert: --subtitles %d is a disc's subtitle track; give a file for other sources\n",
                     s.discTrack + 1);
        return 1;
    }
    if (s.discTrack >= 0 && s.discTrack >= int(title->subtitles.size())) {
        std::fprintf(stderr, "qxconvert: title %d has %zu subtitle tracks (see --list)\n", title->number,
                     title->subtitles.size());
        return 1;
    }
    // A language is looked for first among the title's own tracks, skipping forced ones, then
    // among the files beside the source. The first match wins: with tracks [en, fr forced, fr],
    // "fr" picks index 2.
    if (!o.subtitleLanguage.empty()) {
        if (title)
            for (std::size_t i = 0; i < title->subtitles.size() && s.discTrack < 0; ++i)
                if (title->subtitles[i].language == o.subtitleLanguage && !title->subtitles[i].forced)
                    s.discTrack = int(i);
        // The files beside the source are only searched when no disc track matched and no file is
        // chosen yet.
        for (std::size_t i = 0; i < beside.size() && s.discTrack < 0 && s.file.empty(); ++i)
            if (beside[i].language == o.subtitleLanguage)
                s.file = beside[i].path;
        if (s.discTrack < 0 && s.file.empty()) {
            std::fprintf(stderr, "qxconvert: no subtitles in \"%s\" (see --list)\n", o.subtitleLanguage.c_str());
            return 1;
        }
    }
    // The file is read here only to check it. A file that cannot be read is dropped with a warning
    // instead of failing the run.
    if (!s.file.empty()) {
        media::subtitles::SubtitleFile file;
        std::string error;
        if (!media::subtitles::ReadSubtitleFile(s.file, file, error)) {
            std::fprintf(stderr, "qxconvert: %s The video is converted without subtitles.\n", error.c_str());
            s.file.clear();
        }
    }
    // The chosen sound track goes into the plan along with the choice and the title. Nothing is
    // printed when the plan burns nothing in.
    const media::SubtitlePlan plan = media::PlanSubtitles(s, title, o.disc.audio);
    if (plan.kind != media::SubtitlePlan::Kind::None)
        std::printf("Subtitles: %s\n", media::PlanText(plan, title).c_str());
    return 0;
}

// Everything before one source's run: a disc's choice checked and said, the subtitles
// settled, the bars found. 0 with the conversion, else the exit code (the reason said).
int Prepare(Options o, media::Conversion& conversion)
{
    // o is a copy. The title, sound track, subtitle and crop settled below reach the caller only
    // through conversion.
    media::disc::DiscPlace place;
    const bool isDisc = media::disc::FindDisc(o.source, place);
    // The subtitle files beside the source are looked up for discs and plain files alike, both for
    // --list and for a --subtitles language.
    const std::vector<media::SubtitleFileFound> beside = media::subtitles::SubtitlesBeside(o.source);
    media::SourceFacts facts;
    const media::DiscTitle* title = nullptr;
    // For a plain video file, --list shows only the subtitle files beside it.
    if (o.list && !isDisc) {
        std::printf("The source is a video file, not a disc.\n");
        return PrintSubtitleFiles(beside);
    }
    // The source is probed here only for disc work. A plain video file with no disc options goes
    // straight on to the subtitles.
    if (o.list || o.discOptions || isDisc) {
        const bool read = media::ProbeSource(o.source, &facts, o.disc);
        // Gives one of three reasons, in this order: the probe's own words, a source that cannot
        // be read, or disc options given for a source that proved not to be a disc.
        if (!read || !facts.isDisc) {
            std::fprintf(stderr, "qxconvert: %s\n",
                         !facts.problem.empty() ? facts.problem.c_str()
                         : !read                ? "the source cannot be read as a video or a disc"
                                                : "--title, --chapters and --audio are for discs");
            return 1;
        }
        if (o.list) {
            PrintDisc(facts);
            return PrintSubtitleFiles(beside);
        }
        // The title comes from the probe's settled choice, which may differ from the one asked
        // for. It is null when the layout has no title with that number.
        title = facts.disc.Title(facts.discChoice.title);
        // If the probe settled on a title other than the one asked for, the asked-for title is not
        // on the disc.
        if (o.disc.title > 0 && facts.discChoice.title != o.disc.title) {
            std::fprintf(stderr, "qxconvert: the disc has no title %d to offer (see --list)\n", o.disc.title);
            return 1;
        }
        // Chapter numbers are checked against the title: --chapters 2-5 on a title with 4 chapters
        // is refused.
        if (title && (o.disc.firstChapter > title->Chapters() || o.disc.lastChapter > title->Chapters())) {
            std::fprintf(stderr, "qxconvert: title %d has %d chapters\n", title->number, title->Chapters());
            return 1;
        }
        // A track number past the title's tracks is refused: --audio 3, stored as 2, fails on a
        // title with two tracks.
        if (title && o.disc.audio >= int(title->audio.size())) {
            std::fprintf(stderr, "qxconvert: title %d has %zu sound tracks\n", title->number, title->audio.size());
            return 1;
        }
        // The language is resolved with DefaultAudio, and the track it returns is checked to
        // really be in that language; otherwise the run stops with a message.
        if (title && !o.audioLanguage.empty()) {
            o.disc.audio = media::DefaultAudio(*title, o.audioLanguage);
            if (o.disc.audio < 0 || title->audio[std::size_t(o.disc.audio)].language != o.audioLanguage) {
                std::fprintf(stderr, "qxconvert: title %d has no sound in \"%s\" (see --list)\n", title->number,
                             o.audioLanguage.c_str());
                return 1;
            }
        }
        // The settled title is written back, so the conversion and the black-bar search below use
        // it even when --title was not given.
        o.disc.title = facts.discChoice.title;
        // What will be converted, as the wizard's page 1 says it.
        media::DiscChoice chosen = facts.discChoice;
        // Only an explicit track replaces the probe's choice. The result is stored back into
        // o.disc.audio at the end of this block.
        if (o.disc.audio >= 0)
            chosen.audio = o.disc.audio;
        if (facts.disc.withoutInfo)
            std::printf("The disc's information files are missing: the numbered video pieces beside the source are "
                        "joined in order.\n");
        else if (title)
            std::printf("%s%s\n", media::TitleSummary(facts.disc, *title, &chosen).c_str(),
                        chosen.audio < 0 || chosen.audio >= int(title->audio.size())
                            ? ""
                            : (", sound: " + media::TrackName(title->audio[std::size_t(chosen.audio)])).c_str());
        o.disc.audio = chosen.audio;
    }
    // A non-zero result from ChooseSubtitles is already the exit code, with the reason printed.
    if (const int rc = ChooseSubtitles(o, title, beside))
        return rc;
    if (o.cropAuto) {
        media::Margins bars;
        std::string error;
        // The lambda lets Ctrl+C stop the search. In that case 130 is returned, like a stopped
        // run.
        if (!media::DetectBlackBars(o.source, [] { return g_interrupted.load(); }, bars, error, o.disc)) {
            std::fprintf(stderr, "qxconvert: %s\n", error.c_str());
            return g_interrupted ? 130 : 1;
        }
        std::printf("black bars: left %d, top %d, right %d, bottom %d\n", bars.left, bars.top, bars.right, bars.bottom);
        // The bars found replace any crop given before.
        o.crop = bars;
    }
    // conversion is reset first so that nothing from an earlier use of it remains.
    conversion = {};
    conversion.source = o.source;
    conversion.disc = o.disc;
    conversion.subtitles = o.subtitles;
    conversion.output = o.output;
    conversion.screen = o.screen;
    conversion.quality = o.quality;
    conversion.crop = o.crop;
    // Both limits go in together; 0 stands for no limit.
    conversion.limits = media::OutputLimits::Restriction(o.maxKB, o.maxMinutes);
    return 0;
}

// What one run came to.
struct Result {
    // RunList prints a "damaged" line for code 3 and counts it as a failure, while the output is
    // kept.
    int code = 1;  // 0 complete, 1 failed, 3 the source damaged, 130 stopped
    long long ms = 0, bytes = 0;
    std::string reason;  // for a failure
};

// Runs a prepared conversion to its end: the figures on one line as it goes when show,
// the output's length and size and what was given up for it at the end.
Result Run(const media::Conversion& conversion, long long maxKB, bool show)
{
    // Result starts with code 1, so each early return below reports a failure unless the code is
    // set otherwise.
    Result result;
    const std::string& output = conversion.output;
    const auto began = std::chrono::steady_clock::now();
    // The same set-up as the wizard's encoding page. On failure, the step that failed and the
    // encoder's text and code are reported.
    CxRunSetup setup = CxSetUpRun(conversion);
    if (!setup.Ok()) {
        result.reason = std::string(CxStepText(setup.step)) + (setup.failure.text.empty() ? "" : " ") + setup.failure.text;
        std::fprintf(stderr, "qxconvert: %s (0x%08X)\n", result.reason.c_str(), unsigned(setup.failure.code));
        return result;
    }
    CxWMEncoder& encoder = *setup.encoder;
    // On a terminal the figures are rewritten in place with \r. To a pipe or file, a new line goes
    // out at most every 5 seconds.
    const bool terminal = show && ::isatty(STDOUT_FILENO);

    auto lastLine = began;
    auto lastShown = began;
    for (;;) {
        // A look at the run every 50 ms, so the program ends as soon as the run does; the
        // figures every half second.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int runState = encoder.GetRunState();
        // A negative run state is also taken as the end, so the loop does not keep waiting on an
        // encoder that reports no state.
        const bool over = runState == platform::wmenc::WMENC_ENCODER_STOPPED || runState < 0;
        // Between half-second marks, only the end or a stop breaks the wait. A run that ends 120
        // ms after the last figures is therefore seen at the next 50 ms look.
        if (!over && !g_interrupted && std::chrono::steady_clock::now() - lastShown < std::chrono::milliseconds(500))
            continue;
        lastShown = std::chrono::steady_clock::now();
        // On a stop, the encoder is stopped and the partial output is left in place. 130 follows
        // the shell's 128 plus the signal number used for SIGINT.
        if (g_interrupted) {
            encoder.Stop();
            if (terminal)
                std::printf("\n");
            std::fprintf(stderr, "qxconvert: stopped; %s holds what was converted so far\n", output.c_str());
            result.code = 130;
            result.reason = "stopped";
            return result;
        }
        const long long ms = encoder.GetFileDuration();
        const long long bytes = encoder.GetFileSize();
        const auto now = std::chrono::steady_clock::now();
        const long long elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - began).count();
        std::string line = CxProgressText(encoder.GetProgress(), elapsed);
        // The two spaces between the progress text and the clock are left out when the progress
        // text is empty.
        line += (line.empty() ? "" : "  ") + CxClockText(ms) + " encoded  " + Size(bytes);
        if (terminal) {
            // The line is padded to 72 columns so that a shorter line fully covers the one before
            // it.
            std::printf("\r%-72s", line.c_str());
            std::fflush(stdout);
        } else if (show && now - lastLine >= std::chrono::seconds(5)) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
            lastLine = now;
        }
        if (over)  // the figures just read are the run's last
            break;
    }
    if (terminal)
        std::printf("\n");
    // An error state after the end wins over whatever output was written.
    if (platform::FAILED(encoder.GetErrorState())) {
        const CxFailure failure = CxReadFailure(encoder);
        result.reason = "the conversion failed" + (failure.text.empty() ? std::string() : ": " + failure.text);
        std::fprintf(stderr, "qxconvert: %s (0x%08X)\n", result.reason.c_str(), unsigned(failure.code));
        return result;
    }
    encoder.Stop();
    struct stat st {};
    if (::stat(output.c_str(), &st) != 0) {
        result.reason = "the output file was not written";
        std::fprintf(stderr, "qxconvert: %s\n", result.reason.c_str());
        return result;
    }
    result.ms = encoder.GetFileDuration();
    // The size is taken from the file on disk, not from the encoder's running figure.
    result.bytes = st.st_size;
    std::printf("%s: %s, %s\n", output.c_str(), CxClockText(result.ms).c_str(), Size(st.st_size).c_str());
    if (const std::string fitted = CxFitText(maxKB, encoder.GetFittedFrameRate(), encoder.GetFittedMonoSound());
        !fitted.empty())
        std::printf("%s\n", fitted.c_str());
    if (const std::string skipped = CxSkippedSourceText(encoder.GetSkippedSourceBytes()); !skipped.empty())
        std::printf("%s\n", skipped.c_str());
    // An output cut at the size limit still counts as complete (code 0). A damaged source gives
    // code 3: what could be read was converted.
    result.code = 0;
    switch (encoder.GetRunOutcome()) {
    case platform::wmenc::RunOutcome::CutAtSize:
        std::printf("%s\n", CxCutAtSizeText(result.ms).c_str());
        break;
    case platform::wmenc::RunOutcome::SourceDamaged:
        result.reason = CxDamagedSourceText(result.ms, encoder.GetSourceDuration());
        std::fprintf(stderr, "qxconvert: %s\n", result.reason.c_str());
        result.code = 3;
        break;
    default:
        break;
    }
    return result;
}

// Several videos into one folder, each named after its source, one after another or side
// by side; a video that fails is said and the next one goes on.
int RunList(const Options& base)
{
    // mkpath also makes any missing parent folders, and it succeeds when the folder already
    // exists.
    if (!QDir().mkpath(QString::fromStdString(base.outputDir))) {
        std::fprintf(stderr, "qxconvert: the output folder %s cannot be made\n", base.outputDir.c_str());
        return 1;
    }
    struct Entry {
        std::string source, output, problem;
    };
    std::vector<Entry> list;
    // Holds the output names already given out. OutputIn receives them, so that two sources with
    // the same base name get different files.
    std::set<std::string> taken;
    for (const std::string& given : base.sources) {
        std::vector<std::string> found{given};
        struct stat st {};
        // A plain folder adds the videos in it, while a disc's folder stays a single source.
        if (::stat(given.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !batch::IsDiscFolder(given)) {
            found = batch::SourcesIn(given);
            if (found.empty())
                list.push_back({given, "", "the folder holds no video"});
        }
        for (const std::string& source : found) {
            Entry e{source, "", ""};
            media::SourceFacts facts;
            // Every source is probed once here, before any run, so the whole plan with its names
            // and problems is printed up front. Prepare probes again inside the worker.
            if (!media::ProbeSource(source, &facts, base.disc)) {
                e.problem = facts.problem.empty() ? "not a video that can be converted" : facts.problem;
            } else {
                const media::DiscTitle* title = facts.isDisc ? facts.disc.Title(facts.discChoice.title) : nullptr;
                // For a disc, its name and title number go into the base name; a plain file gets
                // an empty name and 0.
                e.output = batch::OutputIn(
                    base.outputDir, batch::OutputBase(source, facts.isDisc ? facts.disc.name : "", title ? title->number : 0),
                    taken);
            }
            list.push_back(e);
        }
    }
    const std::size_t count = list.size();
    // Prints "i/count source -> output" or "i/count source: problem" for each entry before any
    // work starts.
    for (std::size_t i = 0; i < count; ++i)
        std::printf(list[i].problem.empty() ? "%zu/%zu %s -> %s\n" : "%zu/%zu %s: %s\n", i + 1, count,
                    list[i].source.c_str(), list[i].problem.empty() ? list[i].output.c_str() : list[i].problem.c_str());
    std::fflush(stdout);

    // A run has three stages on threads of their own: half the cores a run (bench/list measures it).
    const int jobs = base.jobs > 0 ? base.jobs : int(std::max(1u, std::thread::hardware_concurrency() / 2));
    std::vector<Result> results(count);
    // Workers take their next index from this counter, so each entry runs exactly once whatever
    // the number of threads. Each writes only its own slot in results, so no lock is needed.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // Once interrupted, workers take no new entries. Entries never started keep Result's
        // default code 1 and an empty reason.
        for (std::size_t i; (i = next++) < count && !g_interrupted;) {
            Result& r = results[i];
            if (!list[i].problem.empty()) {
                r.reason = list[i].problem;
                continue;
            }
            Options o = base;
            o.source = list[i].source;
            o.output = list[i].output;
            media::Conversion conversion;
            if (const int rc = Prepare(o, conversion); rc != 0) {
                r.code = rc;
                r.reason = "not converted, for the reason said above";
                continue;
            }
            // Progress lines are shown only with one job, since several runs would overwrite each
            // other's line.
            r = Run(conversion, o.maxKB, jobs == 1);
        }
    };
    std::vector<std::thread> workers;
    // The calling thread works too, so only jobs-1 threads are started, and never more than there
    // are entries.
    for (int j = 1; j < std::min<int>(jobs, int(count)); ++j)
        workers.emplace_back(work);
    work();
    for (std::thread& t : workers)
        t.join();

    // One line a video, then the whole list.
    int converted = 0;
    long long ms = 0, bytes = 0;
    std::string failed;
    for (std::size_t i = 0; i < count; ++i) {
        const Result& r = results[i];
        if (r.code == 0) {
            ++converted;
            ms += r.ms;
            bytes += r.bytes;
            std::printf("converted: %s -> %s, %s, %s\n", list[i].source.c_str(), list[i].output.c_str(),
                        CxClockText(r.ms).c_str(), Size(r.bytes).c_str());
        } else if (r.code == 3) {  // what could be read was converted
            std::printf("damaged: %s -> %s, %s, %s: %s\n", list[i].source.c_str(), list[i].output.c_str(),
                        CxClockText(r.ms).c_str(), Size(r.bytes).c_str(), r.reason.c_str());
            // A damaged video counts as failed for the exit code, though its output is kept.
            failed += (failed.empty() ? "" : ", ") + list[i].source;
        } else {
            std::printf("failed: %s: %s\n", list[i].source.c_str(),
                        r.reason.empty() ? (g_interrupted ? "stopped" : "not converted") : r.reason.c_str());
            failed += (failed.empty() ? "" : ", ") + list[i].source;
        }
    }
    std::printf("%d of %zu videos converted: %s, %s\n", converted, count, CxClockText(ms).c_str(), Size(bytes).c_str());
    // A stop takes precedence over failures, so the exit code is 130.
    if (g_interrupted)
        return 130;
    if (converted < int(count)) {
        std::fprintf(stderr, "qxconvert: %zu of %zu videos failed: %s\n", count - std::size_t(converted), count,
                     failed.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Parsing comes first, so a usage error exits before the encoder classes are registered or the
    // signals are hooked.
    const Options o = Parse(argc, argv);
    platform::wmenc::RegisterEncoderClasses();
    // The handlers only set the flag. Whatever step is running notices it and ends with 130.
    std::signal(SIGINT, [](int) { g_interrupted = true; });
    std::signal(SIGTERM, [](int) { g_interrupted = true; });
    if (!o.outputDir.empty())
        return RunList(o);
    media::Conversion conversion;
    // --list ends after Prepare has printed the listing, whatever code it returns.
    if (const int rc = Prepare(o, conversion); rc != 0 || o.list)
        return rc;
    if (o.estimate)
        return PrintEstimate(conversion, o.maxKB);
    // The run's code becomes the exit code: 0, 1, 3 or 130.
    return Run(conversion, o.maxKB, true).code;
}
