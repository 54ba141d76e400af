// Subtitles burnt into the picture: which ones a choice burns, how overlays go into a
// picture, a disc's subtitle pictures shown exactly when and where the disc shows them,
// subtitle files drawn with the right letters whatever their encoding, and whole
// conversions that carry them readable onto each screen.
#include "media/Conversion.h"
#include "media/ffmpeg/AvError.h"
#include "media/source/MediaProbe.h"
#include "media/source/MediaSource.h"
#include "media/subtitles/Overlay.h"
#include "media/subtitles/SubtitleBurner.h"
#include "media/subtitles/SubtitleChoice.h"
#include "media/subtitles/SubtitleText.h"

#include "Discs.h"
#include "Media.h"
#include "Process.h"
#include "TestSupport.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

using namespace media;
using namespace media::subtitles;

// ---- the choice

DiscTitle TitleWithTracks()
{
    // Builds one disc title with three sound tracks (English, French, German) and three subtitle
    // tracks; the plan cases index both lists by position, so reordering them changes every
    // expected plan.
    DiscTitle t;
    t.number = 1;
    t.audio = {{0x80, "en", "AC-3", 2, false}, {0x81, "fr", "AC-3", 2, false}, {0x82, "de", "AC-3", 2, false}};
    // Subtitle tracks 0 and 1 are English and French; track 2 is a second French track whose third
    // field is true, and the plan cases treat that as the disc's own forced mark, so it wins over
    // track 1 when forced lines are wanted.
    t.subtitles = {{0x20, "en", false, {}}, {0x21, "fr", false, {}}, {0x22, "fr", true, {}}};
    return t;
}

// Each row gives a choice, the title it applies to and the index of the chosen sound track, then
// the plan and the label expected; a null title stands for a plain file that has no subtitle
// tracks.
TEST(SubtitleChoice, APlanForEveryChoice)
{
    const DiscTitle title = TitleWithTracks();
    using K = SubtitlePlan::Kind;
    struct Case {
        const char* what;
        // The choice's fields are the track index, forced-only, the subtitle file path and whether
        // forced lines are wanted, in the order SourceChoiceText writes them; an empty choice asks
        // for no track but still for forced lines.
        SubtitleChoice choice;
        const DiscTitle* title;
        // Index into the title's sound tracks; the off cases choose the forced subtitle track by
        // this track's language, and -1 means no disc sound.
        int audio;
        // The plan's fields are kind, subtitle track index, forced-only and file path; an empty
        // plan means no subtitles.
        SubtitlePlan plan;
        const char* text;
    };
    // Traced examples: with sound 0 (English) an empty choice gives track 0 forced only; with
    // sound 1 (French) it gives track 2, the marked one, rather than track 1; with sound 2
    // (German) nothing matches and the plan is off. A track index the title lacks, or any track
    // without a title, also falls back to off.
    const Case cases[] = {
        {"a file wins over a track", {1, false, "/v/Film.de.srt", true}, &title, 0, {K::File, -1, false, "/v/Film.de.srt"}, "Film.de.srt"},
        {"a file on a plain source", {-1, false, "/v/a.srt", true}, nullptr, -1, {K::File, -1, false, "/v/a.srt"}, "a.srt"},
        {"a track", {0, false, "", true}, &title, 1, {K::DiscTrack, 0, false, ""}, "English"},
        {"a track, forced only", {0, true, "", true}, &title, 1, {K::DiscTrack, 0, true, ""}, "English (forced only)"},
        {"a track the disc marks forced", {2, false, "", true}, &title, 0, {K::DiscTrack, 2, true, ""}, "French (forced only)"},
        {"off: the forced ones in the sound's language", {}, &title, 0, {K::DiscTrack, 0, true, ""}, "English (forced only)"},
        {"off: a track marked forced is preferred", {}, &title, 1, {K::DiscTrack, 2, true, ""}, "French (forced only)"},
        {"off: no track in the sound's language", {}, &title, 2, {}, "Off"},
        {"off, forced off", {-1, false, "", false}, &title, 0, {}, "Off"},
        {"a track the title lacks", {7, false, "", false}, &title, 0, {}, "Off"},
        {"a track on a plain source", {0, false, "", true}, nullptr, -1, {}, "Off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SubtitlePlan plan = PlanSubtitles(c.choice, c.title, c.audio);
        EXPECT_EQ(plan, c.plan);
        // The label is the track's language name, with "(forced only)" added when the plan is
        // forced only, or the file's name without its folder, or "Off".
        EXPECT_EQ(PlanText(plan, c.title), c.text);
    }
}

// A choice written as text by SourceChoiceText and parsed back must equal what went in, and text
// the parser does not accept must be refused.
TEST(SubtitleChoice, SurvivesTheSourcesTextAndRefusesWhatItDoesNotKnow)
{
    // Disc choices are written as title, first and last chapter and sound track, as the expected
    // text below shows for {2, 3, 5, 1}; the third pair puts ';' and '=' inside the path, which
    // must still come back whole.
    const std::pair<DiscChoice, SubtitleChoice> choices[] = {
        {{}, {}},
        {{2, 3, 5, 1}, {1, true, "", false}},
        {{}, {-1, false, "/films/a;b=c/Film.de.srt", true}},
        {{2, 0, 0, -1}, {0, false, "/x/subfile=.srt", false}},
    };
    for (const auto& [disc, subtitles] : choices) {
        const std::string text = SourceChoiceText(disc, subtitles);
        SCOPED_TRACE(text);
        DiscChoice d;
        SubtitleChoice s;
        ASSERT_TRUE(ParseSourceChoice(text, d, s));
        EXPECT_EQ(d, disc);
        EXPECT_EQ(s, subtitles);
    }
    EXPECT_EQ(SourceChoiceText({2, 3, 5, 1}, {1, true, "/a.srt", false}),
              "title=2;chapters=3-5;audio=1;subtitles=1;forcedonly=1;forced=0;subfile=/a.srt");
    // A negative or non-numeric track, a flag that is not 0 or 1, an empty file, an unknown key
    // and a title of 0 with a track are all refused.
    for (const char* bad : {"subtitles=-1", "subtitles=x", "forced=2", "forcedonly=yes", "subfile=", "colour=red",
                            "title=0;subtitles=1"}) {
        // The outputs start with values no parse would give, so the checks can tell whether a
        // refused parse touched them.
        DiscChoice d{9, 9, 9, 9};
        SubtitleChoice s{5, true, "kept", false};
        EXPECT_FALSE(ParseSourceChoice(bad, d, s)) << bad;
        // A refused parse leaves the subtitle file field as it was.
        EXPECT_EQ(s.file, "kept") << bad;
    }
}

// ---- overlays into a picture

struct Picture {
    // A frame filled with black: luma 16 and both chroma planes 128, the neutral value, so any
    // pixel a blend did not touch still reads 16.
    media::FramePtr frame;
    explicit Picture(int w, int h, AVPixelFormat format = AV_PIX_FMT_YUV420P) : frame(av_frame_alloc())
    {
        frame->width = w;
        frame->height = h;
        frame->format = format;
        av_frame_get_buffer(frame.get(), 0);
        for (int p = 0; p < 3; ++p) {
            // Chroma planes of 4:2:0 have half the rows, rounded up; only 4:4:4 keeps all of them.
            const int rows = p == 0 ? h : AV_CEIL_RSHIFT(h, format == AV_PIX_FMT_YUV444P ? 0 : 1);
            std::memset(frame->data[p], p == 0 ? 16 : 128, std::size_t(frame->linesize[p]) * rows);
        }
    }
    int Y(int x, int y) const { return frame->data[0][y * frame->linesize[0] + x]; }
    // U and V halve both coordinates, so these accessors fit only 4:2:0 pictures, which every test
    // here uses.
    int U(int x, int y) const { return frame->data[1][(y / 2) * frame->linesize[1] + x / 2]; }
    int V(int x, int y) const { return frame->data[2][(y / 2) * frame->linesize[2] + x / 2]; }
};

// An overlay of one colour whose RGB is premultiplied by alpha: red 255 at alpha 128 is stored as
// 255 * 128 / 255 = 128.
Overlay Solid(int x, int y, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    Overlay ov{x, y, w, h, {}};
    for (int i = 0; i < w * h; ++i)
        ov.rgba.insert(ov.rgba.end(), {std::uint8_t(r * a / 255), std::uint8_t(g * a / 255), std::uint8_t(b * a / 255), a});
    return ov;
}

// Four overlays: opaque white at (8, 8), opaque yellow at (32, 8), half-transparent white at (8,
// 24), and an opaque 20 x 20 square at (56, 40) that runs past the 64 x 48 picture's corner.
TEST(SubtitleOverlay, BlendsInThePicturesColoursAndLeavesTheRest)
{
    Picture p(64, 48);
    Blend(p.frame.get(), {Solid(8, 8, 16, 8, 255, 255, 255, 255), Solid(32, 8, 16, 8, 255, 255, 0, 255),
                          Solid(8, 24, 16, 8, 255, 255, 255, 128), Solid(56, 40, 20, 20, 255, 255, 255, 255)});
    // Limited-range BT.601: white 235/128/128, yellow 210/16/146; half white over black halfway.
    EXPECT_EQ(p.Y(10, 10), 235);
    EXPECT_EQ(p.U(10, 10), 128);
    EXPECT_NEAR(p.Y(40, 10), 210, 1);
    EXPECT_NEAR(p.U(40, 10), 16, 1);
    EXPECT_NEAR(p.V(40, 10), 146, 1);
    // Half white over black: 16 + (235 - 16) * 128 / 255 is about 125.9, so 126.
    EXPECT_NEAR(p.Y(10, 26), 126, 1);
    EXPECT_EQ(p.Y(63, 47), 235);  // the part inside the picture of one that passes its edge
    // Pixels off every overlay stay black: (4, 4) lies before the first, (30, 10) in the gap
    // between the first (x 8 to 23) and the second (x 32 to 47), and (10, 20) between the first's
    // rows (8 to 15) and the third's (24 to 31).
    EXPECT_EQ(p.Y(4, 4), 16);
    EXPECT_EQ(p.Y(30, 10), 16);
    EXPECT_EQ(p.Y(10, 20), 16);
}

// Overlays are drawn upright, then turned onto the picture as it is stored; Trim then shrinks each
// to the box of its visible pixels, so x and y give where the single pixel landed. For 180
// degrees, (2, 1) in 6 x 4 goes to (6 - 1 - 2, 4 - 1 - 1) = (3, 2).
TEST(SubtitleOverlay, TurnsWithThePictureAndKnowsWhatItCanBlendInto)
{
    // One pixel at (2, 1) on an upright picture 6 x 4, drawn on the stored picture that a
    // clockwise turn sets upright.
    const struct {
        int rotation, storedW, storedH, x, y;
    } cases[] = {{0, 6, 4, 2, 1}, {90, 4, 6, 1, 3}, {180, 6, 4, 3, 2}, {270, 4, 6, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        Overlay up = Solid(0, 0, 6, 4, 0, 0, 0, 0);
        // Byte (1 * 6 + 2) * 4 + 3 is the alpha of pixel (2, 1); everything else stays fully
        // transparent.
        up.rgba[(1 * 6 + 2) * 4 + 3] = 255;
        Overlay stored = ToStored(up, c.storedW, c.storedH, c.rotation);
        stored.Trim();
        EXPECT_EQ(stored.x, c.x);
        EXPECT_EQ(stored.y, c.y);
        EXPECT_EQ(stored.width, 1);
    }
    // Only the 8-bit planar YUV layouts are accepted; RGB, 10-bit and the interleaved-chroma NV12
    // are not.
    EXPECT_TRUE(Blendable(AV_PIX_FMT_YUV420P));
    EXPECT_TRUE(Blendable(AV_PIX_FMT_YUVJ422P));
    EXPECT_TRUE(Blendable(AV_PIX_FMT_YUV444P));
    EXPECT_FALSE(Blendable(AV_PIX_FMT_RGB24));
    EXPECT_FALSE(Blendable(AV_PIX_FMT_YUV420P10LE));
    EXPECT_FALSE(Blendable(AV_PIX_FMT_NV12));
}

// ---- a disc's subtitle pictures

std::string SubtitleDisc()
{
    // Empty when qxtest::Discs() has no folder, and the disc tests then fail on their first
    // assertion rather than being skipped.
    const std::string discs = qxtest::Discs();
    return discs.empty() ? "" : discs + "/subtitles";
}

// Feeds the disc title's English subtitles to a burner, as a run reads them; returns the
// video's start (microseconds), where the subtitles' times count from.
std::int64_t FeedDisc(Burner& burner, const std::string& disc)
{
    MediaSource source;
    MediaSource::Options options;
    EXPECT_EQ(source.Open(disc, options), OpenStatus::Opened) << source.Error();
    AVFormatContext* format = source.Format();
    const AVStream* video = source.Video();
    // The first video time, rescaled from the stream's time base to microseconds, so that callers
    // can add seconds * 1e6 to it.
    const std::int64_t start = av_rescale_q(video->start_time, video->time_base, AV_TIME_BASE_Q);
    media::PacketPtr packet(av_packet_alloc());
    while (av_read_frame(format, packet.get()) >= 0) {
        const AVStream* s = format->streams[packet->stream_index];
        // Only the packets of the burner's own stream are fed; every packet, fed or not, is
        // unreferenced so the one packet can be reused for the next read.
        if (burner.Takes(s))
            burner.Feed(packet.get(), s->time_base);
        av_packet_unref(packet.get());
    }
    return start;
}

QColor ColourAt(const Overlay& ov, int x, int y)
{
    // x and y are picture coordinates, taken relative to the overlay's corner; the colour is
    // divided back out of the premultiplied bytes, and alpha 0 gives transparent black, so nothing
    // is divided by zero.
    const std::uint8_t* p = &ov.rgba[(std::size_t(y - ov.y) * ov.width + (x - ov.x)) * 4];
    return p[3] ? QColor(p[0] * 255 / p[3], p[1] * 255 / p[3], p[2] * 255 / p[3], p[3]) : QColor(0, 0, 0, 0);
}

bool Near(const QColor& c, int r, int g, int b)
{
    // A tolerance of 16 for each channel, and only fully opaque pixels match.
    return std::abs(c.red() - r) <= 16 && std::abs(c.green() - g) <= 16 && std::abs(c.blue() - b) <= 16 && c.alpha() == 255;
}

TEST(DiscSubtitles, ShownExactlyWhenAndWhereTheDiscShowsThemInItsColours)
{
    const std::string disc = SubtitleDisc();
    ASSERT_FALSE(disc.empty());
    SourceFacts facts;
    ASSERT_TRUE(ProbeSource(disc, &facts));
    const DiscTitle* title = facts.disc.Title(facts.discChoice.title);
    ASSERT_TRUE(title);
    // The disc title has two subtitle tracks; track 0 carries the English lines checked below.
    ASSERT_EQ(title->subtitles.size(), 2u);

    for (const bool forcedOnly : {false, true}) {
        SCOPED_TRACE(forcedOnly ? "forced only" : "all");
        std::string error;
        const auto burner = Burner::ForDiscTrack(title->subtitles[0], forcedOnly, error);
        ASSERT_TRUE(burner) << error;
        // A 720 x 576 source with no crop and no screen size, so overlays come in the source's own
        // pixels and can be compared with where the disc puts them.
        burner->SetLayout(LayoutFor(720, 576, {16, 15}, 0, {}, 0, 0, 0));
        const std::int64_t t0 = FeedDisc(*burner, disc);
        // Seconds after the video's start, turned into microseconds on the burner's clock; shown
        // is true when any overlay is up.
        const auto shown = [&](double s) { return !burner->At(t0 + std::int64_t(s * 1e6)).empty(); };
        // Times 0.04 s either side of each edge: the ordinary English line is up from about 2 s to
        // 4 s and only when all lines are burnt, while the forced line from about 12 s to 14 s is
        // up in both passes.
        EXPECT_FALSE(shown(1.0));
        EXPECT_FALSE(shown(1.96));
        EXPECT_EQ(shown(2.04), !forcedOnly);
        EXPECT_EQ(shown(3.96), !forcedOnly);
        EXPECT_FALSE(shown(4.04));
        EXPECT_FALSE(shown(7.0));  // the French line is another track
        EXPECT_FALSE(shown(11.96));
        EXPECT_TRUE(shown(12.04));
        EXPECT_TRUE(shown(13.96));
        EXPECT_FALSE(shown(14.04));
        EXPECT_FALSE(shown(19.0));

        const std::vector<Overlay> at = burner->At(t0 + 13000000);
        ASSERT_EQ(at.size(), 1u);
        const Overlay& bar = at[0];
        // A yellow bar with a blue core, where the disc puts it, and clear around it.
        EXPECT_EQ(QRect(bar.x, bar.y, bar.width, bar.height), QRect(180, 480, 360, 40));
        // (185, 485) lies 5 pixels inside the bar's corner and must be yellow; (360, 500) is its
        // centre and must be blue.
        EXPECT_TRUE(Near(ColourAt(bar, 185, 485), 255, 255, 0)) << ColourAt(bar, 185, 485).name().toStdString();
        EXPECT_TRUE(Near(ColourAt(bar, 360, 500), 0, 0, 255)) << ColourAt(bar, 360, 500).name().toStdString();
    }
}

// The track is built by hand with every entry of its colours set to one value, so only the bar's
// place and size are under test here.
TEST(DiscSubtitles, KeptInsideTheCropAndDrawnLargerForTheSmallScreen)
{
    const std::string disc = SubtitleDisc();
    ASSERT_FALSE(disc.empty());
    DiscSubtitle track;
    track.streamId = 0x20;
    track.colours.fill(0xFFFFFF);
    std::string error;
    const auto burner = Burner::ForDiscTrack(track, false, error);
    ASSERT_TRUE(burner) << error;
    const std::int64_t t0 = FeedDisc(*burner, disc);
    // 3 s falls inside the ordinary English line, shown since forced-only is off.
    const std::int64_t at = t0 + 3000000;

    // The bar ends at line 520 of 576: a crop of the bottom 100 lines moves it up inside.
    burner->SetLayout(LayoutFor(720, 576, {16, 15}, 0, {0, 0, 0, 100}, 0, 0, 0));
    std::vector<Overlay> shown = burner->At(at);
    ASSERT_EQ(shown.size(), 1u);
    // Bottom at 476 = 576 - 100, the last line kept, while the height stays 40: the bar is moved,
    // not clipped.
    EXPECT_EQ(shown[0].y + shown[0].height, 476);
    EXPECT_EQ(shown[0].height, 40);

    // On the 208 x 160 screen the picture shrinks to a quarter: the bar is drawn larger,
    // about its bottom middle, so that its 40 lines stay over 8 on the screen.
    burner->SetLayout(LayoutFor(720, 576, {16, 15}, 0, {}, 208, 160, 0));
    shown = burner->At(at);
    ASSERT_EQ(shown.size(), 1u);
    // The bottom stays at 520 and the centre at 360, which is 180 + 360 / 2, as before: the bar
    // grows about its bottom middle.
    EXPECT_EQ(shown[0].y + shown[0].height, 520);
    EXPECT_NEAR(shown[0].x + shown[0].width / 2.0, 360, 1);
    EXPECT_GE(shown[0].height * 156.0 / 576, 8.0);
}

TEST(DiscSubtitles, DamagedPacketsAreSkipped)
{
    media::QuietFFmpegLog();  // each one would be reported
    DiscSubtitle track;
    track.streamId = 0x20;
    std::string error;
    const auto burner = Burner::ForDiscTrack(track, false, error);
    ASSERT_TRUE(burner) << error;
    burner->SetLayout(LayoutFor(720, 576, {1, 1}, 0, {}, 0, 0, 0));
    // A fixed seed, so that every run feeds the same bytes.
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        // Lengths from 0 to 2999 bytes, empty packets included.
        std::vector<std::uint8_t> bytes(std::size_t(random() % 3000));
        for (auto& b : bytes)
            b = std::uint8_t(random());
        if (bytes.size() >= 4 && i % 2) {  // a plausible header: the size and the command table's place
            // The first two bytes hold the packet's length, high byte first, so these packets get
            // past the first size check and reach deeper parsing.
            bytes[0] = std::uint8_t(bytes.size() >> 8);
            bytes[1] = std::uint8_t(bytes.size());
            bytes[2] = 0;
            bytes[3] = 4;
        }
        media::PacketPtr packet(av_packet_alloc());
        ASSERT_EQ(av_new_packet(packet.get(), int(bytes.size())), 0);
        std::copy(bytes.begin(), bytes.end(), packet->data);
        // The pts steps by 9000 on a 90 kHz clock, that is 0.1 s, and At is asked for the same 0.1
        // s steps in microseconds, so each packet is queried at its own time.
        packet->pts = i * 9000;
        burner->Feed(packet.get(), {1, 90000});
        for (const Overlay& ov : burner->At(i * 100000))
            ASSERT_EQ(ov.rgba.size(), std::size_t(ov.width) * ov.height * 4);
    }
}

// ---- subtitle files drawn with the right letters

const char kLines[] =
    "1\n00:00:01,000 --> 00:00:03,000\n%1\n\n"
    "2\n00:00:04,000 --> 00:00:06,500\n%2\n\n";

// Writes the text as UTF-8, turns it into the encoding with the iconv program, which must be on
// the path, and saves the result as name.srt; the UTF-8 reference goes the same way, so both files
// differ only in their encoding.
std::string Encoded(const qxtest::ScratchDir& dir, const QString& utf8Text, const char* encoding, const char* name)
{
    const std::string plain = dir.Path(std::string(name) + ".utf8");
    QFile f(QString::fromStdString(plain));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(utf8Text.toUtf8());
    f.close();
    const qxtest::ProgramRun run = qxtest::RunProgram("iconv", {"-f", "UTF-8", "-t", encoding, plain});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string path = dir.Path(std::string(name) + ".srt");
    QFile out(QString::fromStdString(path));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(run.out.data(), qint64(run.out.size()));
    return path;
}

// Reads the file, builds a burner for it and lays a 640 x 360 source onto the screen size given,
// by default 208 x 160, then returns what is shown at the time in microseconds.
std::vector<Overlay> Drawn(const std::string& path, std::int64_t atUs, int frameW = 208, int frameH = 160)
{
    SubtitleFile file;
    std::string error;
    EXPECT_TRUE(ReadSubtitleFile(path, file, error)) << error;
    const auto burner = Burner::ForFile(file, error);
    EXPECT_TRUE(burner) << error;
    // With no burner, an empty list is returned, so the caller's size check fails instead of a
    // null pointer being used.
    if (!burner)
        return {};
    burner->SetLayout(LayoutFor(640, 360, {1, 1}, 0, {}, frameW, frameH, 0));
    return burner->At(atUs);
}

TEST(SubtitleFiles, EveryEncodingDrawsTheSameLettersAsUtf8)
{
    qxtest::ScratchDir dir;
    const struct {
        const char* language;
        QString first, second;
        const char* encoding;
    } cases[] = {
        {"Russian", QStringLiteral("Привет, мир! Съешь же ещё этих мягких булок."),
         QStringLiteral("Широкая электрификация южных губерний"), "WINDOWS-1251"},
        {"Chinese", QStringLiteral("你好，世界！我们今天去公园散步。"), QStringLiteral("这是第二行字幕，时间在四秒。"), "GB18030"},
        {"German", QStringLiteral("Größe und Übermut: Fußgänger äußern Ärger."), QStringLiteral("Schöne Grüße"),
         "UTF-16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // %1 and %2 in kLines take the two lines; the cues run from 1 s to 3 s and from 4 s to 6.5
        // s.
        const QString text = QString::fromUtf8(kLines).arg(c.first, c.second);
        const std::string reference = Encoded(dir, text, "UTF-8", (std::string(c.language) + "-utf8").c_str());
        const std::string encoded = Encoded(dir, text, c.encoding, c.language);
        // 2 s falls in the first cue and 5 s in the second.
        for (const std::int64_t t : {2000000LL, 5000000LL}) {
            const std::vector<Overlay> want = Drawn(reference, t), got = Drawn(encoded, t);
            ASSERT_EQ(want.size(), 1u);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(QRect(got[0].x, got[0].y, got[0].width, got[0].height),
                      QRect(want[0].x, want[0].y, want[0].width, want[0].height));
            // The same pixels, byte for byte, as the UTF-8 file.
            EXPECT_TRUE(got[0].rgba == want[0].rgba);
        }
        // 3.5 s lies between the first cue's end at 3 s and the second's start at 4 s.
        EXPECT_TRUE(Drawn(encoded, 3500000).empty());
    }
    // Letters the font lacks would be drawn as empty boxes, alike in both: the Chinese
    // line must be as wide as its characters and not a row of boxes of one width.
    const QString chinese = QString::fromUtf8(kLines).arg(QStringLiteral("中文字幕"), QStringLiteral("口口口口"));
    // The second line repeats one character four times; were the font to lack both lines'
    // characters, each would be four like boxes and the two lines' pixels would be equal.
    const std::string path = Encoded(dir, chinese, "UTF-8", "boxes");
    const std::vector<Overlay> a = Drawn(path, 2000000), b = Drawn(path, 5000000);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_FALSE(a[0].rgba == b[0].rgba);
}

TEST(SubtitleFiles, SizedForEachScreenAndKeptInsideTheCrop)
{
    qxtest::ScratchDir dir;
    const std::string path = Encoded(dir, QString::fromUtf8(kLines).arg("Readable line", "Second"), "UTF-8", "size");
    SubtitleFile file;
    std::string error;
    ASSERT_TRUE(ReadSubtitleFile(path, file, error)) << error;
    const auto burner = Burner::ForFile(file, error);
    ASSERT_TRUE(burner) << error;
    // A 640 x 360 source: on each screen the line is at least 9 of its pixels high, and no
    // more than a tenth of it.
    for (const ScreenSize screen : {ScreenFrame(1), ScreenFrame(2), ScreenFrame(3)}) {
        SCOPED_TRACE(screen.height);
        const BurnLayout layout = LayoutFor(640, 360, {1, 1}, 0, {}, screen.width, screen.height, 0);
        burner->SetLayout(layout);
        const std::vector<Overlay> shown = burner->At(2000000);
        ASSERT_EQ(shown.size(), 1u);
        // Output lines per source line, for turning overlay heights into heights on the screen.
        const double scale = double(layout.outputHeight) / 360;
        EXPECT_GE(shown[0].height * scale, 9.0);
        // At most a tenth of the screen's height, with 4 lines to spare.
        EXPECT_LE(shown[0].height * scale, screen.height / 10.0 + 4);
        EXPECT_GE(shown[0].y + shown[0].height, 300);  // at the bottom
    }
    // Cropped: drawn inside what is kept.
    burner->SetLayout(LayoutFor(640, 360, {1, 1}, 0, {40, 20, 40, 60}, 208, 160, 0));
    const std::vector<Overlay> shown = burner->At(2000000);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GE(shown[0].x, 40);
    EXPECT_LE(shown[0].x + shown[0].width, 600);
    EXPECT_LE(shown[0].y + shown[0].height, 300);
    // Still near the bottom of what is kept: no more than 30 lines above the crop's edge.
    EXPECT_GE(shown[0].y + shown[0].height, 270);
}

// ---- whole conversions

qxtest::ProgramRun Convert(const std::vector<std::string>& args)
{
    // Runs the built converter, passing 120000 as RunProgram's time limit.
    return qxtest::RunProgram(QX_BIN_DIR "/qxconvert", args, 120000);
}

// The box around the yellow of the test disc's subtitle bar.
QRect Yellow(const QImage& picture)
{
    // The bounding box of every strong red-and-green, low-blue pixel; empty when none is found.
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (const QColor c = picture.pixelColor(x, y); c.red() > 170 && c.green() > 170 && c.blue() < 90)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(SubtitleConversion, ADiscsSubtitlesAndItsForcedOnesOnTheScreen)
{
    const std::string disc = SubtitleDisc();
    ASSERT_FALSE(disc.empty());
    qxtest::ScratchDir dir;
    struct Case {
        std::vector<std::string> options;
        // Whether yellow is seen at 3.5 s, in the ordinary English line, and at 13.5 s, in the
        // forced one.
        bool at3, at13;
    };
    const Case cases[] = {
        {{"--subtitles", "1"}, true, true},
        {{}, false, true},  // the forced line in the sound's language
        {{"--forced-subtitles", "off"}, false, false},
        {{"--subtitles", "off", "--audio", "fr"}, false, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{disc, dir.Path("out.wmv")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // The label is the first two options, or "defaults".
        SCOPED_TRACE(c.options.empty() ? "defaults" : c.options[0] + " " + c.options[1]);
        const qxtest::ProgramRun run = Convert(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QRect at3 = Yellow(qxtest::PictureAt(dir.Path("out.wmv"), 3.5));
        EXPECT_EQ(!at3.isEmpty(), c.at3);
        EXPECT_EQ(!Yellow(qxtest::PictureAt(dir.Path("out.wmv"), 13.5)).isEmpty(), c.at13);
        // At 8.5 s no English line is up, so no case may show yellow.
        EXPECT_TRUE(Yellow(qxtest::PictureAt(dir.Path("out.wmv"), 8.5)).isEmpty());
        if (c.at3) {  // readable on the 208 x 160 screen, at its bottom
            EXPECT_GE(at3.height(), 8);
            EXPECT_GE(at3.bottom(), 130);
        }
    }
}

TEST(SubtitleConversion, ASubtitleFileOnEachScreenAndABadOneLeftOut)
{
    qxtest::ScratchDir dir;
    // A six-second 640 x 360 clip of one dark colour at 25 pictures a second, made through ffmpeg.
    const std::string clip = qxtest::Media("subtitle-clip.mp4", "-f lavfi -i color=c=0x202020:s=640x360:r=25:d=6 "
                                                                "-c:v libx264 -pix_fmt yuv420p");
    const std::string srt = Encoded(dir, QString::fromUtf8(kLines).arg("Burnt in", "Again"), "UTF-8", "clip");
    for (const char* screen : {"standard", "wide", "vga"}) {
        SCOPED_TRACE(screen);
        const qxtest::ProgramRun run = Convert({clip, dir.Path("out.wmv"), "--screen", screen, "--subtitles", srt});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The converter names the subtitle file it burns in its output.
        EXPECT_NE(run.out.find("Subtitles: clip.srt"), std::string::npos) << run.out;
        const QRect lit = qxtest::LitArea(qxtest::PictureAt(dir.Path("out.wmv"), 2.0));
        EXPECT_GE(lit.height(), 8);
        // 3.5 s lies between the two cues, so nothing may be lit.
        EXPECT_TRUE(qxtest::LitArea(qxtest::PictureAt(dir.Path("out.wmv"), 3.5)).isEmpty());
    }
    // The files beside a source are listed, and taken by their language.
    QFile::copy(QString::fromStdString(clip), QString::fromStdString(dir.Path("clip.mp4")));
    QFile::copy(QString::fromStdString(srt), QString::fromStdString(dir.Path("clip.ru.srt")));
    qxtest::ProgramRun list = Convert({dir.Path("clip.mp4"), "--list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("Subtitle file: " + dir.Path("clip.ru.srt") + " [ru]"), std::string::npos) << list.out;
    // A language code given to --subtitles picks the file beside the source with that language.
    list = Convert({dir.Path("clip.mp4"), dir.Path("ru.wmv"), "--subtitles", "ru"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("Subtitles: clip.ru.srt"), std::string::npos) << list.out;
    list = Convert({dir.Path("clip.mp4"), dir.Path("de.wmv"), "--subtitles", "de"});
    // Asking for a language with no file beside the source fails with exit code 1 and says so.
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_NE(list.err.find("no subtitles in \"de\""), std::string::npos) << list.err;

    // A subtitle file that is no text: said, and the video converted without it.
    const std::string bad = dir.Path("bad.srt");
    QFile f(QString::fromStdString(bad));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A few bytes that are not text in any encoding.
    f.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 24));
    f.close();
    const qxtest::ProgramRun run = Convert({clip, dir.Path("out.wmv"), "--subtitles", bad});
    // The bad file is reported on the error stream, but the conversion still succeeds, with
    // nothing burnt in.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("converted without subtitles"), std::string::npos) << run.err;
    EXPECT_TRUE(qxtest::LitArea(qxtest::PictureAt(dir.Path("out.wmv"), 2.0)).isEmpty());
}

}  // namespace
