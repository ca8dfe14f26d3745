#pragma once

#include "app/controllers/startup_seams.h"

#include <QList>
#include <QStringList>

namespace norvane::test {

// Start-up dialogs that answer at once with chosen choices and count what was asked.
class FakeStartupDialogs final : public app::StartupDialogs {
public:
    bool clearCache = false;
    // The disclaimer's answers in turn; agreed once they run out.
    QList<app::DisclaimerAnswer> answers;
    int cacheQuestions = 0;
    int disclaimers = 0;
    QList<QStringList> shownResets;
    QList<app::UpdateCheckState> shownUpdates;
    QList<bool> dismissibleUpdates;

    QCoro::Task<bool> confirmClearCache() override {
        ++cacheQuestions;
        co_return clearCache;
    }
    QCoro::Task<app::DisclaimerAnswer> showDisclaimer() override {
        ++disclaimers;
        co_return answers.isEmpty() ? app::DisclaimerAnswer::agreed : answers.takeFirst();
    }
    void showLocalStateReset(QStringList setAside) override { shownResets << setAside; }
    void showUpdate(app::UpdateCheckState state, bool dismissible) override {
        shownUpdates << state;
        dismissibleUpdates << dismissible;
    }
};

// Panel start-up steps and an update check that finish at once, giving a chosen update state,
// and count the calls.
class FakePanelStartup final : public app::PanelStartup, public app::UpdateChecker {
public:
    app::UpdateCheckState update;
    int initializations = 0;
    int quickChecks = 0;
    int updateChecks = 0;

    QCoro::Task<> ensureInitialized() override {
        ++initializations;
        co_return;
    }
    QCoro::Task<app::UpdateCheckState> check() override {
        ++updateChecks;
        co_return update;
    }
    QCoro::Task<> quickAuthCheck() override {
        ++quickChecks;
        co_return;
    }
};

} // namespace norvane::test
