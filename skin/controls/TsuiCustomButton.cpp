/*
 * Implements the base skinned push button. It picks a frame of the look's picture from state:
 * disabled, then pressed, then mouse over, then normal. Mouse release inside the button, Space or
 * Enter release, the Alt accelerator and the dialog keys all end in Click, which passes
 * ModalResult to the window and emits OnClick. An application-wide filter (DialogKeyRouter) and
 * the button's own keyPressEvent offer Return, Enter and Escape through OfferDialogKey. That
 * function clicks the first visible, enabled button of the window whose m_activeDefault or
 * m_cancel matches the key. m_activeDefault is recomputed by SetDefault and by every application
 * focus change. While the left button is held, a timer emits OnMouseContinuouslyDown.
 */
#include "TsuiCustomButton.h"

#include "platform/accessible/AccessibleEvents.h"
#include "skin/SuiPicture.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool IsDialogKey(int key)
{
    return IsEnterKey(key) || key == Qt::Key_Escape;
}

// Return, Enter and Escape that reach a window unused (no control accepted them) are
// offered to the window's skinned buttons, before the window's own handling (a
// QDialog would otherwise reject or pick its own default).
class DialogKeyRouter : public QObject {
public:
    using QObject::QObject;

    static void Install()
    {
        // The static QPointer means only one router is created per application; it reads null
        // again if the router is destroyed together with qApp.
        static QPointer<DialogKeyRouter> router;
        // Before a QApplication exists, nothing is installed; a later constructor tries again.
        if (!router && qApp) {
            router = new DialogKeyRouter(qApp);
            qApp->installEventFilter(router);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses that reach a top-level widget are considered, which is where a key ends
        // up when no child accepted it.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!IsDialogKey(key->key()))
            return false;
        // Returning true consumes the key, so the window's own Enter or Escape handling never sees
        // it.
        return TsuiCustomButton::OfferDialogKey(window, key->key(), key->modifiers());
    }
};

// Leading and trailing blanks and control characters do not count as a caption.
bool HasVisibleCaption(const QString& caption)
{
    for (QChar c : caption)
        if (c.unicode() > 32)
            return true;
    return false;
}

// A focused push button takes Enter itself, away from the Default one.
bool TakesEnterWhenFocused(const QWidget* widget)
{
    // A null widget casts to null and yields false.
    const auto* button = qobject_cast<const TsuiCustomButton*>(widget);
    return button && button->IsPushButton();
}

}  // namespace

TsuiCustomButton::TsuiCustomButton(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    m_uiStyle = GetSUIFormStyle(parent ? parent->window() : nullptr);
    // Every button calls Install, but only the first call creates the router.
    DialogKeyRouter::Install();
    // The lambda is bound to this, so it is dropped when the button is destroyed; the destructor
    // also disconnects it earlier.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

TsuiCustomButton::~TsuiCustomButton()
{
    // ~QWidget still moves the focus away from a focused button, which must not reach
    // FocusChanged of a button already half gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TsuiCustomButton::SetAutoSize(bool on)
{
    m_autoSize = on;
    AutoSizeChanged();
    update();
}

void TsuiCustomButton::AutoSizeChanged()
{
    if (!m_autoSize)
        return;
    QImage picture;
    GetInsideThemeBitmap(m_uiStyle, SUI_THEME_BUTTON_IMAGE, &picture);
    // The 74x21 fallback applies when the theme gives no picture.
    const int height = picture.height() > 0 ? picture.height() : 21;
    const int width = picture.width() > 0 ? picture.width() : 74;
    // The picture holds three frames side by side, so one frame is a third of its width: 225x23
    // gives 75x23, and the fallback gives 24x21.
    resize(width / 3, height);
}

void TsuiCustomButton::SetCaption(const QString& caption)
{
    m_caption = caption;
    UpdateAccelerator();
    CaptionChanged();
    update();
    platform::AccessibleNameChanged(this);
}

void TsuiCustomButton::UpdateAccelerator()
{
    if (m_shortcutId) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    const QChar accelerator = SuiAccelerator(m_caption);
    if (!accelerator.isNull())
        m_shortcutId = grabShortcut(QKeySequence(Qt::ALT | QKeySequence(QString(accelerator))[0].key()));
}

void TsuiCustomButton::SetDefault(bool on)
{
    m_default = on;
    // Every button of the window works out again whether Enter is its key now.
    QWidget* form = window();
    // The focused widget may be null; the button rule then falls back to each button's own Default
    // flag.
    QWidget* focused = form->focusWidget();
    const auto buttons = form->findChildren<TsuiCustomButton*>();
    for (TsuiCustomButton* button : buttons)
        if (button->window() == form) {
            // When the focus is on a push button, only that button is the active default;
            // otherwise every button marked Default is.
            button->m_activeDefault = TakesEnterWhenFocused(focused) ? focused == button : button->m_default;
            button->update();
        }
    // findChildren does not return the form itself, so a button that is its own window is set
    // here.
    if (this == form)
        m_activeDefault = m_default;
}

void TsuiCustomButton::FocusChanged(QWidget* now)
{
    // Focus moving to another window or to nothing leaves the last rule in place.
    if (!now || now->window() != window())
        return;
    m_activeDefault = TakesEnterWhenFocused(now) ? now == this : m_default;
    update();
}

void TsuiCustomButton::SetTransparent(bool on)
{
    m_transparent = on;
    TransparentChanged();
    update();
}

void TsuiCustomButton::SetUIStyle(TsuiUIStyle look)
{
    m_uiStyle = look;
    UIStyleChanged();
    update();
}

void TsuiCustomButton::SetPicTransparent(bool on)
{
    m_picTransparent = on;
    update();
}

void TsuiCustomButton::SetFocusedRectMargin(int margin)
{
    m_focusedRectMargin = margin;
    update();
}

void TsuiCustomButton::SetTabStop(bool on)
{
    m_tabStop = on;
    // Without a tab stop the button never takes focus, not even from a mouse press.
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void TsuiCustomButton::PaintButton(int themeIndex, int picCount, int picIndex, QImage* bitmap) const
{
    SuiBitmap(FileTheme(), m_uiStyle, themeIndex, bitmap, picCount, picIndex);
}

void TsuiCustomButton::paintEvent(QPaintEvent*)
{
    SuiOffscreen offscreen(this);
    QPainter& canvas = offscreen.Painter();

    QImage picture;
    // The disabled state wins over pressed, and pressed wins over hover.
    if (!isEnabled())
        PaintButtonDisabled(&picture);
    else if (m_pressed)
        PaintButtonMouseDown(&picture);
    else if (m_mouseOver)
        PaintButtonMouseOn(&picture);
    else
        PaintButtonNormal(&picture);

    if (m_transparent)
        DoTrans(canvas, this);
    else
        canvas.fillRect(rect(), palette().color(backgroundRole()));

    PaintPic(canvas, picture);
    // The focus cue is drawn before the caption, so the text stays on top of it.
    if (hasFocus() && m_tabStop)
        PaintFocus(canvas);
    canvas.setFont(font());
    if (HasVisibleCaption(m_caption))
        PaintText(canvas, m_caption);
}

void TsuiCustomButton::PaintPic(QPainter& canvas, const QImage& picture)
{
    if (picture.isNull())
        return;
    // The top-left pixel's colour is keyed out as transparent.
    QImage shown = m_picTransparent ? SuiKeyedImage(picture, picture.pixel(0, 0)) : picture;
    if (!isEnabled())
        shown = SuiDisabledImage(shown);
    canvas.drawImage(0, 0, shown);
}

void TsuiCustomButton::PaintFocus(QPainter& canvas)
{
    // A dotted rectangle that inverts what is under it, so it shows on every face.
    const int m = m_focusedRectMargin;
    // For a 75x23 button with margin 2, the box runs from (2,2) to (73,21); a margin too large for
    // the button leaves an empty box, and nothing is drawn.
    const QRect box = RectLTRB(m, m, width() - m, height() - m);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    canvas.save();
    QPen pen(Qt::white, 1);
    pen.setDashPattern({1, 1});
    pen.setCosmetic(true);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.setCompositionMode(QPainter::CompositionMode_Difference);
    canvas.drawRect(box.adjusted(0, 0, -1, -1));
    canvas.restore();
}

void TsuiCustomButton::DrawCaption(QPainter& canvas, const QRect& rect, int flags, const QString& caption, bool bold)
{
    canvas.save();
    QFont f = font();
    if (bold)
        f.setBold(true);
    canvas.setFont(f);
    flags |= Qt::TextShowMnemonic | Qt::TextSingleLine;
    if (!isEnabled()) {
        canvas.setPen(QColor(0xFF, 0xFF, 0xFF));
        // A white copy offset by one pixel under the grey text gives the embossed look.
        canvas.drawText(rect.translated(1, 1), flags, caption);
        canvas.setPen(QColor(0x80, 0x80, 0x80));
        canvas.drawText(rect, flags, caption);
    } else {
        canvas.setPen(palette().color(foregroundRole()));
        canvas.drawText(m_pressed ? rect.translated(1, 1) : rect, flags, caption);
    }
    canvas.restore();
}

void TsuiCustomButton::PaintText(QPainter& canvas, const QString& caption)
{
    DrawCaption(canvas, rect(), Qt::AlignCenter, caption, m_boldCaption);
    // Bold lasts a single paint; SetBoldCaption has to be called again before every paint that
    // needs it.
    m_boldCaption = false;
}

void TsuiCustomButton::Click()
{
    // done() can close the dialog and, with it, this button, so OnClick is emitted only while the
    // button still exists.
    QPointer<TsuiCustomButton> alive(this);
    if (m_pressed) {
        StopRepeat();
        m_pressed = false;
        update();
    }
    QWidget* form = window();
    // A button that is itself a window sets no result.
    if (form != this) {
        if (IsHasProperty(form, "ModalResult"))
            form->setProperty("ModalResult", m_modalResult);
        else if (auto* dialog = qobject_cast<QDialog*>(form)) {
            dialog->setResult(m_modalResult);
            // A ModalResult of 0 only records the result and leaves the dialog open.
            if (m_modalResult != 0)
                dialog->done(m_modalResult);
        }
    }
    if (alive)
        emit OnClick();
}

bool TsuiCustomButton::OfferDialogKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers)
{
    // Shift, Ctrl or Alt with the key refuses it.
    if (!window || !IsDialogKey(key) || (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const auto buttons = window->findChildren<TsuiCustomButton*>();
    for (TsuiCustomButton* button : buttons) {
        if (button->window() != window || !button->isVisible() || !button->isEnabled())
            continue;
        // The first matching button in child order wins when several are marked.
        if ((IsEnterKey(key) && button->m_activeDefault) || (key == Qt::Key_Escape && button->m_cancel)) {
            button->Click();
            return true;
        }
    }
    return false;
}

bool TsuiCustomButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        // Shortcuts go only to enabled widgets; the check keeps a late disable safe.
        if (isEnabled())
            Click();
        // The shortcut is consumed even when the button is disabled, so it does not fall through
        // to another handler.
        return true;
    }
    return QWidget::event(event);
}

void TsuiCustomButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            // Disabling cancels a press and its repeat timer, so a disabled button neither shows
            // as pressed nor keeps repeating.
            m_pressed = false;
            StopRepeat();
        }
        EnableChanged();
        update();
    } else if (event->type() == QEvent::FontChange) {
        FontChanged();
    }
    QWidget::changeEvent(event);
}

void TsuiCustomButton::enterEvent(QEnterEvent*)
{
    // A repeated enter must not emit OnMouseEnter twice.
    if (m_mouseOver)
        return;
    m_mouseOver = true;
    update();
    emit OnMouseEnter();
}

void TsuiCustomButton::leaveEvent(QEvent*)
{
    // This only runs when there is hover, a press or a timer to reset.
    if (m_mouseOver || m_pressed || m_repeatTimer)
        PointerLeft();
}

void TsuiCustomButton::PointerLeft()
{
    const bool wasOver = m_mouseOver;
    m_mouseOver = false;
    m_pressed = false;
    StopRepeat();
    update();
    // OnMouseExit pairs with an earlier OnMouseEnter only.
    if (wasOver)
        emit OnMouseExit();
}

void TsuiCustomButton::StopRepeat()
{
    // Deleting the timer also stops it; calling this without a timer does nothing.
    delete m_repeatTimer;
    m_repeatTimer = nullptr;
}

void TsuiCustomButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // A second press while the timer exists keeps the running timer instead of restarting it.
        if (!m_repeatTimer) {
            m_repeatTimer = new QTimer(this);
            // A negative interval is clamped to 0, which then leaves the timer idle.
            m_repeatTimer->setInterval(std::max(m_repeatInterval, 0));
            // Never early: the first tick comes a whole interval after the press.
            m_repeatTimer->setTimerType(Qt::PreciseTimer);
            connect(m_repeatTimer, &QTimer::timeout, this, &TsuiCustomButton::OnMouseContinuouslyDown);
            // An interval of 0 means a timer that never ticks, not one that fires
            // as fast as the event loop runs.
            if (m_repeatTimer->interval() > 0)
                m_repeatTimer->start();
        }
        // Focus follows the mouse only when the button has a tab stop.
        if (m_tabStop && focusPolicy() != Qt::NoFocus && isEnabled() && isVisible())
            setFocus(Qt::MouseFocusReason);
        update();
    }
    QWidget::mousePressEvent(event);
}

void TsuiCustomButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // No double clicks: a fast second click is a second press.
    mousePressEvent(event);
}

void TsuiCustomButton::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    // The bounds include width() and height(), so a point on the far edge still counts as inside.
    const bool inside = p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height();
    // While the button is held the pointer stays grabbed, so crossing the edge is
    // seen here rather than as a leave or enter of the widget.
    if (!inside && (m_mouseOver || m_pressed))
        PointerLeft();
    else if (inside && !m_mouseOver && (event->buttons() & Qt::LeftButton)) {
        m_mouseOver = true;
        update();
        emit OnMouseEnter();
    }
}

void TsuiCustomButton::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (rect().contains(event->position().toPoint())) {
        // Click itself stops the repeat timer and clears the pressed look.
        Click();
        return;
    }
    // The repeat timer never outlives the held button.
    StopRepeat();
    if (m_pressed) {
        m_pressed = false;
        update();
    }
}

void TsuiCustomButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Dialog keys go to the active default or Cancel button first; a focused push button is the
    // active default itself, so it still gets Enter.
    if (IsDialogKey(key) && OfferDialogKey(window(), key, event->modifiers())) {
        event->accept();
        return;
    }
    if ((key == Qt::Key_Space || IsEnterKey(key)) && isEnabled()) {
        if (!event->isAutoRepeat()) {
            // Only the first, non-repeated press sets the pressed look, and the click waits for
            // the release.
            m_pressed = true;
            update();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TsuiCustomButton::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Space || IsEnterKey(key)) && !event->isAutoRepeat()) {
        // A release without a matching press here is swallowed without a click.
        if (isEnabled() && m_pressed) {
            m_pressed = false;
            update();
            Click();
        }
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TsuiCustomButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Focus changes repaint the button so the focus cue appears or disappears.
    update();
}

void TsuiCustomButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
