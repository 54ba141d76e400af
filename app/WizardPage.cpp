/*
 * Builds the part every wizard page shares: a grey panel filling the page, a black movie panel
 * holding the page's player, and the page's theme manager; SetTabOrder then chains the page's
 * controls for keyboard travel.
 */
#include "WizardPage.h"

#include "platform/player/TWindowsMediaPlayer.h"
#include "skin/ThemeManager.h"

WizardPage::WizardPage(QWidget* parent, QSize size, const char* panelName) : QWidget(parent)
{
    resize(size);
    (new SuiAligner(this))->SetAlign(SuiLayout::alClient);
    m_panel = new PlainPanel(this, kPageColor, SuiLayout::alClient);
    m_panel->setObjectName(panelName);
    pMovie = new PlainPanel(m_panel, platform::RGB(0, 0, 0));
    pMovie->setObjectName("pMovie");
    pMovie->setGeometry(329, 20, 329, 250);
    wmpMain = new platform::TWindowsMediaPlayer(pMovie);
    wmpMain->setObjectName("wmpMain");
    // The player fills its movie panel exactly.
    wmpMain->setGeometry(0, 0, 329, 250);
    skinMain = new TsuiThemeManager(this);
    skinMain->setObjectName("skinMain");
}

void WizardPage::SetTabOrder(std::initializer_list<QWidget*> order)
{
    QWidget* previous = nullptr;
    for (QWidget* control : order) {
        // Controls are chained in pairs, so {a, b, c} sets a→b then b→c; an empty or one-control
        // list sets nothing.
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}
