/*
 * Shows its caption underlined in the link colour and switches to the hover colour while the
 * pointer is inside. A left click completed inside the label, or Enter, Return or Space with no
 * modifier, calls Click. Click hands the URL to the shell's open verb when the URL is not blank,
 * then emits OnClick. Colours go through the palette's active and inactive window-text roles.
 * While the label has focus, a dotted rectangle is painted over it.
 */
#include "TsuiURLLabel.h"

#include "platform/Shell.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TsuiURLLabel::TsuiURLLabel(QWidget* parent)
    : QLabel(parent),
      m_url(QStringLiteral("https://www.quorlantix.example/"))
{
    // The look is only stored; the label draws nothing from it.
    m_uiStyle = GetSUIFormStyle(parent ? parent->window() : nullptr);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    // The text starts in the link colour; enter and leave events swap it to the hover colour and
    // back.
    SetFontColor(m_linkColor);
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets Tab and clicks give the label focus, which keyPressEvent and the focus
    // rectangle need.
    setFocusPolicy(Qt::StrongFocus);
    SetCaption(QStringLiteral("Visit our web site"));
}

void TsuiURLLabel::SetURL(const QString& url)
{
    if (url != m_url)
        m_url = url;
}

void TsuiURLLabel::SetLinkColor(platform::COLORREF color)
{
    m_linkColor = color;
    SetFontColor(color);
}

void TsuiURLLabel::SetFontColor(platform::COLORREF color)
{
    // Disabled text keeps the palette's grey.
    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, platform::ToQColor(color));
    pal.setColor(QPalette::Inactive, QPalette::WindowText, platform::ToQColor(color));
    setPalette(pal);
}

platform::COLORREF TsuiURLLabel::FontColor() const
{
    // Reads the active role, which SetFontColor keeps equal to the inactive one.
    return platform::FromQColor(palette().color(QPalette::Active, QPalette::WindowText));
}

void TsuiURLLabel::SetCaption(const QString& caption)
{
    setText(caption);
    // The label is resized to the new text only while AutoSize is on.
    if (m_autoSize)
        adjustSize();
}

void TsuiURLLabel::SetAutoSize(bool on)
{
    m_autoSize = on;
    if (on)
        adjustSize();
}

void TsuiURLLabel::Click()
{
    // A URL that is empty or only whitespace opens nothing, but OnClick is still emitted.
    const QString target = m_url.trimmed();
    if (!target.isEmpty())
        platform::ShellExecuteA(nullptr, "open", m_url.toUtf8().constData(), "", "", platform::SW_SHOW);
    emit OnClick();
}

void TsuiURLLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void TsuiURLLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A click counts only if the left press started on this label and the release lands inside it,
    // so dragging out before releasing cancels it.
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    if (clicked)
        Click();
}

void TsuiURLLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    SetFontColor(m_hoverColor);
}

void TsuiURLLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    SetFontColor(m_linkColor);
}

void TsuiURLLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TsuiURLLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    // The rectangle is shrunk by one pixel so its right and bottom edges fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
