#pragma once

class QWindow;

namespace norvane::system {

// Lets the app draw its own title bar: the system's title and bar background go, the content
// reaches the top edge, and the window buttons stay or go (macOS only).
void hideNativeTitleBar(QWindow* window, bool windowButtonsVisible);

} // namespace norvane::system
