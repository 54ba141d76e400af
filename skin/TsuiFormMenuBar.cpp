/*
 * Draws a window's menu bar as buttons, one for each visible, non-separator top-level action of a
 * TsuiMenu, and opens each button's drop-down. Rebuild collects the buttons. Relayout measures the
 * captions and wraps them into rows of m_barHeight, then resizes the bar and realigns the parent's
 * children. Three indices drive the bar's state: hot (under the pointer), pressed (an item without
 * a menu, run on release) and open (the button whose drop-down shows). While a drop-down is open,
 * the bar filters that drop-down's events, so hovering another button, clicking the open button,
 * or Left/Right switches or closes menus.
 */
#include "TsuiFormMenuBar.h"

#include "SuiScreen.h"

#include "Resources.h"
#include "SuiOffscreen.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Added to each caption's measured width; centred drawing leaves 8 pixels on each side of the
// text.
constexpr int kTextPadding = 16;

// The whole picture stretched over rect, pixels repeated, not blended.
void Stretch(QPainter& canvas, const QRect& rect, const char* name)
{
    // save/restore keep the changed transform hint from reaching later painting on the same
    // canvas.
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    canvas.drawImage(rect, LoadBitmapResource(QString::fromLatin1(name)));
    canvas.restore();
}

}  // namespace

// The initial width is the frame's, or 100 without a frame, and the height is one row; alTop keeps
// the bar at the top of its frame.
TsuiFormMenuBar::TsuiFormMenuBar(QWidget* frame) : QWidget(frame), m_aligner(new SuiAligner(this))
{
    // paintEvent fills every pixel of rect(), so Qt need not erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Needed so mouseMoveEvent arrives without a pressed button, for the hover highlight.
    setMouseTracking(true);
    resize(frame ? frame->width() : 100, m_barHeight);
    m_aligner->SetAlign(SuiLayout::alTop);
}

void TsuiFormMenuBar::SetMenu(TsuiMenu* menu)
{
    m_menu = menu;
    Rebuild();
}

void TsuiFormMenuBar::SetColor(platform::COLORREF color)
{
    m_color = color;
    update();
}

void TsuiFormMenuBar::SetBarHeight(int height)
{
    // Clamped so a row is never zero or negative; 0 becomes 1.
    m_barHeight = std::max(height, 1);
    Relayout();
}

// The open drop-down is hidden first, because the indices that refer to the old buttons are about
// to be reset. Skipped actions mean a button's index need not equal its action's index in the
// menu.
void TsuiFormMenuBar::Rebuild()
{
    if (m_openMenu)
        m_openMenu->hide();
    m_buttons.clear();
    m_hotIndex = m_openIndex = m_pressedIndex = -1;
    if (m_menu)
        for (QAction* action : m_menu->Items()->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            m_buttons.append(Button{action, action->text(), action->isEnabled(), {}});
        }
    Relayout();
}

// Keeps the same buttons but refreshes their caption and enabled state; a changed caption can
// change widths and wrapping, hence the relayout.
void TsuiFormMenuBar::UpdateTop()
{
    for (Button& b : m_buttons)
        if (b.action) {
            b.caption = b.action->text();
            b.enabled = b.action->isEnabled();
        }
    Relayout();
}

QFont TsuiFormMenuBar::BarFont() const
{
    // Used for both measuring and painting, so button widths match the drawn text.
    return m_menu ? m_menu->ItemFont() : font();
}

// Greedy wrapping. For example, at width 200 with buttons 60, 70 and 80 wide, the first two fill x
// 0 to 130, and 130+80 > 200 moves the third to x 0 of the next row. A button at x 0 never wraps,
// so a button wider than the bar sits alone on its row.
void TsuiFormMenuBar::Relayout()
{
    const QFontMetrics metrics(BarFont());
    int x = 0, y = 0;
    for (Button& b : m_buttons) {
        // With TextShowMnemonic the '&' is not shown, so it is not measured either.
        const int w = metrics.boundingRect(QRect(), Qt::TextShowMnemonic | Qt::TextSingleLine, b.caption).width() +
                      kTextPadding;
        if (x > 0 && x + w > width()) {
            x = 0;
            y += m_barHeight;
        }
        b.rect = QRect(x, y, w, m_barHeight);
        x += w;
    }
    const int h = y + m_barHeight;
    // The bar resizes only when the row count changed, so this resize and resizeEvent do not call
    // each other forever.
    if (h != height()) {
        resize(width(), h);
        SuiAlignChildren(parentWidget());  // a hidden window hears of no resize
    }
    update();
}

// Counts rows from the buttons' current widths without measuring text again; a full relayout runs
// only when the row count no longer matches the height, or the last button ends past the new right
// edge.
void TsuiFormMenuBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width may move buttons to another row.
    const QFontMetrics metrics(BarFont());
    int x = 0, rows = 1;
    for (const Button& b : m_buttons) {
        if (x > 0 && x + b.rect.width() > width()) {
            x = 0;
            ++rows;
        }
        x += b.rect.width();
    }
    if (rows * m_barHeight != height() || (!m_buttons.isEmpty() && m_buttons.last().rect.right() >= width()))
        Relayout();
}

// Returns the first button containing point, or -1 when none does.
int TsuiFormMenuBar::IndexAt(const QPoint& point) const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].rect.contains(point))
            return i;
    return -1;
}

// Returns false for an index out of range, a disabled button or one without an action; true when
// the button is already open or now open. An action without a menu is triggered at once and leaves
// no open state.
bool TsuiFormMenuBar::OpenButton(int index)
{
    if (index < 0 || index >= m_buttons.size() || !m_buttons[index].enabled || !m_buttons[index].action)
        return false;
    if (index == m_openIndex)
        return true;
    // Hiding fires aboutToHide on the old drop-down, whose handler clears m_openMenu and
    // m_openIndex before they are set again below.
    if (m_openMenu)
        m_openMenu->hide();
    QAction* action = m_buttons[index].action;
    QMenu* menu = action->menu();
    if (!menu) {
        action->trigger();
        return true;
    }
    m_openIndex = index;
    m_openMenu = menu;
    // The filter lets the bar see the drop-down's mouse and key events; the single-shot handler
    // removes it when the drop-down hides, so each opening adds exactly one connection.
    menu->installEventFilter(this);
    connect(
        menu, &QMenu::aboutToHide, this,
        [this, menu] {
            menu->removeEventFilter(this);
            // A later OpenButton may already have replaced m_openMenu, and that newer state must
            // be kept.
            if (m_openMenu == menu) {
                m_openMenu = nullptr;
                m_openIndex = -1;
                update();
            }
        },
        Qt::SingleShotConnection);
    update();
    const QRect r = m_buttons[index].rect;
    // The drop-down appears under the button's bottom-left corner, in global coordinates.
    PopupMenuFrom(menu, mapToGlobal(QPoint(r.left(), r.top() + r.height())), this);
    return true;
}

// QKeySequence::mnemonic yields Alt plus the letter after '&' in a caption. For example, "&File"
// gives Alt+F, which matches letter 'f' once it is upper-cased. The first matching button wins.
bool TsuiFormMenuBar::OpenByAccelerator(QChar letter)
{
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(QChar(letter).toUpper().unicode())));
    for (int i = 0; i < m_buttons.size(); ++i)
        if (QKeySequence::mnemonic(m_buttons[i].caption) == wanted)
            return OpenButton(i);
    return false;
}

// Acts only on the drop-down now open. Returning false lets the drop-down handle the event as
// usual.
bool TsuiFormMenuBar::eventFilter(QObject* watched, QEvent* event)
{
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || menu != m_openMenu)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        // The pointer is over the drop-down, so its global position is mapped into bar
        // coordinates; resting on another enabled button switches to that button's drop-down.
        const int index = IndexAt(mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()));
        if (index >= 0 && index != m_openIndex && m_buttons[index].enabled)
            OpenButton(index);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A press on the open item's own button closes its menu and does not open it again.
        const int index = IndexAt(mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()));
        if (index >= 0 && index == m_openIndex) {
            // WA_NoMouseReplay keeps Qt from passing the press on to the bar after the popup
            // closes, which would reach mousePressEvent and open the same menu again.
            menu->setAttribute(Qt::WA_NoMouseReplay);
            menu->hide();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // With fewer than two buttons there is nothing to move to.
        if ((key != Qt::Key_Left && key != Qt::Key_Right) || m_buttons.size() < 2)
            break;
        const int step = key == Qt::Key_Left ? -1 : 1;
        for (int n = 1; n < m_buttons.size(); ++n) {
            // Steps around the bar, wrapping at both ends. For example, with 4 buttons, open index
            // 0 and Left: n=1 gives (0-1+4)%4 = 3. The loop never reaches n == size, so the open
            // button itself is not chosen again.
            const int index = int((m_openIndex + step * n + m_buttons.size()) % m_buttons.size());
            if (m_buttons[index].enabled) {
                OpenButton(index);
                // An action without a menu was triggered instead of opened, and the old
                // drop-down's handler has left m_openMenu null.
                if (m_openMenu && !m_openMenu->actions().isEmpty()) {
                    // The keyboard user lands on the first item, as in every menu bar.
                    for (QAction* a : m_openMenu->actions())
                        if (a->isEnabled() && !a->isSeparator()) {
                            m_openMenu->setActiveAction(a);
                            break;
                        }
                }
                // Consumed so the drop-down does not act on the arrow key as well.
                return true;
            }
        }
        break;
    }
    default: break;
    }
    return false;
}

// Repaints only when the hovered button changes.
void TsuiFormMenuBar::mouseMoveEvent(QMouseEvent* event)
{
    const int index = IndexAt(event->position().toPoint());
    if (index != m_hotIndex) {
        m_hotIndex = index;
        update();
    }
}

void TsuiFormMenuBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = IndexAt(event->position().toPoint());
    if (index < 0 || !m_buttons[index].enabled)
        return;
    if (m_buttons[index].action && !m_buttons[index].action->menu()) {
        // An action without a menu opens nothing, so it is only marked pressed here.
        m_pressedIndex = index;  // an item without a menu runs on release, like a button
        update();
        return;
    }
    // Items with a drop-down open on the press itself.
    OpenButton(index);
}

void TsuiFormMenuBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Pressed state is cleared on any left release; the item runs only when released over the same
    // button, so dragging off cancels it.
    if (event->button() != Qt::LeftButton || m_pressedIndex < 0)
        return;
    const int pressed = m_pressedIndex;
    m_pressedIndex = -1;
    update();
    if (IndexAt(event->position().toPoint()) == pressed)
        OpenButton(pressed);
}

// The highlight goes once the pointer leaves the bar.
void TsuiFormMenuBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hotIndex = -1;
    update();
}

// The look comes from the menu, or DeepBlue without one; resolved receives the look in effect when
// no file theme applies.
void TsuiFormMenuBar::PaintButton(QPainter& canvas, const Button& button, bool hot, bool pressed)
{
    TsuiUIStyle resolved{};
    TsuiFileTheme* fileTheme = m_menu ? m_menu->FileTheme() : nullptr;
    const TsuiUIStyle look = m_menu ? m_menu->UIStyle() : Sui::DeepBlue;
    const bool fromFile = UsingFileTheme(fileTheme, look, resolved);
    const auto color = [&](int entry) { return platform::ToQColor(SuiColor(fileTheme, look, entry)); };
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    QRect text = button.rect;
    // Disabled buttons never show as highlighted, even under the pointer.
    if ((hot || pressed) && button.enabled) {
        if (!fromFile && resolved == Sui::MacOS) {
            Stretch(canvas, button.rect, "MACOS_MENU_SELECT");
            // The text rect grows two pixels downward, which lowers the centred caption by one
            // pixel.
            text.setBottom(text.bottom() + 2);
        } else {
            QRect fill = button.rect;
            // A pressed button shows sunken: the fill loses two pixels on the right, and the
            // caption moves two pixels right and down.
            if (pressed) {
                fill.setRight(fill.right() - 2);
                text.setLeft(text.left() + 2);
                text.setTop(text.top() + 2);
            }
            canvas.fillRect(fill, color(SUI_THEME_MENU_SELECTED_BACKGROUND_COLOR));
            const QColor frame = color(SUI_THEME_MENU_SELECTED_BORDER_COLOR);
            canvas.fillRect(fill.left(), fill.top(), fill.width(), 1, frame);
            canvas.fillRect(fill.left(), fill.bottom(), fill.width(), 1, frame);
            canvas.fillRect(fill.left(), fill.top(), 1, fill.height(), frame);
            canvas.fillRect(fill.right(), fill.top(), 1, fill.height(), frame);
        }
        canvas.setPen(color(SUI_THEME_MENU_SELECTED_FONT_COLOR));
    } else {
        // Unhighlighted captions sit two pixels lower, matching the highlighted MacOS placement.
        text.setTop(text.top() + 2);
        QColor pen = color(SUI_THEME_MENU_FONT_COLOR);
        // A file theme whose control font colour entry holds SUI_THEME_FILE_STYLE_3 gets white
        // captions; a disabled button is grey either way.
        if (fromFile && int(fileTheme->GetColor(SUI_THEME_CONTROL_FONT_COLOR)) == SUI_THEME_FILE_STYLE_3)
            pen = Qt::white;
        if (!button.enabled)
            pen = QColor(0x80, 0x80, 0x80);
        canvas.setPen(pen);
    }
    canvas.drawText(text, flags, button.caption);
}

// Painting goes through SuiOffscreen onto a buffer. The background is the stretched MacOS bar
// bitmap for the built-in MacOS look, else m_color.
void TsuiFormMenuBar::paintEvent(QPaintEvent*)
{
    SuiOffscreen offscreen(this);
    QPainter& canvas = offscreen.Painter();
    TsuiUIStyle resolved{};
    const bool fromFile = UsingFileTheme(m_menu ? m_menu->FileTheme() : nullptr,
                                         m_menu ? m_menu->UIStyle() : Sui::DeepBlue, resolved);
    if (!fromFile && resolved == Sui::MacOS)
        Stretch(canvas, rect(), "MACOS_MENU_BAR");
    else
        canvas.fillRect(rect(), platform::ToQColor(m_color));
    canvas.setFont(BarFont());
    for (int i = 0; i < m_buttons.size(); ++i)
        PaintButton(canvas, m_buttons[i], i == m_hotIndex && m_openIndex < 0,
                    i == m_openIndex || i == m_pressedIndex);
}
