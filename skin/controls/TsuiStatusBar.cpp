/*
 * Paints the status bar into an offscreen buffer in three layers: a fill in the bar's colour, then
 * either the simple text or a row of sunken panels, then a flat grip corner on windows the user
 * may size. Setters store the value and call update(); those that change what is read aloud
 * (simple text, the panels, one panel's text) also report a name change to the accessibility
 * layer. A left press in the bottom-right grip square first asks the window system to size the
 * window. If it declines, press, move and release drive a manual resize from the recorded pointer
 * origin and starting window size.
 */
#include "TsuiStatusBar.h"

#include "platform/accessible/AccessibleEvents.h"

#include "skin/SuiPicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

namespace {

// Side of the grip square in pixels, shared by painting, hit testing and the simple text's right
// margin.
constexpr int kGrip = 16;

// A line from `from` towards `to`, leaving `to` undrawn, as the platform draws lines.
void LineTo(QPainter& canvas, QPoint from, QPoint to, const QColor& color)
{
    // dx and dy are the signs of each axis's distance (-1, 0 or 1), and steps is the longer
    // distance, so each pixel moves one step on every moving axis; horizontal, vertical and 45°
    // lines come out exact.
    const int dx = (to.x() > from.x()) - (to.x() < from.x());
    const int dy = (to.y() > from.y()) - (to.y() < from.y());
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    for (int i = 0; i < steps; ++i)
        canvas.fillRect(from.x() + i * dx, from.y() + i * dy, 1, 1, color);
}

}  // namespace

TsuiStatusBar::TsuiStatusBar(QWidget* parent)
    : QWidget(parent), m_aligner(new SuiAligner(this))
{
    // Opaque because paintEvent fills the whole rectangle before drawing anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking lets mouseMoveEvent switch the cursor over the grip with no button held.
    setMouseTracking(true);
    resize(parent ? parent->width() : 200, 19);
    // The first look comes from the window the bar sits on, or a null window when there is no
    // parent.
    SetUIStyle(GetSUIFormStyle(parent ? parent->window() : nullptr));
    m_aligner->SetAlign(SuiLayout::alBottom);
}

void TsuiStatusBar::SetUIStyle(TsuiUIStyle look)
{
    m_uiStyle = look;
    // The look decides the bar's colour through the theme's form background entry.
    SetColor(SuiColor(m_fileTheme.Get(), look, SUI_THEME_FORM_BACKGROUND_COLOR));
}

void TsuiStatusBar::SetColor(platform::COLORREF color)
{
    m_color = color;
    update();
}

void TsuiStatusBar::SetSimplePanel(bool on)
{
    m_simplePanel = on;
    update();
}

void TsuiStatusBar::SetSimpleText(const QString& text)
{
    m_simpleText = text;
    update();
    platform::AccessibleNameChanged(this);
}

void TsuiStatusBar::SetSizeGrip(bool on)
{
    m_sizeGrip = on;
    update();
}

void TsuiStatusBar::SetPanels(const QList<Panel>& panels)
{
    m_panels = panels;
    update();
    platform::AccessibleNameChanged(this);
}

void TsuiStatusBar::SetPanelText(int index, const QString& text)
{
    // An index outside the panel list is ignored, with no repaint and no accessibility event.
    if (index < 0 || index >= m_panels.size())
        return;
    m_panels[index].text = text;
    update();
    platform::AccessibleNameChanged(this);
}

bool TsuiStatusBar::ParentSizeable() const
{
    const QWidget* form = window();
    // A bar that is its own top-level window has no parent window to size.
    if (!form || form == this)
        return false;
    if (form->windowFlags() & Qt::MSWindowsFixedSizeDialogHint)
        return false;
    // Equal minimum and maximum sizes, as a fixed-size window has, also mean not sizeable.
    return form->minimumSize() != form->maximumSize();
}

bool TsuiStatusBar::ParentMaximized() const
{
    const QWidget* form = window();
    return form && form != this && (form->windowState() & Qt::WindowMaximized);
}

bool TsuiStatusBar::GripActive() const
{
    return m_sizeGrip && ParentSizeable() && !ParentMaximized();
}

QRect TsuiStatusBar::GripSquare() const
{
    return RectLTRB(width() - kGrip, height() - kGrip, width() - 1, height() - 1);
}

void TsuiStatusBar::paintEvent(QPaintEvent* /*event*/)
{
    SuiOffscreen offscreen(this);
    QPainter& canvas = offscreen.Painter();
    const QColor color = platform::ToQColor(m_color);
    canvas.fillRect(rect(), color);

    // The bar as the window system draws it: sunken panels, or the simple text.
    const QColor text = palette().color(QPalette::Active, QPalette::WindowText);
    const QColor shadow = platform::ToQColor(platform::kSystemColorFlag | platform::COLOR_BTNSHADOW);
    const QColor light = platform::ToQColor(platform::kSystemColorFlag | platform::COLOR_BTNHIGHLIGHT);
    canvas.setPen(text);
    const int top = 2, bottom = height();
    // An empty panel list falls back to the simple text. The text area stops kGrip short of the
    // right edge while a grip is wanted.
    if (m_simplePanel || m_panels.isEmpty()) {
        const QRect area = RectLTRB(4, top, width() - (m_sizeGrip ? kGrip : 0), bottom);
        canvas.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_simpleText);
    } else {
        int left = 0;
        for (qsizetype i = 0; i < m_panels.size(); ++i) {
            const bool last = i + 1 == m_panels.size();
            // The last panel ignores its own width and runs to the bar's right edge. With widths
            // 50 and 80 and a 300-pixel bar, the boxes start at 0, 50 and 130, and the last one
            // ends at 300.
            const int right = last ? width() : left + m_panels[i].width;
            // Each box ends two pixels before the next panel's left edge, so neighbouring frames
            // do not touch.
            const QRect box = RectLTRB(left, top, right - 2, bottom);
            // Shadow on the top and left edges and highlight on the bottom and right edges make
            // the box look sunken.
            canvas.fillRect(box.left(), box.top(), box.width(), 1, shadow);
            canvas.fillRect(box.left(), box.top(), 1, box.height(), shadow);
            canvas.fillRect(box.left(), box.bottom(), box.width(), 1, light);
            canvas.fillRect(box.right(), box.top(), 1, box.height(), light);
            canvas.setPen(text);
            canvas.drawText(box.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                            m_panels[i].text);
            left = right;
        }
    }

    // On a window the user may size, the grip corner is ours: flat, in the bar's colour.
    if (!ParentSizeable())
        return;
    const QRect square = GripSquare();
    // This runs even when the grip is off or the window is maximised, so the corner is always
    // cleared of panel frames.
    canvas.fillRect(square, color);
    if (m_sizeGrip && !ParentMaximized()) {
        const int left = square.left(), right = square.left() + square.width();
        const int gripTop = square.top() + 1, gripBottom = square.top() + square.height();
        const QColor line = platform::ToQColor(platform::kSystemColorFlag | platform::COLOR_INACTIVECAPTION);
        // Offsets 1, 5, 9 and 13 give four parallel diagonals, each starting at the bottom and
        // rising to the right edge.
        for (int offset = 1; offset <= 13; offset += 4)
            LineTo(canvas, QPoint(left + offset, gripBottom), QPoint(right, gripTop + offset - 1), line);
    }
    // Also clears the column above the grip, from y 3 down to the grip's top. At the default
    // height of 19 the strip is 3 pixels or less, so it is skipped.
    if (height() - kGrip > 3)
        canvas.fillRect(RectLTRB(width() - kGrip, 3, width() - 1, height() - kGrip), color);
}

void TsuiStatusBar::mousePressEvent(QMouseEvent* event)
{
    // The grip sizes the window only while it may be sized and is not maximised.
    if (event->button() != Qt::LeftButton || !GripActive() ||
        !RectLTRB(width() - kGrip, height() - kGrip, width(), height()).contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWindow* handle = window()->windowHandle();
    // When the platform supports it, the window system runs the drag itself and no manual state is
    // kept.
    if (handle && handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge))
        return;
    m_sizing = true;
    m_sizingOrigin = event->globalPosition().toPoint();
    // Manual fallback: the starting point and size let each move compute an absolute size rather
    // than adding up small changes.
    m_sizingStart = window()->size();
}

void TsuiStatusBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_sizing) {
        const QPoint moved = event->globalPosition().toPoint() - m_sizingOrigin;
        // New size = start + pointer travel. For example, 640×480 moved by (20, -10) becomes
        // 660×470.
        window()->resize(m_sizingStart + QSize(moved.x(), moved.y()));
        return;
    }
    const bool overGrip =
        GripActive() && RectLTRB(width() - kGrip, height() - kGrip, width(), height()).contains(event->position().toPoint());
    if (overGrip)
        setCursor(Qt::SizeFDiagCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void TsuiStatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Any button's release ends a manual drag.
    m_sizing = false;
    QWidget::mouseReleaseEvent(event);
}
