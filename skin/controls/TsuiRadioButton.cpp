/*
 * Builds a radio button on the skinned check box. Becoming checked unchecks the other radios with
 * the same parent and GroupIndex, and raises OnClick unless loading. A click only checks, never
 * unchecks. Arrow keys walk the focus chain to the next radio of the same group, then focus and
 * click it. Focus arriving from a group button clicks this one.
 */
#include "TsuiRadioButton.h"

#include <QApplication>
#include <QKeyEvent>

TsuiRadioButton::TsuiRadioButton(QWidget* parent) : TsuiCheckBox(parent)
{
    // Every radio receives every application focus change; FocusMoved picks out the ones that
    // concern it.
    connect(qApp, &QApplication::focusChanged, this, &TsuiRadioButton::FocusMoved);
}

TsuiRadioButton::~TsuiRadioButton()
{
    // ~QWidget still moves the focus away from a focused radio button: not to FocusMoved.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TsuiRadioButton::CheckStateChanged()
{
    // Only becoming checked has work to do, so a radio unchecked by UnCheckGroup returns here
    // without recursing.
    if (!Checked())
        return;
    UnCheckGroup();
    if (!SuiIsLoading(this))
        emit OnClick();
}

void TsuiRadioButton::DoClick()
{
    if (!Checked())
        SetChecked(true);
}

void TsuiRadioButton::UnCheckGroup()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Only direct children of the same parent are searched.
    for (QObject* child : parent->children()) {
        auto* other = qobject_cast<TsuiRadioButton*>(child);
        if (other && other != this && other->m_groupIndex == m_groupIndex)
            other->SetChecked(false);
    }
}

void TsuiRadioButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    const bool arrow = forward || key == Qt::Key_Up || key == Qt::Key_Left;
    // Modified or non-arrow keys go to the check box as usual.
    if (!arrow || (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        TsuiCheckBox::keyPressEvent(event);
        return;
    }
    event->accept();
    if (TsuiRadioButton* next = Neighbour(forward)) {
        next->setFocus(Qt::TabFocusReason);
        next->Click();
    }
}

TsuiRadioButton* TsuiRadioButton::Neighbour(bool forward) const
{
    // Walks the focus chain one way until it gets back to this button, so the search wraps past
    // the end.
    for (QWidget* w = forward ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        auto* radio = qobject_cast<TsuiRadioButton*>(w);
        if (radio && radio->parentWidget() == parentWidget() && radio->m_groupIndex == m_groupIndex &&
            radio->isVisible() && radio->isEnabled())
            return radio;
    }
    return nullptr;
}

void TsuiRadioButton::FocusMoved(QWidget* old, QWidget* now)
{
    // Moving through a radio group with the arrow keys selects the item reached.
    if (now == this && old && old != this && old->inherits("TsuiRadioGroupButton"))
        Click();
}
