#pragma once
// What a control tells assistive technology when what it shows changes: its name (a
// caption), its value (a position, a number) or a state (checked, busy); and the same for
// a part a widget draws itself (AccessiblePart). Qt hands the event on only while a screen
// reader (or a test's handler) listens; the cost otherwise is one look-up of the control's
// cached interface, as Qt's own widgets pay.

#include <QAccessible>
#include <QObject>
#include <QVariant>

namespace platform {

inline void AccessibleNameChanged(QObject* control)
{
    QAccessibleEvent event(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

inline void AccessibleValueChanged(QObject* control, const QVariant& value)
{
    QAccessibleValueChangeEvent event(control, value);
    QAccessible::updateAccessibility(&event);
}

// changed names the states that changed (checked, pressed, ...); the reader asks for the new ones.
inline void AccessibleStateChanged(QObject* control, QAccessible::State changed)
{
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}

// The part at index of owner's interface changed: its name, its value (given) or its
// checked state.
inline void AccessiblePartChanged(QObject* owner, int index, QAccessible::Event change, const QVariant& value = {})
{
    QAccessibleInterface* whole = QAccessible::queryAccessibleInterface(owner);
    QAccessibleInterface* part = whole ? whole->child(index) : nullptr;
    if (!part)
        return;
    if (change == QAccessible::StateChanged) {
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent event(part, checked);
        QAccessible::updateAccessibility(&event);
    } else if (change == QAccessible::ValueChanged) {
        QAccessibleValueChangeEvent event(part, value);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleEvent event(part, change);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace platform
