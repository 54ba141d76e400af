// What a screen reader learns of every window: each control's role, name, state, value
// and actions. What it hears of changes needs a live accessibility bus: tests/a11y.
#include "WizardFixture.h"

#include "app/TfmAbout.h"
#include "app/TfmSkin.h"
#include "app/TfmSubtitles.h"
#include "platform/accessible/PlayerAccessible.h"
#include "platform/player/TWindowsMediaPlayer.h"
#include "platform/player/TransportBar.h"
#include "skin/TsuiForm.h"
#include "skin/TsuiFormMenuBar.h"
#include "skin/TsuiTitleBar.h"
#include "skin/controls/SuiAccessible.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiCheckBox.h"
#include "skin/controls/TsuiEdit.h"
#include "skin/controls/TsuiGroupBox.h"
#include "skin/controls/TsuiProgressBar.h"
#include "skin/controls/TsuiRadioButton.h"
#include "skin/controls/TsuiSpinButtons.h"
#include "skin/controls/TsuiSpinEdit.h"
#include "skin/controls/TsuiStatusBar.h"
#include "skin/controls/TsuiURLLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using qxtest::Wizard;

// Null for an object that has no accessible interface.
QAccessibleInterface* Of(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QStringList Actions(QAccessibleInterface* i)
{
    // An empty list when there is no interface or no action interface, so callers can test
    // contains() on any result.
    return i && i->actionInterface() ? i->actionInterface()->actionNames() : QStringList();
}

// Does the action and lets the event loop run what it set going.
void Do(QAccessibleInterface* i, const QString& action)
{
    // A failed ASSERT here returns only from Do; the calling test goes on unless it checks for
    // fatal failures.
    ASSERT_TRUE(i && i->actionInterface());
    ASSERT_TRUE(Actions(i).contains(action)) << action.toStdString();
    i->actionInterface()->doAction(action);
    // Actions may post events (page changes, popups), which must run before the caller checks the
    // result.
    QCoreApplication::processEvents();
}

// The child of an interface with this name.
QAccessibleInterface* Child(QAccessibleInterface* parent, const QString& name)
{
    // Searches only direct children and returns the first match by name. A null parent or no match
    // gives null.
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (QAccessibleInterface* c = parent->child(i); c && c->text(QAccessible::Name) == name)
            return c;
    return nullptr;
}

QString Caption(const QString& caption)
{
    // Strips the accelerator mark from the caption and trims it, matching the names the interfaces
    // report.
    return SuiStripAccelerator(caption).trimmed();
}

// Checks every shown control of the window against what it shows; counts them by kind.
std::map<std::string, int> CheckWindow(QWidget* window, QAccessible::Role windowRole, const QString& windowName)
{
    std::map<std::string, int> seen;
    QAccessibleInterface* top = Of(window);
    EXPECT_EQ(top->role(), windowRole);
    EXPECT_EQ(top->text(QAccessible::Name), windowName);
    // findChildren is recursive, so controls inside pages and group boxes are checked too.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden controls are skipped. So are the arrow buttons inside spin buttons, which a
        // reader meets only through their spin edit.
        if (!w->isVisibleTo(window) || qobject_cast<TsuiSpinButtons*>(w->parentWidget()))
            continue;
        SCOPED_TRACE(w->objectName().toStdString() + " (" + w->metaObject()->className() + ")");
        QAccessibleInterface* i = Of(w);
        if (!i) {
            ADD_FAILURE() << "no interface";
            continue;
        }
        const QString name = i->text(QAccessible::Name);
        // These two state checks apply to every shown widget, including the kinds that are later
        // skipped.
        EXPECT_EQ(i->state().disabled, !w->isEnabled());
        EXPECT_EQ(i->state().focusable, w->focusPolicy() != Qt::NoFocus);
        if (auto* b = qobject_cast<TsuiCustomButton*>(w); b && !qobject_cast<TsuiSpinButtons*>(w->parentWidget())) {
            EXPECT_EQ(i->role(), QAccessible::Button);
            EXPECT_EQ(name, Caption(b->Caption()));
            EXPECT_TRUE(Actions(i).contains(QAccessibleActionInterface::pressAction()));
            ++seen["button"];
        } else if (auto* r = qobject_cast<TsuiRadioButton*>(w)) {
            EXPECT_EQ(i->role(), QAccessible::RadioButton);
            EXPECT_EQ(name, Caption(r->Caption()));
            EXPECT_EQ(i->state().checked, r->Checked());
            ++seen["radio"];
        } else if (auto* c = qobject_cast<TsuiCheckBox*>(w)) {
            EXPECT_EQ(i->role(), QAccessible::CheckBox);
            EXPECT_EQ(name, Caption(c->Caption()));
            EXPECT_EQ(i->state().checked, c->Checked());
            EXPECT_TRUE(Actions(i).contains(QAccessibleActionInterface::toggleAction()));
            ++seen["check"];
        } else if (qobject_cast<TsuiCustomGroupBox*>(w)) {
            EXPECT_EQ(i->role(), QAccessible::Grouping);
            ++seen["group"];
        } else if (auto* s = qobject_cast<TsuiSpinEdit*>(w)) {
            EXPECT_EQ(i->role(), QAccessible::SpinBox);
            EXPECT_EQ(i->valueInterface() ? i->valueInterface()->currentValue().toInt() : -1, s->Value());
            EXPECT_EQ(i->text(QAccessible::Value), s->text());
            ++seen["spin"];
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(i->role(), QAccessible::EditableText);
            EXPECT_EQ(i->text(QAccessible::Value), e->text());
            ++seen["edit"];
        } else if (qobject_cast<TsuiURLLabel*>(w)) {
            EXPECT_EQ(i->role(), QAccessible::Link);
            EXPECT_TRUE(Actions(i).contains(QAccessibleActionInterface::pressAction()));
            ++seen["link"];
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // Empty labels are neither counted nor required to have a name.
            if (l->text().isEmpty())
                continue;
            EXPECT_EQ(i->role(), QAccessible::StaticText);
            EXPECT_EQ(name, l->text());
            ++seen["label"];
        } else if (auto* p = qobject_cast<TsuiProgressBar*>(w)) {
            EXPECT_EQ(i->role(), QAccessible::ProgressBar);
            EXPECT_EQ(i->valueInterface() ? i->valueInterface()->currentValue().toInt() : -1, p->Position());
            ++seen["progress"];
            // This continue and the ones below skip the final name check; these kinds are named
            // differently or not at all.
            continue;
        } else if (qobject_cast<TsuiStatusBar*>(w)) {
            EXPECT_EQ(i->role(), QAccessible::StatusBar);
            ++seen["status bar"];
            continue;
        } else if (auto* bar = qobject_cast<TsuiTitleBar*>(w)) {
            EXPECT_EQ(i->role(), QAccessible::TitleBar);
            EXPECT_EQ(name, Caption(bar->Caption()));
            QStringList buttons;
            for (int k = 0; k < i->childCount(); ++k)
                if (!i->child(k)->state().invisible) {
                    EXPECT_EQ(i->child(k)->role(), QAccessible::Button);
                    // Index and parent must round-trip, or a reader walking the tree would lose
                    // its place among the title bar's buttons.
                    EXPECT_EQ(i->indexOfChild(i->child(k)), k);
                    EXPECT_EQ(i->child(k)->parent(), i);
                    buttons << i->child(k)->text(QAccessible::Name);
                }
            EXPECT_TRUE(buttons.contains("Close") && buttons.contains("Window menu")) << buttons.join(", ").toStdString();
            ++seen["title bar"];
            continue;
        } else if (auto* menuBar = qobject_cast<TsuiFormMenuBar*>(w)) {
            EXPECT_EQ(i->role(), QAccessible::MenuBar);
            EXPECT_EQ(i->childCount(), menuBar->ButtonCount());
            // The loop is bounded by the smaller count, so a count mismatch fails the check above
            // instead of indexing past the end.
            for (int k = 0; k < std::min(i->childCount(), menuBar->ButtonCount()); ++k) {
                EXPECT_EQ(i->child(k)->role(), QAccessible::MenuItem);
                EXPECT_EQ(i->child(k)->text(QAccessible::Name), Caption(menuBar->ButtonCaption(k)));
                EXPECT_TRUE(Actions(i->child(k)).contains(QAccessibleActionInterface::showMenuAction()));
            }
            ++seen["menu bar"];
            continue;
        } else if (qobject_cast<platform::TWindowsMediaPlayer*>(w)) {
            EXPECT_EQ(name, "Preview");
            ++seen["player"];
            continue;
        } else if (qobject_cast<platform::TransportBar*>(w)) {
            QStringList parts;
            for (int k = 0; k < i->childCount(); ++k)
                parts << i->child(k)->text(QAccessible::Name);
            // The first button pauses while the preview plays.
            EXPECT_EQ(parts.mid(1), QStringList({"Stop", "Position", "Mute", "Volume"}));
            EXPECT_TRUE(parts.value(0) == "Play" || parts.value(0) == "Pause") << parts.value(0).toStdString();
            continue;
        } else {
            continue;  // panels, the frame: nothing to say of their own
        }
        // Reached only by buttons, radio buttons, check boxes, group boxes, spin edits, edits,
        // links and non-empty labels.
        EXPECT_FALSE(name.isEmpty()) << "every control is named";
    }
    return seen;
}

class Accessibility : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Installed once for the whole suite, before any interface is queried.
        SuiInstallAccessibility();
        platform::InstallPlayerAccessibility();
    }
};

TEST_F(Accessibility, EveryControlOfEveryWindowSaysWhatItIsAndHowItStands)
{
    const QString mainName = "Quorlantix - Convert Video Files for your Pocket PC";
    using Kinds = std::map<std::string, int>;
    Wizard w;
    qxtest::ShowActive(&w.Main());
    // The player, the title and menu bars and the five bottom buttons are on every page.
    const Kinds frame{{"title bar", 1}, {"menu bar", 1}, {"status bar", 1}, {"player", 1}};
    // Adds the frame's counts to each page's expected counts. A kind missing from got counts as
    // zero. Kinds that are found but not expected go unchecked.
    const auto expect = [&](const Kinds& got, Kinds want) {
        for (const auto& [kind, count] : frame)
            want[kind] += count;
        for (const auto& [kind, count] : want)
            EXPECT_EQ(got.count(kind) ? got.at(kind) : 0, count) << kind;
    };
    {
        SCOPED_TRACE("page 1");
        expect(CheckWindow(&w.Main(), QAccessible::Window, mainName),
               {{"button", 7}, {"radio", 3}, {"edit", 2}, {"group", 2}, {"label", 3}});
        EXPECT_EQ(Of(w.Page1().edtFile)->text(QAccessible::Name), "Select Video Source and Open");
        EXPECT_EQ(Of(w.Page1().edtOutput)->text(QAccessible::Name), "Convert this video to");
        // Prev has nowhere to go on the first page.
        EXPECT_TRUE(Of(w.Main().sbtnPrev)->state().disabled);
    }
    w.Choose(qxtest::WizardSource(), w.Path("out.wmv"));
    w.Next();
    {
        SCOPED_TRACE("page 2, restriction off and on");
        TfmStep2& p = w.Page2();
        // Waits for page 2's work to finish and its estimate to appear, since that label is among
        // the twelve counted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p.Busy() && !p.lblEstimate->text().isEmpty(); }, 10000));
        // The designed ten, the screen's line and the estimate.
        expect(CheckWindow(&w.Main(), QAccessible::Window, mainName),
               {{"button", 6}, {"radio", 3}, {"check", 1}, {"spin", 6}, {"group", 3}, {"label", 12}});
        EXPECT_EQ(Of(p.sbtnDetect)->text(QAccessible::Name), "Detect bars");
        EXPECT_EQ(Of(p.seTop)->text(QAccessible::Name), "Top");
        EXPECT_EQ(Of(p.seSize)->text(QAccessible::Name), "File Size:");
        EXPECT_EQ(Of(p.seDuration)->text(QAccessible::Name), "Duration:");
        EXPECT_EQ(Of(p.suiGroupBox2)->text(QAccessible::Name), "Enable Output Restriction")
                << "the blank caption is the check box's";
        // Restriction is off, so its boxes start disabled. Clicking the check box enables them,
        // and the window is checked again in that state.
        EXPECT_TRUE(Of(p.seSize)->state().disabled);
        p.scbxEnable->Click();
        CheckWindow(&w.Main(), QAccessible::Window, mainName);
        EXPECT_FALSE(Of(p.seSize)->state().disabled);
    }
    w.Next();
    {
        SCOPED_TRACE("page 3");
        expect(CheckWindow(&w.Main(), QAccessible::Window, mainName),
               {{"button", 7}, {"group", 1}, {"progress", 1}, {"label", 6}});
        EXPECT_EQ(Of(w.Page3().lblStatus)->text(QAccessible::Name),
                  "Please press the [Start] button to start encoding...");
    }
    // Jumps straight to the last page without running an encode.
    w.Main().ShowFinishedPage();
    {
        SCOPED_TRACE("page 4");
        expect(CheckWindow(&w.Main(), QAccessible::Window, mainName), {{"button", 9}, {"group", 1}, {"label", 3}});
    }
    {
        SCOPED_TRACE("skin chooser");
        TfmSkin chooser(&w.Main());
        qxtest::ShowActive(&chooser);
        const Kinds got = CheckWindow(&chooser, QAccessible::Dialog, Caption(chooser.sfSkin->Caption()));
        // std::map::at throws when a kind was never seen, so a missing kind fails the test instead
        // of reading zero.
        EXPECT_EQ(got.at("radio"), 5);
        EXPECT_EQ(got.at("button"), 2);
    }
    {
        SCOPED_TRACE("subtitles dialog");
        media::DiscTitle title;
        // A title with one audio stream and one subtitle track, plus one external subtitle file,
        // sets how many choices the dialog shows.
        title.audio = {{0x80, "en", "AC-3", 2, false}};
        title.subtitles = {{0x20, "en", false, {}}};
        TfmSubtitles subtitles(&w.Main(), &title, 0, {{"/films/Film.de.srt", "de"}}, {});
        qxtest::ShowActive(&subtitles);
        const Kinds got = CheckWindow(&subtitles, QAccessible::Dialog, Caption(subtitles.sfSubtitles->Caption()));
        EXPECT_EQ(got.at("radio"), 4);
        EXPECT_EQ(got.at("button"), 3);
        EXPECT_EQ(got.at("check"), 1);
        EXPECT_EQ(got.at("group"), 1);
        EXPECT_FALSE(Of(subtitles.scbxForced)->text(QAccessible::Description).isEmpty()) << "says what it does";
    }
    {
        SCOPED_TRACE("About box");
        TfmAbout about(&w.Main());
        qxtest::ShowActive(&about);
        const Kinds got = CheckWindow(&about, QAccessible::Dialog, Caption(about.sfmAbout->Caption()));
        EXPECT_EQ(got.at("link"), 1);
        EXPECT_EQ(got.at("button"), 1);
    }
}

TEST_F(Accessibility, ActionsDoWhatTheMouseDoes)
{
    Wizard w;
    qxtest::ShowActive(&w.Main());
    QAccessibleInterface* next = Of(w.Main().sbtnNext);
    QAccessibleInterface* prev = Of(w.Main().sbtnPrev);

    // Next pressed by its action on an empty source: page 1's error, as a click gives.
    w.Page1().edtFile->clear();
    Do(next, QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Settled(); }, 5000));
    ASSERT_EQ(w.boxes.boxes.size(), 1u);
    EXPECT_EQ(w.boxes.boxes[0].caption, "Error");
    EXPECT_EQ(w.Main().CurrentPage(), 0);
    // A disabled button does nothing by its action either.
    prev->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Main().CurrentPage(), 0);

    // A radio button is chosen by pressing it; Next then moves on as a click does.
    w.Choose(qxtest::WizardSource(), w.Path("out.wmv"));
    Do(Of(w.Page1().rbtnPPCWide), QAccessibleActionInterface::pressAction());
    // Pressing one radio button unchecks the others in its group.
    EXPECT_TRUE(w.Page1().rbtnPPCWide->Checked());
    EXPECT_FALSE(Of(w.Page1().srbtnPPCStd)->state().checked);
    Do(next, QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Main().CurrentPage() == 1; }, 5000));
    EXPECT_EQ(w.Main().Job().screenType, 2);

    // The restriction's check box toggles by its action and opens its two boxes.
    TfmStep2& p = w.Page2();
    QAccessibleInterface* enable = Of(p.scbxEnable);
    Do(enable, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(enable->state().checked);
    EXPECT_TRUE(p.seSize->isEnabled() && p.seDuration->isEnabled());
    Do(enable, QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(p.seSize->isEnabled() || p.seDuration->isEnabled());

    // A spin edit steps by its actions and takes a value.
    QAccessibleInterface* top = Of(p.seTop);
    // Two increases and one decrease take Top from 0 to 2 and then back to 1.
    Do(top, QAccessibleActionInterface::increaseAction());
    Do(top, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(p.seTop->Value(), 2);
    Do(top, QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(top->valueInterface()->currentValue().toInt(), 1);
    // Setting the value through the interface writes the control's text.
    top->valueInterface()->setCurrentValue(70);
    EXPECT_EQ(p.seTop->text(), "70");
    Do(top, QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(p.seTop->hasFocus());
    EXPECT_TRUE(top->state().focused);

    // The menu bar's items open their menus; the title bar's buttons do what they say.
    QAccessibleInterface* help = Child(Of(w.Main().sfmMain->MenuBar()), "Help");
    ASSERT_NE(help, nullptr);
    Do(help, QAccessibleActionInterface::showMenuAction());
    // The menu may open through the event loop, so the test waits for the popup to appear.
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 5000));
    QAccessibleInterface* menu = Of(QApplication::activePopupWidget());
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    ASSERT_NE(Child(menu, "About Quorlantix"), nullptr);
    EXPECT_EQ(Child(menu, "About Quorlantix")->role(), QAccessible::MenuItem);
    // Closed so the open popup does not take input meant for the steps below.
    QApplication::activePopupWidget()->close();
    QAccessibleInterface* titleBar = Of(w.Main().sfmMain->TitleBar());
    ASSERT_NE(Child(titleBar, "Maximize"), nullptr);
    // The button stays in the tree but is marked invisible and offers no action.
    EXPECT_TRUE(Child(titleBar, "Maximize")->state().invisible) << "the main window has no maximise button to offer";
    EXPECT_TRUE(Actions(Child(titleBar, "Maximize")).isEmpty());
    // The close is confirmed through the fixture's message boxes; answering yes lets the window
    // actually close.
    w.boxes.answer = platform::IDYES;
    Do(Child(titleBar, "Close"), QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(w.Main().isVisible()) << "closed as by its close button";
}

TEST_F(Accessibility, ThePlayersControlsArePressedAndSet)
{
    Wizard w;
    qxtest::ShowActive(&w.Main());
    platform::TWindowsMediaPlayer* player = w.Page1().wmpMain;
    player->SetURL(QString::fromStdString(qxtest::WizardSource()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->State() == platform::TWindowsMediaPlayer::PlayState::Playing; }, 5000));
    EXPECT_EQ(Of(player)->text(QAccessible::Description), "Playing");
    QAccessibleInterface* bar = Of(player->Controls());
    QAccessibleInterface* pause = Child(bar, "Pause");
    ASSERT_NE(pause, nullptr) << "while it plays the button pauses";
    // The same child interface is renamed from Pause to Play after the press, so readers keep
    // their place.
    Do(pause, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(player->State(), platform::TWindowsMediaPlayer::PlayState::Paused);
    EXPECT_EQ(pause->text(QAccessible::Name), "Play");

    QAccessibleInterface* mute = Child(bar, "Mute");
    Do(mute, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(player->Mute());
    EXPECT_TRUE(mute->state().checked);

    QAccessibleInterface* volume = Child(bar, "Volume");
    // Set to 30, one increase gives 40, so each step is 10, and the value text carries a percent
    // sign.
    volume->valueInterface()->setCurrentValue(30);
    EXPECT_EQ(player->Volume(), 30);
    Do(volume, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(player->Volume(), 40);
    EXPECT_EQ(volume->text(QAccessible::Value), "40%");

    QAccessibleInterface* position = Child(bar, "Position");
    // The clip must be longer than one second for the seek below to land inside it.
    EXPECT_GT(position->valueInterface()->maximumValue().toDouble(), 1.0);
    position->valueInterface()->setCurrentValue(1.0);
    // Seeking completes asynchronously, so the test waits and accepts a position within 0.2 of the
    // target.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(player->CurrentPosition() - 1.0) < 0.2; }, 5000))
            << player->CurrentPosition();
    EXPECT_FALSE(position->rect().isEmpty());
    // The slider's on-screen rectangle, mapped back into the player, must fall inside the player.
    EXPECT_TRUE(player->rect().contains(player->mapFromGlobal(position->rect().center())));

    player->SetURL(QString());
    // With no URL the toggle reads Play again and is disabled.
    EXPECT_TRUE(Child(bar, "Play")->state().disabled) << "nothing to play";
    EXPECT_EQ(Of(player)->text(QAccessible::Description), "No video");
}

}  // namespace
