// The encoder server on real files: sources of every kind the wizard offers, made with
// the ffmpeg command, converted through the automation objects and checked with ffprobe
// and a full decode.
#include "EncoderSession.h"
#include "Media.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonObject>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using namespace platform::wmenc;
using qxtest::EncoderSession;
using qxtest::ProfilePath;

namespace {

// One generated source: the file name, the ffmpeg arguments that make it, whether it has a sound
// stream, and its generated length, which the run's written milliseconds must match within 0.2 s.
struct Source {
    const char* name;
    const char* args;
    bool sound;
    double seconds;
};

// Every kind the wizard offers, and a few it meets in the wild.
const Source kSources[] = {
    {"vcd.dat", "-f lavfi -i testsrc2=size=352x288:rate=25:duration=2 -f lavfi -i sine=frequency=440:duration=2 "
                "-c:v mpeg1video -b:v 1M -c:a mp2 -ar 44100 -f mpeg", true, 2.0},
    {"dvd.VOB", "-f lavfi -i testsrc2=size=720x576:rate=25:duration=2 -f lavfi -i sine=frequency=440:duration=2 "
                "-vf setfield=tff -flags +ildct+ilme -top 1 -aspect 16:9 -c:v mpeg2video -b:v 4M "
                "-c:a ac3 -ar 48000 -ac 2 -f vob", true, 2.0},
    {"clip.avi", "-f lavfi -i testsrc2=size=320x240:rate=30:duration=2 -f lavfi -i sine=frequency=300:duration=2 "
                 "-c:v mpeg4 -c:a libmp3lame -ar 44100", true, 2.0},
    {"clip.wmv", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -f lavfi -i sine=frequency=500:duration=2 "
                 "-c:v wmv2 -c:a wmav2 -f asf", true, 2.0},
    {"clip.mp4", "-f lavfi -i testsrc2=size=640x360:rate=24:duration=2 -f lavfi -i sine=frequency=600:duration=2 "
                 "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ar 48000", true, 2.0},
    {"silent.mkv", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -c:v mpeg4", false, 2.0},
};

// One output profile, with the picture size and frame rate its converted file must have; the rate
// also sets the timing tolerance in ExpectCompleteOutput.
struct Screen {
    const char* profile;
    int width, height;
    double fps;
};

// Every profile is paired with every entry of kSources, so the first test makes eighteen
// conversions.
const Screen kScreens[] = {
    {"QXProf2v.prx", 208, 160, 15},
    {"QXProf2h.prx", 320, 200, 20},
    {"QXProf3x.prx", 640, 480, 30},
};

// Checks a finished conversion: an ASF container, wmv2 video at the profile's size, wmav2 audio
// only when the source had sound, a packet span matching the source's probed duration, and a full
// decode with no errors; source is probed again for the reference length.
void ExpectCompleteOutput(const std::string& path, const std::string& source, const Source& src, const Screen& screen)
{
    const QJsonObject probe = qxtest::Probe(path);
    // An ASSERT inside a helper returns from this helper only; the failure is still recorded for
    // the calling test.
    ASSERT_FALSE(probe.isEmpty()) << "ffprobe cannot read " << path;
    EXPECT_EQ(probe["format"].toObject()["format_name"].toString(), "asf");
    const QJsonObject video = qxtest::StreamOf(probe, "video");
    EXPECT_EQ(video["codec_name"].toString(), "wmv2");
    EXPECT_EQ(video["width"].toInt(), screen.width);
    EXPECT_EQ(video["height"].toInt(), screen.height);
    const QJsonObject audio = qxtest::StreamOf(probe, "audio");
    if (src.sound)
        EXPECT_EQ(audio["codec_name"].toString(), "wmav2");
    else
        EXPECT_TRUE(audio.isEmpty());
    // Within a frame of the source; the span leaves out the last picture's own length.
    const double frame = 1.0 / std::min(screen.fps, 24.0);
    // For the 15 fps profile, frame is 1/15 ≈ 0.067 s; at 30 fps the min caps the rate at 24, so
    // frame is about 0.042 s; another 0.02 s is added on top.
    EXPECT_NEAR(qxtest::PacketSpan(path), qxtest::Duration(qxtest::Probe(source)), frame + 0.02);
    EXPECT_EQ(qxtest::DecodeErrors(path), "");
}

// Converts each source with each profile, then compares the session's final statistics with the
// file on disk and checks the output itself; at the end, no ".part" file may remain.
TEST(EncoderServer, ConvertsEverySourceKindForEveryScreen)
{
    qxtest::ScratchDir dir;
    for (const Source& src : kSources) {
        // Media runs once per source, outside the profile loop, so all three conversions read the
        // same file.
        const std::string source = qxtest::Media(src.name, src.args);
        for (const Screen& screen : kScreens) {
            // Tags every failure in this iteration with the source and profile, since the first
            // failing ASSERT ends the whole test.
            SCOPED_TRACE(std::string(src.name) + " -> " + screen.profile);
            // Each pair has its own output name, for example "clip.avi.QXProf2h.prx.wmv", so no
            // run overwrites another.
            const std::string out = dir.Path(std::string(src.name) + "." + screen.profile + ".wmv");
            // A fresh session for each conversion, used in the order Configure, Prepare, Start,
            // WaitForEnd.
            EncoderSession s;
            ASSERT_EQ(s.Configure(source, out, ProfilePath(screen.profile)), S_OK);
            ASSERT_EQ(s.Prepare(), S_OK) << s.ErrorText();
            ASSERT_EQ(s.Encoder()->Start(), S_OK);
            ASSERT_TRUE(s.WaitForEnd());
            // The error state is read after the wait because a run can end on an error; ErrorText
            // says which one.
            ASSERT_EQ(s.ErrorState(), S_OK) << s.ErrorText();
            // Stats is a pair: the milliseconds written and the bytes written.
            const auto [ms, bytes] = s.Stats();
            struct stat st {};
            ASSERT_EQ(::stat(out.c_str(), &st), 0);
            // The byte count polled after the run must equal the size that stat reports for the
            // output.
            EXPECT_EQ(bytes, st.st_size) << "the size polled at the end is the file's";
            // For the 2 s sources, the written length must lie between 1.8 and 2.2 s.
            EXPECT_NEAR(double(ms) / 1000.0, src.seconds, 0.2);
            ExpectCompleteOutput(out, source, src, screen);
        }
    }
    EXPECT_EQ(dir.Entries().filter(".part").size(), 0) << "no temporary file stays behind";
}

// A source long enough to stop and limit in the middle of.
std::string LongSource()
{
    // Twenty seconds at 25 fps with sound, so pauses at 1 to 3 s, a stop at 2 s and every limit
    // case all fall well before the end.
    return qxtest::Media("long.mpg", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=20 "
                                     "-f lavfi -i sine=frequency=440:duration=20 -c:v mpeg2video -b:v 2M "
                                     "-c:a mp2 -f mpeg");
}

// Video timestamps step by one frame from the first to the last, with no gap or repeat.
void ExpectContinuous(const std::string& path, double fps)
{
    const std::vector<double> times = qxtest::PacketTimes(path, "video");
    // At least three packets, so there are at least two steps to compare.
    ASSERT_GT(times.size(), 2u);
    // Each step must be 1/fps within 2 ms; at 15 fps that is 0.0667 s, so a dropped frame (0.133
    // s) or a repeated one (0 s) fails and reports the packet index.
    for (std::size_t i = 1; i < times.size(); ++i)
        ASSERT_NEAR(times[i] - times[i - 1], 1.0 / fps, 0.002) << "at packet " << i;
}

// Pauses three times, at about 1, 2 and 3 written seconds, checks that the stats stay still while
// paused, and resumes with Start; the result must be one unbroken 20 s stream at 15 fps.
TEST(EncoderServer, PauseHoldsTheRunAndStartResumesTheSameOutput)
{
    qxtest::ScratchDir dir;
    const std::string out = dir.Path("paused.wmv");
    EncoderSession s;
    ASSERT_EQ(s.Configure(LongSource(), out, ProfilePath("QXProf2v.prx")), S_OK);
    ASSERT_EQ(s.Prepare(), S_OK) << s.ErrorText();
    ASSERT_EQ(s.Encoder()->Start(), S_OK);
    // Pause number i waits until (i+1)*1000 ms have been written; the state check ends the wait if
    // the run stops first, so the loop cannot spin forever.
    for (int i = 0; i < 3; ++i) {
        while (s.Stats().first < 1000 * (i + 1) && s.State() == WMENC_ENCODER_RUNNING)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(s.Encoder()->Pause(), S_OK);
        EXPECT_EQ(s.State(), WMENC_ENCODER_PAUSED);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the stages reach their frame boundary
        // The held pair is taken after the 100 ms settle, so frames finished just after Pause do
        // not count as writes made while paused.
        const auto held = s.Stats();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The whole pair is compared, so neither the milliseconds nor the bytes may grow during
        // 300 ms.
        EXPECT_EQ(s.Stats(), held) << "nothing is written while paused";
        // Start on a paused encoder must continue the same run into the same file, which the
        // continuity check below depends on.
        ASSERT_EQ(s.Encoder()->Start(), S_OK);
    }
    ASSERT_TRUE(s.WaitForEnd());
    ASSERT_EQ(s.ErrorState(), S_OK) << s.ErrorText();
    // 15 is the QXProf2v rate; a gap or repeat at any pause point would fail here.
    ExpectContinuous(out, 15);
    EXPECT_NEAR(qxtest::PacketSpan(out), 20.0, 0.1);
    EXPECT_EQ(qxtest::DecodeErrors(out), "");
}

// Stops after about 2 written seconds; the file must still be complete: readable by ffprobe, with
// a header duration that matches its packets, decodable, and continuous at 20 fps.
TEST(EncoderServer, StopInTheMiddleLeavesACompleteFile)
{
    qxtest::ScratchDir dir;
    const std::string out = dir.Path("stopped.wmv");
    EncoderSession s;
    ASSERT_EQ(s.Configure(LongSource(), out, ProfilePath("QXProf2h.prx")), S_OK);
    ASSERT_EQ(s.Prepare(), S_OK) << s.ErrorText();
    ASSERT_EQ(s.Encoder()->Start(), S_OK);
    while (s.Stats().first < 2000 && s.State() == WMENC_ENCODER_RUNNING)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(s.Encoder()->Stop(), S_OK);
    // The state is read as soon as Stop returns, and the file is inspected with no further wait.
    EXPECT_EQ(s.State(), WMENC_ENCODER_STOPPED);
    const QJsonObject probe = qxtest::Probe(out);
    const double length = qxtest::PacketSpan(out);
    // More than 1.9 s because Stop came after 2000 ms had been counted, and under 15 s of the 20 s
    // source.
    EXPECT_GT(length, 1.9);
    EXPECT_LT(length, 15.0) << "stopped well before the end of the source";
    // The container's duration must match the packet span within 0.15 s.
    EXPECT_NEAR(qxtest::Duration(probe), length, 0.15) << "the header carries the real duration";
    EXPECT_EQ(qxtest::DecodeErrors(out), "");
    ExpectContinuous(out, 20);
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(s.Stats().second, st.st_size);
}

// Each case sets a byte limit, a time limit or both, where 0 means no limit; the run must end on
// its own without going past either limit.
TEST(EncoderServer, OutputLimitsEndTheRunBeforeEitherIsPassed)
{
    struct Case {
        const char* profile;
        LONGLONG maxBytes, maxMs;
    };
    // The last case sets both limits, so either one may end the run; the lower bound on length is
    // checked only when there is no byte limit.
    const Case cases[] = {
        {"QXProf3x.prx", 0, 3500},
        {"QXProf2v.prx", 0, 1000},
        {"QXProf3x.prx", 200000, 0},
        {"QXProf1v.prx", 30000, 0},
        {"QXProf2h.prx", 60000, 3000},
    };
    qxtest::ScratchDir dir;
    const std::string source = LongSource();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " bytes " + std::to_string(c.maxBytes) + " ms " + std::to_string(c.maxMs));
        // Every case writes the same name, so each run replaces the file of the case before it.
        const std::string out = dir.Path("limited.wmv");
        EncoderSession s;
        ASSERT_EQ(s.Configure(source, out, ProfilePath(c.profile)), S_OK);
        // The limits are set between Configure and Prepare.
        s.Limit(c.maxBytes, c.maxMs);
        ASSERT_EQ(s.Prepare(), S_OK) << s.ErrorText();
        ASSERT_EQ(s.Encoder()->Start(), S_OK);
        ASSERT_TRUE(s.WaitForEnd());
        ASSERT_EQ(s.ErrorState(), S_OK) << s.ErrorText();
        struct stat st {};
        ASSERT_EQ(::stat(out.c_str(), &st), 0);
        const double length = qxtest::Duration(qxtest::Probe(out));
        if (c.maxBytes) {
            EXPECT_LE(st.st_size, c.maxBytes);
            // Integer math: 200000*7/10 = 140000 and 30000*7/10 = 21000 bytes, so a run that stops
            // far short of its limit fails.
            EXPECT_GT(st.st_size, c.maxBytes * 7 / 10) << "the limit is used, not wasted";
        }
        if (c.maxMs) {
            // The extra 1 ms covers floating point only: 3500 ms allows a span of at most 3.501 s.
            EXPECT_LE(qxtest::PacketSpan(out), c.maxMs / 1000.0 + 0.001);
            if (!c.maxBytes) {
                // With only a time limit, the header length must come within 0.2 s of it, for
                // example more than 3.3 s for 3500 ms.
                EXPECT_GT(length, c.maxMs / 1000.0 - 0.2);
            }
        }
        EXPECT_EQ(qxtest::DecodeErrors(out), "");
    }
}

// Each bad input must make Prepare fail with its own HRESULT before any byte is written: an
// existing output keeps its contents, the source copy is unchanged, and no ".part" file appears.
TEST(EncoderServer, RefusalsComeBeforeAnyByteAndLeaveTheOutputAlone)
{
    qxtest::ScratchDir dir;
    const std::string good = qxtest::Media("clip.avi", kSources[2].args);
    const std::string garbage = dir.Path("garbage.mpg");
    std::string noise(50000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    qxtest::WriteFile(garbage, noise);
    const std::string soundOnly = qxtest::Media("sound.mp3", "-f lavfi -i sine=duration=1 -c:a libmp3lame");
    const std::string copy = dir.Path("source.avi");
    // A byte copy of the good clip, so the cases that name it as both source and output can check
    // that it is left unchanged.
    qxtest::WriteFile(copy, qxtest::ReadFile(good));
    // link.wmv points to the copy, for the case where the output reaches the source through a
    // symbolic link.
    ASSERT_EQ(::symlink(copy.c_str(), dir.Path("link.wmv").c_str()), 0);
    // sub serves as a folder used as the output, and as the detour in "sub/../source.avi".
    ASSERT_EQ(::mkdir(dir.Path("sub").c_str(), 0755), 0);
    const std::string badProfile = dir.Path("h264.prx");
    qxtest::WriteFile(badProfile, qxtest::ReadFile(ProfilePath("QXProf2v.prx")));

    struct Case {
        const char* what;
        std::string source, output;
        // Elements 0 and 2 come off the width and elements 1 and 3 off the height: 320-200-105
        // leaves 15 columns and 240-120-105 leaves 15 rows, each one below 16.
        std::array<LONG, 4> crop;
        HRESULT expected;
    };
    const std::string out = dir.Path("out.wmv");
    const Case cases[] = {
        {"missing source", dir.Path("none.avi"), out, {0, 0, 0, 0}, NS_E_SOURCE_UNREADABLE},
        {"garbage source", garbage, out, {0, 0, 0, 0}, NS_E_SOURCE_UNREADABLE},
        {"source without video", soundOnly, out, {0, 0, 0, 0}, NS_E_NO_VIDEO_STREAM},
        {"crop leaves less than 16 wide", good, out, {200, 0, 105, 0}, NS_E_CROP_TOO_LARGE},
        {"crop leaves less than 16 high", good, out, {0, 120, 0, 105}, NS_E_CROP_TOO_LARGE},
        {"output folder missing", good, dir.Path("gone/out.wmv"), {0, 0, 0, 0}, NS_E_OUTPUT_UNWRITABLE},
        {"output is a folder", good, dir.Path("sub"), {0, 0, 0, 0}, NS_E_OUTPUT_UNWRITABLE},
        {"output is the source", copy, copy, {0, 0, 0, 0}, NS_E_OUTPUT_IS_SOURCE},
        {"output is the source spelt otherwise", copy, dir.Path("sub/../source.avi"), {0, 0, 0, 0}, NS_E_OUTPUT_IS_SOURCE},
        {"output is a link to the source", copy, dir.Path("link.wmv"), {0, 0, 0, 0}, NS_E_OUTPUT_IS_SOURCE},
    };
    const std::string keep = "an earlier conversion";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The output is rewritten before every case, so each case checks the file it found.
        qxtest::WriteFile(out, keep);
        const std::string before = qxtest::ReadFile(copy);
        EncoderSession s;
        // Configure succeeds in every case; the refusal is expected only from Prepare.
        ASSERT_EQ(s.Configure(c.source, c.output, ProfilePath("QXProf2v.prx"), c.crop), S_OK);
        EXPECT_EQ(s.Prepare(), c.expected);
        EXPECT_EQ(s.ErrorState(), c.expected);
        EXPECT_FALSE(s.ErrorText().empty());
        EXPECT_NE(s.Encoder()->Start(), S_OK) << "an unprepared encoder does not start";
        EXPECT_EQ(qxtest::ReadFile(out), keep);
        EXPECT_EQ(qxtest::ReadFile(copy), before);
        EXPECT_EQ(dir.Entries().filter(".part").size(), 0);
    }

    // A profile the encoder cannot make is refused when it is given to the group.
    qxtest::WriteFile(badProfile, "<profile><streamconfig/></profile>");
    EncoderSession s;
    // A broken profile already fails at Configure, and Prepare then returns the same code.
    EXPECT_EQ(s.Configure(good, out, badProfile), NS_E_INVALID_PROFILE);
    EXPECT_EQ(s.Prepare(), NS_E_INVALID_PROFILE) << "a group without a profile is not prepared";
    EXPECT_EQ(qxtest::ReadFile(out), keep);
}

// Joins two transport streams byte for byte; the output must hold 3 s at 20 fps with no step break
// at the seam and no decode errors.
TEST(EncoderServer, JoinedRecordingsWithAClockJumpAndANewPictureSizeConvertWhole)
{
    // Two transport streams back to back: the second starts its clock again and has a
    // larger picture, as joined captures do.
    const std::string first = qxtest::Media("part1.ts", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=1.5 "
                                                        "-f lavfi -i sine=duration=1.5 -c:v mpeg2video -c:a mp2 -f mpegts");
    // 640x360 where the first part is 320x240; both must come out at the one profile size.
    const std::string second = qxtest::Media("part2.ts", "-f lavfi -i testsrc2=size=640x360:rate=25:duration=1.5 "
                                                         "-f lavfi -i sine=frequency=800:duration=1.5 -c:v mpeg2video "
                                                         "-c:a mp2 -f mpegts");
    qxtest::ScratchDir dir;
    const std::string joined = dir.Path("joined.ts");
    qxtest::WriteFile(joined, qxtest::ReadFile(first) + qxtest::ReadFile(second));
    const std::string out = dir.Path("joined.wmv");
    EncoderSession s;
    ASSERT_EQ(s.Configure(joined, out, ProfilePath("QXProf2h.prx")), S_OK);
    ASSERT_EQ(s.Prepare(), S_OK) << s.ErrorText();
    ASSERT_EQ(s.Encoder()->Start(), S_OK);
    ASSERT_TRUE(s.WaitForEnd());
    ASSERT_EQ(s.ErrorState(), S_OK) << s.ErrorText();
    // The two parts of 1.5 s each add up to 3 s.
    EXPECT_NEAR(qxtest::PacketSpan(out), 3.0, 0.15) << "both parts are in";
    ExpectContinuous(out, 20);
    EXPECT_EQ(qxtest::DecodeErrors(out), "");
}

// Makes two runs: on the 20 s source, permille must follow the written milliseconds and end at
// 1000 with Complete; on a raw stream, permille stays -1 while running and sourceMs is 0.
TEST(EncoderServer, ProgressCountsTheSourceAndSaysWhenItsLengthIsUnknown)
{
    qxtest::ScratchDir dir;
    {
        EncoderSession s;
        ASSERT_EQ(s.Configure(LongSource(), dir.Path("progress.wmv"), ProfilePath("QXProf3x.prx")), S_OK);
        ASSERT_EQ(s.Prepare(), S_OK) << s.ErrorText();
        EXPECT_EQ(s.RunProgress().permille, 0) << "known before the run starts";
        EXPECT_NEAR(double(s.RunProgress().sourceMs), 20000, 100);
        ASSERT_EQ(s.Encoder()->Start(), S_OK);
        std::vector<LONG> seen;
        // Polls every 20 ms until STOPPED, recording each new permille value for the order check.
        while (s.State() != WMENC_ENCODER_STOPPED) {
            const EncoderSession::Progress p = s.RunProgress();
            if (s.State() == WMENC_ENCODER_RUNNING) {
                EXPECT_GE(p.permille, 0);
                EXPECT_LE(p.permille, 999) << "never all done before the run says so";
                const auto [ms, bytes] = s.Stats();
                // ms/20.0 is the permille of a 20000 ms source; for example, 5000 ms written gives
                // 250, within 10.
                EXPECT_NEAR(p.permille, ms / 20.0, 10) << "the share of the source written";
            }
            if (seen.empty() || seen.back() != p.permille)
                seen.push_back(p.permille);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Only changed values are kept, so is_sorted means permille never went down.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_GT(seen.size(), 3u) << "it moves during the run";
        const EncoderSession::Progress end = s.RunProgress();
        // 1000 is reported only once the state is STOPPED, together with the outcome Complete.
        EXPECT_EQ(end.permille, 1000);
        EXPECT_EQ(end.outcome, RunOutcome::Complete);
    }
    {
        // A raw stream has no length: no number rather than a wrong one.
        const std::string raw =
            qxtest::Media("raw.m2v", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -c:v mpeg2video -f mpeg2video");
        EncoderSession s;
        ASSERT_EQ(s.Configure(raw, dir.Path("raw.wmv"), ProfilePath("QXProf2v.prx")), S_OK);
        ASSERT_EQ(s.Prepare(), S_OK) << s.ErrorText();
        ASSERT_EQ(s.Encoder()->Start(), S_OK);
        while (s.State() != WMENC_ENCODER_STOPPED) {
            // -1 for the whole run, since the raw stream's length is unknown.
            EXPECT_EQ(s.RunProgress().permille, -1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(s.RunProgress().sourceMs, 0);
        EXPECT_EQ(s.RunProgress().outcome, RunOutcome::Complete);
        // At the end permille still reaches 1000, even though the length was never known.
        EXPECT_EQ(s.RunProgress().permille, 1000);
    }
}

}  // namespace
