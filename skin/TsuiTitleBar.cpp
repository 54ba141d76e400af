/*
 * Draws and drives a window's skinned caption bar. SetUIStyle fills three picture sections and the
 * button pictures from the look or the file theme, and Layout places the buttons right to left
 * from the right edge, with the control box (or the program's icon) at the left and the caption
 * between them. paintEvent paints the sections, then the buttons, the icon and the shortened
 * caption. The mouse handlers share m_pointer, m_hotIndex and m_pressed: a press either marks a
 * button pressed or arms a window drag, and the release clicks the button under the pointer.
 * Layout is computed again for every paint and hit test, not cached.
 */
#include "TsuiTitleBar.h"

#include "platform/accessible/AccessibleEvents.h"

#include "SuiPicture.h"
#include "SuiScreen.h"
#include "Resources.h"
#include "SuiApplication.h"
#include "SuiOffscreen.h"

#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

namespace {

// Popups, tooltips and splash screens are skipped when the main window minimises the whole
// application.
bool IsTransientTopLevel(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen;
}

// Closes the window on a second click on the control box that lands while its menu is
// open (a double click on the control box closes the window, as everywhere).
class ControlBoxDoubleClick : public QObject {
public:
    // m_shown is the moment the menu opened. Making the menu the parent ends this filter with the
    // menu if the menu goes first.
    ControlBoxDoubleClick(QMenu* menu, QWidget* bar, QRect box)
        : QObject(menu), m_bar(bar), m_box(box), m_shown(QDateTime::currentMSecsSinceEpoch())
    {
        menu->installEventFilter(this);
        // Once the menu hides, the filter has no more to do: it unhooks itself and is deleted
        // later, so each popup gets a fresh filter.
        connect(menu, &QMenu::aboutToHide, this, [this, menu] {
            menu->removeEventFilter(this);
            deleteLater();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only presses and double clicks count; releases and motion go on to the menu untouched.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_bar || mouse->button() != Qt::LeftButton)
            return false;
        // The press is delivered to the menu, so its global point is mapped into bar coordinates
        // and tested against the control box rectangle taken when the menu opened.
        const QPoint at = m_bar->mapFromGlobal(mouse->globalPosition().toPoint());
        // Only a press within the double-click interval of the menu opening counts; later presses
        // on the box reach the menu as usual.
        if (!InRect(at, m_box) || QDateTime::currentMSecsSinceEpoch() - m_shown > QApplication::doubleClickInterval())
            return false;
        // The window is held in a QPointer before the menu hides, so close is skipped if the
        // window is destroyed meanwhile.
        QPointer<QWidget> form = m_bar->window();
        static_cast<QMenu*>(watched)->hide();
        if (form)
            form->close();
        // Consuming the event keeps the menu from also handling the press.
        return true;
    }

private:
    QPointer<QWidget> m_bar;
    QRect m_box;
    qint64 m_shown;
};

}  // namespace

TsuiTitleBar::TsuiTitleBar(QWidget* parent)
    : QWidget(parent),
      m_sections(new TsuiTitleBarSections(this)),
      m_buttons(new TsuiTitleBarButtons(this, this)),
      m_controlBoxMenu(new TsuiTitleBarPopupMenu(m_buttons, this)),
      m_aligner(new SuiAligner(this))
{
    // No background is erased before paintEvent, which must cover every pixel. Mouse tracking
    // delivers motion without a button held, which keeps hover current.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // Any change to the sections repaints; SetUIStyle blocks this while it rebuilds them.
    connect(m_sections, &TsuiTitleBarSections::Changed, this, qOverload<>(&QWidget::update));
    // Order matters to Layout: the first right-hand button is the rightmost, so close ends up at
    // the right, maximise left of it, then minimise.
    for (const TsuiTitleBarBtnType type :
         {SuiTitleBar::suiControlBox, SuiTitleBar::suiClose, SuiTitleBar::suiMax, SuiTitleBar::suiMin})
        m_buttons->Add()->SetButtonType(type);
    m_font = QFont(QStringLiteral("Tahoma"));
    m_font.setPointSize(8);
    m_font.setBold(true);
    m_aligner->SetAlign(SuiLayout::alTop);
    // The look is applied after the buttons exist, so they receive their pictures, and it sets the
    // height through AutoSize.
    SetUIStyle(GetSUIFormStyle(parent));
}

TsuiTitleBar::~TsuiTitleBar()
{
    // The buttons talk to the bar while they go; they go first.
    delete m_buttons;
    // With m_buttons null, Layout treats the bar as having no buttons if it is called during the
    // rest of destruction.
    m_buttons = nullptr;
}

bool TsuiTitleBar::InForm() const
{
    return dynamic_cast<const TsuiFormLook*>(parentWidget()) != nullptr;
}

bool TsuiTitleBar::CanPaint() const
{
    // The sections must be exactly the three SetUIStyle builds, each with a picture.
    if (m_sections->Count() != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (m_sections->Item(i)->Picture().isNull())
            return false;
    return true;
}

// The section indexes follow SetUIStyle's order: 0 is left, 1 is right, 2 is middle. A missing
// section gives a null image.
QImage TsuiTitleBar::GetLeftImage() const
{
    return m_sections->Count() > 0 ? m_sections->Item(0)->Picture() : QImage();
}

QImage TsuiTitleBar::GetRightImage() const
{
    return m_sections->Count() > 1 ? m_sections->Item(1)->Picture() : QImage();
}

QImage TsuiTitleBar::GetCenterImage() const
{
    return m_sections->Count() > 2 ? m_sections->Item(2)->Picture() : QImage();
}

void TsuiTitleBar::SetFileTheme(TsuiFileTheme* fileTheme)
{
    m_fileTheme.Set(fileTheme);
    // The flag is raised only for this call, so the look is reapplied without resetting
    // m_fontColor.
    m_keepCaptionColor = true;
    SetUIStyle(m_uiStyle);
    m_keepCaptionColor = false;
}

void TsuiTitleBar::SetUIStyle(TsuiUIStyle look)
{
    m_uiStyle = look;
    // A Custom bar keeps its own sections and buttons; only the stored look changes.
    if (m_custom) {
        update();
        return;
    }
    TsuiUIStyle resolved{};
    TsuiFileTheme* fileTheme = m_fileTheme.Get();
    const bool fromFile = UsingFileTheme(fileTheme, look, resolved);
    const auto picture = [&](int entry) {
        QImage image;
        SuiBitmap(fileTheme, look, entry, &image);
        return image;
    };
    const auto integer = [&](int entry) { return SuiInt(fileTheme, look, entry); };

    // Blocking the sections' signals stops clearing and refilling them from repainting at each
    // step; the update at the end repaints once.
    const QSignalBlocker quiet(m_sections);
    m_sections->Clear();
    TsuiTitleBarSection* left = m_sections->Add();
    left->SetPicture(picture(SUI_THEME_TITLEBAR_LEFT_IMAGE));
    left->SetAutoSize(true);
    TsuiTitleBarSection* right = m_sections->Add();
    right->SetPicture(picture(SUI_THEME_TITLEBAR_RIGHT_IMAGE));
    right->SetAutoSize(true);
    right->SetAlign(SuiTitleBar::suiRight);
    TsuiTitleBarSection* middle = m_sections->Add();
    middle->SetPicture(picture(SUI_THEME_TITLEBAR_CLIENT_IMAGE));
    middle->SetAlign(SuiTitleBar::suiClient);

    m_leftOffset = integer(SUI_THEME_TITLEBAR_BUTTON_LEFTOFFSET_INT);
    m_rightOffset = integer(SUI_THEME_TITLEBAR_BUTTON_RIGHTOFFSET_INT);
    // Only the button picture's height is kept; DrawButtons uses it to centre the caption
    // vertically.
    m_buttonHeight = picture(SUI_THEME_TITLEBAR_BUTTON_IMAGE).height();
    m_buttonTopEntry = integer(SUI_THEME_TITLEBAR_BUTTON_TOP_INT);
    // Only a window whose width can vary gets the look's minimum width. A fixed-width window, or a
    // bar that is its own window, is left as it is.
    if (QWidget* form = window(); form != this && form->minimumWidth() != form->maximumWidth())
        form->setMinimumWidth(integer(SUI_THEME_FORM_MINWIDTH_INT));
    m_roundCorner = integer(SUI_THEME_FORM_ROUNDCORNER_INT);

    for (int i = 0; i < m_buttons->Count(); ++i)
        m_buttons->Item(i)->UpdateUIStyle(resolved);
    m_controlBoxMenu->SetUIStyle(resolved);
    m_controlBoxMenu->SetFileTheme(fileTheme);

    if (!m_keepCaptionColor) {
        // Without a file theme, MacOS gets a black caption and every other look gets white. With a
        // file theme, its control font colour entry picks black for styles 1, 3, 4 and 5.
        bool black = look == Sui::MacOS;
        if (fromFile) {
            const int style = int(fileTheme->GetColor(SUI_THEME_CONTROL_FONT_COLOR));
            black = style == SUI_THEME_FILE_STYLE_1 || style == SUI_THEME_FILE_STYLE_3 ||
                    style == SUI_THEME_FILE_STYLE_4 || style == SUI_THEME_FILE_STYLE_5;
        }
        m_fontColor = black ? 0x000000 : 0xFFFFFF;
    }
    // AutoSize is forced on so the height follows the new left picture.
    SetAutoSize(true);
    update();
}

void TsuiTitleBar::SetAutoSize(bool on)
{
    m_autoSize = on;
    ApplyAutoSize();
}

void TsuiTitleBar::ApplyAutoSize()
{
    if (!m_autoSize)
        return;
    // With no sections there is no picture to size from, so AutoSize switches itself off.
    if (m_sections->Count() == 0) {
        m_autoSize = false;
        return;
    }
    // In a skinned frame the bar is three pixels shorter than the left picture: a 25-pixel picture
    // gives 22 there and 25 elsewhere. A height of zero or less keeps the current size.
    const int h = GetLeftImage().height() - (InForm() ? 3 : 0);
    if (h > 0 && h != height()) {
        resize(width(), h);
        SuiAlignChildren(parentWidget());  // a hidden window hears of no resize
    }
}

void TsuiTitleBar::SetButtonInterval(int interval)
{
    m_buttonInterval = interval;
    update();
}

void TsuiTitleBar::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
    platform::AccessibleNameChanged(this);
    if (window() != this)
        platform::AccessibleNameChanged(window());  // a skinned window is named by its caption
}

void TsuiTitleBar::SetFont(const QFont& font)
{
    m_font = font;
    update();
}

void TsuiTitleBar::SetFontColor(platform::COLORREF color)
{
    m_fontColor = color;
    update();
}

void TsuiTitleBar::SetActive(bool active)
{
    m_formActive = active;
    update();
}

void TsuiTitleBar::SetLeftBtnXOffset(int offset)
{
    m_leftOffset = offset;
    update();
}

void TsuiTitleBar::SetRightBtnXOffset(int offset)
{
    m_rightOffset = offset;
    update();
}

void TsuiTitleBar::SetDrawAppIcon(bool on)
{
    m_drawAppIcon = on;
    update();
}

void TsuiTitleBar::ProcessMaxBtn()
{
    for (int i = 0; i < m_buttons->Count(); ++i)
        m_buttons->Item(i)->UpdateMaxPictures();
}

bool TsuiTitleBar::HostFormMaximized() const
{
    const QWidget* form = window();
    return form != this && form->isMaximized();
}

QRect TsuiTitleBar::ButtonRect(int index) const
{
    // An index out of range gives a null QRect through QList::value.
    return Layout().buttons.value(index);
}

TsuiTitleBar::BarLayout TsuiTitleBar::Layout() const
{
    BarLayout layout;
    const int n = m_buttons ? m_buttons->Count() : 0;
    layout.buttons = QList<QRect>(n);
    const int top = ButtonTop();
    // Right-hand buttons from the right edge leftwards: the first in the collection is
    // the rightmost.
    int x = width() + m_rightOffset + 1;
    for (int i = 0; i < n; ++i) {
        const TsuiTitleBarButton* b = m_buttons->Item(i);
        if (!b->Visible() || b->ButtonType() == SuiTitleBar::suiControlBox)
            continue;
        x -= b->PicNormal().width() + m_buttonInterval + 1;
        layout.buttons[i] = QRect(x, top, b->PicNormal().width(), b->PicNormal().height());
    }
    layout.captionRight = x;

    // If several visible control boxes exist, the last one is used.
    int box = -1;
    for (int i = 0; i < n; ++i)
        if (m_buttons->Item(i)->Visible() && m_buttons->Item(i)->ButtonType() == SuiTitleBar::suiControlBox)
            box = i;
    if (box < 0) {
        // Without a control box, the caption starts at the left offset, or at 6 when that offset
        // is zero.
        layout.captionLeft = m_leftOffset != 0 ? m_leftOffset : 6;
        return layout;
    }
    const QImage& pic = m_buttons->Item(box)->PicNormal();
    layout.buttons[box] = QRect(m_leftOffset, top, pic.width(), pic.height());
    // The 16x16 icon sits 3 pixels in, and the caption starts 21 past that, at the offset plus 24.
    // Otherwise the caption starts 5 pixels past the control box picture.
    if (m_drawAppIcon) {
        layout.icon = QRect(m_leftOffset + 3, top, 16, 16);
        layout.captionLeft = m_leftOffset + 3 + 21;
    } else {
        layout.captionLeft = m_leftOffset + pic.width() + 5;
    }
    return layout;
}

int TsuiTitleBar::HotAt(const QPoint& point) const
{
    const BarLayout layout = Layout();
    // Right-hand buttons first, in collection order, then the control box.
    int box = -1;
    // Null rects mark hidden buttons. The control box is tested last, so a right-hand button that
    // overlaps it wins.
    for (int i = 0; i < layout.buttons.size(); ++i) {
        if (layout.buttons[i].isNull())
            continue;
        if (m_buttons->Item(i)->ButtonType() == SuiTitleBar::suiControlBox) {
            box = i;
            continue;
        }
        if (InRect(point, layout.buttons[i]))
            return i;
    }
    return box >= 0 && InRect(point, layout.buttons[box]) ? box : -1;
}

void TsuiTitleBar::UpdateHot()
{
    m_hotIndex = HotAt(m_pointer);
}

QString TsuiTitleBar::ShownCaption() const
{
    const BarLayout layout = Layout();
    const QFontMetrics metrics(m_font);
    const int room = layout.captionRight - layout.captionLeft;
    if (metrics.horizontalAdvance(m_caption) <= room)
        return m_caption;
    // Characters go from the end until the rest and "..." fit; at worst "..." alone.
    const QString dots = QStringLiteral("...");
    QString rest = m_caption;
    // Example: room 50, "..." 12 wide, 8 per letter. "Document" (64) loses characters until
    // "Docu..." (44) fits. If even "..." exceeds the room, rest empties and the dots are returned
    // anyway.
    while (!rest.isEmpty() && metrics.horizontalAdvance(rest + dots) > room)
        rest.chop(1);
    return rest + dots;
}

void TsuiTitleBar::DrawSectionsTo(QPainter& canvas)
{
    // In a frame, the left and middle pictures shift 3 up and left and the right one shifts 3
    // right. This matches the 3 pixels ApplyAutoSize takes off.
    const int ox = InForm() ? -3 : 0, oy = ox;
    const QImage left = GetLeftImage(), right = GetRightImage(), middle = GetCenterImage();
    const int w = width(), lw = left.width(), rw = right.width();
    SuiComposeOnce(canvas, rect(), [&](QPainter& p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (!left.isNull())
            p.drawImage(ox, oy, left);
        if (!right.isNull())
            p.drawImage(w - rw - ox, oy, right);
        if (!middle.isNull()) {
            // The middle picture stretches between the end of the left picture and the start of
            // the right one. With width 200, left 30, right 40, outside a frame, it spans 30 to
            // 160. Nothing is drawn when they meet or overlap.
            const QRect target = RectLTRB(lw + ox, oy, w - rw - ox, oy + middle.height());
            if (target.width() > 0)
                p.drawImage(target, middle);
        }
    });
}

void TsuiTitleBar::DrawButtons(QPainter& canvas)
{
    const BarLayout layout = Layout();
    // The hot button is found again from the last pointer position, so the drawn state fits the
    // current layout, even after a resize.
    UpdateHot();
    for (int i = 0; i < m_buttons->Count(); ++i) {
        const TsuiTitleBarButton* b = m_buttons->Item(i);
        // With the icon on, the control box keeps its rect for hit testing, but the icon is drawn
        // in its place.
        if (layout.buttons[i].isNull() || (b->ButtonType() == SuiTitleBar::suiControlBox && m_drawAppIcon))
            continue;
        const bool hot = i == m_hotIndex;
        // A hot button shows its pressed picture while pressed, and its hover picture otherwise.
        QImage pic = hot ? (m_pressed ? b->PicMouseDown() : b->PicMouseOn()) : b->PicNormal();
        if (pic.isNull())
            continue;
        if (b->Transparent())
            pic = SuiKeyedImage(pic, pic.pixel(0, pic.height() - 1));
        canvas.drawImage(layout.buttons[i].topLeft(), pic);
    }
    if (layout.icon.isValid()) {
        const QIcon icon = QApplication::windowIcon();
        // The MAINICON_16 bitmap resource is used when the application has no window icon.
        const QImage image = icon.isNull() ? LoadBitmapResource(QStringLiteral("MAINICON_16"))
                                           : icon.pixmap(16, 16).toImage();
        canvas.drawImage(layout.icon, image);
    }

    const int room = layout.captionRight - layout.captionLeft;
    if (room <= 0)
        return;
    const QString shown = ShownCaption();
    const QFontMetrics metrics(m_font);
    canvas.setFont(m_font);
    // An inactive window draws the caption in the system's inactive-caption colour instead of
    // m_fontColor.
    canvas.setPen(m_formActive ? platform::ToQColor(m_fontColor)
                               : platform::ToQColor(platform::kSystemColorFlag | platform::COLOR_INACTIVECAPTION));
    // The caption is centred on the button row: with button top 2, button picture 18 high and font
    // 13 high, y = 2 + 2 = 4.
    const int y = ButtonTop() + (m_buttonHeight - metrics.height()) / 2;
    canvas.save();
    // The clip trims the text at captionRight. The wider text rectangle keeps drawText itself from
    // cutting the text.
    canvas.setClipRect(QRect(layout.captionLeft, 0, room, height()));
    canvas.drawText(QRect(layout.captionLeft, y, room + metrics.horizontalAdvance(shown), metrics.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    canvas.restore();
}

void TsuiTitleBar::paintEvent(QPaintEvent*)
{
    SuiOffscreen offscreen(this);
    QPainter& canvas = offscreen.Painter();
    // Sections go first; buttons, icon and caption are drawn over them.
    DrawSectionsTo(canvas);
    DrawButtons(canvas);
}

bool TsuiTitleBar::event(QEvent* event)
{
    // Moved into or out of a frame, the bar shows three rows more or fewer.
    if (event->type() == QEvent::ParentChange)
        ApplyAutoSize();
    return QWidget::event(event);
}

void TsuiTitleBar::mousePressEvent(QMouseEvent* event)
{
    // Each mouse handler stores the position first, because UpdateHot reads m_pointer.
    m_pointer = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    UpdateHot();
    // repaint, not update, so the pressed picture shows at once.
    repaint();
    // A press away from the buttons arms a drag instead, unless the window is maximised or the bar
    // is its own window. Clearing m_pressed means the release clicks nothing.
    if (m_hotIndex < 0 && !HostFormMaximized() && window() != this) {
        m_pressed = false;
        m_dragArmed = true;
        m_dragStart = event->globalPosition().toPoint();
        update();
    }
}

void TsuiTitleBar::StartMove(const QPoint& globalPos)
{
    m_dragArmed = false;
    QWidget* form = window();
    QWindow* handle = form->windowHandle();
    // When the window system accepts the move it runs it to the end, and m_manualMove stays false.
    if (handle && handle->startSystemMove())
        return;
    // The window system does not move windows for us: follow the pointer ourselves.
    m_manualMove = true;
    // The offset comes from the press point. With a press at (300,40) and the window at (250,20),
    // the offset is (50,20), so the grabbed point stays under the pointer.
    m_dragOffset = m_dragStart - form->pos();
    form->move(globalPos - m_dragOffset);
}

void TsuiTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    UpdateHot();
    const QPoint global = event->globalPosition().toPoint();
    if (m_manualMove && (event->buttons() & Qt::LeftButton)) {
        window()->move(global - m_dragOffset);
        return;
    }
    // The first motion starts the move: the window system takes the window from where the
    // pointer is then, so the point grabbed stays under the pointer, while a click or a
    // double click without motion stays one.
    if (m_dragArmed && (event->buttons() & Qt::LeftButton) && global != m_dragStart) {
        StartMove(global);
        return;
    }
    // Plain motion repaints so hover changes show.
    update();
}

void TsuiTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The release ends any armed or manual drag.
    m_dragArmed = false;
    m_manualMove = false;
    UpdateHot();
    const int hot = m_hotIndex;
    // A click may close or delete the window this bar is in; alive guards every later member
    // access.
    QPointer<TsuiTitleBar> alive(this);
    if (hot >= 0 && m_pressed) {
        m_pressed = false;
        TsuiTitleBarButton* button = m_buttons->Item(hot);
        const TsuiTitleBarBtnType type = button->ButtonType();
        // A control box with no menu of its own opens the bar's built-in menu; any other button
        // goes to its DoClick.
        if (type == SuiTitleBar::suiControlBox && !button->ControlBoxMenu()) {
            PopupControlBoxMenu(m_controlBoxMenu);
        } else {
            button->DoClick();
            // Custom and help buttons also report their index through signals.
            if (alive && type == SuiTitleBar::suiCustom)
                emit OnCustomBtnsClick(this, hot);
            else if (alive && type == SuiTitleBar::suiHelp)
                emit OnHelpBtnClick(this, hot);
        }
    }
    if (alive) {
        m_pressed = false;
        update();
    }
}

void TsuiTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    UpdateHot();
    // A double click away from the buttons acts as a click on the first visible maximise button;
    // with none, nothing happens.
    if (m_hotIndex < 0) {
        m_dragArmed = false;
        for (int i = 0; i < m_buttons->Count(); ++i) {
            TsuiTitleBarButton* b = m_buttons->Item(i);
            if (b->Visible() && b->ButtonType() == SuiTitleBar::suiMax) {
                b->DoClick();
                return;
            }
        }
        return;
    }
    // A double click on the control box closes the window, as ControlBoxDoubleClick does when the
    // menu has opened in between.
    if (m_buttons->Item(m_hotIndex)->ButtonType() == SuiTitleBar::suiControlBox) {
        window()->close();
        return;
    }
    // Any other button: a fast second click is a second press.
    mousePressEvent(event);
}

void TsuiTitleBar::leaveEvent(QEvent* event)
{
    // Clearing the pointer and hot index removes the hover look at the next paint.
    m_pointer = QPoint(-1, -1);
    m_hotIndex = -1;
    QWidget::leaveEvent(event);
    update();
}

void TsuiTitleBar::PopupControlBoxMenu(TsuiPopupMenu* menu)
{
    if (!menu)
        return;
    // The menu opens at the bar's bottom-left corner.
    const QPoint at = mapToGlobal(QPoint(0, height()));
    int box = -1;
    for (int i = 0; i < m_buttons->Count(); ++i)
        if (m_buttons->Item(i)->ButtonType() == SuiTitleBar::suiControlBox)
            box = i;
    // A fast second click on the box is taken by the open menu; the filter catches it there and
    // closes the window.
    if (box >= 0)
        new ControlBoxDoubleClick(menu->Items(), this, ButtonRect(box));
    menu->Popup(at.x(), at.y());
}

void TsuiTitleBar::MinimizeForm()
{
    QWidget* form = window();
    if (form == this)
        return;
    if (form == SuiMainForm()) {
        // The program's main window takes the whole application to the task bar.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !IsTransientTopLevel(w))
                w->showMinimized();
        return;
    }
    form->showMinimized();
}

void TsuiTitleBar::ButtonClicked(TsuiTitleBarButton* button)
{
    QWidget* form = window();
    if (form == this)
        return;
    switch (button->ButtonType()) {
    case SuiTitleBar::suiMax:
        if (form->isMaximized()) {
            form->showNormal();
        } else {
            form->showMaximized();
            if (!InForm()) {
                QRect area = GetWorkAreaRect();
                // Outside a skinned frame, the maximised window is placed over the work area, one
                // pixel short in height.
                area.setHeight(area.height() - 1);
                PlaceControl(form, area);
            }
        }
        // The maximise buttons switch between their maximise and restore pictures to match.
        ProcessMaxBtn();
        break;
    case SuiTitleBar::suiMin: MinimizeForm(); break;
    case SuiTitleBar::suiClose: form->close(); break;
    case SuiTitleBar::suiControlBox: PopupControlBoxMenu(button->ControlBoxMenu()); break;
    case SuiTitleBar::suiHelp:
    // Help and custom buttons have no window action; mouseReleaseEvent emits their signals.
    case SuiTitleBar::suiCustom: break;
    }
}
