/*
 * Skins Qt menus. TsuiMenu owns a tree of QMenus, and a MenuStyle proxy routes every item's
 * measuring and painting back to the menu's MeasureItem and DrawItem. Adopt and AdoptAction walk
 * the tree, giving each QMenu that style, the item font and the menu's event filter, and turn "-"
 * actions into separators. The filter then adopts actions as they are added or changed, and
 * signals top-level changes to the menu bar. SetUIStyle sets metrics and colours from the look and
 * file theme. The Menu_ functions do the pixel work shared with other code, and IsShortCut
 * searches the tree to trigger an action by key.
 */
#include "TsuiMenu.h"

#include "SuiPicture.h"
#include "Resources.h"
#include "SuiApplication.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <functional>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace {

using platform::COLORREF;

QColor Qc(COLORREF color)
{
    return platform::ToQColor(color);
}

// QMenu puts an action's shortcut text after a tab in the option's text. For example,
// "&Open\tCtrl+O" gives caption "&Open" and shortcut "Ctrl+O"; without a tab the shortcut is
// empty. An item counts as checked only when it is checkable.
TsuiMenuItem ItemOf(const QStyleOptionMenuItem& option)
{
    TsuiMenuItem item;
    const qsizetype tab = option.text.indexOf(QLatin1Char('\t'));
    item.caption = tab < 0 ? option.text : option.text.left(tab);
    item.shortcut = tab < 0 ? QString() : option.text.mid(tab + 1);
    item.enabled = option.state & QStyle::State_Enabled;
    item.checked = option.checkType != QStyleOptionMenuItem::NotCheckable && option.checked;
    item.separator = option.menuItemType == QStyleOptionMenuItem::Separator;
    item.isDefault = option.menuItemType == QStyleOptionMenuItem::DefaultItem;
    item.image = option.icon;
    return item;
}

// The drop-downs of one menu measure and paint their items through the menu.
class MenuStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the created Fusion base style, which handles every element
    // not overridden here.
    explicit MenuStyle(const TsuiMenu* menu) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_menu(menu)
    {
    }

    // A panel width of 3 matches DrawFrame's three one-pixel rings. Zero margins make the items
    // touch that frame. The 16-pixel icon size matches the 16×16 pixmap DrawItem draws.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_MenuPanelWidth: return kPanel;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuDesktopFrameWidth: return 0;
        case PM_SmallIconSize: return 16;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        switch (hint) {
        case SH_Menu_AllowActiveAndDisabled: return 0;  // a disabled item is never selected
        // Mnemonic underlines always show. No flash or fade means a triggered item closes its menu
        // at once.
        case SH_Menu_MouseTracking:
        case SH_UnderlineShortcut:
        case SH_Menu_SpaceActivatesItem: return 1;
        case SH_Menu_FlashTriggeredItem:
        case SH_Menu_FadeOutOnHide: return 0;
        default: return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        // Only menu items are sized by the menu; everything else goes to the base style.
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        // The menu adds the widest shortcut text to every item itself.
        TsuiMenuItem measured = ItemOf(*item);
        measured.shortcut.clear();
        return m_menu->MeasureItem(measured);
    }

    // Menu items are drawn by DrawItem, with an arrow added for submenus. Empty area takes the
    // panel fill. Other elements go to the base style.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuItem && item) {
            const TsuiMenuItem shown = ItemOf(*item);
            // DrawItem itself ignores the selected flag for disabled items.
            m_menu->DrawItem(*painter, option->rect, shown, option->state & State_Selected);
            if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
                DrawSubMenuArrow(*painter, option->rect, shown.enabled,
                                 (option->state & State_Selected) && shown.enabled);
            return;
        }
        if (element == CE_MenuEmptyArea) {
            FillPanel(*painter, option->rect);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelMenu) {
            FillPanel(*painter, option->rect);
            return;
        }
        if (element == PE_FrameMenu) {
            DrawFrame(*painter, option->rect);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    static constexpr int kPanel = 3;

    // The MacOS bitmap is used only for the built-in MacOS look with no file theme; otherwise the
    // panel is the menu's Color.
    void FillPanel(QPainter& canvas, const QRect& rect) const
    {
        if (m_menu->UIStyle() == Sui::MacOS && !m_menu->FileTheme())
            Menu_DrawMacOSNonSelectedItem(canvas, rect);
        else
            Menu_DrawBackGround(canvas, rect, m_menu->Color());
    }

    // A flat menu gets Menu_DrawWindowBorder in black with the form background colour as its line
    // colour. Otherwise the frame gets two raised rings, then the one-pixel ring at inset 2 filled
    // like the panel. For example, a rect 0,0 to 99,49 makes inner 2,2 to 97,47, and the clip
    // leaves only inner's outline to be filled.
    void DrawFrame(QPainter& canvas, const QRect& rect) const
    {
        if (m_menu->FlatMenu()) {
            const COLORREF line = SuiColor(m_menu->FileTheme(), m_menu->UIStyle(), SUI_THEME_FORM_BACKGROUND_COLOR);
            Menu_DrawWindowBorder(canvas, rect, 0x000000, line);
            return;
        }
        // The raised edge of a drop-down window, then one ring in the item colour.
        const auto ring = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
            const QRect r = rect.adjusted(inset, inset, -inset, -inset);
            canvas.fillRect(r.left(), r.top(), r.width(), 1, topLeft);
            canvas.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
            canvas.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
            canvas.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
        };
        ring(0, Qc(platform::kSystemColorFlag | platform::COLOR_BTNFACE), QColor(0x40, 0x40, 0x40));
        ring(1, Qt::white, QColor(0x80, 0x80, 0x80));
        QRect inner = rect.adjusted(2, 2, -2, -2);
        canvas.save();
        canvas.setClipRegion(QRegion(inner).subtracted(QRegion(inner.adjusted(1, 1, -1, -1))));
        FillPanel(canvas, inner);
        canvas.restore();
    }

    // Four columns of heights 7, 5, 3 and 1, each one pixel lower, form a right-pointing triangle.
    // It starts 10 pixels from the right edge, is centred on the row's middle and has its tip
    // three pixels to the right.
    void DrawSubMenuArrow(QPainter& canvas, const QRect& rect, bool enabled, bool selected) const
    {
        const QColor c = !enabled ? QColor(0x80, 0x80, 0x80) : Qc(selected ? m_menu->SelectedFontColor() : m_menu->FontColor());
        const int x = rect.right() - 10, y = rect.center().y();
        for (int i = 0; i < 4; ++i)
            canvas.fillRect(x + i, y - 3 + i, 1, 7 - 2 * i, c);
    }

    const TsuiMenu* m_menu;
};

}  // namespace

// A null action gives a default item: enabled, with no caption. The item is default when any QMenu
// the action belongs to has it as its default action.
TsuiMenuItem TsuiMenuItem::Of(const QAction* action)
{
    TsuiMenuItem item;
    if (!action)
        return item;
    item.caption = action->text();
    item.shortcut = action->shortcut().toString(QKeySequence::NativeText);
    item.enabled = action->isEnabled();
    item.checked = action->isCheckable() && action->isChecked();
    item.separator = action->isSeparator() || item.caption == QLatin1String("-");
    for (QObject* o : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o); menu && menu->defaultAction() == action)
            item.isDefault = true;
    item.image = action->icon();
    return item;
}

// m_items has no Qt parent and is deleted in the destructor. The style is parented to this menu.
// The SetUIStyle call runs TsuiMenu's own version, since virtual calls in a constructor do not
// reach subclasses.
TsuiMenu::TsuiMenu(QObject* owner)
    : QObject(owner), m_items(new QMenu), m_style(new MenuStyle(this))
{
    m_style->setParent(this);
    Adopt(m_items);
    SetUIStyle(GetSUIFormStyle(owner));
}

// Submenus made by addMenu belong to their parent QMenu and go with m_items; m_style, a child of
// this object, is deleted only after this body.
TsuiMenu::~TsuiMenu()
{
    // The drop-downs go before the style they are drawn with.
    delete m_items;
}

// A "-" caption becomes a separator through AdoptAction.
QAction* TsuiMenu::AddItem(const QString& caption, QMenu* menu)
{
    QMenu* into = menu ? menu : m_items;
    QAction* action = into->addAction(caption);
    AdoptAction(action);
    return action;
}

QMenu* TsuiMenu::AddSubMenu(const QString& caption, QMenu* menu)
{
    QMenu* into = menu ? menu : m_items;
    // The new submenu is owned by into; Adopt gives it the style and font before it can show.
    QMenu* sub = into->addMenu(caption);
    Adopt(sub);
    return sub;
}

// The style is set only when it differs. Removing the filter before installing it keeps exactly
// one installation per menu, however often Adopt runs. The recursion through AdoptAction reaches
// every submenu, which UpdateFonts relies on.
void TsuiMenu::Adopt(QMenu* menu)
{
    if (menu->style() != m_style)
        menu->setStyle(m_style);
    menu->setFont(ItemFont());
    menu->removeEventFilter(this);
    menu->installEventFilter(this);
    for (QAction* action : menu->actions())
        AdoptAction(action);
}

void TsuiMenu::AdoptAction(QAction* action)
{
    // The isSeparator check ends the chain: setSeparator raises ActionChanged, which calls this
    // again, and then nothing changes.
    if (action->text() == QLatin1String("-") && !action->isSeparator())
        action->setSeparator(true);
    if (QMenu* sub = action->menu())
        Adopt(sub);
}

// Added or changed actions are adopted so a new "-" caption or a newly attached submenu is
// skinned. Only changes to the top level signal the menu bar. Returning false lets QMenu handle
// every event as usual.
bool TsuiMenu::eventFilter(QObject* watched, QEvent* event)
{
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu)
        return false;
    const bool top = menu == m_items;
    switch (event->type()) {
    case QEvent::ActionAdded:
        AdoptAction(static_cast<QActionEvent*>(event)->action());
        if (top)
            SuiGuarded([this] { emit ItemsChanged(); });
        break;
    case QEvent::ActionRemoved:
        if (top)
            SuiGuarded([this] { emit ItemsChanged(); });
        break;
    case QEvent::ActionChanged:
        AdoptAction(static_cast<QActionEvent*>(event)->action());
        if (top)
            SuiGuarded([this] { emit ItemChanged(); });
        break;
    default: break;
    }
    return false;
}

void TsuiMenu::SetUIStyle(TsuiUIStyle look)
{
    m_uiStyle = look;
    // The bar width is 26 for every look. MacOS heights and the separator colour are fixed, and
    // its bitmaps use those rows (see StretchRows). Calling this again overwrites any SetHeight,
    // SetSeparatorHeight or colour setters used before.
    m_barWidth = 26;
    if (look == Sui::MacOS) {
        m_itemHeight = 20;
        m_separatorHeight = 12;
        m_separatorColor = 0x000000;
    } else {
        m_itemHeight = 21;
        m_separatorHeight = 5;
        m_separatorColor = 0x848284;
    }
    const TsuiFileTheme* fileTheme = m_fileTheme.Get();
    // Each colour comes from the stored file theme when present, else from the look.
    const auto color = [&](int entry) { return SuiColor(fileTheme, look, entry); };
    m_barColor = color(SUI_THEME_MENU_BAR_COLOR);
    m_color = color(SUI_THEME_MENU_BACKGROUND_COLOR);
    m_fontColor = color(SUI_THEME_MENU_FONT_COLOR);
    m_selectedBorderColor = color(SUI_THEME_MENU_SELECTED_BORDER_COLOR);
    m_selectedColor = color(SUI_THEME_MENU_SELECTED_BACKGROUND_COLOR);
    m_selectedFontColor = color(SUI_THEME_MENU_SELECTED_FONT_COLOR);
}

void TsuiMenu::SetHeight(int height)
{
    if (m_uiStyle != Sui::MacOS)
        m_itemHeight = height;
}

void TsuiMenu::SetSeparatorHeight(int height)
{
    if (m_uiStyle != Sui::MacOS)
        m_separatorHeight = height;
}

void TsuiMenu::SetFontName(const QString& name)
{
    m_fontName = name;
    UpdateFonts();
}

void TsuiMenu::SetFontSize(int points)
{
    m_fontSize = points;
    UpdateFonts();
}

void TsuiMenu::SetUseSystemFont(bool on)
{
    m_useSystemFont = on;
    UpdateFonts();
}

// Adopting the tree again gives every QMenu the new ItemFont; FontChanged lets the menu bar
// remeasure.
void TsuiMenu::UpdateFonts()
{
    Adopt(m_items);
    emit FontChanged();
}

QFont TsuiMenu::ItemFont() const
{
    QFont font(m_fontName);
    // A size of zero or below falls back to 8 points. With UseSystemFont the whole font is
    // replaced, so FontName and FontSize have no effect.
    font.setPointSize(m_fontSize > 0 ? m_fontSize : 8);
    if (m_useSystemFont) {
        QColor ignored;
        Menu_GetSystemFont(font, ignored);
    }
    return font;
}

QColor TsuiMenu::TextColor() const
{
    QFont ignored;
    QColor color = Qc(m_fontColor);
    if (m_useSystemFont)
        Menu_GetSystemFont(ignored, color);
    return color;
}

QSize TsuiMenu::MeasureItem(const TsuiMenuItem& item) const
{
    // Separators have a fixed width of BarWidth+40, so a tree with only separators still has a
    // width.
    if (item.separator)
        return QSize(m_barWidth + 40, m_separatorHeight);
    QFont font = ItemFont();
    // A default item paints bold, so it is measured bold too. For example, BarWidth 26, caption
    // advance 50 and no shortcut give 116 × MenuItemHeight.
    font.setBold(item.isDefault);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(item.caption) +
                      (item.shortcut.isEmpty() ? 0 : metrics.horizontalAdvance(item.shortcut)) + m_barWidth + 40;
    return QSize(width, m_itemHeight);
}

QImage TsuiMenu::CheckMark() const
{
    // Loaded once and shared by all menus; keyed so white pixels become transparent.
    static const QImage mark = SuiKeyedImage(LoadBitmapResource(QStringLiteral("MENU_CHECKED")), 0xFFFFFFFF);
    return mark;
}

void TsuiMenu::DrawItem(QPainter& canvas, const QRect& rect, const TsuiMenuItem& item, bool selected) const
{
    const bool macOS = m_uiStyle == Sui::MacOS;
    // right and bottom are exclusive edges, as passed to RectLTRB.
    const int left = rect.left(), top = rect.top(), right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
    const auto normalBackground = [&] {
        if (macOS) {
            Menu_DrawMacOSNonSelectedItem(canvas, rect);
        } else if (m_barWidth > 0) {
            Menu_DrawBackGround(canvas, RectLTRB(left, top, left + m_barWidth, bottom), m_barColor);
            Menu_DrawBackGround(canvas, RectLTRB(left + m_barWidth, top, right, bottom), m_color);
        } else {
            Menu_DrawBackGround(canvas, rect, m_color);
        }
    };
    canvas.save();
    if (item.separator) {
        if (macOS) {
            Menu_DrawMacOSLineItem(canvas, rect);
        } else {
            normalBackground();
            Menu_DrawLineItem(canvas, rect, m_separatorColor, m_barWidth);
        }
        canvas.restore();
        return;
    }
    // A disabled item never shows selected, even when Qt reports it so.
    const bool shownSelected = selected && item.enabled;
    if (shownSelected) {
        if (macOS) {
            Menu_DrawMacOSSelectedItem(canvas, rect);
        } else {
            Menu_DrawBackGround(canvas, rect, m_selectedColor);
            Menu_DrawBorder(canvas, rect, m_selectedBorderColor);
        }
    } else {
        normalBackground();
    }

    QFont font = ItemFont();
    font.setBold(item.isDefault);
    canvas.setFont(font);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(!item.enabled ? QColor(0x80, 0x80, 0x80) : Qc(shownSelected ? m_selectedFontColor : m_fontColor));
    // The caption starts 4 pixels right of the bar and 4 below the top.
    canvas.drawText(RectLTRB(left + m_barWidth + 4, top + 4, right, bottom),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic, item.caption);
    if (!item.shortcut.isEmpty()) {
        const QFontMetrics metrics(font);
        const int w = metrics.horizontalAdvance(item.shortcut);
        // The shortcut ends 16 pixels before the right edge; the max with 0 keeps the height from
        // going negative in very short rows.
        canvas.drawText(QRect(right - w - 16, top + 4, w, std::max(bottom - top - 4, 0)),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.shortcut);
    }

    const bool hasImage = !item.image.isNull();
    // A checked item with an image gets a black one-pixel frame filled with SelectedColor, and the
    // image is drawn over it; without an image, the check mark takes the image's place.
    if (item.checked) {
        if (hasImage) {
            canvas.fillRect(RectLTRB(left + 2, top + 1, left + 21, top + 2), Qt::black);
            canvas.fillRect(RectLTRB(left + 2, top + 19, left + 21, top + 20), Qt::black);
            canvas.fillRect(RectLTRB(left + 2, top + 1, left + 3, top + 20), Qt::black);
            canvas.fillRect(RectLTRB(left + 20, top + 1, left + 21, top + 20), Qt::black);
            canvas.fillRect(RectLTRB(left + 3, top + 2, left + 20, top + 19), Qc(m_selectedColor));
        } else {
            const QImage mark = CheckMark();
            canvas.drawImage(left + 4, top + 3, item.enabled ? mark : SuiDisabledImage(mark));
        }
    }
    if (hasImage) {
        // The icon is drawn at 16×16 and greyed by SuiDisabledImage for disabled items.
        const QImage image = item.image.pixmap(16, 16).toImage();
        canvas.drawImage(left + 4, top + 3, item.enabled ? image : SuiDisabledImage(image));
    }
    canvas.restore();
}

// Searches depth first and takes the first match in menu order. Submenu entries are not matched
// themselves, only the actions within them. If the first match is disabled, the result is false
// without searching further. std::function lets the lambda call itself.
bool TsuiMenu::IsShortCut(const QKeySequence& key)
{
    if (key.isEmpty())
        return false;
    std::function<QAction*(QMenu*)> find = [&](QMenu* menu) -> QAction* {
        for (QAction* action : menu->actions()) {
            if (QMenu* sub = action->menu()) {
                if (QAction* found = find(sub))
                    return found;
            } else if (!action->isSeparator() && action->shortcut() == key) {
                return action;
            }
        }
        return nullptr;
    };
    QAction* action = find(m_items);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

// A one-pixel outline on the rect's inclusive edges.
void Menu_DrawBorder(QPainter& canvas, const QRect& rect, platform::COLORREF color)
{
    const QColor c = Qc(color);
    canvas.fillRect(rect.left(), rect.top(), rect.width(), 1, c);
    canvas.fillRect(rect.left(), rect.bottom(), rect.width(), 1, c);
    canvas.fillRect(rect.left(), rect.top(), 1, rect.height(), c);
    canvas.fillRect(rect.right(), rect.top(), 1, rect.height(), c);
}

void Menu_DrawBackGround(QPainter& canvas, const QRect& rect, platform::COLORREF color)
{
    canvas.fillRect(rect, Qc(color));
}

// The line starts 4 pixels past the bar, ends 2 short of the right edge and lies 2 pixels below
// the top. For example, left 0, width 100 and bar 26 give a 68-pixel line from x 30. Nothing is
// drawn when the rect is too narrow.
void Menu_DrawLineItem(QPainter& canvas, const QRect& rect, platform::COLORREF color, int barWidth)
{
    const int x0 = rect.left() + barWidth + 4, x1 = rect.left() + rect.width() - 2;
    if (x1 > x0)
        canvas.fillRect(x0, rect.top() + 2, x1 - x0, 1, Qc(color));
}

namespace {

// Takes the picture's top rows (at most its height) and stretches them over rect without
// smoothing. Separators use 12 rows and items use 20, matching the MacOS heights set in
// SetUIStyle.
void StretchRows(QPainter& canvas, const QRect& rect, const char* name, int rows)
{
    const QImage picture = LoadBitmapResource(QString::fromLatin1(name));
    const QImage piece = picture.copy(0, 0, picture.width(), std::min(rows, picture.height()));
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    canvas.drawImage(rect, piece);
    canvas.restore();
}

}  // namespace

void Menu_DrawMacOSLineItem(QPainter& canvas, const QRect& rect)
{
    StretchRows(canvas, rect, "MACOS_MENU_BAR", 12);
}

void Menu_DrawMacOSSelectedItem(QPainter& canvas, const QRect& rect)
{
    StretchRows(canvas, rect, "MACOS_MENU_SELECT", 20);
}

void Menu_DrawMacOSNonSelectedItem(QPainter& canvas, const QRect& rect)
{
    StretchRows(canvas, rect, "MACOS_MENU_BAR", 20);
}

void Menu_DrawWindowBorder(QPainter& canvas, const QRect& rect, platform::COLORREF color, platform::COLORREF lineColor)
{
    // R and B are exclusive edges. The outline in color starts one row down, with a white outline
    // inside it. The lineColor strokes come last, so they overwrite the bottom row, the right
    // column and the top row.
    const int L = rect.left(), T = rect.top(), R = rect.left() + rect.width(), B = rect.top() + rect.height();
    Menu_DrawBorder(canvas, RectLTRB(L, T + 1, R - 1, B - 1), color);
    Menu_DrawBorder(canvas, RectLTRB(L + 1, T + 2, R - 2, B - 2), 0xFFFFFF);
    const QColor line = Qc(lineColor);
    canvas.fillRect(L, B - 1, R - L, 1, line);  // bottom, then up the right edge, then the top
    canvas.fillRect(R - 1, T, 1, B - T, line);
    canvas.fillRect(L, T, R - L, 1, line);
}

void Menu_GetSystemFont(QFont& font, QColor& color)
{
    // The font is Qt's application font for QMenu widgets, and the colour is the system menu-text
    // colour.
    font = QApplication::font("QMenu");
    color = Qc(platform::kSystemColorFlag | platform::COLOR_MENUTEXT);
}
