/*
 * Gives screen readers a view of the player. Factory wraps the transport bar as a toolbar and the
 * preview as a pane. Each transport part's interface is made when first asked for and reads the
 * bar's state afresh on every query. Actions and value changes go back to the bar through Press,
 * RequestSeek and RequestVolume. InstallPlayerAccessibility has to run before these widgets are
 * first queried, because Qt caches an interface once it has been made.
 */
#include "PlayerAccessible.h"

#include "platform/accessible/AccessiblePart.h"
#include "platform/player/TWindowsMediaPlayer.h"
#include "platform/player/TransportBar.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <algorithm>

namespace platform {
namespace {

using Part = TransportBar::Part;

constexpr int kPartCount = TransportBar::kPartCount;
// Positions and durations on the bar are in microseconds; this converts them to and from seconds.
constexpr std::int64_t kSecond = 1000000;

// Truncates to whole seconds and clamps negatives to zero, so 125000000 gives "2:05" and
// 3725000000 gives "1:02:05". The hours field appears only from one hour on.
QString Clock(std::int64_t us)
{
    const std::int64_t total = std::max<std::int64_t>(0, us / kSecond);
    return total >= 3600 ? QString::asprintf("%d:%02d:%02d", int(total / 3600), int(total / 60 % 60), int(total % 60))
                         : QString::asprintf("%d:%02d", int(total / 60), int(total % 60));
}

class TransportPart : public AccessiblePart, public QAccessibleValueInterface {
public:
    using AccessiblePart::AccessiblePart;

    QAccessible::Role role() const override
    {
        switch (Which()) {
        case Part::Seek:
        case Part::Volume: return QAccessible::Slider;
        case Part::Mute: return QAccessible::CheckBox;
        default: return QAccessible::Button;
        }
    }
    // The play/pause name follows Playing(), so it names what a press would do. The seek value
    // reads like "0:42 of 1:30:00" and drops the total while the duration is not above zero.
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name) {
            switch (Which()) {
            case Part::PlayPause: return Bar()->Playing() ? QStringLiteral("Pause") : QStringLiteral("Play");
            case Part::Stop: return QStringLiteral("Stop");
            case Part::Seek: return QStringLiteral("Position");
            case Part::Mute: return QStringLiteral("Mute");
            case Part::Volume: return QStringLiteral("Volume");
            case Part::None: break;
            }
        }
        if (t == QAccessible::Value) {
            if (Which() == Part::Seek)
                return Bar()->DurationUs() > 0 ? Clock(Bar()->PositionUs()) + QStringLiteral(" of ") + Clock(Bar()->DurationUs())
                                               : Clock(Bar()->PositionUs());
            if (Which() == Part::Volume)
                return QStringLiteral("%1%").arg(Bar()->Volume());
        }
        return QString();
    }
    // Builds on the base state (hidden, or off with the widget). Mute becomes a checkable box.
    // Play/pause and stop are off without media, and seek is off while the bar is not seekable.
    QAccessible::State state() const override
    {
        QAccessible::State s = AccessiblePart::state();
        if (!isValid())
            return s;
        if (Which() == Part::Mute) {
            s.checkable = true;
            s.checked = Bar()->Muted();
        }
        if ((Which() == Part::PlayPause || Which() == Part::Stop) && !Bar()->HasMedia())
            s.disabled = true;
        if (Which() == Part::Seek && !Bar()->Seekable())
            s.disabled = true;
        return s;
    }
    // Only the two sliders offer a value interface; every other part falls back to the base, which
    // offers only actions.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface && isValid() && (Which() == Part::Seek || Which() == Part::Volume))
            return static_cast<QAccessibleValueInterface*>(this);
        return AccessiblePart::interface_cast(t);
    }

    // Returns an empty list while the part is disabled or hidden. Because doAction checks against
    // this list, no action can reach the bar in those states.
    QStringList actionNames() const override
    {
        if (!isValid() || state().disabled || state().invisible)
            return {};
        switch (Which()) {
        case Part::PlayPause:
        case Part::Stop: return {pressAction()};
        case Part::Mute: return {toggleAction()};
        default: return {increaseAction(), decreaseAction()};
        }
    }
    // Press and toggle go straight to the bar's Press for this part; increase and decrease become
    // one step either way.
    void doAction(const QString& action) override
    {
        if (!actionNames().contains(action))
            return;
        if (action == pressAction() || action == toggleAction())
            Bar()->Press(Which());
        else
            Step(action == increaseAction() ? 1 : -1);
    }
    // Seek and volume give the same key for any action other than increase, so decrease maps to
    // Left or Down.
    QStringList keyBindingsForAction(const QString& action) const override
    {
        // The player's own keys, while it has the focus.
        const auto key = [](int k) { return QStringList(QKeySequence(k).toString(QKeySequence::NativeText)); };
        if (!isValid())
            return {};
        if (Which() == Part::PlayPause && action == pressAction())
            return key(Qt::Key_Space);
        if (Which() == Part::Mute && action == toggleAction())
            return key(Qt::Key_M);
        if (Which() == Part::Seek)
            return action == increaseAction() ? key(Qt::Key_Right) : key(Qt::Key_Left);
        if (Which() == Part::Volume)
            return action == increaseAction() ? key(Qt::Key_Up) : key(Qt::Key_Down);
        return {};
    }

    // The position in seconds, the volume in percent.
    QVariant currentValue() const override
    {
        return Which() == Part::Seek ? QVariant(double(Bar()->PositionUs()) / kSecond) : QVariant(Bar()->Volume());
    }
    // Turns the given seconds back into microseconds, so 12.5 becomes 12500000. Volume is taken as
    // a whole percent.
    void setCurrentValue(const QVariant& value) override
    {
        if (!isValid() || state().disabled)
            return;
        if (Which() == Part::Seek)
            Bar()->RequestSeek(std::int64_t(value.toDouble() * kSecond));
        else
            Bar()->RequestVolume(value.toInt());
    }
    // Seek's maximum is the bar's duration in seconds; volume runs from 0 to 100.
    QVariant maximumValue() const override
    {
        return Which() == Part::Seek ? QVariant(double(Bar()->DurationUs()) / kSecond) : QVariant(100);
    }
    QVariant minimumValue() const override { return Which() == Part::Seek ? QVariant(0.0) : QVariant(0); }
    QVariant minimumStepSize() const override { return Which() == Part::Seek ? QVariant(1.0) : QVariant(1); }

protected:
    int PartCount() const override { return kPartCount; }
    QRect LocalRect() const override { return Bar()->PartRect(Which()); }

private:
    TransportBar* Bar() const { return static_cast<TransportBar*>(Owner()); }
    Part Which() const { return TransportBar::PartAt(Index()); }
    // One step moves the position by 5 seconds or the volume by 10 points. The result is passed to
    // the bar unbounded, so 95 plus a step sends 105.
    void Step(int direction)
    {
        if (Which() == Part::Seek)
            Bar()->RequestSeek(Bar()->PositionUs() + direction * 5 * kSecond);
        else
            Bar()->RequestVolume(Bar()->Volume() + direction * 10);
    }
};

class AccessibleTransportBar : public platform::AccessiblePartsOwner<TransportPart> {
public:
    explicit AccessibleTransportBar(QWidget* w)
        : AccessiblePartsOwner(w, QAccessible::ToolBar, QStringLiteral("Player controls"))
    {
    }
    // A fixed child count, so AccessiblePartsOwner makes one TransportPart for each index below
    // kPartCount.
    int childCount() const override { return kPartCount; }
};

// The preview: what plays is its description; its picture has no words.
class AccessiblePlayer : public QAccessibleWidget {
public:
    explicit AccessiblePlayer(QWidget* w) : QAccessibleWidget(w, QAccessible::Pane, QStringLiteral("Preview")) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description) {
            // Gives the preview's description from its play state; every other text comes from the
            // base widget interface.
            switch (static_cast<TWindowsMediaPlayer*>(widget())->State()) {
            case TWindowsMediaPlayer::PlayState::Opening: return QStringLiteral("Opening");
            case TWindowsMediaPlayer::PlayState::Playing: return QStringLiteral("Playing");
            case TWindowsMediaPlayer::PlayState::Paused: return QStringLiteral("Paused");
            case TWindowsMediaPlayer::PlayState::Stopped: return QStringLiteral("Stopped");
            case TWindowsMediaPlayer::PlayState::Ended: return QStringLiteral("Ended");
            case TWindowsMediaPlayer::PlayState::Failed: return QStringLiteral("Cannot play this file");
            case TWindowsMediaPlayer::PlayState::Closed: return QStringLiteral("No video");
            }
        }
        return QAccessibleWidget::text(t);
    }
};

// Qt asks factories once for each class name up the widget's class chain. Matching only the
// object's own class name makes the factory answer once, for the widget itself.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto* bar = qobject_cast<TransportBar*>(object))
        return new AccessibleTransportBar(bar);
    if (auto* player = qobject_cast<TWindowsMediaPlayer*>(object))
        return new AccessiblePlayer(player);
    return nullptr;
}

}  // namespace

void InstallPlayerAccessibility()
{
    // A function-local static runs installFactory only once, even when this is called many times
    // or from several threads.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

}  // namespace platform
