/*
 * Paints a progress bar as background, a one-pixel border and a fill inside a 2-pixel inset. In
 * normal mode the fill's width is Position over Max of the inner width. In marquee mode a timer
 * calls Step, which advances m_sweep through 80 states. FillRect turns those states into a block
 * moving right and then back. The timer runs only while marquee is on and the bar is visible; show
 * and hide events recheck this.
 */
#include "TsuiProgressBar.h"

#include "platform/accessible/AccessibleEvents.h"
#include "skin/SuiPicture.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int kSweepSteps = 40;  // one way across
// 40 steps of 50 ms make each trip across take 2 seconds.
constexpr int kSweepMs = 50;

}  // namespace

TsuiProgressBar::TsuiProgressBar(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(150, 16);
    m_timer.setInterval(kSweepMs);
    connect(&m_timer, &QTimer::timeout, this, &TsuiProgressBar::Step);
    // Loads the colours and picture for the parent window's look.
    SetUIStyle(GetSUIFormStyle(parent ? parent->window() : nullptr));
}

void TsuiProgressBar::SetUIStyle(TsuiUIStyle look)
{
    m_uiStyle = look;
    const TsuiFileTheme* theme = m_fileTheme.Get();
    m_border = platform::ToQColor(SuiColor(theme, look, SUI_THEME_CONTROL_BORDER_COLOR));
    m_background = platform::ToQColor(SuiColor(theme, look, SUI_THEME_CONTROL_BACKGROUND_COLOR));
    SuiBitmap(theme, look, SUI_THEME_PROGRESSBAR_IMAGE, &m_picture);
    update();
}

void TsuiProgressBar::SetPosition(int position)
{
    position = std::clamp(position, 0, m_max);
    // An unchanged value causes no repaint and no accessibility event.
    if (position == m_position)
        return;
    m_position = position;
    update();
    platform::AccessibleValueChanged(this, m_position);
}

void TsuiProgressBar::SetMax(int max)
{
    // At least 1, so FillRect never divides by zero; the position is lowered to fit the new
    // maximum.
    m_max = std::max(1, max);
    m_position = std::min(m_position, m_max);
    update();
}

void TsuiProgressBar::SetMarquee(bool on)
{
    if (on == m_marquee)
        return;
    m_marquee = on;
    // Each switch restarts the block at the left edge.
    m_sweep = 0;
    UpdateTimer();
    update();
    QAccessible::State changed;
    changed.busy = true;
    platform::AccessibleStateChanged(this, changed);
}

void TsuiProgressBar::Step()
{
    // m_sweep runs 0..79: 0..39 going right, 40..79 coming back.
    m_sweep = (m_sweep + 1) % (2 * kSweepSteps);
    update();
}

void TsuiProgressBar::UpdateTimer()
{
    // A hidden bar does not tick.
    if (m_marquee && isVisible())
        m_timer.start();
    else
        m_timer.stop();
}

void TsuiProgressBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    UpdateTimer();
}

void TsuiProgressBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    UpdateTimer();
}

QRect TsuiProgressBar::FillRect() const
{
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    // A bar 4 pixels or less across has no inside; only the border is painted.
    if (inner.isEmpty())
        return {};
    if (m_marquee) {
        // A quarter of the bar, going to and fro.
        const int block = std::max(8, inner.width() / 4);
        const int travel = std::max(0, inner.width() - block);
        const int step = m_sweep < kSweepSteps ? m_sweep : 2 * kSweepSteps - m_sweep;
        // The width is capped for insides narrower than the 8-pixel minimum.
        return {inner.left() + travel * step / kSweepSteps, inner.top(), std::min(block, inner.width()), inner.height()};
    }
    // The product is 64-bit, so large positions times the width cannot overflow. Position 50 of
    // 100 on a 146-pixel inside fills 73.
    const int w = int(std::int64_t(inner.width()) * m_position / m_max);
    return {inner.left(), inner.top(), w, inner.height()};
}

void TsuiProgressBar::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    canvas.fillRect(rect(), m_background);
    canvas.setPen(m_border);
    // The rectangle is shrunk by one so the pen's outline stays inside the widget.
    canvas.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect fill = FillRect();
    if (fill.isEmpty())
        return;
    if (m_picture.isNull()) {
        // Without a picture the fill is plain border colour.
        canvas.fillRect(fill, m_border);
        return;
    }
    // The picture stretched to the bar's height, repeated along it.
    const QImage column = m_picture.height() == fill.height()
                              ? m_picture
                              : m_picture.scaled(m_picture.width(), fill.height(), Qt::IgnoreAspectRatio,
                                                 Qt::FastTransformation);
    canvas.save();
    canvas.setClipRect(fill);
    // Tiles are placed side by side; the clip cuts the last one at the fill's end.
    for (int x = fill.left(); x <= fill.right(); x += column.width())
        canvas.drawImage(x, fill.top(), column);
    canvas.restore();
}
