// The output writer on its own: the file put in place only when complete, and the size
// and time limits, fed with made-up pictures and sound; and the temporary output it
// writes into.
#include "media/engine/OutputWriter.h"

#include "Media.h"
#include "Process.h"
#include "TestSupport.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/file.h>
#include <unistd.h>

namespace {

using namespace media;

Profile SmallProfile()
{
    Profile p;
    p.name = "test";
    // PutSecondsWorth makes 208 by 160 pictures at 15 a second and two planes of sound; those same
    // sizes and that rate appear here.
    p.video = {"WMV2", 208, 160, 15, 1, 160000, 3000, 5000, 75};
    p.audio = AudioProfile{"WMA2", 32000, 2, 32000};
    return p;
}

// A writer prepared for the output file, with the run's shared state around it.
struct Writer {
    // settings, stats and run are declared before writer, so the writer is destroyed before the
    // state it was built from. A Writer destroyed without Complete leaves no file, as the first
    // test shows.
    EngineSettings settings;
    RunStats stats;
    RunControl run;
    std::unique_ptr<OutputWriter> writer;
    // A fixed seed keeps the grain the same on every run.
    std::mt19937 noise{7};
    // Counts kept across calls, so each PutSecondsWorth continues where the last left off, and pts
    // stay continuous.
    std::int64_t pictures = 0, samples = 0;

    explicit Writer(const std::string& output, std::int64_t maxBytes = 0, std::int64_t maxMs = 0)
    {
        settings.conversion.output = output;
        // Zero means no limit in these tests, since the first test writes its full second with
        // both at zero.
        settings.conversion.limits = {maxBytes, maxMs};
        settings.profile = SmallProfile();
        writer = std::make_unique<OutputWriter>(settings, stats, run);
        Failure failure;
        EXPECT_TRUE(writer->PrepareFile(failure)) << failure.text;
        EXPECT_TRUE(writer->PrepareEncoders(av_make_q(15, 1), true, 0, failure)) << failure.text;
    }

    // Moving pictures with some grain (so the encoder has something to spend bits on)
    // and the sound that goes with them.
    bool PutSecondsWorth(double seconds)
    {
        // lround of seconds times 15: 1.0 gives 15 pictures and 0.5 gives 8, since 7.5 rounds away
        // from zero.
        const std::int64_t until = std::int64_t(std::lround(seconds * 15));
        // A stop request also ends the loop, which is how the size and time limits end it while it
        // still returns true.
        while (pictures < until && !run.StopRequested()) {
            media::FramePtr picture(av_frame_alloc());
            picture->format = AV_PIX_FMT_YUV420P;
            picture->width = 208;
            picture->height = 160;
            av_frame_get_buffer(picture.get(), 0);
            // Plane 0 is 208 by 160; in YUV 4:2:0 planes 1 and 2 are half of that each way, 104 by
            // 80.
            for (int plane = 0; plane < 3; ++plane)
                for (int y = 0; y < (plane ? 80 : 160); ++y)
                    for (int x = 0; x < (plane ? 104 : 208); ++x)
                        picture->data[plane][y * picture->linesize[plane] + x] =
                            plane ? std::uint8_t(128 + (x + int(pictures)) % 32)
                                  : std::uint8_t((x + y + 4 * pictures) % 200 + noise() % 24);
            picture->pts = pictures++;
            if (!writer->PutVideo(picture.get()))
                return false;
            const AVCodecContext* audio = writer->AudioEncoder();
            // Keeps sound abreast of pictures without division: frames are added until samples /
            // sample_rate reaches pictures / 15, compared as samples times 15 against pictures
            // times the rate.
            while (samples * 15 < pictures * audio->sample_rate && !run.StopRequested()) {
                media::FramePtr sound(av_frame_alloc());
                sound->format = AV_SAMPLE_FMT_FLTP;
                sound->sample_rate = audio->sample_rate;
                av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
                sound->nb_samples = audio->frame_size;
                av_frame_get_buffer(sound.get(), 0);
                // Planar float holds one plane per channel; planes 0 and 1 are filled.
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < sound->nb_samples; ++i)
                        reinterpret_cast<float*>(sound->data[c])[i] =
                            0.3f * float(std::sin(2 * M_PI * 440.0 * double(samples + i) / audio->sample_rate));
                // Sound pts are counted in samples, picture pts in frames of 1/15 s.
                sound->pts = samples;
                samples += sound->nb_samples;
                if (!writer->PutAudio(sound.get()))
                    return false;
            }
        }
        return true;
    }
};

TEST(OutputWriter, TheFileReplacesTheOutputOnlyWhenComplete)
{
    qxtest::ScratchDir dir;
    const std::string output = dir.Path("out.wmv");
    qxtest::WriteFile(output, "the user's old file");
    {
        Writer w(output);
        // The temporary file exists already after PrepareFile, before Begin.
        const QFileInfo temp(QString::fromStdString(w.writer->TemporaryPath()));
        EXPECT_TRUE(QFileInfo::exists(temp.filePath()));
        EXPECT_TRUE(temp.fileName().startsWith(".out.wmv.")) << "hidden, beside the output";
        EXPECT_EQ(temp.absolutePath(), QDir(QString::fromStdString(dir.Path())).absolutePath());
        ASSERT_TRUE(w.writer->Begin());
        ASSERT_TRUE(w.PutSecondsWorth(1.0));
        EXPECT_EQ(qxtest::ReadFile(output), "the user's old file") << "untouched while the run goes on";
        ASSERT_TRUE(w.writer->Complete());
        EXPECT_TRUE(w.writer->Done());
        EXPECT_FALSE(QFileInfo::exists(temp.filePath()));
        // stats.bytes after Complete equals the size of the file put in place.
        EXPECT_EQ(w.stats.bytes.load(), QFileInfo(QString::fromStdString(output)).size());
    }
    // The writer is gone here, so the file is probed only once closed.
    const QJsonObject probe = qxtest::Probe(output);
    EXPECT_EQ(probe["format"].toObject()["format_name"].toString(), "asf");
    EXPECT_NEAR(qxtest::Duration(probe), 1.0, 0.15);
    EXPECT_EQ(qxtest::DecodeErrors(output), "");

    // A run that does not finish leaves no file and the output as it was.
    const std::string before = qxtest::ReadFile(output);
    std::string temp;
    {
        // This writer is destroyed without Complete.
        Writer broken(output);
        temp = broken.writer->TemporaryPath();
        ASSERT_TRUE(broken.writer->Begin());
        ASSERT_TRUE(broken.PutSecondsWorth(0.5));
    }
    EXPECT_FALSE(qxtest::Exists(temp));
    EXPECT_EQ(qxtest::ReadFile(output), before);
    // Only out.wmv is left; no temporary file stays behind, hidden or not.
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The hidden files of an output name in its folder.
QStringList TemporaryFiles(const qxtest::ScratchDir& dir)
{
    // Only names of the form the runs use for this output are listed.
    return QDir(QString::fromStdString(dir.Path())).entryList({".out.wmv.*.part"}, QDir::Files | QDir::Hidden);
}

bool LockedElsewhere(const std::string& path)
{
    // Opens a descriptor of its own. flock locks belong to the open file description, so a lock
    // held through any other descriptor makes LOCK_NB fail with EWOULDBLOCK.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    // Closing releases the lock this call may have taken when the file was free.
    if (fd >= 0)
        ::close(fd);
    return locked;
}

// A conversion killed on the way (a power cut, kill -9) leaves its temporary file; the
// next run for that output removes it, and leaves the one another run holds.
TEST(TemporaryOutput, AKilledRunsFileGoesWithTheNextRunAndARunningOnesStays)
{
    qxtest::ScratchDir dir;
    const std::string output = dir.Path("out.wmv");
    // 60 s at 640 by 480 and high quality keeps the child converting while the test looks at its
    // file.
    const std::string source = qxtest::Media(
        "writer-long.mpg", "-f lavfi -i testsrc2=size=640x480:rate=25:duration=60 -c:v mpeg2video -q:v 2");
    qxtest::Child child;
    ASSERT_TRUE(child.Start(QX_BIN_DIR "/qxconvert", {source, output, "--screen", "vga", "--quality", "high"}));
    ASSERT_TRUE(qxtest::Eventually([&] { return !TemporaryFiles(dir).isEmpty(); })) << "the run's file";
    const std::string killed = dir.Path(TemporaryFiles(dir).front().toStdString());
    // (Made, then locked a moment later.)
    EXPECT_TRUE(qxtest::Eventually([&] { return LockedElsewhere(killed); })) << "held while the run writes";
    child.Kill();
    ASSERT_TRUE(qxtest::Exists(killed)) << "a killed run cannot clean up";
    EXPECT_FALSE(LockedElsewhere(killed)) << "the system let its lock go";

    // Another conversion of the same output name, running in another program.
    const std::string running = dir.Path(".out.wmv.000001.part");
    // This name fits the runs' own pattern and is locked below, so Make must keep it. The
    // "notours" name does not fit the pattern and must be kept because of its name.
    qxtest::WriteFile(running, "another run's pictures");
    const int held = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
    // The lock is held through this test's own descriptor; since flock locks are per open file
    // description, LockedElsewhere and Make both see it as held elsewhere.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const std::string unrelated = dir.Path(".out.wmv.notours.part");
    qxtest::WriteFile(unrelated, "the user's");

    TemporaryOutput next;
    Failure failure;
    ASSERT_TRUE(next.Make(output, {source}, failure)) << failure.text;
    EXPECT_FALSE(qxtest::Exists(killed)) << "the killed run's leftover went";
    EXPECT_TRUE(qxtest::Exists(running)) << "a running conversion keeps its file";
    EXPECT_TRUE(qxtest::Exists(unrelated)) << "only the run's own names are touched";
    EXPECT_TRUE(LockedElsewhere(next.Path()));
    ::close(held);
    const std::string ours = next.Path();
    // Discard removes the temporary file that Make created.
    next.Discard();
    EXPECT_FALSE(qxtest::Exists(ours)) << "a run that does not finish leaves nothing";
}

TEST(OutputWriter, TheSizeLimitHoldsForTheWholeFile)
{
    qxtest::ScratchDir dir;
    const std::string output = dir.Path("small.wmv");
    // 40 KiB, for the whole file including header and index.
    constexpr std::int64_t kLimit = 40 * 1024;
    Writer w(output, kLimit);
    ASSERT_TRUE(w.writer->Begin());
    // Ten seconds asked, but the limit stops the run well before that; the call still returns true
    // because the loop simply ends.
    ASSERT_TRUE(w.PutSecondsWorth(10.0));
    EXPECT_TRUE(w.run.StopRequested()) << "the limit ends the run";
    // Read before Complete, so the projection can be compared with the file as finally written.
    const std::int64_t projected = w.writer->ProjectedFileSize(0);
    ASSERT_TRUE(w.writer->Complete());
    const qint64 size = QFileInfo(QString::fromStdString(output)).size();
    EXPECT_LE(size, kLimit) << "header, data and index";
    EXPECT_LE(size, projected) << "the projection is never short of the file";
    // 7/10 of 40960 is 28672 bytes, the lowest size accepted.
    EXPECT_GT(size, kLimit * 7 / 10) << "and not far below it";
    EXPECT_LT(qxtest::Duration(qxtest::Probe(output)), 10.0);
    EXPECT_EQ(qxtest::DecodeErrors(output), "");
}

TEST(OutputWriter, TheTimeLimitEndsAtTheLastFrameWithinIt)
{
    qxtest::ScratchDir dir;
    const std::string output = dir.Path("short.wmv");
    // A time limit of 2000 ms and no size limit.
    Writer w(output, 0, 2000);
    ASSERT_TRUE(w.writer->Begin());
    ASSERT_TRUE(w.PutSecondsWorth(5.0));
    EXPECT_TRUE(w.run.StopRequested());
    ASSERT_TRUE(w.writer->Complete());
    // At most 1 ms of packets past the 2 s limit, and at least 1.8 s in the file.
    EXPECT_LE(qxtest::PacketSpan(output), 2.001);
    EXPECT_GE(qxtest::Duration(qxtest::Probe(output)), 1.8);
    EXPECT_EQ(qxtest::DecodeErrors(output), "");
}

}  // namespace
