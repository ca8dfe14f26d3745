#pragma once

#include "app/controllers/startup_seams.h"
#include "foundation/async/clock.h"
#include "foundation/state/container_scope.h"

#include <QSslConfiguration>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// What the update endpoint answered, mapped: the texts are "" when the answer lacks them.
struct UpdateCheckResult {
    QString currentVersion;
    QString latestVersion;
    bool hasUpdate = false;
    QString updateUrl;
    QString releaseNotes;
    bool forceUpdate = false;

    bool operator==(const UpdateCheckResult&) const = default;
};

struct UpdateCheckServiceOptions {
    // The update base URL of the panel configuration; none when it has no update entry. Raises
    // the configuration's own error while it is not initialised.
    std::function<std::optional<QString>()> baseUrl;
    std::function<QString()> currentVersion;
    // The runtime's version description; "arm64" in it selects the arm build.
    QString runtimeDescription;
    foundation::Clock* clock = nullptr; // null: the app's clock
    // Trust for the endpoint; the default verifies against the system's authorities.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
};

// Asks the update endpoint whether a newer client exists for this platform. Every request uses
// a client of its own with 15 s connect and receive limits, not the panel's shared service.
class UpdateCheckService {
public:
    using Options = UpdateCheckServiceOptions;
    static constexpr foundation::Micros connectTimeout{15'000'000};
    static constexpr foundation::Micros receiveTimeout{15'000'000};

    explicit UpdateCheckService(Options options);

    // Read once and kept.
    [[nodiscard]] QString currentVersion();
    [[nodiscard]] QString platformTag() const;
    // Raises the localized "not configured" text when the configuration names no update URL.
    [[nodiscard]] QString baseUrl() const;
    // Any status other than 200 raises "Server returned error status code N" with the body or,
    // for 530, the temporarily-unavailable text; time-outs and connection failures raise.
    [[nodiscard]] QCoro::Task<UpdateCheckResult> checkForUpdate(QString baseUrl);
    [[nodiscard]] QCoro::Task<UpdateCheckResult> fetch();

    // The mapping of a 200 answer's body (a JSON object; anything else raises).
    [[nodiscard]] static UpdateCheckResult mapAnswer(const QByteArray& body,
                                                     const QString& currentVersion);

private:
    Options m_options;
    std::optional<QString> m_version;
};

// The check's state; the notifier is its only writer.
extern const foundation::ValueProvider<UpdateCheckState> updateCheckProvider;

// Runs a check and keeps its outcome in `updateCheckProvider`; never raises. A failure keeps
// the earlier result and sets the error's text form; any new check clears an earlier error.
// The root hands it to the start-up work and the about page as their update checker.
class UpdateCheckNotifier final : public UpdateChecker {
public:
    using Fetch = std::function<QCoro::Task<UpdateCheckResult>()>;

    UpdateCheckNotifier(foundation::ContainerScope& scope, std::function<QString()> currentVersion,
                        Fetch fetch);

    QCoro::Task<UpdateCheckState> check() override;

private:
    foundation::ContainerScope& m_scope;
    std::function<QString()> m_currentVersion;
    Fetch m_fetch;
};

// What the about page's "Check for updates" shows after a check.
struct UpdateCheckOutcome {
    enum class Kind { dialog, upToDate, failed };
    Kind kind = Kind::upToDate;
    QString message; // the floating message; empty for the dialog

    bool operator==(const UpdateCheckOutcome&) const = default;
};
[[nodiscard]] UpdateCheckOutcome aboutPageOutcome(const UpdateCheckState& state);
// The failure message for an error text, by a case-sensitive search in a fixed order.
[[nodiscard]] QString updateFailureMessage(const QString& errorText);

} // namespace norvane::app
