#pragma once
// What a skinned control tells assistive technology when what it shows changes: its name
// (a caption), its value (a position, a number) or a state (checked, busy). Qt hands the
// event on only while a screen reader (or a test's handler) listens; the cost otherwise is
// one look-up of the control's cached interface, as Qt's own widgets pay.

#include <QAccessible>
#include <QObject>
#include <QVariant>

inline void SuiAccessibleNameChanged(QObject* control)
{
    QAccessibleEvent event(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

inline void SuiAccessibleValueChanged(QObject* control, const QVariant& value)
{
    QAccessibleValueChangeEvent event(control, value);
    QAccessible::updateAccessibility(&event);
}

// changed names the states that changed (checked, pressed, ...); the reader asks for the new ones.
inline void SuiAccessibleStateChanged(QObject* control, QAccessible::State changed)
{
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}
