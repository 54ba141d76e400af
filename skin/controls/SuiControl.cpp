/*
 * Tracks which windows are loading so that controls can defer steps until the build ends, and
 * provides the accelerator helpers and the replaceable message beep that the skinned controls
 * share.
 */
#include "SuiControl.h"

#include "skin/SuiApplication.h"

#include <QApplication>
#include <QHash>
#include <QWidget>
#include <utility>
#include <vector>

namespace {

// depth counts the open scopes per window. pending holds each window's deferred steps, each with a
// guarded pointer to the control that registered it.
struct LoadingState {
    QHash<const QWidget*, std::vector<std::pair<QPointer<QWidget>, std::function<void()>>>> pending;
    QHash<const QWidget*, int> depth;
};

LoadingState& Loading()
{
    static LoadingState state;
    return state;
}

}  // namespace

SuiLoadingScope::SuiLoadingScope(QWidget* window) : m_window(window)
{
    if (!window)
        return;
    LoadingState& s = Loading();
    // Only the outermost scope connects destroyed, which drops the window's entries. The key is
    // captured as a plain pointer because the window is being destroyed when the lambda runs.
    if (s.depth[window]++ == 0)
        QObject::connect(window, &QObject::destroyed, window, [key = static_cast<const QWidget*>(window)] {
            Loading().depth.remove(key);
            Loading().pending.remove(key);
        });
}

SuiLoadingScope::~SuiLoadingScope()
{
    if (!m_window)
        return;  // destroyed meanwhile: already forgotten
    LoadingState& s = Loading();
    // Inner scopes only count down.
    if (--s.depth[m_window] > 0)
        return;
    s.depth.remove(m_window);
    // The destroyed connection is removed, so the next outermost scope can connect it once again.
    QObject::disconnect(m_window, &QObject::destroyed, m_window, nullptr);
    // The steps are taken out before they run. A step that calls SuiOnLoaded then finds the window
    // no longer loading, and its step runs at once.
    const auto steps = s.pending.take(m_window);
    for (const auto& [control, loaded] : steps)
        if (control)
            SuiGuarded(loaded);
}

bool SuiIsLoading(const QWidget* widget)
{
    return widget && Loading().depth.value(widget->window(), 0) > 0;
}

void SuiOnLoaded(QWidget* control, std::function<void()> loaded)
{
    if (!SuiIsLoading(control)) {
        loaded();
        return;
    }
    // The step is filed under the control's window as it is now.
    Loading().pending[control->window()].emplace_back(control, std::move(loaded));
}

QChar SuiAccelerator(const QString& caption)
{
    // For example, "Save && &Exit" skips the doubled '&' and returns 'E'. A '&' in the last place
    // has no character after it and is not an accelerator.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return {};
}

QString SuiStripAccelerator(const QString& caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A lone '&' at the end is dropped: "Fish &" shows as "Fish ".
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            out += caption[++i];
            continue;
        }
        if (caption[i] != QLatin1Char('&'))
            out += caption[i];
    }
    return out;
}

namespace {

std::function<void()>& BeepHandler()
{
    static std::function<void()> handler;
    return handler;
}

}  // namespace

void SuiMessageBeep()
{
    if (BeepHandler())
        BeepHandler()();
    else
        QApplication::beep();
}

std::function<void()> SetSuiBeepHandler(std::function<void()> handler)
{
    // std::exchange installs the new handler and hands back the old one.
    return std::exchange(BeepHandler(), std::move(handler));
}
