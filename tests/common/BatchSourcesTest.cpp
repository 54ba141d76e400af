// A folder given as a source, and the outputs a list of sources gets in one folder.
#include "common/batch/BatchSources.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Creates an empty file at path, truncating any file already there; a failed ASSERT returns only
// from this helper, so the calling test records the failure with the path and goes on.
void Touch(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path;
}

// Makes the folder and any missing parents; mkpath also succeeds when the folder already exists.
void Folder(const std::string& path)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path))) << path;
}

// The expected list is sorted without regard to case and with numbers compared by value (1, 2,
// 10). Text, image and subtitle files are dropped, upper-case extensions still count, the folder
// holding VIDEO_TS counts as one source, and an ordinary subfolder is neither listed nor searched.
TEST(BatchSources, AFolderAddsItsVideosAndDiscsInTheOrderAPersonSortsThem)
{
    qxtest::ScratchDir dir;
    for (const char* name : {"episode 10.avi", "Episode 2.MKV", "episode 1.mp4", "notes.txt", "cover.jpg",
                             "episode 3.srt", "clip.VOB"})
        Touch(dir.Path(name));
    Folder(dir.Path("Film/VIDEO_TS"));
    Touch(dir.Path("Film/VIDEO_TS/VIDEO_TS.IFO"));
    Folder(dir.Path("holiday"));  // a folder of its own is not looked into
    Touch(dir.Path("holiday/beach.avi"));

    // Each returned path is turned back into a name relative to the scratch folder, so the
    // expectation does not depend on where that folder lies.
    std::vector<std::string> names;
    for (const std::string& s : batch::SourcesIn(dir.Path()))
        names.push_back(QDir(QString::fromStdString(dir.Path())).relativeFilePath(QString::fromStdString(s)).toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"clip.VOB", "episode 1.mp4", "Episode 2.MKV", "episode 10.avi", "Film"}));

    // A disc's folder, or its VIDEO_TS, is one source: itself.
    EXPECT_EQ(batch::SourcesIn(dir.Path("Film")), std::vector<std::string>{dir.Path("Film")});
    EXPECT_EQ(batch::SourcesIn(dir.Path("Film/VIDEO_TS")), std::vector<std::string>{dir.Path("Film/VIDEO_TS")});
    // A path that does not exist gives an empty list, not a failure.
    EXPECT_TRUE(batch::SourcesIn(dir.Path("missing")).empty());
}

// A file keeps its name without its last extension. A disc gets "<name> title N", where name is
// the given disc name or else the folder above VIDEO_TS (also for a VOB inside it) or the image's
// name. Characters such as '/' and tab become '_', and a name that is only an extension falls back
// to "video".
TEST(BatchSources, EachOutputIsNamedAfterItsSourceAndNeverTakesAnothersName)
{
    struct Case {
        std::string source, discName;
        int title;
        const char* base;
    };
    const Case cases[] = {
        {"/v/episode 3.avi", "", 0, "episode 3"},
        {"/v/show.s01e02.mkv", "", 0, "show.s01e02"},
        {"/v/Film/VIDEO_TS", "FILM", 2, "FILM title 2"},
        {"/v/Film/VIDEO_TS", "", 1, "Film title 1"},
        {"/v/holiday.iso", "", 3, "holiday title 3"},
        {"/v/Film/VIDEO_TS/VTS_01_1.VOB", "", 1, "Film title 1"},
        {"/v/odd", "A/B\tC", 1, "A_B_C title 1"},
        {"/v/.avi", "", 0, "video"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(batch::OutputBase(c.source, c.discName, c.title), c.base) << c.source;

    qxtest::ScratchDir dir;
    // The taken set holds names already handed out, so the second call gets "(3)" although nothing
    // was written to disk.
    Touch(dir.Path("episode 3.wmv"));  // already there: kept, never overwritten
    std::set<std::string> taken;
    EXPECT_EQ(batch::OutputIn(dir.Path(), "episode 3", taken), dir.Path("episode 3 (2).wmv"));
    EXPECT_EQ(batch::OutputIn(dir.Path(), "episode 3", taken), dir.Path("episode 3 (3).wmv"));
    // "Episode 4.wmv" now sits in taken without ever being created.
    EXPECT_EQ(batch::OutputIn(dir.Path(), "Episode 4", taken), dir.Path("Episode 4.wmv"));
    // The card's file system does not tell case apart.
    EXPECT_EQ(batch::OutputIn(dir.Path(), "EPISODE 4", taken), dir.Path("EPISODE 4 (2).wmv"));
}

}  // namespace
