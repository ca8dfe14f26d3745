#pragma once

#include "app/state/app_state_providers.h"
#include "core/payload/proxy_records.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace norvane::app {

// The running tests beside the delay map, per test key (URL, NUL, name): the latest token
// handed out and whether that test is still out.
struct DelayTestMarks {
    QHash<QString, int> latestToken;
    QSet<QString> pending;
};

// One per container scope, for the scope's life.
extern const ValueProvider<std::shared_ptr<DelayTestMarks>> delayTestMarksProvider;

// The owner of the delay map (delayDataSourceProvider). Results of the app's own tests carry
// the token their test was given; only the latest test of a key lands, and a result from
// elsewhere (a core event) is dropped while that test is out.
class DelayDataSource {
public:
    explicit DelayDataSource(foundation::ContainerScope& scope);

    [[nodiscard]] static QString testKey(const QString& url, const QString& name);

    // A new map only when the value differs, so readers wake only then.
    void putDelay(const core::Delay& delay);
    void setDelay(const core::Delay& delay, std::optional<int> token = std::nullopt);
    // Marks a test as running (value 0) and gives its token.
    int beginTest(const QString& url, const QString& name);
    // Ends a failed test without storing anything.
    void endTest(const QString& url, const QString& name, int token);

private:
    foundation::ContainerScope& m_scope;
    DelayTestMarks& m_marks;
};

} // namespace norvane::app
