/*
 * Gives screen readers names, states and actions for the skinned controls, which paint themselves.
 * One factory, registered once by SuiInstallAccessibility, answers Qt only for an object's own
 * class and builds the interface for that control's family. The title bar and the menu bar expose
 * each drawn button as an AccessiblePart child, indexed like the control's own lists. Names come
 * from the captions with the accelerator stripped, unless an accessible name is set. Actions that
 * click, open a menu or follow a link are queued to the event loop through Later.
 */
#include "SuiAccessible.h"

#include "SuiControl.h"
#include "TsuiCheckBox.h"
#include "TsuiCustomButton.h"
#include "TsuiCustomGroupBox.h"
#include "TsuiProgressBar.h"
#include "TsuiRadioButton.h"
#include "TsuiSpinEdit.h"
#include "TsuiStatusBar.h"
#include "TsuiURLLabel.h"
#include "skin/TsuiForm.h"
#include "skin/TsuiFormMenuBar.h"
#include "platform/accessible/AccessiblePart.h"
#include "skin/TsuiTitleBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <climits>

namespace {

// The key that triggers a caption's accelerator, as a reader names it ("Alt+N").
QString AcceleratorText(const QString& caption)
{
    // For example, "&Next" yields 'N' and the text of Alt+N in the platform's native form. A
    // caption with no single '&' yields an empty string, so no key is reported.
    const QChar letter = SuiAccelerator(caption);
    if (letter.isNull())
        return QString();
    return QKeySequence(QStringLiteral("Alt+") + letter).toString(QKeySequence::NativeText);
}

// An action that may open a modal window (a message box, a dialog, a menu) runs at the
// event loop's next turn: the reader's call returns at once instead of waiting for that
// window to close, as Qt's own buttons do.
template <typename Body>
void Later(QObject* context, Body body)
{
    // The body is posted to the context object, so if the context is deleted before the event is
    // handled, the call goes with it.
    QMetaObject::invokeMethod(context, std::move(body), Qt::QueuedConnection);
}

TsuiForm* FrameOf(const QWidget* window)
{
    // Only a TsuiForm that is a direct child of the window counts as its skinned frame. A null
    // window has none.
    return window ? window->findChild<TsuiForm*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// ---- Controls that are widgets of their own -------------------------------------------

// A control with a caption (its name and accelerator) and one action that clicks it, as
// a click would: a disabled control does nothing.
template <typename Control>
class AccessibleClickable : public QAccessibleWidget {
public:
    AccessibleClickable(QWidget* w, QAccessible::Role role, const QString& action)
        : QAccessibleWidget(w, role), m_action(action)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins, and the caption is used only when that name
        // is empty. The accelerator always comes from the caption.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return SuiAccessibleText(Self()->Caption());
        if (t == QAccessible::Accelerator)
            return AcceleratorText(Self()->Caption());
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList(m_action) + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        // Enabled is checked twice: now, so that a disabled control does nothing, and again when
        // the queued click runs, since the control may have been disabled in between.
        if (action == m_action) {
            if (widget()->isEnabled())
                Later(widget(), [c = Self()] {
                    if (c->isEnabled())
                        c->Click();
                });
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        // The action's key is the caption's accelerator, or none when the caption has none.
        if (action == m_action) {
            const QString key = AcceleratorText(Self()->Caption());
            return key.isEmpty() ? QStringList() : QStringList(key);
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

protected:
    // Factory builds each subclass only for widgets of Control's family, which is what makes this
    // static cast hold.
    Control* Self() const { return static_cast<Control*>(widget()); }

private:
    QString m_action;
};

class AccessibleButton : public AccessibleClickable<TsuiCustomButton> {
public:
    explicit AccessibleButton(QWidget* w) : AccessibleClickable(w, QAccessible::Button, pressAction()) {}

    QAccessible::State state() const override
    {
        // The pressed and default-button states come from the skinned button's own IsPressed and
        // Default.
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = Self()->IsPressed();
        s.defaultButton = Self()->Default();
        return s;
    }
};

// Check boxes toggle; radio buttons are pressed to be chosen.
class AccessibleCheck : public AccessibleClickable<TsuiCheckBox> {
public:
    // Radio buttons get this interface too and are read through TsuiCheckBox's Checked and
    // Caption.
    AccessibleCheck(QWidget* w, bool radio)
        : AccessibleClickable(w, radio ? QAccessible::RadioButton : QAccessible::CheckBox,
                              radio ? pressAction() : toggleAction())
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Self()->Checked();
        return s;
    }
};

class AccessibleGroup : public QAccessibleWidget {
public:
    explicit AccessibleGroup(QWidget* w) : QAccessibleWidget(w, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const QString caption = SuiAccessibleText(static_cast<TsuiCustomGroupBox*>(widget())->Caption());
            // A caption that is empty once stripped falls back to a check box drawn over the
            // frame's top edge.
            return caption.isEmpty() ? CaptionDrawnOver() : caption;
        }
        return QAccessibleWidget::text(t);
    }

private:
    // A blank caption leaves the frame open for a check box drawn over it: its caption
    // is what is read on the frame.
    QString CaptionDrawnOver() const
    {
        // Only direct children whose top lies within one line of the group's font count. With a
        // font 16 pixels high, a box at y 0 names the group and a box at y 20 does not.
        for (const TsuiCheckBox* box : widget()->findChildren<TsuiCheckBox*>(QString(), Qt::FindDirectChildrenOnly))
            if (box->y() < widget()->fontMetrics().height())
                return SuiAccessibleText(box->Caption());
        return QString();
    }
};

// A number with its spin buttons: one spin box to a reader, its buttons its actions.
class AccessibleSpinEdit : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleSpinEdit(QWidget* w) : QAccessibleWidget(w, QAccessible::SpinBox) {}

    QString text(QAccessible::Text t) const override
    {
        // The name always comes from SuiLabelFor: the accessible name, then a buddy label, then
        // the enclosing group box.
        if (t == QAccessible::Name)
            return SuiLabelFor(widget());
        if (t == QAccessible::Value)
            return Spin()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Typing needs the editor to be enabled and the field to be not read-only. Otherwise the
        // number changes only through its buttons.
        const bool typing = Spin()->EditorEnabled() && !Spin()->isReadOnly();
        s.editable = typing;
        s.readOnly = !typing;
        return s;
    }
    // Reporting no children hides the parts inside, so a reader meets a single spin box.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return Spin()->Value(); }
    void setCurrentValue(const QVariant& value) override
    {
        // A value from a reader is converted with toInt and applied only while the control is
        // enabled.
        if (widget()->isEnabled())
            Spin()->SetValue(value.toInt());
    }
    // Equal bounds leave the number free, as the spin edit does.
    QVariant maximumValue() const override { return Bounded() ? Spin()->MaxValue() : INT_MAX; }
    QVariant minimumValue() const override { return Bounded() ? Spin()->MinValue() : INT_MIN; }
    QVariant minimumStepSize() const override { return Spin()->Increment(); }

    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == increaseAction() || action == decreaseAction()) {
            // Up and down run at once, not through Later, since they open no window.
            if (widget()->isEnabled())
                action == increaseAction() ? Spin()->UpClick() : Spin()->DownClick();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == increaseAction())
            return {QKeySequence(Qt::Key_Up).toString(QKeySequence::NativeText)};
        if (action == decreaseAction())
            return {QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    TsuiSpinEdit* Spin() const { return static_cast<TsuiSpinEdit*>(widget()); }
    bool Bounded() const { return Spin()->MaxValue() != Spin()->MinValue(); }
};

class AccessibleProgressBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleProgressBar(QWidget* w) : QAccessibleWidget(w, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            if (Bar()->Marquee())
                return QString();
            // A marquee bar reports no value and is marked busy. Otherwise the value is a whole
            // percentage of Max, using integer division: position 30 of 120 reads "25%", and a Max
            // of 0 or less reads "0%".
            return QStringLiteral("%1%").arg(Bar()->Max() > 0 ? Bar()->Position() * 100 / Bar()->Max() : 0);
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.busy = Bar()->Marquee();
        s.readOnly = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return Bar()->Position(); }
    void setCurrentValue(const QVariant&) override {}  // it only shows
    QVariant maximumValue() const override { return Bar()->Max(); }
    // The scale always starts at 0, and one step is 1.
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    TsuiProgressBar* Bar() const { return static_cast<TsuiProgressBar*>(widget()); }
};

class AccessibleStatusBar : public QAccessibleWidget {
public:
    explicit AccessibleStatusBar(QWidget* w) : QAccessibleWidget(w, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name || t == QAccessible::Value) {
            if (t == QAccessible::Name && !widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            const auto* bar = static_cast<TsuiStatusBar*>(widget());
            if (bar->SimplePanel())
                return bar->SimpleText();
            QStringList texts;
            for (const TsuiStatusBar::Panel& panel : bar->Panels())
                if (!panel.text.isEmpty())
                    texts << panel.text;
            return texts.join(QLatin1Char(' '));
        }
        return QAccessibleWidget::text(t);
    }
};

class AccessibleLink : public QAccessibleWidget {
public:
    explicit AccessibleLink(QWidget* w) : QAccessibleWidget(w, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return SuiAccessibleText(Label()->text());
        // The URL serves as both description and value; the label's stripped text is its name.
        if (t == QAccessible::Description || t == QAccessible::Value)
            return Label()->URL();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }
    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            if (widget()->isEnabled())
                Later(widget(), [l = Label()] { l->Click(); });
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    TsuiURLLabel* Label() const { return static_cast<TsuiURLLabel*>(widget()); }
};

// A window drawn by a skinned frame: named by the caption its title bar shows.
class AccessibleWindow : public QAccessibleWidget {
public:
    AccessibleWindow(QWidget* w, bool dialog) : QAccessibleWidget(w, dialog ? QAccessible::Dialog : QAccessible::Window)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // A window is named by its skinned frame's caption when it has a frame and that caption is
        // not empty. Otherwise Qt's own name stands.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (const TsuiForm* frame = FrameOf(widget()); frame && !frame->Caption().isEmpty())
                return SuiAccessibleText(frame->Caption());
        return QAccessibleWidget::text(t);
    }
};

// ---- Parts that a control draws, not widgets of their own ------------------------------

using platform::AccessiblePart;

class TitleBarButtonPart : public AccessiblePart {
public:
    using AccessiblePart::AccessiblePart;

    QAccessible::Role role() const override { return QAccessible::Button; }
    QString text(QAccessible::Text t) const override
    {
        // Only the name is given, and only while the part's index still names a button.
        if (t != QAccessible::Name || !isValid())
            return QString();
        switch (Item()->ButtonType()) {
        // The maximize button is named by what it would do: Restore while the form is maximized,
        // Maximize otherwise. A custom button is just "Button".
        case SuiTitleBar::suiMax: return Bar()->HostFormMaximized() ? QStringLiteral("Restore") : QStringLiteral("Maximize");
        case SuiTitleBar::suiMin: return QStringLiteral("Minimize");
        case SuiTitleBar::suiClose: return QStringLiteral("Close");
        case SuiTitleBar::suiHelp: return QStringLiteral("Help");
        case SuiTitleBar::suiControlBox: return QStringLiteral("Window menu");
        case SuiTitleBar::suiCustom: break;
        }
        return QStringLiteral("Button");
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = AccessiblePart::state();
        s.invisible = s.invisible || !Item()->Visible();
        // Only the control-box button reports a popup.
        s.hasPopup = isValid() && Item()->ButtonType() == SuiTitleBar::suiControlBox;
        return s;
    }
    QStringList actionNames() const override
    {
        if (!isValid() || state().invisible)
            return {};
        // The control box offers showing its menu first. Both of its actions end in the same
        // ButtonClicked.
        if (Item()->ButtonType() == SuiTitleBar::suiControlBox)
            return {showMenuAction(), pressAction()};
        return {pressAction()};
    }
    void doAction(const QString& action) override
    {
        // The index is captured, not the button. When the queued call runs, the button is fetched
        // again by that index, and nothing happens if none is found then.
        if ((action == pressAction() || action == showMenuAction()) && isValid() && !state().invisible &&
            Owner()->isEnabled())
            Later(Bar(), [bar = Bar(), index = Index()] {
                if (TsuiTitleBarButton* button = bar->Buttons()->Item(index))
                    bar->ButtonClicked(button);
            });
    }

protected:
    // Part indices follow the title bar's button list: part i is button i, and its rectangle is
    // ButtonRect(i).
    int PartCount() const override { return Bar()->Buttons()->Count(); }
    QRect LocalRect() const override { return Bar()->ButtonRect(Index()); }

private:
    TsuiTitleBar* Bar() const { return static_cast<TsuiTitleBar*>(Owner()); }
    TsuiTitleBarButton* Item() const { return Bar()->Buttons()->Item(Index()); }
};

class AccessibleTitleBar : public platform::AccessiblePartsOwner<TitleBarButtonPart> {
public:
    explicit AccessibleTitleBar(QWidget* w) : AccessiblePartsOwner(w, QAccessible::TitleBar) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return SuiAccessibleText(Bar()->Caption());
        return QAccessibleWidget::text(t);
    }
    // There is one child per title bar button, hidden ones included; hidden buttons report
    // themselves invisible.
    int childCount() const override { return Bar()->Buttons()->Count(); }

private:
    TsuiTitleBar* Bar() const { return static_cast<TsuiTitleBar*>(widget()); }
};

class MenuBarItemPart : public AccessiblePart {
public:
    using AccessiblePart::AccessiblePart;

    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name)
            return SuiAccessibleText(Bar()->ButtonCaption(Index()));
        if (t == QAccessible::Accelerator)
            return AcceleratorText(Bar()->ButtonCaption(Index()));
        return QString();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = AccessiblePart::state();
        if (isValid()) {
            // Every item opens a menu. It is expanded while it is the bar's OpenIndex, and
            // hot-tracked while it is the HotIndex.
            s.disabled = s.disabled || !Bar()->ButtonEnabled(Index());
            s.hasPopup = true;
            s.expanded = Bar()->OpenIndex() == Index();
            s.hotTracked = Bar()->HotIndex() == Index();
        }
        return s;
    }
    QStringList actionNames() const override
    {
        if (!isValid() || state().disabled)
            return {};
        return {showMenuAction(), pressAction()};
    }
    void doAction(const QString& action) override
    {
        // Both actions open the item's menu through a queued OpenButton, as long as the bar itself
        // is enabled.
        if ((action == showMenuAction() || action == pressAction()) && isValid() && Owner()->isEnabled())
            Later(Bar(), [bar = Bar(), index = Index()] { bar->OpenButton(index); });
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        const QString key = isValid() ? AcceleratorText(Bar()->ButtonCaption(Index())) : QString();
        // Only showing the menu has a key binding, which is the item's accelerator.
        return action == showMenuAction() && !key.isEmpty() ? QStringList(key) : QStringList();
    }

protected:
    int PartCount() const override { return Bar()->ButtonCount(); }
    QRect LocalRect() const override { return Bar()->ButtonRect(Index()); }

private:
    TsuiFormMenuBar* Bar() const { return static_cast<TsuiFormMenuBar*>(Owner()); }
};

class AccessibleMenuBar : public platform::AccessiblePartsOwner<MenuBarItemPart> {
public:
    explicit AccessibleMenuBar(QWidget* w) : AccessiblePartsOwner(w, QAccessible::MenuBar) {}

    int childCount() const override { return Bar()->ButtonCount(); }

private:
    TsuiFormMenuBar* Bar() const { return static_cast<TsuiFormMenuBar*>(widget()); }
};

// Qt asks with each class name of the object's, most derived first; the first answer is
// the one, so one look at the object's own class decides.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // Objects that are not widgets, and calls made with a base class's name, get no interface
    // here.
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (qobject_cast<TsuiCustomButton*>(w))
        return new AccessibleButton(w);
    // The radio test stays ahead of the check box test, so a radio button that also passes as a
    // TsuiCheckBox still gets the radio role.
    if (qobject_cast<TsuiRadioButton*>(w))
        return new AccessibleCheck(w, true);
    if (qobject_cast<TsuiCheckBox*>(w))
        return new AccessibleCheck(w, false);
    if (qobject_cast<TsuiCustomGroupBox*>(w))
        return new AccessibleGroup(w);
    if (qobject_cast<TsuiSpinEdit*>(w))
        return new AccessibleSpinEdit(w);
    if (qobject_cast<TsuiProgressBar*>(w))
        return new AccessibleProgressBar(w);
    if (qobject_cast<TsuiStatusBar*>(w))
        return new AccessibleStatusBar(w);
    if (qobject_cast<TsuiURLLabel*>(w))
        return new AccessibleLink(w);
    if (qobject_cast<TsuiTitleBar*>(w))
        return new AccessibleTitleBar(w);
    if (qobject_cast<TsuiFormMenuBar*>(w))
        return new AccessibleMenuBar(w);
    // Any other top-level widget counts only when it carries a skinned frame. It is a dialog if it
    // is a QDialog.
    if (w->isWindow() && FrameOf(w))
        return new AccessibleWindow(w, qobject_cast<QDialog*>(w) != nullptr);
    return nullptr;
}

}  // namespace

void SuiInstallAccessibility()
{
    // The lambda runs only on the first call, so the factory is installed once however often this
    // is called.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

QString SuiAccessibleText(const QString& caption)
{
    // Stripping comes before trimming, so " &Open " becomes "Open".
    return SuiStripAccelerator(caption).trimmed();
}

QString SuiLabelFor(const QWidget* control)
{
    if (!control)
        return QString();
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    if (const QWidget* parent = control->parentWidget()) {
        // Only labels that are siblings of the control are searched, and the first whose buddy is
        // the control wins.
        for (const QLabel* label : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (label->buddy() == control)
                return SuiAccessibleText(label->text());
    }
    // Next, the nearest group box among the ancestors names the control. The walk stops below the
    // window, so the window itself is never taken.
    for (const QWidget* up = control->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
        if (const auto* group = qobject_cast<const TsuiCustomGroupBox*>(up))
            return SuiAccessibleText(group->Caption());
    return QString();
}
