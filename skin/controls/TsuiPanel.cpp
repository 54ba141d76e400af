/*
 * Paints a bordered panel with a title strip picture, a caption and a fold button that collapses
 * or expands it. Push and Pop change the real height in 15-pixel steps, repainting and pumping
 * events after each step. m_animating keeps resizeEvent from taking those steps as the expanded
 * height in m_height. Once the animation ends, m_expanded decides whether later resizes update
 * m_height. SetFileTheme brackets SetUIStyle with m_fileThemeUpdate, so a theme file change
 * reloads only when the look reads from the file.
 */
#include "TsuiPanel.h"

#include "platform/MessageBox.h"
#include "skin/SuiPicture.h"
#include "skin/SuiLook.h"
#include "skin/Resources.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// The fold button's size; kStep is the height change per animation step.
constexpr int kButtonWidth = 13;
constexpr int kButtonHeight = 12;
constexpr int kStep = 15;

}  // namespace

TsuiPanel::TsuiPanel(QWidget* parent)
    : QWidget(parent), m_aligner(new SuiAligner(this))
{
    // paintEvent fills the whole rectangle, so nothing behind needs drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    resize(100, 100);
    // Loading the look also loads the title picture, so TitleHeight and the child margins are
    // right from the start.
    SetUIStyle(GetSUIFormStyle(parent ? parent->window() : nullptr));
}

void TsuiPanel::SetBorderColor(platform::COLORREF color)
{
    m_borderColor = color;
    update();
}

void TsuiPanel::SetUIStyle(TsuiUIStyle look)
{
    m_uiStyle = look;
    // During a theme file change, a look that does not read from the file has nothing new to load;
    // m_uiStyle is still stored.
    if (m_fileThemeUpdate && look != Sui::FromThemeFile)
        return;
    // Every look change resets the back colour to white, replacing one set by hand.
    m_color = 0xFFFFFF;
    TsuiFileTheme* fileTheme = m_fileTheme.Get();
    // The picture's height is the strip's height; with no picture it is 0.
    SuiBitmap(fileTheme, look, SUI_THEME_SIDECHANNEL_BAR_IMAGE, &m_titlePicture);
    m_borderColor = SuiColor(fileTheme, look, SUI_THEME_CONTROL_BORDER_COLOR);
    TsuiUIStyle resolved{};
    if (UsingFileTheme(fileTheme, look, resolved)) {
        // The theme file's font colour entry names a family of looks; the dark ones get
        // black captions.
        const auto style = int(fileTheme->GetColor(SUI_THEME_CONTROL_FONT_COLOR));
        const bool dark = style == SUI_THEME_FILE_STYLE_2 || style == SUI_THEME_FILE_STYLE_3 ||
                          style == SUI_THEME_FILE_STYLE_4 || style == SUI_THEME_FILE_STYLE_5;
        m_captionFontColor = dark ? 0x000000 : 0xFFFFFF;
    } else {
        // Without the theme file the caption is black for MacOS and otherwise uses the look's
        // selected menu font colour.
        m_captionFontColor =
            resolved == Sui::MacOS ? 0x000000 : GetInsideThemeColor(resolved, SUI_THEME_MENU_SELECTED_FONT_COLOR);
    }
    // The strip may have changed height: the children move with it.
    UpdateChildMargins();
    update();
}

void TsuiPanel::ThemeGone()
{
    // The panel keeps its look to itself, but a theme that goes away leaves its children
    // on the fallback look too.
    ContainerApplyUIStyle(this, Sui::DeepBlue, nullptr);
    SetUIStyle(Sui::DeepBlue);
}

void TsuiPanel::SetFileTheme(TsuiFileTheme* theme)
{
    m_fileTheme.Set(theme);
    // The flag is set only around this call, for the early return in SetUIStyle.
    m_fileThemeUpdate = true;
    SetUIStyle(m_uiStyle);
    m_fileThemeUpdate = false;
}

void TsuiPanel::SetShowButton(bool on)
{
    m_showButton = on;
    update();
}

void TsuiPanel::SetHeight2(int height)
{
    // Stored even while collapsed, so a later Pop expands to it.
    m_height = height;
    if (m_expanded)
        resize(width(), height);
}

void TsuiPanel::SetCaptionFontColor(platform::COLORREF color)
{
    m_captionFontColor = color;
    update();
}

void TsuiPanel::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TsuiPanel::SetColor(platform::COLORREF color)
{
    m_color = color;
    update();
}

void TsuiPanel::SetAlign(TAlign align)
{
    m_aligner->SetAlign(align);
    update();
}

void TsuiPanel::UpdateChildMargins()
{
    // A 20-pixel strip gives children a top margin of 23.
    setContentsMargins(3, TitleHeight() + 3, 3, 3);
}

bool TsuiPanel::ButtonShown() const
{
    const TAlign align = Align();
    // The button is hidden for the alignments where Push refuses to collapse.
    return m_showButton && align != SuiLayout::alClient && align != SuiLayout::alLeft && align != SuiLayout::alRight;
}

QRect TsuiPanel::ButtonRect() const
{
    // For width 100 and a 20-pixel strip, the button sits at x 82 and y 4, centred in the strip.
    return QRect(width() - 1 - kButtonWidth - 4, (TitleHeight() - kButtonHeight) / 2, kButtonWidth, kButtonHeight);
}

bool TsuiPanel::AnimateTo(int height)
{
    // processEvents can run code that destroys the panel; the guard tells the caller to stop
    // before touching any member.
    QPointer<TsuiPanel> alive(this);
    resize(width(), height);
    repaint();
    QCoreApplication::processEvents();
    return !alive.isNull();
}

void TsuiPanel::Push()
{
    // Input keeps arriving during the animation; a second fold waits for the first.
    if (m_animating)
        return;
    const TAlign align = Align();
    if (align == SuiLayout::alClient || align == SuiLayout::alLeft || align == SuiLayout::alRight) {
        platform::MessageBoxA(window(), "Can't push when Align is alClient, alLeft or alRight.", "Error",
                              platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // Without a title picture the collapsed panel keeps 20 pixels rather than collapsing to
    // nothing.
    const int target = m_titlePicture.isNull() ? 20 : TitleHeight();
    // Set before the first step; otherwise resizeEvent would take each shrinking height as the new
    // expanded height.
    m_animating = true;
    // The loop only steps while more than one full step remains. From 100 to 20 it goes 85, 70,
    // 55, 40, 25, then lands on 20 below.
    while (target < height() - kStep)
        if (!AnimateTo(height() - kStep))
            return;
    resize(width(), target);
    repaint();
    m_animating = false;
    // Once collapsed, resizes no longer change m_height.
    m_expanded = false;
    update();
    emit OnPush();
}

void TsuiPanel::Pop()
{
    if (m_animating)
        return;
    m_animating = true;
    // From 20 up to 100 it goes 35, 50, 65, 80, 95, then lands exactly on 100.
    while (height() + kStep < m_height)
        if (!AnimateTo(height() + kStep))
            return;
    resize(width(), m_height);
    repaint();
    m_animating = false;
    m_expanded = true;
    update();
    emit OnPop();
}

void TsuiPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // While expanded and idle, any resize becomes the height Pop will return to.
    if (!m_animating && m_expanded)
        m_height = height();
}

void TsuiPanel::paintEvent(QPaintEvent* /*event*/)
{
    SuiOffscreen offscreen(this);
    QPainter& canvas = offscreen.Painter();
    const int w = width(), h = height();
    canvas.fillRect(rect(), platform::ToQColor(m_color));
    const QColor border = platform::ToQColor(m_borderColor);
    canvas.fillRect(0, 0, w, 1, border);
    canvas.fillRect(0, h - 1, w, 1, border);
    canvas.fillRect(0, 0, 1, h, border);
    canvas.fillRect(w - 1, 0, 1, h, border);

    const int title = TitleHeight();
    if (!m_titlePicture.isNull())
        canvas.drawImage(RectLTRB(1, 0, w - 1, title), m_titlePicture);

    canvas.setPen(platform::ToQColor(m_captionFontColor));
    canvas.drawText(RectLTRB(10, 0, w - 1, title), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);

    if (!ButtonShown())
        return;
    const QRect button = ButtonRect();
    // The hot state is recomputed from the pointer at each paint and kept for the mouse move and
    // leave handlers.
    m_buttonHot = button.contains(mapFromGlobal(QCursor::pos()));
    // Expanded uses frame 1 or 2 and collapsed uses 3 or 4, the second of each pair when the
    // pointer is over the button.
    const int frame = m_expanded ? (m_buttonHot ? 2 : 1) : (m_buttonHot ? 4 : 3);
    QImage picture;
    SpitBitmap(LoadBitmapResource(QStringLiteral("PANEL_BUTTON")), picture, 4, frame);
    canvas.drawImage(w - kButtonWidth - 4, button.top() / 2 + 2, picture);
}

void TsuiPanel::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    // The button lights up and goes dark as the pointer crosses it.
    if (ButtonShown() && (event->position().y() < TitleHeight() || m_buttonHot))
        update(ButtonRect().adjusted(-2, -2, 2, 8));
}

void TsuiPanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // The repaint recomputes the hot state now that the pointer is outside.
    if (m_buttonHot)
        update();
}

void TsuiPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Push and Pop pump events and can destroy the panel, so the final update checks first.
    QPointer<TsuiPanel> alive(this);
    if (event->button() == Qt::LeftButton && ButtonShown() && ButtonRect().contains(event->position().toPoint())) {
        if (m_expanded)
            Push();
        else
            Pop();
    }
    if (alive)
        update();
}
