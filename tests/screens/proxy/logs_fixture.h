#pragma once

#include "app/state/app_state_providers.h"
#include "app/state/state_fixture.h"
#include "app/state/state_operations.h"
#include "screens/proxy/logs_page_state.h"

#include "support/fake_save_file_dialog.h"
#include "support/task_driver.h"

#include <QTemporaryDir>
#include <memory>

namespace norvane::test {

struct ShownSurface final : shell::SafeRunSurface {
    QStringList messages;
    void showMessage(const QString& text) override { messages << text; }
    void showTipDialog(const QString& text) override { messages << text; }
};

inline core::Log logLine(foundation::LogLevel level, QString payload,
                         QString dateTime = QStringLiteral("2026-12-26 08:05:09")) {
    return core::Log{level, std::move(payload), std::move(dateTime)};
}

// A logs page state over a fresh scope, on a fake clock (the throttle window, the export's
// date), with the save dialog's fake and the export's text built in line.
class LogsTest : public StateTest {
protected:
    [[nodiscard]] screens::LogsPageState::Options options() {
        screens::LogsPageState::Options options;
        options.throttler = &throttler;
        options.clock = &clock;
        options.saveDialog = &dialog;
        options.downloadsDirectory = [this]() -> QCoro::Task<QString> {
            co_return QString(downloads);
        };
        options.showExportSuccess = [this] { ++tips; };
        options.executor = [](std::function<void()> job) { job(); };
        return options;
    }
    screens::LogsPageState& open() {
        page = std::make_unique<screens::LogsPageState>(scope, guard, options());
        return *page;
    }

    void add(const core::Log& log) { app::addLog(scope, log); }
    [[nodiscard]] QList<core::Log> buffer() { return scope.read(app::logsProvider)->toList(); }
    // The payloads of the rows the page shows, in buffer order.
    [[nodiscard]] QStringList shown() const {
        QStringList out;
        auto* model = page->lines();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->data(model->index(row), Qt::UserRole).toString();
        return out;
    }
    // Lets a throttle window end and the refresh after it run.
    void pass(foundation::Micros by) {
        clock.advance(by);
        QCoreApplication::processEvents();
    }

    foundation::FakeClock clock;
    foundation::Clock::Override useClock{clock};
    foundation::KeyedThrottler throttler{&clock};
    FakeSaveFileDialog dialog;
    QTemporaryDir dir;
    QString downloads = dir.path() + QStringLiteral("/Downloads");
    int tips = 0;
    shell::LoadingFlag loading{{}};
    ShownSurface surface;
    shell::SafeRunner guard{loading, surface};
    std::unique_ptr<screens::LogsPageState> page;
};

} // namespace norvane::test
