#include "app/root/app_plugins.h"

namespace norvane::app {

// Generated from the screen modules the build holds.
QList<shell::PageEntry> screenModulePages();

AppPlugins AppPlugins::standard() {
    AppPlugins plugins;
    plugins.pages = screenModulePages();
    return plugins;
}

} // namespace norvane::app
