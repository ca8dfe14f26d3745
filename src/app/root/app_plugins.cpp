#include "app/root/app_plugins.h"

#include "panel/commerce/plan_records.h"

namespace norvane::app {

// Generated from the screen modules the build holds.
QList<shell::PageEntry> screenModulePages();

AppPlugins AppPlugins::standard() {
    AppPlugins plugins;
    plugins.pages = screenModulePages();
    plugins.planRecordCheck = panel::isPlanRecord;
    return plugins;
}

} // namespace norvane::app
