// The subtitles burnt into the picture as the wizard offers them: the dialog's entries for
// a disc's title and for a file with subtitles beside it, a file that cannot be read, the
// disc dialog's title change, and page 1 storing the choice into the job.
#include "WizardFixture.h"

#include "app/TfmDisc.h"
#include "app/TfmSubtitles.h"
#include "platform/player/TWindowsMediaPlayer.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiCheckBox.h"
#include "skin/controls/TsuiEdit.h"
#include "skin/controls/TsuiRadioButton.h"
#include "skin/controls/TsuiSpinEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

using qxtest::Wizard;

// This is the smallest readable SRT, a single cue. The tests use it wherever a subtitle file must
// load.
const char* const kGoodSrt = "1\n00:00:01,000 --> 00:00:02,500\nHello there.\n";

// Runs body on the modal dialog that opens next, once it is up.
void OnNextDialog(std::function<void(QWidget*)> body)
{
    // A zero-delay timer runs once the event loop spins, which happens inside the dialog's own
    // loop after it opens. The wait polls for up to five seconds. A failed assertion returns only
    // from this lambda, so body is skipped and the dialog is left for the test's own timeouts.
    QTimer::singleShot(0, [body] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
        body(QApplication::activeModalWidget());
    });
}

// The entries as a reader hears them, the shown ones only.
QStringList Entries(const TfmSubtitles& d)
{
    QStringList names;
    // rbtnSubtitles can hold more buttons than there are entries. Only the ones visible within the
    // dialog count. accessibleName is read rather than Caption so that a doubled '&' does not
    // show.
    for (TsuiRadioButton* r : d.rbtnSubtitles)
        if (r->isVisibleTo(&d))
            names << r->accessibleName();
    return names;
}

QString Checked(const TfmSubtitles& d)
{
    // This returns the first visible checked entry, or an empty string when none is checked.
    for (TsuiRadioButton* r : d.rbtnSubtitles)
        if (r->isVisibleTo(&d) && r->Checked())
            return r->accessibleName();
    return {};
}

// A film's title: English and French sound; English subtitles and French ones the disc
// marks as forced.
media::DiscTitle Film()
{
    media::DiscTitle t;
    t.number = 1;
    // The title runs 600000 ms, ten minutes, with a second chapter at 300000 ms, five minutes in.
    t.durationMs = 600000;
    t.chapterStartsMs = {0, 300000};
    t.audio = {{0x80, "en", "AC-3", 6, false}, {0x81, "fr", "AC-3", 2, false}};
    // Only the French subtitle track carries the forced flag.
    t.subtitles = {{0x20, "en", false, {}}, {0x21, "fr", true, {}}};
    return t;
}

TEST(SubtitlesDialog, ListsTheTitlesTracksTheForcedOnlyOnesAndTheFilesBesideTheSource)
{
    const media::DiscTitle film = Film();
    media::DiscTitle many = film;
    many.subtitles.clear();
    // The eight tracks share one id, and English appears twice. That yields the numbered twins and
    // more tracks than the list can show.
    for (const char* language : {"en", "fr", "de", "es", "it", "nl", "sv", "en"})
        many.subtitles.push_back({0x20, language, false, {}});
    const std::vector<media::SubtitleFileFound> beside{{"/films/Film.de.srt", "de"},
                                                       {"/films/Tom & Jerry.srt", ""}};
    struct Case {
        const char* what;
        const media::DiscTitle* title;
        int audio;
        std::vector<media::SubtitleFileFound> files;
        media::SubtitleChoice choice;
        QStringList entries;
        QString checked;
    };
    // The last case expects eight entries: Off, six drawn from the tracks, and the chosen file
    // kept last even though the tracks could have filled the list.
    const Case cases[] = {
        {"English sound: its track's forced pictures are offered", &film, 0, {}, {},
         {"Off", "English", "English (forced only)", "French (forced only)"}, "Off"},
        {"French sound: the disc has its forced track", &film, 1, {}, {}, {"Off", "English", "French (forced only)"},
         "Off"},
        {"a forced-only choice made with another sound stays offered", &film, 1, {}, {0, true, {}, true},
         {"Off", "English", "English (forced only)", "French (forced only)"}, "English (forced only)"},
        {"a file: the files beside it, '&' and all", nullptr, -1, beside, {-1, false, "/films/Tom & Jerry.srt", true},
         {"Off", "Film.de.srt", "Tom & Jerry.srt"}, "Tom & Jerry.srt"},
        {"a file chosen before stays offered", nullptr, -1, beside, {-1, false, "/elsewhere/Notes.vtt", true},
         {"Off", "Film.de.srt", "Tom & Jerry.srt", "Notes.vtt"}, "Notes.vtt"},
        {"the list is cut at eight, the chosen one kept; twins are numbered", &many, 0, {},
         {-1, false, "/elsewhere/Notes.vtt", true},
         {"Off", "English, track 1", "English (forced only), track 1", "French", "German", "Spanish", "Italian",
          "Notes.vtt"},
         "Notes.vtt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfmSubtitles d(nullptr, c.title, c.audio, c.files, c.choice);
        EXPECT_EQ(Entries(d).join(" | ").toStdString(), c.entries.join(" | ").toStdString());
        EXPECT_EQ(Checked(d), c.checked);
        // The forced box is only created when the dialog is given a disc title.
        EXPECT_EQ(d.scbxForced != nullptr, c.title != nullptr) << "the forced subtitles are a disc's";
        // Choice() must return exactly the choice that was passed in, so pressing OK straight away
        // changes nothing.
        EXPECT_EQ(d.Choice(), c.choice) << "OK at once keeps what was chosen";
    }
    // What a name shows is drawn as it is, not taken for an accelerator.
    TfmSubtitles d(nullptr, nullptr, -1, beside, {});
    // Entry 0 is Off, so entry 2 is the second file. Its '&' is doubled in the caption so that it
    // is drawn as text.
    EXPECT_EQ(d.rbtnSubtitles[2]->Caption(), "Tom && Jerry.srt");
}

TEST(SubtitlesDialog, TheChosenEntryAndTheForcedBoxMakeTheChoice)
{
    const media::DiscTitle film = Film();
    // The entries here are Off, English, English (forced only), French (forced only) and
    // Film.de.srt, at indices 0 to 4.
    TfmSubtitles d(nullptr, &film, 0, {{"/films/Film.de.srt", "de"}}, {});
    // This is an assertion because the click below relies on it turning the box off.
    ASSERT_TRUE(d.scbxForced->Checked()) << "on by default";
    EXPECT_FALSE(d.scbxForced->accessibleDescription().isEmpty());
    d.scbxForced->Click();
    // With Off chosen and the box cleared, the last field follows the box.
    EXPECT_EQ(d.Choice(), (media::SubtitleChoice{-1, false, {}, false}));
    d.rbtnSubtitles[2]->Click();  // English (forced only)
    EXPECT_FALSE(d.scbxForced->isEnabled()) << "a chosen track leaves the forced subtitles nothing to do";
    // The last field stays false after a track is chosen, because the box was cleared beforehand.
    EXPECT_EQ(d.Choice(), (media::SubtitleChoice{0, true, {}, false}));
    d.rbtnSubtitles[4]->Click();
    EXPECT_EQ(d.Choice().file, "/films/Film.de.srt");
    d.rbtnSubtitles[0]->Click();
    EXPECT_TRUE(d.scbxForced->isEnabled());
}

TEST(SubtitlesDialog, AFileThatCannotBeReadIsRefusedWithItsReasonAndNothingChanges)
{
    qxtest::ScratchDir dir;
    qxtest::WriteFile(dir.Path("empty.srt"), "");
    // Seven binary bytes followed by 400 zero bytes make a file that has content but is not text.
    qxtest::WriteFile(dir.Path("noise.srt"), std::string("\x00\x01\x02\xff\xfe\x00\x10", 7) + std::string(400, '\0'));
    qxtest::WriteFile(dir.Path("good.srt"), kGoodSrt);
    qxtest::MessageBoxRecorder boxes;
    std::optional<platform::FileDialogAnswer> answer;
    std::vector<platform::FileDialogRequest> asked;
    // The handler records every file dialog request and answers with whatever answer holds at that
    // moment.
    const auto guard = qxtest::Guard(platform::SetFileDialogHandler,
                                     platform::FileDialogHandler([&](const platform::FileDialogRequest& r) {
                                         asked.push_back(r);
                                         return answer;
                                     }));
    // The dialog has no title, so there is no forced box. It lists the empty file found beside the
    // source and starts its file dialog in the scratch folder.
    TfmSubtitles d(nullptr, nullptr, -1, {{dir.Path("empty.srt"), ""}}, {}, QString::fromStdString(dir.Path()));
    const QStringList before = Entries(d);

    for (const char* bad : {"noise.srt", "missing.srt"}) {
        SCOPED_TRACE(bad);
        answer = platform::FileDialogAnswer{dir.Path(bad), 0};
        boxes.boxes.clear();
        d.sbtnFile->Click();
        EXPECT_EQ(Entries(d), before);
        EXPECT_EQ(d.Choice(), media::SubtitleChoice{});
        // Only the unreadable file's message text is checked. The missing file is only required to
        // change nothing.
        if (std::string(bad) == "noise.srt") {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].Line(),
                      "Error: The subtitle file \"noise.srt\" is not text. Please choose another subtitle file.");
        }
    }
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].title, "Open Subtitle File");
    ASSERT_EQ(asked[0].filters.size(), 2u);
    EXPECT_EQ(asked[0].filters[0].pattern, "*.srt;*.ass;*.ssa;*.vtt");
    EXPECT_EQ(asked[0].initialDir, dir.Path()) << "beside the source";

    // A file found beside the source is read when OK takes it.
    d.rbtnSubtitles[1]->Click();
    boxes.boxes.clear();
    d.sbtnOK->Click();
    // The empty file was listed without being read, so its error only appears when OK takes it.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Line(),
              "Error: The subtitle file \"empty.srt\" is empty. Please choose another subtitle file.");
    // A result of 0 means the dialog neither accepted nor rejected.
    EXPECT_EQ(d.result(), 0) << "the dialog stays for another choice";

    answer = platform::FileDialogAnswer{dir.Path("good.srt"), 0};
    d.sbtnFile->Click();
    // A readable file is added to the end of the list and becomes the choice.
    EXPECT_EQ(Entries(d), QStringList(before) << "good.srt");
    EXPECT_EQ(d.Choice().file, dir.Path("good.srt"));
    boxes.boxes.clear();
    d.sbtnOK->Click();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(SubtitlesDialog, AnotherTitleOnTheDiscDialogLeavesNoTrackOfTheLastChosen)
{
    media::DiscLayout disc;
    disc.discTitles = 2;
    disc.titles = {Film(), Film()};
    disc.titles[1].number = 2;
    // The choice starts on English (forced only), and the label shows it.
    TfmDisc d(nullptr, disc, {1, 1, 2, 0}, {0, true, {}, true});
    EXPECT_EQ(d.lblSubtitles->text(), "Subtitles: English (forced only)");
    d.rbtnSound[1]->Click();
    EXPECT_EQ(d.lblSubtitles->text(), "Subtitles: English (forced only)") << "a chosen track stays with another sound";
    d.speTitle->SetValue(2);
    // Changing the title drops the track and the forced-only flag but keeps the last field.
    EXPECT_EQ(d.Subtitles(), (media::SubtitleChoice{-1, false, {}, true}));
}

TEST(Wizard, TheSubtitlesChosenOnPageOneReachTheJobAndANewSourceForgetsThem)
{
    Wizard w;
    const std::string film = w.Path("film.vob");
    // A copy of the source sits beside film.en.srt so that page 1 finds the subtitle file.
    std::filesystem::copy_file(qxtest::WizardSource(), film);
    qxtest::WriteFile(w.Path("film.en.srt"), kGoodSrt);
    TfmStep1& p = w.Page1();
    p.UseSource(QString::fromStdString(film));
    // Probing the source is asynchronous, so the test waits up to ten seconds for the label to
    // appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Settled() && p.lblDisc->isVisibleTo(&w.Main()); }, 10000));
    EXPECT_EQ(p.lblDisc->text(), "Subtitles: Off");
    EXPECT_TRUE(p.sbtnSubtitles->isVisibleTo(&w.Main()));
    EXPECT_FALSE(p.sbtnDisc->isVisibleTo(&w.Main()));

    // The body is queued before the click because the click opens the dialog and only returns
    // after the body has pressed OK.
    OnNextDialog([](QWidget* dialog) {
        auto* d = qobject_cast<TfmSubtitles*>(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Entries(*d), QStringList({"Off", "film.en.srt"}));
        d->rbtnSubtitles[1]->Click();
        d->sbtnOK->Click();
    });
    p.sbtnSubtitlesClick();
    EXPECT_EQ(p.lblDisc->text(), "Subtitles: film.en.srt");
    EXPECT_EQ(p.wmpMain->URL().toStdString(), film) << "the preview shows them";

    p.edtOutput->setText(QString::fromStdString(w.Path("out.wmv")));
    w.Next();
    // Page index 1 is the second page, so Next succeeded.
    ASSERT_EQ(w.Main().CurrentPage(), 1);
    EXPECT_EQ(SubtitleChoiceOf(w.Main().Job()), (media::SubtitleChoice{-1, false, w.Path("film.en.srt"), true}));

    w.Prev();
    // Choosing a new source must clear the earlier subtitle choice, as the label and the job
    // checked below show.
    p.UseSource(QString::fromStdString(qxtest::WizardSource()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Settled() && p.lblDisc->isVisibleTo(&w.Main()); }, 10000));
    EXPECT_EQ(p.lblDisc->text(), "Subtitles: Off");
    w.Next();
    ASSERT_EQ(w.Main().CurrentPage(), 1);
    EXPECT_EQ(SubtitleChoiceOf(w.Main().Job()), media::SubtitleChoice{});
}

}  // namespace

