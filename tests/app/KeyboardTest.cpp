// The whole wizard without a mouse: the tab order of every page and dialog, the arrow
// keys in radio groups, the player's keys, the link, and a focus that shows in every look.
#include "WizardFixture.h"

#include "app/TfmAbout.h"
#include "app/TfmSkin.h"
#include "app/TfmSubtitles.h"
#include "platform/player/TWindowsMediaPlayer.h"
#include "skin/ThemeManager.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiCheckBox.h"
#include "skin/controls/TsuiEdit.h"
#include "skin/controls/TsuiRadioButton.h"
#include "skin/controls/TsuiSpinEdit.h"
#include "skin/controls/TsuiURLLabel.h"
#include "skin/controls/SuiControl.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using qxtest::Wizard;

// The names of the controls the focus visits from the first one, key after key, until it
// comes back round (at most limit keys).
QStringList Visits(QWidget* window, QWidget* first, bool backwards, int limit = 40)
{
    // The focus is set with TabFocusReason, as a real Tab would set it. The list opens with the
    // start control's name, or an empty name if nothing took focus, so a forward walk over A, B, C
    // reads A, B, C.
    first->setFocus(Qt::TabFocusReason);
    QStringList names{QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()};
    for (int i = 0; i < limit; ++i) {
        // The key goes to whichever widget holds the focus now, or to the window when none does,
        // so every key lands where a user's would.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                        backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* now = QApplication::focusWidget();
        // The walk ends when the focus comes back to the start control or is lost. The start
        // control therefore appears only once, at the head. The limit stops a chain that never
        // closes: 40 keys give at most 41 names.
        if (now == first || !now)
            break;
        names << now->objectName();
    }
    return names;
}

// The first entry stays in place because a backward walk starts on the same control. Only the rest
// turn round: A, B, C, D becomes A, D, C, B.
QStringList Reversed(QStringList list)
{
    std::reverse(list.begin() + 1, list.end());
    return list;
}

std::string Names(const QStringList& list)
{
    // The names are joined into one string so that a failing comparison prints both whole orders
    // side by side.
    return list.join(", ").toStdString();
}

TEST(Keyboard, TabAndShiftTabFollowTheDesignedOrderOnEveryPageAndDialog)
{
    // The main window is shown and made active before any key is sent, since keyboard focus only
    // moves within an active window.
    Wizard w;
    qxtest::ShowActive(&w.Main());
    TfmMain& m = w.Main();
    const QStringList bottom{"sbtnSkin", "sbtnHelp", "sbtnNext", "sbtnClose"};  // Prev is off on page 1
    const QStringList page1{"sbtnBrowse",  "edtFile",     "wmpMain",     "edtOutput",
                            "sbtnBrowse1", "srbtnPPCStd", "rbtnPPCWide", "rbtnPPCVGA"};
    {
        SCOPED_TRACE("page 1");
        // Page 1's own controls come first and then the bottom row, so the walk from sbtnBrowse
        // runs through both before it comes back.
        const QStringList order = QStringList{page1} + bottom;
        EXPECT_EQ(Names(Visits(&m, w.Page1().sbtnBrowse, false)), Names(order));
        EXPECT_EQ(Names(Visits(&m, w.Page1().sbtnBrowse, true)), Names(Reversed(order)));
    }
    w.Choose(qxtest::WizardSource(), w.Path("out.wmv"));
    w.Next();
    {
        SCOPED_TRACE("page 2, with the restriction on");
        // Clicking the box turns the restriction on, so seSize, seDuration and the three quality
        // buttons take part in the order. The second click, at the end of the block, turns it off
        // again before the next page.
        w.Page2().scbxEnable->Click();
        const QStringList order{"seTop",  "seRight", "seLeft",  "seBottom",  "scbxEnable", "seSize",    "seDuration",
                                "rbtnH",  "rbtnM",   "rbtnL",   "wmpMain",   "sbtnDetect", "sbtnSkin",  "sbtnHelp", "sbtnPrev",
                                "sbtnNext", "sbtnClose"};
        EXPECT_EQ(Names(Visits(&m, w.Page2().seTop, false)), Names(order));
        EXPECT_EQ(Names(Visits(&m, w.Page2().seTop, true)), Names(Reversed(order)));
        w.Page2().scbxEnable->Click();
    }
    // Page 3 is checked forward only.
    w.Next();
    {
        SCOPED_TRACE("page 3: Prev and Next are off");
        const QStringList order{"wmpMain", "sbtnPause", "sbtnStop", "sbtnSkin", "sbtnHelp", "sbtnClose"};
        EXPECT_EQ(Names(Visits(&m, w.Page3().wmpMain, false)), Names(order));
    }
    // Page 4 is reached directly rather than by waiting for a conversion to finish.
    m.ShowFinishedPage();
    {
        SCOPED_TRACE("page 4");
        // sbtnClose appears twice, once after sbtnStart and once at the end of the bottom row.
        // Visits compares widgets, not names, so a second control with the same name does not end
        // the walk.
        const QStringList order{"sbtnPrview", "sbtnCopy", "sbtnStart", "sbtnClose", "wmpMain", "sbtnSkin", "sbtnHelp",
                                "sbtnClose"};
        EXPECT_EQ(Names(Visits(&m, w.Page4().sbtnPrview, false)), Names(order));
    }
    {
        SCOPED_TRACE("skin chooser");
        TfmSkin chooser(&m);
        qxtest::ShowActive(&chooser);
        const QStringList order{"rbtnBlueGlass", "rbtnDeepBlue", "rbtnMacOS", "rbtnWinXP", "rbtnProtein", "sbtnOK",
                                "sbtnCancel"};
        EXPECT_EQ(Names(Visits(&chooser, chooser.rbtnBlueGlass, false)), Names(order));
        EXPECT_EQ(Names(Visits(&chooser, chooser.rbtnBlueGlass, true)), Names(Reversed(order)));
    }
    {
        SCOPED_TRACE("subtitles dialog");
        media::DiscTitle title;
        title.audio = {{0x80, "en", "AC-3", 2, false}};
        title.subtitles = {{0x20, "en", false, {}}, {0x21, "fr", false, {}}};
        // The dialog gets one sound track, two subtitle tracks, one file beside the source and an
        // empty choice. That yields the five radio buttons walked below.
        TfmSubtitles subtitles(&m, &title, 0, {{"/films/Film.de.srt", "de"}}, {});
        qxtest::ShowActive(&subtitles);
        const QStringList order{"rbtnSubtitles1", "rbtnSubtitles2", "rbtnSubtitles3", "rbtnSubtitles4",
                                "rbtnSubtitles5", "sbtnFile",       "scbxForced",     "sbtnOK",
                                "sbtnCancel"};
        EXPECT_EQ(Names(Visits(&subtitles, subtitles.rbtnSubtitles[0], false)), Names(order));
        EXPECT_EQ(Names(Visits(&subtitles, subtitles.rbtnSubtitles[0], true)), Names(Reversed(order)));
        // Each underlined letter is the dialog's once.
        QStringList letters;
        // The accelerators of the three buttons and the check box are always collected.
        for (const QString& caption : {subtitles.sbtnFile->Caption(), subtitles.scbxForced->Caption(),
                                       subtitles.sbtnOK->Caption(), subtitles.sbtnCancel->Caption()})
            letters << QString(SuiAccelerator(caption));
        // Radio buttons without an underlined letter are skipped, so their missing accelerators do
        // not count as repeats of one another.
        for (TsuiRadioButton* r : subtitles.rbtnSubtitles)
            if (!SuiAccelerator(r->Caption()).isNull())
                letters << QString(SuiAccelerator(r->Caption()));
        // A repeated letter shrinks the set but not the list. For example, "&File" and "&Forced"
        // give a list of two but a set of one.
        EXPECT_EQ(letters.size(), QSet<QString>(letters.begin(), letters.end()).size()) << Names(letters);
        // Alt+B must reach scbxForced through its accelerator and toggle it. The box starts
        // checked here, so the press must leave it unchecked.
        QTest::keyClick(&subtitles, Qt::Key_B, Qt::AltModifier);
        EXPECT_FALSE(subtitles.scbxForced->Checked()) << "Alt+B turns the forced subtitles off";
    }
    {
        SCOPED_TRACE("About box");
        TfmAbout about(&m);
        qxtest::ShowActive(&about);
        EXPECT_EQ(QApplication::focusWidget(), about.sbtnOK)
                << "it opens on OK, not on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        // The About box has only two stops: from OK the focus goes to the link and then back to
        // OK.
        EXPECT_EQ(Names(Visits(&about, about.sbtnOK, false)), Names(QStringList({"sbtnOK", "suiURLLabel1"})));
    }
}

TEST(Keyboard, ArrowsChooseWithinARadioGroupAndStayInIt)
{
    Wizard w;
    qxtest::ShowActive(&w.Main());
    TfmStep1& p = w.Page1();
    p.srbtnPPCStd->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        TsuiRadioButton* chosen;
    };
    // The steps go through the three buttons and wrap round at both ends. Down from rbtnPPCVGA
    // goes back to srbtnPPCStd, and Up from srbtnPPCStd goes to rbtnPPCVGA.
    for (const Step s : {Step{Qt::Key_Down, p.rbtnPPCWide}, Step{Qt::Key_Right, p.rbtnPPCVGA},
                         Step{Qt::Key_Down, p.srbtnPPCStd}, Step{Qt::Key_Up, p.rbtnPPCVGA},
                         Step{Qt::Key_Left, p.rbtnPPCWide}}) {
        SCOPED_TRACE(s.chosen->objectName().toStdString());
        // Each key goes to whatever holds the focus after the step before, so the steps depend on
        // one another and must stay in this order.
        QTest::keyClick(QApplication::focusWidget(), s.key);
        EXPECT_EQ(QApplication::focusWidget(), s.chosen);
        EXPECT_TRUE(s.chosen->Checked());
        // Each arrow moves the check as well as the focus. Counting the checked buttons after
        // every step proves the old choice was cleared.
        int checked = 0;
        for (TsuiRadioButton* r : {p.srbtnPPCStd, p.rbtnPPCWide, p.rbtnPPCVGA})
            checked += r->Checked();
        EXPECT_EQ(checked, 1);
    }
    // Space does not choose a radio button (as designed); Tab leaves the group.
    QTest::keyClick(p.rbtnPPCWide, Qt::Key_Tab);
    // Tab follows the page's order, in which rbtnPPCVGA comes after rbtnPPCWide. It moves the
    // focus but, unlike an arrow, leaves the check where Left put it.
    EXPECT_EQ(QApplication::focusWidget(), p.rbtnPPCVGA);
    EXPECT_FALSE(p.rbtnPPCVGA->Checked());
}

TEST(Keyboard, ThePlayerAndTheLinkAnswerTheirKeys)
{
    Wizard w;
    qxtest::ShowActive(&w.Main());
    platform::TWindowsMediaPlayer* player = w.Page1().wmpMain;
    player->SetURL(QString::fromStdString(qxtest::WizardSource()));
    // Playback starts asynchronously, so the keys are only sent once the player reports Playing,
    // within five seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->State() == platform::TWindowsMediaPlayer::PlayState::Playing; }, 5000));
    player->setFocus(Qt::TabFocusReason);
    QTest::keyClick(player, Qt::Key_Space);
    EXPECT_EQ(player->State(), platform::TWindowsMediaPlayer::PlayState::Paused);
    QTest::keyClick(player, Qt::Key_Right);
    // Right seeks ahead; past one second is enough to show that it moved.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->CurrentPosition() > 1.0; }, 5000)) << "five seconds on, or the end";
    QTest::keyClick(player, Qt::Key_Home);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->CurrentPosition() < 0.5; }, 5000));
    const int volume = player->Volume();
    QTest::keyClick(player, Qt::Key_Down);
    // Down lowers the volume by exactly ten, for example from 50 to 40.
    EXPECT_EQ(player->Volume(), volume - 10);
    QTest::keyClick(player, Qt::Key_M);
    EXPECT_TRUE(player->Mute());
    // Enter resumes playback from the pause that Space caused.
    QTest::keyClick(player, Qt::Key_Enter);
    EXPECT_EQ(player->State(), platform::TWindowsMediaPlayer::PlayState::Playing);

    // The About box's link opens from the keyboard.
    TfmAbout about(&w.Main());
    qxtest::ShowActive(&about);
    about.suiURLLabel1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(about.suiURLLabel1, Qt::Key_Return);
    // The fixture records each URL handed out to be opened. Exactly one must arrive, and it must
    // be the link's own URL.
    ASSERT_EQ(w.opened.size(), 1u);
    EXPECT_EQ(w.opened[0], QUrl(about.suiURLLabel1->URL()));
    EXPECT_TRUE(about.isVisible()) << "the box stays open";
}

TEST(Keyboard, EveryLookShowsWhereTheFocusIs)
{
    Wizard w;
    qxtest::ShowActive(&w.Main());
    w.Choose(qxtest::WizardSource(), w.Path("out.wmv"));
    w.Next();
    TfmMain& m = w.Main();
    // Every theme manager on the main window switches to the look, so every control is drawn in
    // it.
    for (TsuiUIStyle look : qxtest::kLooks) {
        SCOPED_TRACE(qxtest::LookName(look));
        for (TsuiThemeManager* manager : m.findChildren<TsuiThemeManager*>())
            manager->SetUIStyle(look);
        for (QWidget* control : std::initializer_list<QWidget*>{m.sbtnNext, w.Page2().scbxEnable, w.Page2().rbtnM,
                                                                w.Page2().wmpMain}) {
            SCOPED_TRACE(control->objectName().toStdString());
            // The focus is parked on sbtnSkin, which is not among the controls checked, so the
            // first picture is taken unfocused.
            m.sbtnSkin->setFocus(Qt::TabFocusReason);
            const QImage unfocused = qxtest::Render(control);
            control->setFocus(Qt::TabFocusReason);
            // This is an assertion because comparing pictures means nothing if the control refused
            // the focus.
            ASSERT_TRUE(control->hasFocus());
            EXPECT_NE(qxtest::Render(control), unfocused) << "the focus shows";
        }
    }
}

}  // namespace
