/*
 * Factory helpers that build the windows' controls. Each one creates a child of parent, which then
 * owns it through Qt's parent. It sets the object name, the name the theme managers' lists refer
 * to, then places the control and sets its caption or look. KeepControlBoxAndClose trims a skinned
 * form's title bar down to two buttons.
 */
#include "DesignControls.h"

#include "skin/TsuiForm.h"
#include "skin/TsuiTitleBar.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiEdit.h"
#include "skin/controls/TsuiGroupBox.h"
#include "skin/controls/TsuiRadioButton.h"
#include "skin/controls/TsuiSpinEdit.h"

#include <QLabel>

QLabel* DesignLabel(QWidget* parent, const char* name, const QString& text, int x, int y, bool blue)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (blue) {
        // Only the text colour changes; the rest of the inherited palette stays.
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(pal);
    }
    label->move(x, y);
    // The label is sized to its text once, here. A later change of text or font needs another
    // adjustSize, as the About box does after making a label bold.
    label->adjustSize();
    return label;
}

TsuiButton* DesignButton(QWidget* parent, const char* name, const QString& caption, const QRect& place, bool bold)
{
    auto* button = new TsuiButton(parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->SetCaption(caption);
    if (bold) {
        // Fonts are set by value: the copy is changed and then set back.
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
    }
    return button;
}

TsuiRadioButton* DesignRadio(QWidget* parent, const char* name, const QString& caption, int x, int y)
{
    auto* radio = new TsuiRadioButton(parent);
    radio->setObjectName(name);
    radio->move(x, y);
    radio->SetCaption(caption);
    return radio;
}

TsuiGroupBox* DesignGroup(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* box = new TsuiGroupBox(parent);
    box->setObjectName(name);
    box->setGeometry(place);
    box->SetCaption(caption);
    return box;
}

TsuiEdit* DesignEdit(QWidget* parent, const char* name, const QRect& place)
{
    auto* edit = new TsuiEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    return edit;
}

TsuiSpinEdit* DesignSpin(QWidget* parent, const char* name, const QRect& place)
{
    auto* spin = new TsuiSpinEdit(parent);
    spin->setObjectName(name);
    spin->setGeometry(place);
    // With both bounds at 0, the spin takes any number, as its declaration says. Callers such as
    // the disc dialog set real bounds afterwards.
    spin->SetMinValue(0);
    spin->SetMaxValue(0);
    spin->SetIncrement(1);
    // The shown text matches the 0 it starts at, so Value() reads 0 before any bounds are set.
    spin->setText("0");
    return spin;
}

void KeepControlBoxAndClose(TsuiForm* form)
{
    TsuiTitleBarButtons* buttons = form->TitleBarButtons();
    // Every other button, maximise and minimise included, is hidden; a bar with no buttons leaves
    // nothing to do.
    for (int i = 0; i < buttons->Count(); ++i) {
        const TsuiTitleBarBtnType type = buttons->Item(i)->ButtonType();
        buttons->Item(i)->SetVisible(type == SuiTitleBar::suiControlBox || type == SuiTitleBar::suiClose);
    }
}
