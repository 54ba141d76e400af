// What a screen reader hears while the wizard is used: focus moves, choices, page titles,
// page 3's status and progress. Qt hands changes on only while accessibility is active,
// so this runs on an X server with AT-SPI's bus (a11y-session.sh).
#include "WizardFixture.h"

#include "platform/accessible/PlayerAccessible.h"
#include "skin/controls/SuiAccessible.h"
#include "skin/controls/TsuiCheckBox.h"
#include "skin/controls/TsuiEdit.h"
#include "skin/controls/TsuiProgressBar.h"
#include "skin/controls/TsuiRadioButton.h"
#include "skin/controls/TsuiSpinEdit.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <vector>

namespace {

using qxtest::Wizard;

// Every change a reader hears of, as (what changed, whose name).
class Heard {
public:
    Heard()
    {
        s_heard = this;
        QAccessible::installUpdateHandler(&Heard::Handle);
    }
    ~Heard()
    {
        QAccessible::installUpdateHandler(nullptr);
        s_heard = nullptr;
    }
    bool Has(QAccessible::Event type, QObject* object) const
    {
        return std::any_of(m_events.begin(), m_events.end(), [&](const auto& e) { return e.first == type && e.second == object; });
    }
    // The names a label had when it said it changed.
    QStringList NamesOf(QObject* object) const { return m_names.count(object) ? m_names.at(object) : QStringList(); }
    void Clear()
    {
        m_events.clear();
        m_names.clear();
    }

private:
    static void Handle(QAccessibleEvent* event)
    {
        if (!s_heard || !event->object())
            return;
        s_heard->m_events.emplace_back(event->type(), event->object());
        if (event->type() == QAccessible::NameChanged)
            if (QAccessibleInterface* i = event->accessibleInterface())
                s_heard->m_names[event->object()] << i->text(QAccessible::Name);
    }
    static inline Heard* s_heard = nullptr;
    std::vector<std::pair<QAccessible::Event, QObject*>> m_events;
    std::map<QObject*, QStringList> m_names;
};

TEST(Reader, HearsThePagesTheChoicesAndTheRun)
{
    SuiInstallAccessibility();
    platform::InstallPlayerAccessibility();
    // The bridge to the accessibility bus comes up once the application has looked for it.
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
            << "run under tests/support/a11y-session.sh";
    Wizard w;
    qxtest::ShowActive(&w.Main());
    Heard heard;

    // Focus moves are heard.
    w.Page1().edtOutput->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(heard.Has(QAccessible::Focus, w.Page1().edtOutput));

    w.Choose(qxtest::WizardSource(), w.Path("out.wmv"), 3);
    EXPECT_TRUE(heard.Has(QAccessible::StateChanged, w.Page1().rbtnPPCVGA)) << "the choice of the screen";
    w.Next();
    EXPECT_TRUE(heard.NamesOf(w.Main().lblTitle).contains("Step2: Please specify the video cropping and output options..."))
            << "the new page's title";
    w.Page2().scbxEnable->Click();
    EXPECT_TRUE(heard.Has(QAccessible::StateChanged, w.Page2().scbxEnable));
    w.Page2().seSize->UpClick();
    EXPECT_TRUE(heard.Has(QAccessible::ValueChanged, w.Page2().seSize));
    w.Page2().scbxEnable->Click();

    w.Next();
    heard.Clear();
    ASSERT_TRUE(w.RunToEnd());
    TfmStep3& p = w.Page3();
    const QStringList status = heard.NamesOf(p.lblStatus);
    EXPECT_TRUE(status.contains("Initializing encoder...")) << status.join(" | ").toStdString();
    EXPECT_TRUE(status.contains("Encoding process running...")) << status.join(" | ").toStdString();
    EXPECT_TRUE(heard.Has(QAccessible::ValueChanged, p.spbProgress)) << "the bar's progress";
    EXPECT_FALSE(heard.NamesOf(p.lblSize).isEmpty()) << "the size as it grows";
    EXPECT_TRUE(heard.NamesOf(w.Main().lblTitle)
                        .contains("Step 4: Congratulations! You have converted the video successfully."));
}

}  // namespace
