#include "skin/FileTheme.h"
#include "skin/SuiError.h"
#include "skin/ThemeManager.h"

#include "StandIns.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The form owns every widget through Qt parenting, so nothing here is deleted by hand except where
// a test does it on purpose.
struct Window {
    QWidget form;
    TsuiThemeManager* manager = new TsuiThemeManager(&form);
    TsuiStandIn* frame = new TsuiStandIn(&form, "sfSkin");
    QWidget* panel = new QWidget(&form);
    TsuiStandIn* ok = new TsuiStandIn(panel, "sbtnOK");  // nested: still the window's
    TsuiStandIn* third = new TsuiStandIn(&form, "sbtnThird");
    // Two present names and one absent one are listed; "sbtnThird" is left off so tests can check
    // that an unlisted control keeps the default DeepBlue.
    Window() { manager->SetList({"sfSkin", "sbtnOK", "nobody"}); }
};

TEST(ThemeManager, PutsTheLookOnListedControlsOnly)
{
    Window w;
    QSignalSpy changed(w.manager, &TsuiThemeManager::OnUIStyleChanged);
    w.manager->SetUIStyle(Sui::WinXP);
    EXPECT_EQ(w.frame->UIStyle(), Sui::WinXP);
    EXPECT_EQ(w.ok->UIStyle(), Sui::WinXP);
    EXPECT_EQ(w.third->UIStyle(), Sui::DeepBlue);
    // Each listed control gets its UIStyle first and its FileTheme after it.
    EXPECT_EQ(w.ok->calls, (std::vector<std::string>{"UIStyle", "FileTheme"}));
    EXPECT_EQ(changed.count(), 1);

    w.manager->SetUIStyle(Sui::WinXP);  // the same again: applied again, no event
    // Every SetUIStyle pushes both calls again, so two calls leave four entries even though the
    // style did not change.
    EXPECT_EQ(w.ok->calls.size(), 4u);
    EXPECT_EQ(changed.count(), 1);

    TsuiFileTheme theme;
    w.manager->SetFileTheme(&theme);
    EXPECT_EQ(w.frame->FileTheme(), &theme);
    // A new file theme reaches the controls without emitting OnUIStyleChanged.
    EXPECT_EQ(changed.count(), 1);
}

TEST(ThemeManager, APageWithAManagerOfItsOwnKeepsItsControls)
{
    Window w;
    // A page shown inside the window, with its own manager and a control of the same name
    // made before the window's own.
    auto* page = new QWidget(w.panel);
    auto* pageManager = new TsuiThemeManager(page);
    auto* pageClose = new TsuiStandIn(page, "sbtnClose");
    auto* close = new TsuiStandIn(&w.form, "sbtnClose");
    w.manager->SetList({"sbtnClose"});
    pageManager->SetList({"sbtnClose"});
    w.manager->SetUIStyle(Sui::WinXP);
    EXPECT_EQ(close->UIStyle(), Sui::WinXP);
    // The page's control is owned by the page's manager, so the window's manager leaves it at the
    // default.
    EXPECT_EQ(pageClose->UIStyle(), Sui::DeepBlue);
    pageManager->SetUIStyle(Sui::Protein);
    EXPECT_EQ(pageClose->UIStyle(), Sui::Protein);
    EXPECT_EQ(close->UIStyle(), Sui::WinXP);
}

TEST(ThemeManager, ADeletedControlLeavesTheList)
{
    Window w;
    delete w.ok;
    // The deleted control's name is dropped from CompList, while "nobody" stays because it never
    // matched a control.
    EXPECT_EQ(w.manager->CompList(), (QStringList{"sfSkin", "nobody"}));
    w.manager->SetUIStyle(Sui::Protein);
    EXPECT_EQ(w.frame->UIStyle(), Sui::Protein);
}

TEST(ThemeManager, AListedComponentWithoutTheLookRaisesAndStopsThere)
{
    Window w;
    auto* bare = new QWidget(&w.form);
    bare->setObjectName("bare");
    w.manager->SetList({"sfSkin", "bare", "sbtnOK"});
    try {
        w.manager->SetUIStyle(Sui::MacOS);
        FAIL() << "no error";
    } catch (const ESuiError& e) {
        EXPECT_STREQ(e.what(), "Property UIStyle does not exist");
    }
    EXPECT_EQ(w.frame->UIStyle(), Sui::MacOS);
    // Components listed before the failing one are updated; those after it are not.
    EXPECT_EQ(w.ok->UIStyle(), Sui::DeepBlue) << "those after it keep their look";
    EXPECT_TRUE(bare->dynamicPropertyNames().isEmpty()) << "no property is made up";
}

TEST(ThemeManager, LosingItsFileThemeFallsBackQuietly)
{
    Window w;
    auto* theme = new TsuiFileTheme;
    w.manager->SetFileTheme(theme);
    w.manager->SetUIStyle(Sui::FromThemeFile);
    QSignalSpy changed(w.manager, &TsuiThemeManager::OnUIStyleChanged);
    // The count is taken after the theme is set, so only calls caused by the deletion would show
    // up.
    const auto before = w.ok->calls.size();
    delete theme;
    EXPECT_EQ(w.manager->FileTheme(), nullptr);
    // With its file theme gone, a FromThemeFile manager falls back to DeepBlue.
    EXPECT_EQ(w.manager->UIStyle(), Sui::DeepBlue);
    EXPECT_EQ(w.ok->calls.size(), before) << "no update";
    EXPECT_EQ(changed.count(), 0);
}

TEST(ThemeManager, WithoutAWindowItUpdatesNothing)
{
    // A control of a listed name lives in another window; a manager that no window owns
    // keeps its look to itself.
    Window other;
    TsuiThemeManager loose;
    QObject holder;
    auto* held = new TsuiThemeManager(&holder);  // owned, but not by a window
    // One manager has no parent and the other has a parent that is not a widget; neither may reach
    // the other window's controls.
    for (TsuiThemeManager* manager : {&loose, held}) {
        manager->SetList({"sbtnOK", "sbtnThird"});
        manager->SetUIStyle(Sui::MacOS);
        EXPECT_EQ(manager->UIStyle(), Sui::MacOS);
    }
    EXPECT_EQ(other.ok->UIStyle(), Sui::DeepBlue);
    EXPECT_EQ(other.third->UIStyle(), Sui::DeepBlue);
    EXPECT_TRUE(other.ok->calls.empty());
    EXPECT_TRUE(other.third->calls.empty());
}

}  // namespace
