#pragma once

#include "app/state/panel_states.h"
#include "core/profile.h"
#include "foundation/async/clock.h"
#include "foundation/async/completer.h"
#include "foundation/errors/app_error.h"
#include "foundation/state/container_scope.h"
#include "panel/subscription/subscription_records.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::core {
class ProfileStore;
}

namespace norvane::app {
class SubscriptionDownloader;
}

namespace norvane::panel {

class SubscriptionService;
class SubscriptionDownloader;
class EncryptedSubscriptionService;
class ServiceRegistry;

// The encrypted road of the document loader: whether the panel configuration prefers it
// (subscription.prefer_encrypt), and the service that takes it.
struct EncryptedRoad {
    std::function<QCoro::Task<bool>()> preferred;
    std::shared_ptr<EncryptedSubscriptionService> service;
};

// The document loader of the subscription repository. When the encrypted road is preferred,
// the encrypted service with the record's token (its own plain fallback included); a road that
// gives no document is BE_SERVICE. Otherwise the record's subscription link fetched by the
// download race, only its text kept (nothing is saved on this road); no link is BE_MALFORMED.
[[nodiscard]] std::function<QCoro::Task<QString>(std::shared_ptr<SubscriptionService>)>
subscriptionContentLoader(std::shared_ptr<SubscriptionDownloader> downloader,
                          EncryptedRoad encrypted = {});

// The registered repository's document and usage, for the import.
[[nodiscard]] QCoro::Task<QString>
fetchSubscriptionContent(std::shared_ptr<ServiceRegistry> registry);
[[nodiscard]] QCoro::Task<SubscriptionUsage>
fetchSubscriptionUsage(std::shared_ptr<ServiceRegistry> registry);

enum class ImportErrorType { fetchFailed, contentInvalid, applyFailed };

[[nodiscard]] QString importLogCode(ImportErrorType type);
[[nodiscard]] QString importMessage(ImportErrorType type);

class ImportException final : public foundation::AppError {
public:
    explicit ImportException(ImportErrorType type)
        : AppError(importLogCode(type), importMessage(type)), m_type(type) {}
    [[nodiscard]] ImportErrorType type() const { return m_type; }
    [[nodiscard]] QString typeName() const override { return QStringLiteral("ImportException"); }

private:
    ImportErrorType m_type;
};

struct ImportResult {
    bool success = false;
    std::optional<QString> errorMessage;
    bool operator==(const ImportResult&) const = default;
};

// Turns the signed-in user's panel subscription into the one current profile: fetch, core
// validation and sealed file, traffic figures, current and applied without the overlay, node
// choices restored, a failed replacement rolled back, a stopped proxy restarted, then every other
// profile deleted (the panel manages the list). A second import while one runs waits for it and
// shares its result. The state of the import is written to subscriptionImportStateProvider.
class ProfileImportService : public std::enable_shared_from_this<ProfileImportService> {
public:
    struct Options {
        foundation::ContainerScope* scope = nullptr;
        std::shared_ptr<core::ProfileStore> store;
        // The subscription document (the repository's fetchSubscriptionContent).
        std::function<QCoro::Task<QString>()> fetchContent;
        // The repository's fetchUsage.
        std::function<QCoro::Task<SubscriptionUsage>()> fetchUsage;
        // Validates the text with the core and seals it into the profile's file.
        std::function<QCoro::Task<core::Profile>(core::Profile, QString)> save;
        // Applies the current profile without the loading overlay.
        std::function<QCoro::Task<>()> applyProfile;
        std::function<QCoro::Task<>(bool)> updateStatus;
        std::function<bool()> proxyRunning;
        foundation::Clock* clock = nullptr;
    };

    static std::shared_ptr<ProfileImportService> create(Options options);

    // ProfileImportNotifier.refreshSubscription: never fails.
    QCoro::Task<ImportResult> refreshSubscription(bool forceRefresh = false);
    [[nodiscard]] bool isImporting() const { return m_running.has_value(); }

    // The traffic record of a usage answer.
    [[nodiscard]] static core::SubscriptionInfo infoOf(const SubscriptionUsage& usage);

private:
    explicit ProfileImportService(Options options) : m_options(std::move(options)) {}

    QCoro::Task<ImportResult> importSubscription();
    QCoro::Task<core::Profile> saveAndValidate();
    QCoro::Task<core::SubscriptionInfo> refreshUsage();
    // The apply failure, when the core refused the profile (not raised).
    struct ApplyOutcome {
        std::exception_ptr error;
    };
    QCoro::Task<ApplyOutcome> applyImported(core::Profile profile,
                                            core::OrderedMap<QString, QString> selections);
    QCoro::Task<> rollbackReplacement(QString newId, std::optional<QString> previousId);
    QCoro::Task<> cleanupOldSubscriptionProfiles(QString newId);
    void reselectCurrentProfile(const QString& deletedId);
    void report(app::SubscriptionImportStatus status, const QString& message);
    [[nodiscard]] foundation::ContainerScope& scope() const { return *m_options.scope; }
    [[nodiscard]] foundation::Clock& clock() const {
        return m_options.clock ? *m_options.clock : foundation::Clock::current();
    }

    Options m_options;
    std::optional<foundation::Completer<ImportResult>> m_running;
};

} // namespace norvane::panel
