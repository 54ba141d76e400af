// Every caption of every window in every look fits the room its control gives it and
// overlaps no neighbour: the designed fixed places hold with the fonts the program uses.
#include "FakeEncoderServer.h"
#include "WizardFixture.h"

#include "app/Skins.h"
#include "app/TfmAbout.h"
#include "app/TfmDisc.h"
#include "app/TfmSkin.h"
#include "app/TfmSubtitles.h"
#include "skin/TsuiForm.h"
#include "skin/TsuiFormMenuBar.h"
#include "skin/controls/SuiControl.h"
#include "skin/controls/TsuiCheckBox.h"
#include "skin/controls/TsuiCustomButton.h"
#include "skin/controls/TsuiGroupBox.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The controls that show text, and how much room each needs.
int Needed(const QWidget* w)
{
    // A custom button needs the width of its caption drawn bold, without the accelerator marker,
    // plus 4 pixels; a caption that is empty after trimming counts as no text, so -1 drops the
    // button from every check.
    if (const auto* button = qobject_cast<const TsuiCustomButton*>(w)) {
        if (button->Caption().trimmed().isEmpty())
            return -1;  // an arrow or a glyph alone
        // Measuring the bold face covers the widest way the caption can be drawn, so a caption
        // that fits only in the normal weight is still reported.
        QFont bold = button->font();
        bold.setBold(true);  // a focused button shows its caption bold in some looks
        return QFontMetrics(bold).horizontalAdvance(SuiStripAccelerator(button->Caption())) + 4;
    }
    // A check box needs its picture, a 4-pixel gap and its caption without the accelerator: a
    // 13-pixel picture and a 60-pixel caption need 13 + 4 + 60 = 77 pixels.
    if (const auto* box = qobject_cast<const TsuiCheckBox*>(w))
        return box->Picture().width() + 4 + QFontMetrics(box->font()).horizontalAdvance(SuiStripAccelerator(box->Caption()));
    // A group box caption sits between 5 pixels on its left and 6 on its right, so a 50-pixel
    // caption needs 61 pixels.
    if (const auto* group = qobject_cast<const TsuiGroupBox*>(w))
        return 5 + QFontMetrics(group->font()).horizontalAdvance(group->Caption()) + 6;
    // A label needs only the advance of its text, and an empty label counts as showing nothing.
    if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty())
        return QFontMetrics(label->font()).horizontalAdvance(label->text());
    return -1;
}

// Only widgets that show text take part in the checks, so widgets such as the player or a
// glyph-only button are never reported as cut or overlapping.
bool ShowsText(const QWidget* w)
{
    return Needed(w) >= 0;
}

// The check box laid over the restriction group's frame stands out of its parent by design.
bool DrawnOverItsParent(const QWidget* w)
{
    // The exception is matched by object name, so renaming that check box brings back the parent
    // and overlap reports for it.
    return w->objectName() == "scbxEnable";
}

// Appends one line per fault to problems rather than failing at once, so a single run lists every
// fault of every window and look.
void CheckWindow(QWidget* window, const std::string& where, std::vector<std::string>& problems)
{
    // A widget without an object name is reported by its class name, so two unnamed widgets of one
    // class read alike in the report.
    const auto name = [&](const QWidget* w) {
        return where + "/" + (w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                                        : w->objectName().toStdString());
    };
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // isVisibleTo(window) skips widgets on hidden pages or panels, so each call checks only
        // what this state of the window shows.
        if (!w->isVisibleTo(window) || !ShowsText(w))
            continue;
        if (Needed(w) > w->width())
            problems.push_back(name(w) + ": needs " + std::to_string(Needed(w)) + " pixels, has " +
                               std::to_string(w->width()));
        // A label may be at most one pixel lower than its font's height before it is reported.
        if (auto* label = qobject_cast<QLabel*>(w); label && QFontMetrics(label->font()).height() > label->height() + 1)
            problems.push_back(name(w) + ": too low for its font");
        QWidget* parent = w->parentWidget();
        // The widget's geometry is in its parent's coordinates, so it must lie wholly inside the
        // parent's own rect.
        if (!DrawnOverItsParent(w) && !parent->rect().contains(w->geometry()))
            problems.push_back(name(w) + ": cut by its parent");
        for (QObject* o : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(o);
            if (!sibling || sibling == w || !sibling->isVisibleTo(window) || !ShowsText(sibling) ||
                DrawnOverItsParent(w) || DrawnOverItsParent(sibling))
                continue;
            // Comparing the pointers reports each overlapping pair once, from the widget at the
            // lower address, instead of once from each side.
            if (w->geometry().intersects(sibling->geometry()) && w < sibling)
                problems.push_back(name(w) + ": overlaps " + name(sibling));
        }
    }
    // The frame's checks hold only for windows that have one: the title bar must show the whole
    // caption and the menu bar must keep its one-row height.
    if (auto* frame = TsuiForm::Of(window)) {
        if (frame->TitleBar()->ShownCaption() != frame->Caption())
            problems.push_back(where + ": title shortened to " + frame->TitleBar()->ShownCaption().toStdString());
        if (TsuiFormMenuBar* bar = frame->MenuBar(); bar && bar->height() != frame->MenuBarHeight())
            problems.push_back(where + ": menu bar wraps");
    }
}

TEST(Captions, EveryCaptionFitsInEveryWindowAndLook)
{
    std::vector<std::string> problems;
    // Each look gets a fresh wizard whose settings text names the skin type, so no state from the
    // previous look is carried over.
    for (int skinType = 1; skinType <= 5; ++skinType) {
        qxtest::Wizard w("[Quorlantix]\nSkinType=" + std::to_string(skinType) + "\n");
        const std::string look = qxtest::LookName(LookOfSkinType(skinType));
        CheckWindow(&w.Main(), look + "/page1", problems);
        w.Page1().UseSource(QString::fromStdString(qxtest::WizardSource()));
        // The page is checked again once the source has been read and the disc label shows, since
        // that adds captions the first check could not see.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.Settled() && w.Page1().lblDisc->isVisible(); }, 10000));
        CheckWindow(&w.Main(), look + "/page1-checked", problems);
        w.Choose(qxtest::WizardSource(), w.Path("out.wmv"));
        w.Next();
        CheckWindow(&w.Main(), look + "/page2", problems);
        w.Next();
        CheckWindow(&w.Main(), look + "/page3", problems);
        // A run as the page shows it, with the widest figures it can show: nearly an hour
        // and two gigabytes written, the progress and the time left.
        qxtest::FakeEncoderServer server;
        // The fake encoder stands in for the real one so that page 3 shows a running state with
        // large figures without converting anything.
        server.runState = platform::wmenc::WMENC_ENCODER_RUNNING;
        server.fileDuration = 3599000;
        server.fileSize = 2000000000;
        server.progress = 543;
        TfmStep3& page = w.Page3();
        // Start; the wait then lets the page poll the fake encoder until the progress line shows a
        // time left.
        w.Press(page.sbtnPause);
        EXPECT_TRUE(QTest::qWaitFor([&] { return page.lblProgress->text().contains("left"); }, 5000))
                << look << ": " << page.lblProgress->text().toStdString();
        EXPECT_EQ(page.PageState(), TfmStep3::Running);
        CheckWindow(&w.Main(), look + "/page3-running", problems);
        w.Press(page.sbtnPause);
        EXPECT_EQ(page.PageState(), TfmStep3::Paused);
        CheckWindow(&w.Main(), look + "/page3-paused", problems);
        // The stop question is answered Yes ahead of time, so Stop ends the run and the stopped
        // page can be checked.
        w.boxes.answer = platform::IDYES;
        w.Press(page.sbtnStop);
        EXPECT_EQ(page.PageState(), TfmStep3::Stopped);
        CheckWindow(&w.Main(), look + "/page3-stopped", problems);
        // The finished page is shown directly, with no run having finished.
        w.Main().ShowFinishedPage();
        CheckWindow(&w.Main(), look + "/page4", problems);
        TfmSkin chooser(&w.Main());
        chooser.show();
        CheckWindow(&chooser, look + "/skins", problems);
        TfmAbout about(&w.Main());
        about.show();
        CheckWindow(&about, look + "/about", problems);
        // A disc's title with the longest names its tracks have, and a long file name.
        media::DiscLayout disc;
        // One title with 99 chapters, eight audio tracks and three subtitle streams fills the disc
        // dialog's lists and captions as far as this test takes them.
        disc.discTitles = 1;
        media::DiscTitle& title = disc.titles.emplace_back();
        title.number = 1;
        title.durationMs = 36000000;
        title.chapterStartsMs = std::vector<long long>(99, 0);
        for (int i = 0; i < 8; ++i)
            title.audio.push_back({0x80, "pt", "LPCM", 8, i > 0});
        title.subtitles = {{0x20, "pt", false, {}}, {0x21, "pt", false, {}}, {0x22, "zh", true, {}}};
        const std::vector<media::SubtitleFileFound> files{
            {"/films/A film whose name goes on and on and on without end.pt.srt", "pt"}};
        // The dialog and the subtitles window below use the same title and the long file name, so
        // both show their widest captions.
        TfmDisc discDialog(&w.Main(), disc, {1, 1, 99, 0}, {0, true, {}, true}, files);
        discDialog.show();
        CheckWindow(&discDialog, look + "/disc", problems);
        TfmSubtitles subtitles(&w.Main(), &title, 0, files, {});
        subtitles.show();
        CheckWindow(&subtitles, look + "/subtitles", problems);
    }
    // Faults from all looks are reported together here, each as its own failure, after every
    // window has been checked.
    for (const std::string& p : problems)
        ADD_FAILURE() << p;
}

}  // namespace
