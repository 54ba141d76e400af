/*
 * Implements the skinned check box: a four-frame state picture from the look, followed by a
 * one-line caption with an optional accelerator. Mouse release, Space or Enter release and the Alt
 * accelerator all funnel into Click, then DoClick, then SetChecked, which redraws, reports the new
 * state to accessibility and raises OnClick through CheckStateChanged. Press and release are
 * paired through m_leftDown and m_keyDown, so only a press that started on this control can toggle
 * it. Auto-sizing runs on caption, look and font changes and again before each paint.
 */
#include "TsuiCheckBox.h"

#include "platform/accessible/AccessibleEvents.h"
#include "skin/SuiPicture.h"
#include "skin/controls/TsuiCustomButton.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>

TsuiCheckBox::TsuiCheckBox(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent covers every pixel, by DoTrans or by filling the background, so Qt need not clear
    // the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    resize(93, 17);
    // With no parent, GetSUIFormStyle is asked with a null window.
    m_uiStyle = GetSUIFormStyle(parent ? parent->window() : nullptr);
}

void TsuiCheckBox::SetChecked(bool checked)
{
    // An unchanged value returns here, so neither a redraw nor OnClick fires twice for one state.
    if (checked == m_checked)
        return;
    m_checked = checked;
    update();
    QAccessible::State changed;
    changed.checked = true;
    platform::AccessibleStateChanged(this, changed);
    CheckStateChanged();
}

void TsuiCheckBox::CheckStateChanged()
{
    // OnClick is suppressed while SuiIsLoading reports this control, so setting Checked during
    // loading raises no event.
    if (!SuiIsLoading(this))
        emit OnClick();
}

void TsuiCheckBox::DoClick()
{
    // Toggle is a hook that runs before the state flips; in this class it does nothing.
    Toggle();
    SetChecked(!m_checked);
}

void TsuiCheckBox::Click()
{
    DoClick();
}

void TsuiCheckBox::SetUIStyle(TsuiUIStyle look)
{
    m_uiStyle = look;
    AdjustAutoSize();
    update();
}

void TsuiCheckBox::SetTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TsuiCheckBox::SetAutoSize(bool on)
{
    m_autoSize = on;
    AdjustAutoSize();
    update();
}

void TsuiCheckBox::SetCaption(const QString& caption)
{
    m_caption = caption;
    UpdateAccelerator();
    AdjustAutoSize();
    update();
    platform::AccessibleNameChanged(this);
}

void TsuiCheckBox::SetTabStop(bool on)
{
    m_tabStop = on;
    // Without a tab stop the control is still focused by a click or by code.
    setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
    update();
}

void TsuiCheckBox::UpdateAccelerator()
{
    // Any earlier accelerator is released first, so a caption change never leaves an old Alt key
    // active.
    if (m_shortcutId) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    const QChar accelerator = SuiAccelerator(m_caption);
    if (!accelerator.isNull())
        m_shortcutId = grabShortcut(QKeySequence(Qt::ALT | QKeySequence(QString(accelerator))[0].key()));
}

int TsuiCheckBox::FrameIndex() const
{
    // Checked gives 1 when enabled and 3 when disabled; unchecked gives 2 or 4.
    if (m_checked)
        return isEnabled() ? 1 : 3;
    return isEnabled() ? 2 : 4;
}

QImage TsuiCheckBox::Picture() const
{
    QImage picture;
    // The look's picture holds four frames, and FrameIndex picks one of them.
    SuiBitmap(FileTheme(), m_uiStyle, GetPicThemeIndex(), &picture, 4, FrameIndex());
    return picture;
}

void TsuiCheckBox::AdjustAutoSize()
{
    if (!m_autoSize)
        return;
    const QImage picture = Picture();
    const QFontMetrics fm(font());
    // For a 13x13 picture and a font 16 high: h = max(18, 13) + 4 = 22.
    const int h = std::max(fm.height() + 2, picture.height()) + 4;
    // The '&' of an accelerator is not drawn, so it takes no room.
    const int w = picture.width() + fm.horizontalAdvance(SuiStripAccelerator(m_caption)) + 8;
    // resize is called only on a real change, so calling this from paintEvent does not keep
    // requeuing resizes.
    if (size() != QSize(w, h))
        resize(w, h);
}

void TsuiCheckBox::paintEvent(QPaintEvent*)
{
    AdjustAutoSize();
    SuiOffscreen offscreen(this);
    QPainter& canvas = offscreen.Painter();
    QImage picture = Picture();
    if (GetPicTransparent() && !picture.isNull())
        picture = SuiKeyedImage(picture, picture.pixel(0, picture.height() - 1));

    if (m_transparent)
        DoTrans(canvas, this);
    else
        canvas.fillRect(rect(), palette().color(backgroundRole()));

    // The mark sits 1 pixel from the left and is centred vertically; the caption starts 4 pixels
    // after its right edge.
    canvas.drawImage(1, (height() - picture.height()) / 2, picture);

    const QFontMetrics fm(font());
    const int textTop = (height() - fm.height()) / 2;
    canvas.setFont(font());
    // The caption keeps the font colour when disabled; the picture shows the state.
    canvas.setPen(palette().color(QPalette::Active, foregroundRole()));
    canvas.drawText(RectLTRB(picture.width() + 4, textTop, width(), height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic, m_caption);

    if (NeedDrawFocus()) {
        // The focus box begins 1 pixel left of the caption, runs to the right edge and is the font
        // height plus 2 tall.
        const QRect box = RectLTRB(picture.width() + 3, textTop, width(), textTop + fm.height() + 2);
        canvas.save();
        QPen pen(Qt::white, 1);
        pen.setDashPattern({1, 1});
        pen.setCosmetic(true);
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        // Difference with white inverts the pixels beneath it, so the dotted box stays visible on
        // any background.
        canvas.setCompositionMode(QPainter::CompositionMode_Difference);
        canvas.drawRect(box.adjusted(0, 0, -1, -1));
        canvas.restore();
    }
}

bool TsuiCheckBox::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        if (isEnabled()) {
            // The control takes focus first, so a key that follows goes to it.
            if (focusPolicy() != Qt::NoFocus && isVisible())
                setFocus(Qt::ShortcutFocusReason);
            Click();
        }
        // The shortcut is consumed even when disabled, so it never falls through to another
        // handler.
        return true;
    }
    return QWidget::event(event);
}

void TsuiCheckBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        AdjustAutoSize();
        update();
    } else if (event->type() == QEvent::EnabledChange) {
        update();
    }
}

void TsuiCheckBox::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Records that the press began here; mouseReleaseEvent clicks only when this is set.
    m_leftDown = true;
    if (focusPolicy() != Qt::NoFocus && isEnabled() && isVisible())
        setFocus(Qt::MouseFocusReason);
}

void TsuiCheckBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A check box takes a fast second click as a second click; a radio button as
    // a double click, whose release selects nothing more.
    if (!WantsDoubleClicks()) {
        // The second press is handled as an ordinary press, so its release toggles again.
        mousePressEvent(event);
        return;
    }
    // Clearing the flag makes the release that follows a double click do nothing.
    m_leftDown = false;
    QWidget::mouseDoubleClickEvent(event);
}

void TsuiCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_leftDown)
        return;
    m_leftDown = false;
    // Dragging off the control before releasing cancels the click.
    if (rect().contains(event->position().toPoint()))
        Click();
}

void TsuiCheckBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && TsuiCustomButton::OfferDialogKey(window(), key, event->modifiers())) {
        // Enter went to a Default button; its release must not toggle this one too.
        m_keyDown = false;
        event->accept();
        return;
    }
    if ((key == Qt::Key_Space || enter) && WantKeyUp()) {
        // Only the first, non-repeated press arms the release, so holding the key toggles once.
        if (!event->isAutoRepeat())
            m_keyDown = true;
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TsuiCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && WantKeyUp() &&
        !event->isAutoRepeat()) {
        // Reads and clears the flag in one step, so a single release can click only once.
        const bool pressed = std::exchange(m_keyDown, false);
        if (pressed && isEnabled() && hasFocus()) {
            update();
            Click();
        }
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TsuiCheckBox::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TsuiCheckBox::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // A key pressed here and released after focus has moved away must not toggle.
    m_keyDown = false;
    update();
}
