// The size limit through the encoder server, on real sources: the rate comes down to fit
// the whole source, then the sound and the pictures, and where nothing fits the size cuts
// the run; no output is ever a byte over.
#include "EncoderSession.h"
#include "Media.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform;
using namespace platform::wmenc;
using qxtest::EncoderSession;

namespace {

TEST(EncoderServer, ASizeLimitLowersTheRateToFitTheWholeSourceOrCutsWhereItCannot)
{
    const std::string source = qxtest::Media("minute.mpg", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=60 "
                                                           "-f lavfi -i sine=frequency=440:duration=60 -c:v mpeg2video "
                                                           "-b:v 3M -c:a mp2 -f mpeg");
    constexpr LONGLONG kLimit = 2000 * 1024;
    qxtest::ScratchDir dir;
    for (const char* profile : {"QXProf3v.prx", "QXProf2h.prx"}) {
        SCOPED_TRACE(profile);
        const std::string out = dir.Path("fitted.wmv");
        EncoderSession s;
        EXPECT_EQ(s.ConvertWhole(source, out, profile, kLimit), RunOutcome::Complete);
        struct stat st {};
        ASSERT_EQ(::stat(out.c_str(), &st), 0);
        EXPECT_LE(st.st_size, kLimit) << "the whole file, header and index included";
        EXPECT_GE(st.st_size, kLimit * 9 / 10) << "the limit is used";
        EXPECT_NEAR(qxtest::PacketSpan(out), 60.0, 0.2) << "all of the source";
        EXPECT_EQ(qxtest::DecodeErrors(out), "");
    }
    // VGA at its best quality: even its coarsest pictures at 30 a second take more than
    // the limit leaves, so the sound goes mono and the pictures fewer until all of it fits;
    // in a quarter of the room not even that does, and the stop at the size cuts it.
    for (const auto& [limit, whole] : {std::pair{kLimit, true}, std::pair{kLimit / 4, false}}) {
        SCOPED_TRACE(limit);
        const std::string out = dir.Path("lowered.wmv");
        EncoderSession s;
        EXPECT_EQ(s.ConvertWhole(source, out, "QXProf3x.prx", limit), whole ? RunOutcome::Complete : RunOutcome::CutAtSize);
        struct stat st {};
        ASSERT_EQ(::stat(out.c_str(), &st), 0);
        EXPECT_LE(st.st_size, limit);
        EXPECT_GT(st.st_size, limit * 9 / 10);
        if (whole) {
            EXPECT_NEAR(qxtest::PacketSpan(out), 60.0, 0.2);
        } else {
            EXPECT_LT(qxtest::PacketSpan(out), 55.0);
        }
        const QJsonObject probe = qxtest::Probe(out);
        EXPECT_EQ(qxtest::StreamOf(probe, "audio")["channels"].toInt(), 1) << "mono sound";
        const QStringList rate = qxtest::StreamOf(probe, "video")["r_frame_rate"].toString().split('/');
        ASSERT_EQ(rate.size(), 2);
        EXPECT_LE(rate[0].toDouble() / rate[1].toDouble(), 25.0) << "fewer pictures a second";
        EXPECT_EQ(qxtest::DecodeErrors(out), "");
    }
}

// A DVD minute, interlaced MPEG-2 with AC-3, in 2,000 KB at every VGA quality: the
// coarsest pictures at their rates do not fit, so the sound and the frame rate give way,
// and all 60 seconds are there, near the limit.
TEST(EncoderServer, EveryVgaQualityHoldsTheWholeDvdMinuteIn2000KB)
{
    const std::string source = qxtest::Media(
        "dvd-minute.vob", "-f lavfi -i testsrc2=size=720x576:rate=25:duration=60 -f lavfi -i sine=frequency=300:duration=60 "
                          "-vf setfield=tff -flags +ilme+ildct -c:v mpeg2video -b:v 6M -maxrate 8M -bufsize 1835k -g 15 "
                          "-c:a ac3 -b:a 192k -ac 2 -f vob");
    constexpr LONGLONG kLimit = 2000 * 1024;
    qxtest::ScratchDir dir;
    for (const char* profile : {"QXProf1x.prx", "QXProf2x.prx", "QXProf3x.prx"}) {
        SCOPED_TRACE(profile);
        const std::string out = dir.Path("dvd.wmv");
        EncoderSession s;
        EXPECT_EQ(s.ConvertWhole(source, out, profile, kLimit), RunOutcome::Complete);
        struct stat st {};
        ASSERT_EQ(::stat(out.c_str(), &st), 0);
        EXPECT_LE(st.st_size, kLimit);
        EXPECT_GE(st.st_size, kLimit * 9 / 10);
        EXPECT_NEAR(qxtest::PacketSpan(out), 60.0, 0.2);
    }
}

TEST(EncoderServer, APhoneClipRecordedOnItsSideComesOutUpright)
{
    // Portrait, red above blue, stored lying on its side (top to the left) with a display
    // matrix saying "turn a quarter clockwise", as phones record.
    const std::string flat = qxtest::Media(
        "portrait-flat.mp4", "-f lavfi -i color=red:size=240x160:rate=25:duration=1 -f lavfi "
                             "-i color=blue:size=240x160:rate=25:duration=1 -filter_complex vstack,transpose=cclock "
                             "-c:v mpeg4 -q:v 2");
    const std::string source = qxtest::Media("portrait.mp4", qxtest::CopyTurnedQuarterClockwise(flat));
    qxtest::ScratchDir dir;
    const std::string out = dir.Path("upright.wmv");
    EncoderSession s;
    EXPECT_EQ(s.ConvertWhole(source, out, "QXProf2v.prx"), RunOutcome::Complete);
    const QImage picture = qxtest::FirstPicture(out);
    ASSERT_EQ(picture.size(), QSize(208, 160));
    const QRect lit = qxtest::LitArea(picture);
    EXPECT_GT(lit.height(), lit.width()) << "taller than wide inside the bars";
    EXPECT_NEAR(lit.height(), 160, 2);
    EXPECT_NEAR(lit.width(), 120, 4);
    const QColor top = picture.pixelColor(lit.center().x(), lit.top() + 20);
    const QColor bottom = picture.pixelColor(lit.center().x(), lit.bottom() - 20);
    EXPECT_GT(top.red(), 180) << "red on top";
    EXPECT_LT(top.blue(), 80);
    EXPECT_GT(bottom.blue(), 180) << "blue below";
    EXPECT_LT(bottom.red(), 80);
}

TEST(EncoderServer, ASourceThatBreaksOffIsKeptAndReportedButDamageInTheMiddleIsNot)
{
    const std::string whole = qxtest::Media("thirty.mp4", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=30 "
                                                          "-f lavfi -i sine=duration=30 -c:v mpeg4 -q:v 5 -c:a aac "
                                                          "-movflags +faststart");
    const std::string wholeAvi = qxtest::Media("thirty.avi", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=30 "
                                                             "-f lavfi -i sine=duration=30 -c:v mpeg4 -q:v 5 -c:a mp2");
    qxtest::ScratchDir dir;
    for (const std::string& source : {whole, wholeAvi}) {
        SCOPED_TRACE(source);
        const std::string bytes = qxtest::ReadFile(source);
        const std::string cut = dir.Path("cut" + source.substr(source.rfind('.')));
        qxtest::WriteFile(cut, bytes.substr(0, bytes.size() / 5));
        std::string scarred = bytes;
        for (int k = 3; k <= 7; ++k)  // a few scars in the middle, as a bad sector leaves
            for (std::size_t i = 0; i < 1500; ++i)
                scarred[scarred.size() * std::size_t(k) / 10 + i] = char((i * 7919) & 0xFF);
        const std::string damaged = dir.Path("scarred" + source.substr(source.rfind('.')));
        qxtest::WriteFile(damaged, scarred);

        const std::string out = dir.Path("out.wmv");
        EncoderSession s;
        EXPECT_EQ(s.ConvertWhole(cut, out, "QXProf2v.prx"), RunOutcome::SourceDamaged);
        EXPECT_NEAR(double(s.RunProgress().sourceMs), 30000, 200) << "the length the source claims";
        EXPECT_LT(s.Stats().first, 10000);
        EXPECT_EQ(qxtest::DecodeErrors(out), "") << "what was read is kept, complete";

        EncoderSession again;
        EXPECT_EQ(again.ConvertWhole(damaged, out, "QXProf2v.prx"), RunOutcome::Complete);
        EXPECT_NEAR(qxtest::PacketSpan(out), 30.0, 0.2);
    }
}

// A download that stopped: ASF and Matroska headers say how big the file should be, and
// an ASF header how long it is, where FFmpeg sees only what arrived.
TEST(EncoderServer, ACutOffDownloadIsReportedWhateverItsContainerAndAWholeFileIsNot)
{
    const std::string wmv = qxtest::Media("thirty.wmv", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=30 "
                                                        "-f lavfi -i sine=duration=30 -c:v wmv2 -b:v 800k -c:a wmav2 -f asf");
    const std::string mkv = qxtest::Media("thirty.mkv", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=30 "
                                                        "-f lavfi -i sine=duration=30 -c:v mpeg4 -q:v 5 -c:a mp2");
    qxtest::ScratchDir dir;
    const std::string out = dir.Path("out.wmv");
    // The first 6,000 bytes, or a fifth.
    for (const auto& [source, fifthOnly] : {std::pair{wmv, false}, std::pair{mkv, true}}) {
        SCOPED_TRACE(source);
        const std::string bytes = qxtest::ReadFile(source);
        for (const std::size_t kept : {std::size_t(6000), bytes.size() / 5}) {
            if (fifthOnly && kept == 6000)
                continue;
            SCOPED_TRACE(kept);
            const std::string cut = dir.Path("cut" + source.substr(source.rfind('.')));
            qxtest::WriteFile(cut, bytes.substr(0, kept));
            EncoderSession s;
            EXPECT_EQ(s.ConvertWhole(cut, out, "QXProf2v.prx"), RunOutcome::SourceDamaged);
            EXPECT_NEAR(double(s.RunProgress().sourceMs), 30000, 200) << "the length the header claims";
        }
        EncoderSession whole;
        EXPECT_EQ(whole.ConvertWhole(source, out, "QXProf2v.prx"), RunOutcome::Complete);
    }
}

// The size limit is a promise for the file as the file system counts it: every profile,
// still, moving and noisy pictures, a limit that holds it all and limits that cut it.
class SizeLimit : public ::testing::TestWithParam<const char*> {};

TEST_P(SizeLimit, NoOutputIsEverAByteOverIt)
{
    const std::string common = "-f lavfi -i sine=frequency=500:duration=5 -c:v mpeg2video -q:v 2 -c:a mp2 -b:a 192k -t 5";
    const std::pair<const char*, std::string> sources[] = {
        {"still", qxtest::Media("limit-still.mpg", "-f lavfi -i color=c=teal:size=640x480:rate=25 " + common)},
        {"moving", qxtest::Media("limit-moving.mpg", "-f lavfi -i testsrc2=size=640x480:rate=25 " + common)},
        {"noisy", qxtest::Media("limit-noisy.mpg",
                                "-f lavfi -i testsrc2=size=640x480:rate=25,noise=alls=80:allf=t " + common)},
    };
    qxtest::ScratchDir dir;
    for (const auto& [what, source] : sources)
        for (const LONGLONG kb : {24, 150, 2000}) {
            SCOPED_TRACE(std::string(what) + " " + std::to_string(kb) + " KB");
            const std::string out = dir.Path("limited.wmv");
            EncoderSession s;
            const RunOutcome outcome = s.ConvertWhole(source, out, GetParam(), kb * 1024);
            const qint64 size = QFileInfo(QString::fromStdString(out)).size();
            EXPECT_LE(size, kb * 1024);
            EXPECT_TRUE(outcome == RunOutcome::Complete || outcome == RunOutcome::CutAtSize) << int(outcome);
            if (outcome == RunOutcome::Complete) {
                EXPECT_NEAR(qxtest::PacketSpan(out), 5.0, 0.2) << "all of it";
            } else if (kb >= 150 && std::string(what) != "noisy") {
                // (A single noisy picture may take more than a small limit leaves.)
                EXPECT_GT(size, kb * 1024 * 8 / 10) << "cut near the limit, not far below it";
            }
            EXPECT_EQ(qxtest::DecodeErrors(out), "");
        }
}

INSTANTIATE_TEST_SUITE_P(EveryProfile, SizeLimit,
                         ::testing::Values("QXProf1v.prx", "QXProf2v.prx", "QXProf3v.prx", "QXProf1h.prx",
                                           "QXProf2h.prx", "QXProf3h.prx", "QXProf1x.prx", "QXProf2x.prx",
                                           "QXProf3x.prx"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(6, 2);  // QXProf2v.prx -> 2v
                         });

}  // namespace
