/*
 * Keeps the buttons of a skinned title bar and tells their host of every change. A
 * TsuiTitleBarButtons list owns its buttons: it is their QObject parent, and it also deletes them
 * itself. Each setter on a button or on the list ends in Changed, which reaches the host's
 * ButtonsChanged. A built-in button type takes its three pictures from the theme's title bar
 * button image, chosen by frame number. The maximize button swaps its frames as the host's form is
 * maximized or restored, while a custom button keeps the pictures set on it.
 */
#include "TsuiTitleBarButton.h"

#include "TsuiPopupMenu.h"
#include "platform/MessageBox.h"

namespace {

// First of the three frames (normal, mouse over, pressed) of each built-in type.
int FirstFrame(TsuiTitleBarBtnType type, bool maximized)
{
    // suiCustom falls through to 0, which callers read as no theme frames. For example, suiMax
    // gives frames 7, 8 and 9 when the form is not maximized and 10, 11 and 12 when it is.
    switch (type) {
    case SuiTitleBar::suiControlBox: return 1;
    case SuiTitleBar::suiHelp: return 4;
    case SuiTitleBar::suiMax: return maximized ? 10 : 7;
    case SuiTitleBar::suiMin: return 13;
    case SuiTitleBar::suiClose: return 16;
    case SuiTitleBar::suiCustom: break;
    }
    return 0;
}

}  // namespace

TsuiTitleBarButton::TsuiTitleBarButton(TsuiTitleBarButtons* collection)
    : QObject(collection), m_collection(collection)
{
}

void TsuiTitleBarButton::Changed()
{
    if (m_collection)
        m_collection->Changed();
}

void TsuiTitleBarButton::LoadFrames(int first)
{
    // Without a collection or a host, the theme passed to SuiBitmap is null. Frames first, first +
    // 1 and first + 2 go into the normal, mouse-over and pressed pictures, in that order.
    TsuiTitleBarButtonHost* host = m_collection ? m_collection->Host() : nullptr;
    const TsuiFileTheme* fileTheme = host ? host->HostFileTheme() : nullptr;
    QImage* targets[3] = {&m_picNormal, &m_picMouseOn, &m_picMouseDown};
    for (int i = 0; i < 3; ++i)
        SuiBitmap(fileTheme, m_uiStyle, SUI_THEME_TITLEBAR_BUTTON_IMAGE, targets[i], 18, first + i);
}

void TsuiTitleBarButton::UpdateUIStyle(TsuiUIStyle look)
{
    m_uiStyle = look;
    TsuiTitleBarButtonHost* host = m_collection ? m_collection->Host() : nullptr;
    const TsuiFileTheme* fileTheme = host ? host->HostFileTheme() : nullptr;
    m_transparent = SuiBool(fileTheme, look, SUI_THEME_TITLEBAR_BUTTON_TRANSPARENT_BOOL);
    // A custom button (frame 0) keeps its own pictures and top, while built-in types reload both
    // from the look. The maximize button is first loaded with its restored frames;
    // UpdateMaxPictures then loads the frames that match the form's state.
    if (const int first = FirstFrame(m_type, false)) {
        LoadFrames(first);
        m_top = SuiInt(fileTheme, look, SUI_THEME_TITLEBAR_BUTTON_TOP_INT);
    }
    if (m_type == SuiTitleBar::suiMax)
        UpdateMaxPictures();
    Changed();
}

void TsuiTitleBarButton::UpdateMaxPictures()
{
    TsuiTitleBarButtonHost* host = m_collection ? m_collection->Host() : nullptr;
    // Only a built-in maximize button that has a host follows the form's state. When HostCustom is
    // true, the pictures are left as they are.
    if (m_type != SuiTitleBar::suiMax || !host || host->HostCustom())
        return;
    LoadFrames(FirstFrame(SuiTitleBar::suiMax, host->HostFormMaximized()));
    Changed();
}

void TsuiTitleBarButton::SetButtonType(TsuiTitleBarBtnType type)
{
    // Only one button in the list may be a control box. The check runs over every item, this one
    // included, so a button that is already suiControlBox and is set to it again also gets the
    // message, and its type stays unchanged.
    if (type == SuiTitleBar::suiControlBox && m_collection) {
        for (int i = 0; i < m_collection->Count(); ++i)
            if (m_collection->Item(i)->m_type == SuiTitleBar::suiControlBox) {
                platform::MessageBoxA(nullptr, "Sorry, only one button's ButtonType property can be \"suiControlBox\"",
                                      "Error", platform::MB_OK | platform::MB_ICONERROR);
                return;
            }
    }
    m_type = type;
    // Re-applying the current look reloads the pictures and the top for the new type.
    UpdateUIStyle(m_uiStyle);
}

void TsuiTitleBarButton::SetTransparent(bool on)
{
    m_transparent = on;
    Changed();
}

void TsuiTitleBarButton::SetTop(int top)
{
    m_top = top;
    Changed();
}

void TsuiTitleBarButton::SetControlBoxMenu(TsuiPopupMenu* menu)
{
    m_controlBoxMenu = menu;
    Changed();
}

void TsuiTitleBarButton::SetVisible(bool on)
{
    m_visible = on;
    Changed();
}

void TsuiTitleBarButton::SetPicNormal(const QImage& picture)
{
    m_picNormal = picture;
    Changed();
}

void TsuiTitleBarButton::SetPicMouseOn(const QImage& picture)
{
    m_picMouseOn = picture;
    Changed();
}

void TsuiTitleBarButton::SetPicMouseDown(const QImage& picture)
{
    m_picMouseDown = picture;
    Changed();
}

void TsuiTitleBarButton::DoClick()
{
    // A button without a collection or a host ignores clicks.
    if (m_collection && m_collection->Host())
        m_collection->Host()->ButtonClicked(this);
}

int TsuiTitleBarButton::Index() const
{
    // Returns -1 when the button has no collection or is not in its list.
    return m_collection ? m_collection->IndexOf(this) : -1;
}

void TsuiTitleBarButton::Assign(const TsuiTitleBarButton& other)
{
    // Copies the pictures as they stand rather than reloading them from the theme, so a custom
    // button's images carry over. m_collection is not copied.
    m_uiStyle = other.m_uiStyle;
    m_type = other.m_type;
    m_transparent = other.m_transparent;
    m_top = other.m_top;
    m_controlBoxMenu = other.m_controlBoxMenu;
    m_visible = other.m_visible;
    m_picNormal = other.m_picNormal;
    m_picMouseOn = other.m_picMouseOn;
    m_picMouseDown = other.m_picMouseDown;
    Changed();
}

TsuiTitleBarButtons::TsuiTitleBarButtons(TsuiTitleBarButtonHost* host, QObject* parent) : QObject(parent), m_host(host)
{
}

TsuiTitleBarButton* TsuiTitleBarButtons::Add()
{
    // The button gets this list as both its QObject parent and its collection, so its changes are
    // reported here.
    auto* button = new TsuiTitleBarButton(this);
    m_items.append(button);
    Changed();
    return button;
}

void TsuiTitleBarButtons::Delete(int index)
{
    // An index out of range is ignored, and the host is not notified.
    if (index < 0 || index >= Count())
        return;
    // takeAt removes the pointer first, so the list never holds a deleted button.
    delete m_items.takeAt(index);
    Changed();
}

void TsuiTitleBarButtons::Clear()
{
    qDeleteAll(m_items);
    m_items.clear();
    Changed();
}

void TsuiTitleBarButtons::Assign(const TsuiTitleBarButtons& other)
{
    // Assigning a list to itself would delete the very buttons it copies from.
    if (&other == this)
        return;
    qDeleteAll(m_items);
    m_items.clear();
    for (const TsuiTitleBarButton* source : other.m_items) {
        // Each copy is appended before its Assign runs, so its Changed reaches this list's host
        // once per button, and then once more for the whole list.
        auto* button = new TsuiTitleBarButton(this);
        m_items.append(button);
        button->Assign(*source);
    }
    Changed();
}

int TsuiTitleBarButtons::IndexOf(const TsuiTitleBarButton* button) const
{
    return int(m_items.indexOf(const_cast<TsuiTitleBarButton*>(button)));
}

void TsuiTitleBarButtons::Changed()
{
    if (m_host)
        m_host->ButtonsChanged();
}
