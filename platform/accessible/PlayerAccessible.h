#pragma once
// What a screen reader learns of the preview player: a pane named "Preview" that says
// whether it plays, and its transport controls (play or pause, stop, the position, mute
// and the volume), each with the actions a reader offers (press, toggle, a value to set).
// The controls are drawn by the transport bar, not widgets of their own, so they are
// parts of its accessible interface. InstallPlayerAccessibility registers the factory
// once, at start-up.

namespace platform {

void InstallPlayerAccessibility();

}  // namespace platform
