#pragma once

#include "shell/dialogs/safe_run.h"

#include <QStringList>

namespace norvane::test {

// The guard's failure surface of a page test: what would have been shown, in order.
struct ShownFailures final : shell::SafeRunSurface {
    QStringList messages;
    void showMessage(const QString& text) override { messages << text; }
    void showTipDialog(const QString& text) override { messages << text; }
};

} // namespace norvane::test
