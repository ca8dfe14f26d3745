#pragma once

#include "shell/dialogs/safe_run.h"

namespace norvane::test {

// The app's guard for a page state under test: a failed run is only logged, and the loading
// flag is written nowhere.
struct QuietGuard {
    struct Surface final : shell::SafeRunSurface {
        void showMessage(const QString&) override {}
        void showTipDialog(const QString&) override {}
    } surface;
    shell::LoadingFlag loading{{}};
    shell::SafeRunner guard{loading, surface};
};

} // namespace norvane::test
