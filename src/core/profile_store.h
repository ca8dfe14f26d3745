#pragma once

#include "core/profile_providers.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/background_job.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {
class AppPath;
class DataProtectionService;
} // namespace norvane::foundation

namespace norvane::core {

class CoreController;

// A profile id that would name a file outside the profiles directory.
class ProfileIdException : public foundation::AppError {
public:
    explicit ProfileIdException(const QString& id)
        : AppError(QStringLiteral("PROFILE_ID_INVALID"),
                   QStringLiteral("a profile id must be a plain file name: \"") + id + u'"') {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("ProfileIdException"); }
};

// The profiles list and the profile files: "<id>.yaml" in the profiles directory, always sealed
// in the profile envelope, and the providers directory beside them.
class ProfileStore {
public:
    struct Options {
        foundation::AppPath* paths = nullptr;                    // none: the process-wide one
        foundation::DataProtectionService* protection = nullptr; // none: the process-wide one
        foundation::JobExecutor executor = foundation::threadPoolExecutor();
    };

    explicit ProfileStore(foundation::ContainerScope& scope);
    ProfileStore(foundation::ContainerScope& scope, Options options);

    // Files.
    [[nodiscard]] QCoro::Task<QString> profilePath(QString id);
    // The file's modification time in microseconds since the epoch; none when it is missing,
    // which is left for the read to report rather than hidden behind an empty file.
    [[nodiscard]] QCoro::Task<std::optional<qint64>> lastModified(QString id);
    // providers/<id>/<kind>/<SHA-256 of the URL>, kind "proxies" or "rules".
    [[nodiscard]] QCoro::Task<QString> providerFilePath(QString id, QString kind, QString url);
    [[nodiscard]] static QString providerFileIn(const QString& providersDir, const QString& id,
                                                const QString& kind, const QString& url);
    [[nodiscard]] QCoro::Task<QString> providersDirectory();
    // The configuration text inside a profile file's envelope; plain files are not read.
    [[nodiscard]] QCoro::Task<QString> decodeProfileBytes(QByteArray bytes, QString id);
    [[nodiscard]] QCoro::Task<QString> readProfileText(QString id);
    // Seals the text under the profile's id and writes the file atomically.
    [[nodiscard]] QCoro::Task<void> writeProfileText(QString id, QString text);

    // The list.
    void addOrUpdate(Profile profile);
    [[nodiscard]] std::optional<QString> uniqueLabel(const std::optional<QString>& label,
                                                     const QString& id) const;
    [[nodiscard]] static QString nextNumberedLabel(const QString& label);
    [[nodiscard]] static bool isLabelTakenByOther(const Profile& profile, const QString& candidate,
                                                  const QString& ownId);
    // Drops every profile with the id from the list, then deletes its file.
    [[nodiscard]] QCoro::Task<void> removeProfile(QString id);
    // Deletes the file only; a failure is logged, never raised.
    [[nodiscard]] QCoro::Task<void> deleteProfileById(QString id);

    // The start-up clean-up: asks the core to delete every file of the profiles and providers
    // directories that no profile of `profileIds` owns. It runs only for a Config that was really
    // read from the store: after a quarantined or failed load the list is not the user's, and
    // cleaning against it would delete every profile file.
    [[nodiscard]] QCoro::Task<void> shakingStore(QList<QString> profileIds, bool loadedFromStore,
                                                 CoreController& core);
    // The paths shakingStore would delete (listed on a background worker).
    [[nodiscard]] QCoro::Task<QList<QString>> orphanFiles(QList<QString> profileIds);

private:
    [[nodiscard]] foundation::AppPath& paths() const;
    [[nodiscard]] foundation::DataProtectionService& protection() const;
    [[nodiscard]] QList<Profile> profiles() const;

    foundation::ContainerScope& m_scope;
    Options m_options;
};

} // namespace norvane::core
