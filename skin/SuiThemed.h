#pragma once
// What every skinned piece holds of its look: the look it is drawn in and the file theme
// it asks when the look says so (not owned). Setting the file theme sets the look again;
// a file theme that is destroyed leaves the piece in DeepBlue. SetUIStyle, the piece's
// own, says what a look change updates.

#include "FileTheme.h"
#include "SuiFileThemeRef.h"
#include "Themes.h"

class SuiThemed {
public:
    TsuiUIStyle UIStyle() const { return m_uiStyle; }
    virtual void SetUIStyle(TsuiUIStyle look) = 0;
    TsuiFileTheme* FileTheme() const { return m_fileTheme.Get(); }
    virtual void SetFileTheme(TsuiFileTheme* theme)
    {
        m_fileTheme.Set(theme);
        SetUIStyle(m_uiStyle);
    }

protected:
    SuiThemed() = default;
    ~SuiThemed() = default;
    SuiThemed(const SuiThemed&) = delete;
    SuiThemed& operator=(const SuiThemed&) = delete;

    // The file theme was destroyed.
    virtual void ThemeGone() { SetUIStyle(Sui::DeepBlue); }

    TsuiUIStyle m_uiStyle = Sui::DeepBlue;
    SuiFileThemeRef m_fileTheme{[this] { ThemeGone(); }};
};
