#pragma once
// What a screen reader learns of the preview player: a pane named "Preview" that says
// whether it plays, and its transport controls (play or pause, stop, the position, mute
// and the volume), each with the actions a reader offers (press, toggle, a value to set).
// The controls are drawn by the transport bar, not widgets of their own, so they are
// parts of its accessible interface. InstallPlayerAccessibility registers the factory
// once, at start-up.

#include "TransportBar.h"

#include <QAccessible>

namespace platform {

void InstallPlayerAccessibility();

// Tells a screen reader that a part of the bar changed (the play button became a pause
// button, the volume moved, mute went on).
void PlayerPartChanged(TransportBar* bar, TransportBar::Part part, QAccessible::Event change);

}  // namespace platform
