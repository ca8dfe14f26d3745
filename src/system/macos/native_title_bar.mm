#include "system/macos/native_title_bar.h"

#include <QWindow>

#import <AppKit/AppKit.h>

namespace norvane::system {

void hideNativeTitleBar(QWindow* window, bool windowButtonsVisible) {
    if (!window)
        return;
    NSView* view = reinterpret_cast<NSView*>(window->winId());
    NSWindow* native = view.window;
    if (!native)
        return;
    native.titleVisibility = NSWindowTitleHidden;
    native.titlebarAppearsTransparent = YES;
    native.styleMask |= NSWindowStyleMaskFullSizeContentView;
    for (NSWindowButton button :
         {NSWindowCloseButton, NSWindowMiniaturizeButton, NSWindowZoomButton})
        [native standardWindowButton:button].hidden = !windowButtonsVisible;
}

} // namespace norvane::system
