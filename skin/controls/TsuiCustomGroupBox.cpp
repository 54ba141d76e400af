/*
 * Draws a flat one-pixel frame whose top edge runs at half the font height and breaks for a
 * caption drawn into the gap. The panel base still paints the background when transparent;
 * otherwise the back colour fills the widget. Construction and every look change take the border
 * and caption colours from the look, or from the theme file when one is given. Font changes reset
 * the contents margins, so children laid out in the box start below the caption.
 */
#include "TsuiCustomGroupBox.h"

#include "platform/accessible/AccessibleEvents.h"
#include "skin/SuiLook.h"

#include <QEvent>
#include <QFontInfo>
#include <QPainter>

namespace {

// A line from `from` towards `to`, leaving `to` itself undrawn, as the platform's line
// drawing does: where a frame starts again decides which pixels of its gap stay empty.
void LineTo(QPainter& canvas, QPoint& from, QPoint to, const QColor& color)
{
    // dx and dy are the signs (-1, 0 or 1) of the offset; every call below runs straight along one
    // axis, so one of them is zero.
    const int dx = (to.x() > from.x()) - (to.x() < from.x());
    const int dy = (to.y() > from.y()) - (to.y() < from.y());
    for (QPoint p = from; p != to; p += QPoint(dx, dy))
        canvas.fillRect(p.x(), p.y(), 1, 1, color);
    // The next segment starts here, so it draws the pixel this one left out.
    from = to;
}

}  // namespace

TsuiCustomGroupBox::TsuiCustomGroupBox(QWidget* parent)
    : TsuiCustomPanel(parent)
{
    SetText(QStringLiteral(" "));
    resize(185, 105);
    // The look comes from the parent's top-level window.
    m_uiStyle = GetSUIFormStyle(parent ? parent->window() : nullptr);
    m_borderColor = SuiColor(nullptr, m_uiStyle, SUI_THEME_CONTROL_BORDER_COLOR);
    SetFontColor(SuiColor(nullptr, m_uiStyle, SUI_THEME_CONTROL_FONT_COLOR));
    // The top margin follows the font: a 13-pixel font gives a top margin of 18.
    UpdateChildMargins();
}

void TsuiCustomGroupBox::SetBorderColor(platform::COLORREF color)
{
    m_borderColor = color;
    update();
}

void TsuiCustomGroupBox::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
    platform::AccessibleNameChanged(this);
}

void TsuiCustomGroupBox::SetUIStyle(TsuiUIStyle look)
{
    m_uiStyle = look;
    // Goes through the stored theme file, so the children get the look as well.
    UpdateUIStyle(m_uiStyle, m_fileTheme.Get());
}

void TsuiCustomGroupBox::UpdateUIStyle(TsuiUIStyle look, TsuiFileTheme* fileTheme)
{
    ContainerApplyUIStyle(this, look, fileTheme);
    m_borderColor = SuiColor(fileTheme, look, SUI_THEME_CONTROL_BORDER_COLOR);
    SetFontColor(SuiColor(fileTheme, look, SUI_THEME_CONTROL_FONT_COLOR));
    update();
}

int TsuiCustomGroupBox::FontHeight() const
{
    return QFontInfo(font()).pixelSize();
}

QRect TsuiCustomGroupBox::GetClient() const
{
    // The top inset is only the font height, unlike the child margins. A 185x105 box with a
    // 13-pixel font gives x 3..182 and y 13..102.
    return rect().adjusted(3, FontHeight(), -2, -2);
}

void TsuiCustomGroupBox::UpdateChildMargins()
{
    setContentsMargins(3, FontHeight() + 5, 3, 3);
}

void TsuiCustomGroupBox::changeEvent(QEvent* event)
{
    // The base handles the event first; only font and enabled changes need more here.
    TsuiCustomPanel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateChildMargins();
    // Enabling or disabling changes the caption colour, so it needs a repaint.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        update();
}

void TsuiCustomGroupBox::paintEvent(QPaintEvent* /*event*/)
{
    SuiOffscreen offscreen(this);
    QPainter& canvas = offscreen.Painter();
    // The window text is a blank, so the panel part draws no caption of its own.
    if (Transparent())
        PaintPanel(canvas);
    else
        canvas.fillRect(rect(), BackgroundColor());

    const QFontMetrics metrics(font());
    const int left = 0, right = width(), bottom = height();
    // The frame line sits at half the font height plus one: a 13-pixel font puts it at y 7.
    const int y = FontHeight() / 2 + 1;
    const QColor pen = platform::ToQColor(m_borderColor);
    // The walk starts two pixels in and draws x 2 and 1, then goes down the left side, along the
    // bottom and up the right side. It ends going left along the top.
    QPoint at(left + 2, y);
    LineTo(canvas, at, QPoint(left, y), pen);
    LineTo(canvas, at, QPoint(left, bottom - 1), pen);
    LineTo(canvas, at, QPoint(right - 1, bottom - 1), pen);
    LineTo(canvas, at, QPoint(right - 1, y), pen);
    const int captionWidth = metrics.horizontalAdvance(m_caption);
    // With a 40-pixel caption the top line stops at x 47, leaving x 3..46 empty for the text. With
    // no caption it runs back to x 0 and closes the frame.
    LineTo(canvas, at, m_caption.isEmpty() ? QPoint(left, y) : QPoint(left + captionWidth + 6, y), pen);

    if (m_caption.isEmpty())
        return;
    // A disabled box shows its caption in grey whatever the font colour.
    canvas.setPen(isEnabled() ? FontColor() : QColor(0x80, 0x80, 0x80));
    // The caption box starts at x 5, inside the gap, and is one line high from y 0, so the frame
    // line runs through its middle.
    canvas.drawText(QRect(5, 0, captionWidth, metrics.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    m_caption);
}
