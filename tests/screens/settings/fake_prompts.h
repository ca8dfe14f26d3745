#pragma once

#include "screens/settings/settings_prompts.h"

#include <QStringList>

namespace norvane::test {

// Records what the settings screens ask and tell; every question gets `answer`.
struct FakePrompts {
    bool answer = true;
    QStringList asked, told, messages, successes;

    // The callbacks capture this object, so it must outlive them and stay in place. The answer is
    // read at each question and can be changed later.
    [[nodiscard]] screens::settings::SettingsPrompts prompts() {
        return {[this](QString message) -> QCoro::Task<bool> {
                    asked << message;
                    co_return answer;
                },
                [this](QString message) -> QCoro::Task<> {
                    told << message;
                    co_return;
                },
                [this](QString message) { messages << message; },
                [this](QString message) { successes << message; }};
    }
};

} // namespace norvane::test
