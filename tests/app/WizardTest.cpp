// The wizard's windows: start-up, navigation, pages 1, 2 and 4, the settings file at
// exit, the skin chooser, help and About.
#include "WizardFixture.h"

#include "Discs.h"
#include "Media.h"

#include "app/TfmAbout.h"
#include "app/TfmDisc.h"
#include "app/TfmSkin.h"
#include "app/TfmSubtitles.h"
#include "common/misc/WinUtil.h"
#include "platform/player/TWindowsMediaPlayer.h"
#include "skin/ThemeManager.h"
#include "skin/TsuiForm.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiCheckBox.h"
#include "skin/controls/TsuiEdit.h"
#include "skin/controls/TsuiGroupBox.h"
#include "skin/controls/TsuiMainMenu.h"
#include "skin/controls/TsuiRadioButton.h"
#include "skin/controls/TsuiSpinEdit.h"
#include "skin/controls/TsuiStatusBar.h"
#include "skin/controls/TsuiURLLabel.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using qxtest::Wizard;

// Callers append file names straight onto the result (for example ProgramDir() + "output.wmv"), so
// it is expected to end in a separator.
std::string ProgramDir()
{
    char dir[platform::MAX_PATH] = {};
    GetModuleDir(nullptr, dir);
    return dir;
}

// The texts lblTitle shows on the first and second pages.
const char* const kStep1 = "Step1: Please select the video source to be converted to your handheld devices.";
const char* const kStep2 = "Step2: Please specify the video cropping and output options...";

// Runs body on the modal dialog that opens next, once it is up.
void OnNextDialog(std::function<void(QWidget*)> body)
{
    // A zero-delay timer fires only once an event loop runs, which here is the loop of the modal
    // dialog the caller opens right after this call. The ASSERT returns only from the lambda, not
    // from the test.
    QTimer::singleShot(0, [body] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
        body(QApplication::activeModalWidget());
    });
}

TEST(Wizard, StartsOnPageOneWithTheDefaultOutputAndTheStoredSettings)
{
    // The section uses CRLF line ends; SkinType 4 must come up as the WinXP look checked below.
    Wizard w("[Quorlantix]\r\nSkinType=4\r\nQuality=3\r\n");
    TfmMain& m = w.Main();
    EXPECT_EQ(m.CurrentPage(), 0);
    EXPECT_TRUE(w.Page1().isVisible());
    EXPECT_FALSE(w.Page2().isVisible());
    EXPECT_EQ(m.lblTitle->text(), kStep1);
    EXPECT_FALSE(m.sbtnPrev->isEnabled());
    EXPECT_TRUE(m.sbtnNext->isEnabled());
    EXPECT_EQ(w.Page1().edtOutput->text().toStdString(), ProgramDir() + "output.wmv");
    EXPECT_EQ(m.Job().skinType, 4);
    EXPECT_EQ(m.Job().quality, 3);
    EXPECT_EQ(m.sfmMain->UIStyle(), Sui::WinXP) << "the stored skin";
    // These rectangles fix the designed layout: the page area ends at 423, the bottom bar runs
    // from 424 to 470 and the status bar from 471 to 489, filling the 490-pixel client height.
    EXPECT_EQ(m.sfmMain->geometry(), QRect(3, 3, 690, 490)) << "the designed client area";
    EXPECT_EQ(m.sfmMain->Caption(), "Quorlantix - Convert Video Files for your Pocket PC");
    EXPECT_EQ(m.pClient->geometry().bottom(), 423);
    EXPECT_EQ(m.pBottom->geometry(), QRect(0, 424, 690, 47));
    EXPECT_EQ(m.sbMain->geometry(), QRect(0, 471, 690, 19));
    EXPECT_EQ(w.Page1().geometry(), m.pClient->rect()) << "a page fills the page area";
    EXPECT_EQ(m.sbtnNext->geometry(), QRect(466, 13, 89, 27));
    EXPECT_FALSE(m.sfmMain->TitleBarButtons()->Item(2)->Visible()) << "no maximise button";
}

TEST(Wizard, NextWaitsForTheCheckOfTheSourceAndThenGoesOnByItself)
{
    Wizard w;
    w.Choose(qxtest::WizardSource(), w.Path("out.wmv"));
    // Clicks directly instead of calling Next(), because Next waits until Settled and the checking
    // state would already be gone.
    w.Main().sbtnNext->Click();
    // The check runs beside the window; its answer comes through the event loop.
    EXPECT_EQ(w.Main().CurrentPage(), 0);
    EXPECT_TRUE(w.Page1().Checking());
    EXPECT_TRUE(w.Page1().lblChecking->isVisibleTo(&w.Main()));
    EXPECT_EQ(w.Page1().lblChecking->text(), "Checking the video file...");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Main().CurrentPage() == 1; }, 5000)) << "Next goes on once the answer is in";
    EXPECT_FALSE(w.Page1().lblChecking->isVisibleTo(&w.Main()));
    // A source that passes the check raises no message box.
    EXPECT_TRUE(w.boxes.boxes.empty());

    // Back on page 1 the same source is known: Next goes on at once.
    w.Prev();
    w.Choose(qxtest::WizardSource(), w.Path("out.wmv"));
    // The check's answer was kept for this source, so this click moves on without waiting.
    w.Main().sbtnNext->Click();
    EXPECT_EQ(w.Main().CurrentPage(), 1);

    // A source changed while its check runs: the stale answer is dropped.
    w.Prev();
    // UseSource starts a check of the good video, and the box is then switched to a missing file
    // before that answer arrives. Next waits, the late answer is dropped, and only the missing
    // file's error is shown.
    w.Page1().UseSource(QString::fromStdString(qxtest::WizardSource()));
    w.Page1().edtFile->setText(QString::fromStdString(w.Path("missing.vob")));
    w.Next();
    EXPECT_EQ(w.Main().CurrentPage(), 0);
    ASSERT_EQ(w.boxes.boxes.size(), 1u);
    EXPECT_EQ(w.boxes.boxes[0].Line(), "Error: Invalid source video file. Please choose the file you want to convert.");
}

TEST(Wizard, PageOneRefusesWhatCannotBeConverted)
{
    Wizard w;
    const std::string source = qxtest::WizardSource();
    qxtest::WriteFile(w.Path("notes.txt"), "not a video");
    QDir().mkpath(QString::fromStdString(w.Path("folder")));
    // Makes a symbolic link to the source on systems that support them, for the "through a link"
    // case.
    QFile::link(QString::fromStdString(source), QString::fromStdString(w.Path("link.vob")));
    const QFileInfo info(QString::fromStdString(source));
    // Reaches the same file through "." and "..": a source at /tmp/m/wizard.vob becomes
    // /tmp/m/./../m/wizard.vob.
    const std::string respelled =
        (info.absolutePath() + "/./../" + info.dir().dirName() + "/" + info.fileName()).toStdString();
    const std::string invalid = "Error: Invalid source video file. Please choose the file you want to convert.";
    const std::string same =
        "Error: The output file must not be the source video file. Please choose another output file name.";
    struct Case {
        const char* what;
        std::string source, output, message;
    };
    // Each case must leave the wizard on page 0 with Prev disabled and exactly one error box.
    const Case cases[] = {
        {"empty source", "", w.Path("out.wmv"), invalid},
        {"missing source", w.Path("missing.vob"), w.Path("out.wmv"), invalid},
        {"a folder", w.Path("folder"), w.Path("out.wmv"), invalid},
        {"no video in it", w.Path("notes.txt"), w.Path("out.wmv"), invalid},
        {"sound only", qxtest::SoundOnlySource(), w.Path("out.wmv"), invalid},
        {"empty output", source, "", "Error: Please specify the output file name."},
        {"the source itself", source, source, same},
        {"the source spelled another way", source, respelled, same},
        {"the source through a link", source, w.Path("link.vob"), same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is cleared on each pass so every case counts only its own box.
        w.boxes.boxes.clear();
        w.Choose(c.source, c.output);
        w.Next();
        EXPECT_EQ(w.Main().CurrentPage(), 0);
        EXPECT_FALSE(w.Main().sbtnPrev->isEnabled());
        ASSERT_EQ(w.boxes.boxes.size(), 1u);
        EXPECT_EQ(w.boxes.boxes[0].Line(), c.message);
        EXPECT_EQ(w.boxes.boxes[0].type, platform::MB_OK | platform::MB_ICONERROR);
    }
    // The "empty output" and "same file" cases pass the source check before the output is refused,
    // so the job keeps the source from those cases.
    EXPECT_STREQ(w.Main().Job().sourceFile, source.c_str()) << "the source stays stored after the output was refused";

    w.boxes.boxes.clear();
    // Screen 2 picks rbtnPPCWide in Choose, and the job stores it as screenType 2.
    w.Choose(source, w.Path("out.wmv"), 2);
    w.Next();
    EXPECT_TRUE(w.boxes.boxes.empty());
    EXPECT_EQ(w.Main().CurrentPage(), 1);
    EXPECT_EQ(w.Main().Job().screenType, 2);
    EXPECT_STREQ(w.Main().Job().outputFile, w.Path("out.wmv").c_str());
}

TEST(Wizard, PrevFromPageTwoResetsTheOutputNameAndPlaysTheSourceAgain)
{
    Wizard w;
    const std::string source = qxtest::WizardSource();
    w.Choose(source, w.Path("mine.wmv"));
    w.Next();
    ASSERT_EQ(w.Main().CurrentPage(), 1);
    EXPECT_EQ(w.Main().lblTitle->text(), kStep2);
    // Opening page 2 empties page 1's preview and starts page 2's preview on the source. Prev
    // reverses both.
    EXPECT_TRUE(w.Page1().wmpMain->URL().isEmpty());
    EXPECT_EQ(w.Page2().wmpMain->URL().toStdString(), source);
    w.Prev();
    EXPECT_EQ(w.Main().CurrentPage(), 0);
    // Prev puts back the default output name, replacing the "mine.wmv" chosen above, but keeps the
    // source.
    EXPECT_EQ(w.Page1().edtOutput->text().toStdString(), ProgramDir() + "output.wmv");
    EXPECT_EQ(w.Page1().edtFile->text().toStdString(), source);
    EXPECT_EQ(w.Page1().wmpMain->URL().toStdString(), source);
    EXPECT_TRUE(w.Page2().wmpMain->URL().isEmpty());

    // Disabled buttons take no accelerator either.
    QTest::keyClick(&w.Main(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(w.Main().CurrentPage(), 0);
    // The output is typed again because Prev reset it. The source is already known, so Alt+N moves
    // on at once.
    w.Page1().edtOutput->setText(QString::fromStdString(w.Path("mine.wmv")));
    QTest::keyClick(&w.Main(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(w.Main().CurrentPage(), 1) << "Alt+N on an enabled Next";
    QTest::keyClick(&w.Main(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(w.Main().CurrentPage(), 0);
}

TEST(Wizard, PageTwoStoresWhatTheBoxesSay)
{
    // Quality=3 shows as rbtnL. Later in this test, rbtnH stores quality 1 and the default quality
    // 2 shows as rbtnM.
    Wizard w("[Quorlantix]\nQuality=3\n");
    w.Choose(qxtest::WizardSource(), w.Path("out.wmv"));
    w.Next();
    TfmStep2& p = w.Page2();
    EXPECT_TRUE(p.rbtnL->Checked()) << "the stored quality";
    // The size and duration boxes stay disabled until scbxEnable is turned on.
    EXPECT_FALSE(p.seSize->isEnabled());
    // The fields are parsed leniently: empty gives 0, "  12px" gives 12 and a value too large for
    // an int stops at 2147483647, as the expectations below show.
    p.seSize->setText("500");
    p.seDuration->setText("3");
    p.seTop->setText("-5");
    p.seLeft->setText("");
    p.seRight->setText("  12px");
    p.seBottom->setText("99999999999");
    w.Next();
    ASSERT_EQ(w.Main().CurrentPage(), 2);
    const ConversionJob& job = w.Main().Job();
    // With the restriction off, size and duration are stored as -1 even though the boxes hold 500
    // and 3.
    EXPECT_EQ(job.maxSizeKB, -1) << "the restriction is off";
    EXPECT_EQ(job.maxMinutes, -1);
    EXPECT_EQ(job.cropTop, -5);
    EXPECT_EQ(job.cropLeft, 0);
    EXPECT_EQ(job.cropRight, 12);
    EXPECT_EQ(job.cropBottom, 2147483647) << "past the end of the field it stops there";
    EXPECT_EQ(job.quality, 3);

    // A second fixture is built while w is still alive. It installs its own handlers over w's and,
    // being destroyed first, restores w's.
    Wizard again;
    again.Choose(qxtest::WizardSource(), again.Path("out.wmv"));
    again.Next();
    again.Page2().scbxEnable->Click();
    EXPECT_TRUE(again.Page2().seSize->isEnabled());
    again.Page2().seSize->setText("500");
    again.Page2().seDuration->setText("3");
    // rbtnH is checked and then abandoned by Prev, so the job never stores it.
    again.Page2().rbtnH->SetChecked(true);
    again.Prev();
    // Prev reset the output to the default, so it is set again before Next.
    again.Page1().edtOutput->setText(QString::fromStdString(again.Path("out.wmv")));
    again.Next();
    EXPECT_TRUE(again.Page2().rbtnM->Checked()) << "the quality button follows the job on every entry";
    EXPECT_EQ(again.Page2().seSize->text(), "500") << "the boxes keep their values";
    again.Page2().rbtnH->SetChecked(true);
    again.Next();
    EXPECT_EQ(again.Main().Job().maxSizeKB, 500);
    EXPECT_EQ(again.Main().Job().maxMinutes, 3);
    EXPECT_EQ(again.Main().Job().quality, 1);
}

TEST(Wizard, TheFileDialogsAskAsDesigned)
{
    Wizard w;
    // The dialog's initialFile is taken from the box's text. No dialogAnswer has been set yet, and
    // the expectations below show the wizard treats this as a cancel.
    w.Page1().edtFile->setText("/start/here.vob");
    w.Page1().sbtnBrowse->Click();
    ASSERT_EQ(w.dialogs.size(), 1u);
    const platform::FileDialogRequest& open = w.dialogs[0];
    EXPECT_FALSE(open.save);
    EXPECT_EQ(open.title, "Open Source Video File");
    ASSERT_EQ(open.filters.size(), 5u);
    EXPECT_EQ(open.filters[0].shown, "Windows Video Files (*.wmv, *.avi, *.mpg, *.mpeg)");
    EXPECT_EQ(open.filters[0].pattern, "*.wmv;*.avi;*.mpg;*.mpeg");
    EXPECT_EQ(open.filters[2].pattern, "*.VOB");
    EXPECT_EQ(open.filters[3].pattern, "*.IFO;*.iso") << "a disc is chosen by its information file or its image";
    EXPECT_EQ(open.filters[4].shown, "All Files(*.*)");
    EXPECT_EQ(open.filter, 0);
    EXPECT_EQ(open.flags, platform::OFN_PATHMUSTEXIST | platform::OFN_FILEMUSTEXIST);
    EXPECT_EQ(open.initialFile, "/start/here.vob");
    EXPECT_EQ(w.Page1().edtFile->text(), "/start/here.vob") << "a cancelled dialog changes nothing";
    EXPECT_TRUE(w.Page1().wmpMain->URL().isEmpty());

    const std::string source = qxtest::WizardSource();
    // The answer gives the chosen file and the filter index 2. The box is filled and the preview
    // starts from it.
    w.dialogAnswer = platform::FileDialogAnswer{source, 2};
    w.Page1().sbtnBrowse->Click();
    EXPECT_EQ(w.Page1().edtFile->text().toStdString(), source);
    EXPECT_EQ(w.Page1().wmpMain->URL().toStdString(), source) << "the preview starts at once";

    // The save answer has no extension, and it is used exactly as given.
    w.dialogAnswer = platform::FileDialogAnswer{w.Path("clip"), 0};
    w.Page1().sbtnBrowse1->Click();
    const platform::FileDialogRequest& save = w.dialogs.back();
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.title, "Choose Output File Name");
    ASSERT_EQ(save.filters.size(), 1u);
    EXPECT_EQ(save.filters[0].shown, "Windows Media Video File(*.wmv)");
    EXPECT_EQ(save.flags, 0u) << "no question before overwriting";
    EXPECT_EQ(w.Page1().edtOutput->text().toStdString(), w.Path("clip")) << "taken as typed, no extension added";
}

TEST(Wizard, TheSettingsAreWrittenOnceWhenTheWindowCloses)
{
    {
        // Besides the wizard's own section, the file holds a comment line and another section,
        // which must both survive the rewrite. SkinType "abc" reads as 0, while Quality=7 is kept
        // as written.
        Wizard w("; kept\n[Other]\nA=1\n[Quorlantix]\nSkinType=abc\nQuality=7\n");
        EXPECT_EQ(w.Main().Job().skinType, 0);
        EXPECT_EQ(w.Main().sfmMain->UIStyle(), Sui::MacOS) << "any other value shows Mac OS";
        // The file is rewritten only when the window closes, so the normalised SkinType must not
        // be in it yet.
        EXPECT_EQ(qxtest::ReadFile(w.SettingsPath()).find("SkinType=0"), std::string::npos) << "not before the end";
        EXPECT_TRUE(w.Close());
        const std::string written = qxtest::ReadFile(w.SettingsPath());
        EXPECT_NE(written.find("; kept\n[Other]\nA=1\n"), std::string::npos) << written;
        EXPECT_NE(written.find("SkinType=0"), std::string::npos) << written;
        EXPECT_NE(written.find("Quality=7"), std::string::npos) << written;
    }
    // With no settings file the defaults are SkinType 3 and Quality 2. File > Exit closes the
    // window, and the file then contains only the wizard's section with CRLF line ends.
    Wizard fresh;
    EXPECT_EQ(fresh.Main().Job().skinType, 3);
    EXPECT_EQ(fresh.Main().Job().quality, 2);
    fresh.Main().miFileExit->trigger();
    EXPECT_FALSE(fresh.Main().isVisible());
    EXPECT_EQ(qxtest::ReadFile(fresh.SettingsPath()), "[Quorlantix]\r\nSkinType=3\r\nQuality=2\r\n");
}

TEST(Wizard, TheSkinChooserPreviewsAndStoresOnlyOnOk)
{
    // SkinType 0 is not a known look, so the chooser and the window show Mac OS.
    Wizard w("[Quorlantix]\nSkinType=0\n");
    // Cancel after a preview: nothing changes.
    OnNextDialog([](QWidget* dialog) {
        auto* chooser = qobject_cast<TfmSkin*>(dialog);
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(chooser->rbtnMacOS->Checked()) << "an unknown skin shows as Mac OS";
        EXPECT_EQ(chooser->sfSkin->UIStyle(), Sui::MacOS);
        chooser->rbtnDeepBlue->Click();
        EXPECT_EQ(chooser->sfSkin->UIStyle(), Sui::DeepBlue) << "the dialog previews the look";
        // fmMain is the global main-window pointer. The lambda captures nothing, so it reaches the
        // window through this pointer.
        EXPECT_EQ(fmMain->sfmMain->UIStyle(), Sui::MacOS) << "the main window waits for OK";
        chooser->sbtnCancel->Click();
    });
    // Opens the modal chooser; the call returns after the queued body has pressed Cancel.
    w.Main().sbtnSkinClick();
    EXPECT_EQ(w.Main().Job().skinType, 0);
    EXPECT_EQ(w.Main().sfmMain->UIStyle(), Sui::MacOS);

    // OK without a change stores the Mac OS choice as 3.
    OnNextDialog([](QWidget* dialog) { static_cast<TfmSkin*>(dialog)->sbtnOK->Click(); });
    w.Main().miToolsSkins->trigger();
    EXPECT_EQ(w.Main().Job().skinType, 3);

    // Protein: the listed controls change, the others keep their designed looks.
    OnNextDialog([](QWidget* dialog) {
        auto* chooser = static_cast<TfmSkin*>(dialog);
        chooser->rbtnProtein->Click();
        chooser->sbtnOK->Click();
    });
    w.Main().sbtnSkinClick();
    // The looks are stored as numbers: Mac OS is 3, WinXP is 4 and Protein is 5.
    EXPECT_EQ(w.Main().Job().skinType, 5);
    EXPECT_EQ(w.Main().sfmMain->UIStyle(), Sui::Protein);
    EXPECT_EQ(w.Main().mnuMain->UIStyle(), Sui::Protein);
    EXPECT_EQ(w.Page1().edtFile->UIStyle(), Sui::Protein);
    EXPECT_EQ(w.Page4().sbtnClose->UIStyle(), Sui::Protein);
    EXPECT_EQ(w.Page2().scbxEnable->UIStyle(), Sui::Protein);
    // The group box and radio button keep Mac OS and the spin edit keeps WinXP, because those
    // controls are not re-skinned.
    EXPECT_EQ(w.Page2().suiGroupBox1->UIStyle(), Sui::MacOS);
    EXPECT_EQ(w.Page2().rbtnH->UIStyle(), Sui::MacOS);
    EXPECT_EQ(w.Page2().seTop->UIStyle(), Sui::WinXP);

    // The About box opens in the current look, and its link goes to the web site.
    OnNextDialog([](QWidget* dialog) {
        auto* about = qobject_cast<TfmAbout*>(dialog);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->sfmAbout->UIStyle(), Sui::Protein);
        EXPECT_EQ(about->suiURLLabel1->URL(), "https://quorlantix.example/");
        EXPECT_EQ(about->Label2->text(), "( version 2.2.0.1120 )");
        about->sbtnOK->Click();
    });
    w.Main().miHelpAbout->trigger();
    // After OK on the About box, no modal window is left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Wizard, HelpOpensTheHelpPageBesideTheProgram)
{
    Wizard w;
    // The button and the menu item each open the same page once, so two identical URLs are
    // recorded by the shell handler.
    w.Main().sbtnHelp->Click();
    w.Main().miHelpContent->trigger();
    ASSERT_EQ(w.opened.size(), 2u);
    EXPECT_EQ(w.opened[0], QUrl::fromLocalFile(QString::fromStdString(ProgramDir() + "qxhelp.html")));
    EXPECT_TRUE(QFile::exists(w.opened[0].toLocalFile())) << "the build puts it there";
    EXPECT_EQ(w.opened[1], w.opened[0]);
    // Every picture it shows was drawn by the build beside it, at the window's size.
    QFile page(w.opened[0].toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    int pictures = 0;
    // Each image path is relative to the program directory. The screenshots with "page" in their
    // name are 696x496, which is the 690x490 client area plus 3 pixels of frame on each side.
    for (const QRegularExpressionMatch& m : QRegularExpression("<img src=\"([^\"]+)\"").globalMatch(html)) {
        const QImage picture(QString::fromStdString(ProgramDir()) + m.captured(1));
        EXPECT_FALSE(picture.isNull()) << m.captured(1).toStdString();
        if (m.captured(1).contains("page")) {
            EXPECT_EQ(picture.size(), QSize(696, 496)) << m.captured(1).toStdString();
        }
        ++pictures;
    }
    // The help page must show exactly five images.
    EXPECT_EQ(pictures, 5);
}

// Drags mime over the main window and drops it at a place on page 1; whether the window
// took it.
bool Drop(Wizard& w, const QList<QUrl>& urls, QPoint at = {120, 200})
{
    // The events are sent synchronously to the main window itself, not to a child, so the mime
    // data on the stack outlives them. The default point (120, 200) lies inside the page area.
    QMimeData mime;
    mime.setUrls(urls);
    QWidget& target = w.Main();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

TEST(Wizard, AVideoDroppedOnPageOneBecomesTheSourceAndNothingElseDoes)
{
    Wizard w;
    const QString video = QString::fromStdString(qxtest::WizardSource());
    const QString folder = QString::fromStdString(w.Path(""));
    const std::string text = w.Path("notes.txt");
    qxtest::WriteFile(text, "not a video\n");
    // These drops are refused at once: a missing file, a web URL and two files where only one
    // source is taken.
    const QList<QList<QUrl>> ignored = {
        {QUrl::fromLocalFile(QString::fromStdString(w.Path("gone.vob")))},
        {QUrl("https://example.com/clip.avi")},
        {QUrl::fromLocalFile(video), QUrl::fromLocalFile(video)},  // one source only
    };
    for (const QList<QUrl>& urls : ignored) {
        EXPECT_FALSE(Drop(w, urls)) << urls.constFirst().toString().toStdString();
        EXPECT_TRUE(w.Page1().edtFile->text().isEmpty());
        EXPECT_TRUE(w.Page1().wmpMain->URL().isEmpty());
    }
    // A file or a folder (it may be a disc) is looked into beside the window: one that is
    // no video is then left alone.
    for (const QString& nothing : {QString::fromStdString(text), folder}) {
        Drop(w, {QUrl::fromLocalFile(nothing)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.Settled(); }, 5000));
        EXPECT_TRUE(w.Page1().edtFile->text().isEmpty());
        EXPECT_TRUE(w.Page1().wmpMain->URL().isEmpty());
        EXPECT_TRUE(w.boxes.boxes.empty()) << "ignored without a word";
    }

    EXPECT_TRUE(Drop(w, {QUrl::fromLocalFile(video)}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Settled(); }, 5000));
    EXPECT_EQ(w.Page1().edtFile->text(), video);
    EXPECT_EQ(w.Page1().wmpMain->URL(), video) << "the preview plays it, as after browsing";
    // The edit box refuses drops itself, so a drop over it reaches the window's handler.
    EXPECT_FALSE(w.Page1().edtFile->acceptDrops()) << "the boxes leave drops to the window";

    w.Choose(video.toStdString(), w.Path("out.wmv"));
    w.Next();
    ASSERT_EQ(w.Main().CurrentPage(), 1);
    // Media builds a second clip. Dropped while page index 1 is shown, it is refused and the
    // source stays as it was.
    const QString other = QString::fromStdString(
        qxtest::Media("wizard-other.avi", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=1 -c:v mpeg4"));
    EXPECT_FALSE(Drop(w, {QUrl::fromLocalFile(other)})) << "only page 1 takes a source";
    EXPECT_EQ(w.Page1().edtFile->text(), video);
}

}  // namespace

TEST(Wizard, ADiscShowsWhatItHoldsAndTheTitleChaptersAndSoundChosenReachTheRun)
{
    // Discs() gives the directory holding the generated test discs; an empty result would make
    // every path below meaningless.
    const std::string discs = qxtest::Discs();
    ASSERT_FALSE(discs.empty());
    Wizard w;
    // A dropped disc folder is taken as any video is.
    ASSERT_TRUE(Drop(w, {QUrl::fromLocalFile(QString::fromStdString(discs + "/two-titles"))}));
    // The first wait ends when the source box is filled, and the second when the disc summary
    // label appears. Both are set after background work.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Settled() && !w.Page1().edtFile->text().isEmpty(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Settled() && w.Page1().lblDisc->isVisibleTo(&w.Main()); }, 10000));
    // The main title: the short one (5 s) is not offered, the user's language or else the first track.
    EXPECT_EQ(w.Page1().lblDisc->text().section(QLatin1Char('\n'), 0, 0), "Title 2 of 2, 0:00:30, 3 chapters");
    // The forced subtitles in the sound's language, said short; the title has no French track.
    const QString second = w.Page1().lblDisc->text().section(QLatin1Char('\n'), 1);
    // Which sound track is the default depends on the user's language, so either English (with its
    // forced subtitles) or French (no French subtitles, so Off) is accepted.
    EXPECT_TRUE(second == "Sound: English, stereo; subtitles: forced only" ||
                second == "Sound: French, stereo; subtitles: Off")
            << second.toStdString();
    EXPECT_TRUE(w.Page1().sbtnDisc->isVisibleTo(&w.Main()));

    // The body for the subtitles dialog is queued inside this body, right before
    // sbtnSubtitlesClick opens that nested modal dialog.
    OnNextDialog([](QWidget* dialog) {
        auto* d = qobject_cast<TfmDisc*>(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->speTitle->Value(), 2);
        EXPECT_EQ(d->lblTitleFacts->text(), "0:00:30, 3 chapters");
        // The title has three sound tracks, so buttons 0 to 2 are shown and button 3 is hidden.
        ASSERT_TRUE(d->rbtnSound[2]->isVisibleTo(d));
        EXPECT_FALSE(d->rbtnSound[3]->isVisibleTo(d));
        EXPECT_EQ(d->rbtnSound[0]->Caption(), "English, stereo");
        EXPECT_EQ(d->rbtnSound[1]->Caption(), "French, stereo");
        EXPECT_EQ(d->rbtnSound[2]->Caption(), "English, commentary");
        EXPECT_FALSE(d->rbtnSound[2]->Checked()) << "a commentary is never the default";
        d->rbtnSound[0]->Click();
        EXPECT_EQ(d->lblSubtitles->text(), "Subtitles: English (forced only)") << "the sound's forced ones by default";
        d->rbtnSound[1]->Click();
        EXPECT_EQ(d->lblSubtitles->text(), "Subtitles: Off") << "no French track";
        // Starting at chapter 2 of the 30-second, 3-chapter title leaves chapters 2 to 3, which
        // the label below gives as 0:00:20.
        d->speFirstChapter->SetValue(2);
        // The subtitles' dialog offers the title's track for the sound chosen here.
        OnNextDialog([](QWidget* inner) {
            auto* s = qobject_cast<TfmSubtitles*>(inner);
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(s->rbtnSubtitles[1]->isVisibleTo(s));
            EXPECT_FALSE(s->rbtnSubtitles[2]->isVisibleTo(s));
            EXPECT_EQ(s->rbtnSubtitles[1]->Caption(), "English");
            s->rbtnSubtitles[1]->Click();
            s->sbtnOK->Click();
        });
        d->sbtnSubtitlesClick();
        EXPECT_EQ(d->lblSubtitles->text(), "Subtitles: English");
        d->sbtnOK->Click();
    });
    w.Page1().sbtnDiscClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Settled(); }, 10000));
    EXPECT_EQ(w.Page1().lblDisc->text(),
              "Title 2 of 2, chapters 2 to 3, 0:00:20\nSound: French, stereo; subtitles: English");
    // The accessible name joins the two label lines with "; " and writes "sound" in lower case.
    EXPECT_EQ(w.Page1().lblDisc->accessibleName(),
              "Title 2 of 2, chapters 2 to 3, 0:00:20; sound: French, stereo; subtitles: English");

    w.Page1().edtOutput->setText(QString::fromStdString(w.Path("film.wmv")));
    w.Next();
    ASSERT_EQ(w.Main().CurrentPage(), 1);
    const media::DiscChoice chosen = ConversionOf(w.Main().Job()).disc;
    // The job's disc choice must carry the title, chapters and sound picked in the dialog.
    EXPECT_EQ(chosen, (media::DiscChoice{2, 2, 3, 1}));
    EXPECT_EQ(ConversionOf(w.Main().Job()).subtitles, (media::SubtitleChoice{0, false, {}, true}));
    // The duration page 2 sees is that of chapters 2 to 3, about 20 000 ms, with 1 s of tolerance.
    EXPECT_NEAR(double(w.Main().SourceFacts().durationMs), 20000.0, 1000.0) << "page 2 sees the chosen chapters' length";

    // A disc that cannot be read says what is wrong with it.
    w.Prev();
    w.boxes.boxes.clear();
    // The scrambled disc fails the source check, so the wizard stays on page 0 with one error box
    // that names the cause.
    w.Choose(discs + "/scrambled", w.Path("film.wmv"));
    w.Next();
    EXPECT_EQ(w.Main().CurrentPage(), 0);
    ASSERT_EQ(w.boxes.boxes.size(), 1u);
    EXPECT_EQ(w.boxes.boxes[0].Line(),
              "Error: The disc is scrambled, and this system's disc library cannot unscramble it. Please choose another "
              "video.");
}
