#pragma once
// A part of a widget that the widget draws itself (a window button of a title bar, an item
// of a menu bar, a button of the player's transport bar) as a screen reader sees it: a
// child interface of the widget's own, made when first asked for and dropped with it.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {

class AccessiblePart : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessiblePart(QWidget* owner, int index) : m_owner(owner), m_index(index) {}

    bool isValid() const override { return m_owner && m_index < PartCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_owner ? m_owner->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_owner.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const QRect local = isValid() ? LocalRect() : QRect();
        return local.isEmpty() ? QRect() : QRect(m_owner->mapToGlobal(local.topLeft()), local.size());
    }
    // Hidden with its widget or when it takes no room; off with its widget.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !isValid() || !m_owner->isVisible() || LocalRect().isEmpty();
        s.disabled = m_owner && !m_owner->isEnabled();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    virtual int PartCount() const = 0;
    virtual QRect LocalRect() const = 0;  // in the owner's coordinates
    QWidget* Owner() const { return m_owner; }
    int Index() const { return m_index; }

private:
    QPointer<QWidget> m_owner;
    int m_index;
};

// The parts of one widget's interface, owned by id as Qt's cache of interfaces wants.
class AccessibleParts {
public:
    AccessibleParts() = default;
    AccessibleParts(const AccessibleParts&) = delete;
    AccessibleParts& operator=(const AccessibleParts&) = delete;
    ~AccessibleParts()
    {
        for (QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }
    // The part at index, made by make(i) for every index not made yet.
    template <typename Make>
    QAccessibleInterface* At(int index, Make make) const
    {
        while (m_ids.size() <= index)
            m_ids.append(QAccessible::registerAccessibleInterface(make(int(m_ids.size()))));
        return QAccessible::accessibleInterface(m_ids.at(index));
    }
    int IndexOf(const QAccessibleInterface* part) const
    {
        return part ? int(m_ids.indexOf(QAccessible::uniqueId(const_cast<QAccessibleInterface*>(part)))) : -1;
    }

private:
    mutable QList<QAccessible::Id> m_ids;
};

// A widget's interface whose children are the parts it draws, one PartT for each index
// below childCount(), which the widget's interface tells.
template <typename PartT>
class AccessiblePartsOwner : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return m_parts.At(index, [this](int i) { return new PartT(widget(), i); });
    }
    int indexOfChild(const QAccessibleInterface* part) const override { return m_parts.IndexOf(part); }

private:
    AccessibleParts m_parts;
};

}  // namespace platform
