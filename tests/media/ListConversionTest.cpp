// Several videos converted by qxconvert into one folder: the good ones converted, the bad
// ones said with their reason, names that never take another's, the exit status.
#include "Discs.h"
#include "Media.h"
#include "Process.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

qxtest::ProgramRun Convert(const std::vector<std::string>& args)
{
    return qxtest::RunProgram(QX_BIN_DIR "/qxconvert", args, 180000);
}

// ASSERT in a helper returning void ends only the helper, not the test; the following Read then
// finds the file missing or empty.
void Write(const std::string& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path;
    f.write(bytes);
}

// A missing or unreadable file reads as an empty array, which the tests treat as no file.
QByteArray Read(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ListConversion, GoesOnAfterAFailureAndSaysWhichFailed)
{
    // The folder named subtitles under this path is given as one input and yields a single output
    // named after it, with "title 1".
    const std::string discs = qxtest::Discs();
    ASSERT_FALSE(discs.empty());
    const std::string clip = qxtest::Media("list-clip.avi", "-f lavfi -i testsrc2=s=320x240:r=25:d=4 -c:v mpeg4 -q:v 4");
    qxtest::ScratchDir dir;
    QDir().mkpath(QString::fromStdString(dir.Path("in")));
    QDir().mkpath(QString::fromStdString(dir.Path("out")));
    const QByteArray video = Read(clip);
    ASSERT_FALSE(video.isEmpty());
    Write(dir.Path("in/episode 1.avi"), video);
    Write(dir.Path("in/episode 10.avi"), video);
    Write(dir.Path("in/episode 2.avi"), video.left(video.size() / 4));  // cut short
    // Text content under a video extension, so the converter has to refuse it by its content.
    Write(dir.Path("notes.avi"), "not a video at all\n");
    // An output name already taken by another file, so the first episode has to go to "episode 1
    // (2).wmv" and leave this one as it was.
    Write(dir.Path("out/episode 1.wmv"), "the user's own file");

    // The folder expands to its three episodes, which makes six inputs with the rest. Episode 10
    // appears twice, and its second output gets the " (2)" name.
    const qxtest::ProgramRun run =
        Convert({dir.Path("in"), dir.Path("notes.avi"), discs + "/subtitles", dir.Path("in/episode 10.avi"),
                 "--output-dir", dir.Path("out")});
    // 1 means some inputs failed while the rest went on; the usage errors in the next test give 2.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string& out = run.out;
    // The list, in the order a person sorts names, each output named after its source.
    const std::string listed[] = {
        "1/6 " + dir.Path("in/episode 1.avi") + " -> " + dir.Path("out/episode 1 (2).wmv"),
        "2/6 " + dir.Path("in/episode 2.avi") + " -> " + dir.Path("out/episode 2.wmv"),
        "3/6 " + dir.Path("in/episode 10.avi") + " -> " + dir.Path("out/episode 10.wmv"),
        "4/6 " + dir.Path("notes.avi") + ": not a video that can be converted",
        "5/6 " + discs + "/subtitles -> " + dir.Path("out/subtitles title 1.wmv"),
        "6/6 " + dir.Path("in/episode 10.avi") + " -> " + dir.Path("out/episode 10 (2).wmv"),
    };
    // Each line is searched from where the one before was found, so the lines must come in this
    // order; other output may lie between them.
    std::size_t at = 0;
    for (const std::string& line : listed) {
        const std::size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << out;
        at = found;
    }
    EXPECT_NE(out.find("damaged: " + dir.Path("in/episode 2.avi")), std::string::npos) << out;
    EXPECT_NE(out.find("failed: " + dir.Path("notes.avi") + ": not a video"), std::string::npos) << out;
    // Four of six: the damaged episode 2 and the text file failed.
    EXPECT_NE(out.find("4 of 6 videos converted"), std::string::npos) << out;
    EXPECT_NE(run.err.find("2 of 6 videos failed: " + dir.Path("in/episode 2.avi") + ", " + dir.Path("notes.avi")),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Read(dir.Path("out/episode 1.wmv")), "the user's own file");
    // Each output must last over 3 s of the 4 s clip.
    for (const char* name : {"episode 1 (2).wmv", "episode 10.wmv", "episode 10 (2).wmv", "subtitles title 1.wmv"})
        EXPECT_GT(qxtest::Duration(qxtest::Probe(dir.Path(std::string("out/") + name))), 3) << name;
    // Nothing half-written is left behind.
    for (const QString& name : QDir(QString::fromStdString(dir.Path("out"))).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(name.endsWith(QLatin1String(".wmv"))) << name.toStdString();
}

TEST(ListConversion, SideBySideAllConvertedAndTheUsage)
{
    const std::string clip = qxtest::Media("list-clip.avi", "-f lavfi -i testsrc2=s=320x240:r=25:d=4 -c:v mpeg4 -q:v 4");
    qxtest::ScratchDir dir;
    // --jobs 2 converts side by side. The same clip three times must give three distinct files, in
    // a folder path the test never created.
    qxtest::ProgramRun run = Convert({clip, clip, clip, "--output-dir", dir.Path("made/here"), "--jobs", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("3 of 3 videos converted"), std::string::npos) << run.out;
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path("made/here"))).entryList(QDir::Files).size(), 3);

    // Three inputs with no --output-dir, an output folder with no input, --estimate with a list,
    // and --jobs 0 must each exit with 2.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {clip, clip, clip},
             {"--output-dir", dir.Path()},
             {clip, "--output-dir", dir.Path(), "--estimate"},
             {clip, "--output-dir", dir.Path(), "--jobs", "0"}}) {
        run = Convert(bad);
        EXPECT_EQ(run.exitCode, 2) << run.err;
    }
}

}  // namespace
