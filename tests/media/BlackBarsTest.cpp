// The black bars around a source's picture, as the options page's button and
// `qxconvert --crop auto` find them, and what a conversion will make before it runs.
#include "media/source/BlackBars.h"
#include "media/engine/OutputEstimate.h"

#include "Media.h"
#include "Process.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using media::Margins;

std::string Name(const Margins& m)
{
    return std::to_string(m.left) + "," + std::to_string(m.top) + "," + std::to_string(m.right) + "," +
           std::to_string(m.bottom);
}

// A moving picture (testsrc2: its own edges are bright) of pictureW x pictureH inside a
// black frame, with sound; offsets even, as yuv420p places them.
std::string Boxed(const std::string& name, int frameW, int frameH, int pictureW, int pictureH, int x, int y,
                  const std::string& extra = "", int seconds = 30)
{
    const std::string length = std::to_string(seconds);
    return qxtest::Media(name, "-f lavfi -i testsrc2=size=" + std::to_string(pictureW) + "x" + std::to_string(pictureH) +
                                       ":rate=25:duration=" + length + " -f lavfi -i sine=duration=" + length +
                                       " -vf pad=" + std::to_string(frameW) + ":" + std::to_string(frameH) + ":" +
                                       std::to_string(x) + ":" + std::to_string(y) + ":black" + extra +
                                       " -c:v mpeg2video -b:v 6M -c:a mp2 -f vob");
}

struct Source {
    const char* what;
    std::string path;
    Margins truth;  // of the upright picture
};

std::vector<Source> Sources()
{
    // A 2.35:1 film in 720x576; a 4:3 picture in 1280x720; a 2.35:1 film on an
    // anamorphic 16:9 DVD; no bars at all; a film that fades in from black and has a
    // dark scene in its middle; a phone's clip with a display matrix and bars.
    const std::string phone = Boxed("bars-phone-flat.mpg", 640, 360, 480, 360, 80, 0, "", 12);
    return {
            {"2.35:1 in 720x576", Boxed("bars-235.vob", 720, 576, 720, 306, 0, 134), {0, 134, 0, 136}},
            {"4:3 in 1280x720", Boxed("bars-43.vob", 1280, 720, 960, 720, 160, 0), {160, 0, 160, 0}},
            {"anamorphic DVD", Boxed("bars-anamorphic.vob", 720, 576, 720, 432, 0, 72, ",setsar=64/45"), {0, 72, 0, 72}},
            {"no bars", Boxed("bars-none.vob", 720, 576, 720, 576, 0, 0), {0, 0, 0, 0}},
            {"fade in, dark middle",
             Boxed("bars-dark.vob", 720, 576, 720, 306, 0, 134, ",fade=in:st=0:d=4,eq=brightness=-0.45:enable='between(t,11,19)'"),
             {0, 134, 0, 136}},
            {"phone clip", qxtest::Media("bars-phone.mp4", qxtest::CopyTurnedQuarterClockwise(phone)), {0, 80, 0, 80}},
    };
}

TEST(BlackBars, AreFoundWithinTwoPixelsAndNeverInsideThePicture)
{
    for (const Source& s : Sources()) {
        SCOPED_TRACE(s.what);
        Margins found;
        std::string error;
        ASSERT_TRUE(media::DetectBlackBars(s.path, {}, found, error)) << error;
        const int got[] = {found.left, found.top, found.right, found.bottom};
        const int want[] = {s.truth.left, s.truth.top, s.truth.right, s.truth.bottom};
        for (int side = 0; side < 4; ++side) {
            EXPECT_LE(got[side], want[side]) << "into the picture: " << Name(found) << " for " << Name(s.truth);
            EXPECT_GE(got[side], want[side] - 2) << Name(found) << " for " << Name(s.truth);
            EXPECT_EQ(got[side] % 2, 0) << "even";
        }
    }
}

TEST(BlackBars, OnePictureAndTurnedPictures)
{
    // 40 x 30: rows 0-5 and 26-29 black, columns 0-3 black, one lone bright pixel in the
    // top bar (a bar stays a bar), and a dim column 4 (average 30: picture).
    std::vector<std::uint8_t> luma(40 * 30, 200);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (y < 6 || y >= 26 || x < 4)
                luma[y * 40 + x] = 16;
    luma[2 * 40 + 20] = 255;
    for (int y = 6; y < 26; ++y)
        luma[y * 40 + 4] = 30;
    Margins m;
    ASSERT_TRUE(media::BlackMarginsOf(luma.data(), 40, 30, 40, m));
    EXPECT_EQ(m, (Margins{4, 6, 0, 4}));

    std::vector<std::uint8_t> black(40 * 30, 10);
    EXPECT_FALSE(media::BlackMarginsOf(black.data(), 40, 30, 40, m)) << "a black picture says nothing";
    EXPECT_FALSE(media::BlackMarginsOf(nullptr, 40, 30, 40, m));

    const Margins stored{1, 2, 3, 4};
    struct Turn {
        int degrees;
        Margins upright;
    };
    for (const Turn t : {Turn{0, {1, 2, 3, 4}}, Turn{90, {4, 1, 2, 3}}, Turn{180, {3, 4, 1, 2}}, Turn{270, {2, 3, 4, 1}}})
        EXPECT_EQ(stored.Turned(t.degrees), t.upright) << t.degrees;
}

TEST(BlackBars, WhatIsNoVideoOrIsCancelledIsSaidSo)
{
    qxtest::ScratchDir dir;
    const std::string garbage = dir.Path("garbage.vob");
    qxtest::WriteFile(garbage, std::string(100000, '\x47'));
    Margins m;
    std::string error;
    EXPECT_FALSE(media::DetectBlackBars(garbage, {}, m, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(media::DetectBlackBars(dir.Path("missing.vob"), {}, m, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(media::DetectBlackBars(Sources()[0].path, [] { return true; }, m, error));
    EXPECT_EQ(error, "The search for black bars was cancelled.");
}

// What a conversion makes, against what the estimate said, for every profile: the
// estimate is what the options page shows before the user starts.
TEST(OutputEstimate, IsWithinATenthOfTheRealSizeForEveryProfile)
{
    qxtest::ScratchDir dir;
    const std::string source = Boxed("estimate.vob", 720, 576, 720, 306, 0, 134, "", 12);
    const char* screens[] = {"standard", "wide", "vga"};
    const char* qualities[] = {"high", "medium", "low"};
    for (int screen = 0; screen < 3; ++screen) {
        for (int quality = 0; quality < 3; ++quality) {
            // QXProf<quality digit: High 3, Low 1><screen: v, h, x>.prx
            const std::string profile = std::string(QX_BIN_DIR "/QXProf") + char('3' - quality) + "vhx"[screen] + ".prx";
            SCOPED_TRACE(profile);
            media::Conversion conversion;
            conversion.source = source;
            conversion.crop = {0, 134, 0, 136};
            const media::OutputEstimate e = media::EstimateOutput(conversion, profile);
            ASSERT_TRUE(e.ok) << e.error;
            EXPECT_NEAR(double(e.durationMs), 12000.0, 100.0);
            const std::string out = dir.Path("out.wmv");
            const qxtest::ProgramRun run = qxtest::RunProgram(
                    QX_BIN_DIR "/qxconvert",
                    {source, out, "--screen", screens[screen], "--quality", qualities[quality], "--crop", "0,134,0,136"});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const double real = double(QFileInfo(QString::fromStdString(out)).size());
            std::printf("%s: estimate %lld, real %.0f bytes (%+.1f%%)\n", profile.c_str(), e.bytes, real,
                        (double(e.bytes) / real - 1) * 100);
            EXPECT_NEAR(double(e.bytes), real, real * 0.10);
        }
    }
}

TEST(OutputEstimate, FollowsTheRestrictionAndRefusesWhatTheEncoderRefuses)
{
    const std::string source = Boxed("estimate.vob", 720, 576, 720, 306, 0, 134, "", 12);
    media::Conversion request;
    request.source = source;
    const std::string profile = QX_BIN_DIR "/QXProf3x.prx";  // VGA High

    request.limits.maxMilliseconds = 5000;  // cut at the time
    media::OutputEstimate e = media::EstimateOutput(request, profile);
    ASSERT_TRUE(e.ok) << e.error;
    EXPECT_TRUE(e.cutAtTime);
    EXPECT_EQ(e.durationMs, 5000);
    EXPECT_EQ(e.sourceMs / 1000, 12);

    request.limits.maxMilliseconds = 0;
    request.limits.maxBytes = 400 * 1024;  // fitted: lower rate, whole length
    e = media::EstimateOutput(request, profile);
    ASSERT_TRUE(e.ok) << e.error;
    EXPECT_TRUE(e.fitted);
    EXPECT_LE(e.bytes, request.limits.maxBytes);
    EXPECT_NEAR(double(e.durationMs), 12000.0, 100.0);

    request.limits.maxBytes = 30 * 1024;  // too small for the whole: cut at the size
    e = media::EstimateOutput(request, profile);
    ASSERT_TRUE(e.ok) << e.error;
    EXPECT_TRUE(e.cutAtSize);
    EXPECT_LT(e.durationMs, 12000);
    EXPECT_LE(e.bytes, request.limits.maxBytes);

    request.limits.maxBytes = 0;
    request.crop.top = 300;
    request.crop.bottom = 300;  // nothing left of 576 rows
    e = media::EstimateOutput(request, profile);
    EXPECT_FALSE(e.ok);
    EXPECT_NE(e.error.find("cropping margins leave"), std::string::npos) << e.error;

    request.crop = {};
    EXPECT_FALSE(media::EstimateOutput(request, QX_BIN_DIR "/missing.prx").ok);
}

// qxconvert says the same and uses the bars: --crop auto, --estimate.
TEST(OutputEstimate, QxconvertFindsTheBarsAndEstimatesWithoutConverting)
{
    qxtest::ScratchDir dir;
    const std::string source = Sources()[0].path;
    const std::string out = dir.Path("never.wmv");
    qxtest::ProgramRun run =
            qxtest::RunProgram(QX_BIN_DIR "/qxconvert", {source, out, "--screen", "wide", "--crop", "auto", "--estimate"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("black bars: left 0, top 134, right 0, bottom 136"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("On the 320\u00D7200 screen: picture 320\u00D7136, bars above and below"), std::string::npos)
            << run.out;
    EXPECT_NE(run.out.find("About "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" for 0:30"), std::string::npos) << run.out;
    EXPECT_FALSE(qxtest::Exists(out)) << "nothing converted";
    EXPECT_TRUE(run.err.empty()) << run.err;

    // Without an output, --estimate alone; a source that is no video is refused.
    run = qxtest::RunProgram(QX_BIN_DIR "/qxconvert", {source, "--estimate", "--max-minutes", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    qxtest::WriteFile(dir.Path("garbage.vob"), std::string(5000, 'x'));
    run = qxtest::RunProgram(QX_BIN_DIR "/qxconvert", {dir.Path("garbage.vob"), "--estimate", "--crop", "auto"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("qxconvert: "), std::string::npos);
}

}  // namespace
