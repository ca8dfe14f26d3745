/*
 * Keeps the profile list in the container scope and one sealed file per profile on disk. List
 * edits copy the current list, change the copy and publish it as a new list object; file work goes
 * from id to path to envelope, with the id checked before it becomes part of a path. The two sides
 * are separate: addOrUpdate touches only the list, writeProfileText only the file, and
 * removeProfile changes the list first and then the file. The clean-up in shakingStore has the
 * core delete what orphanFiles finds unowned.
 */
#include "core/profile_store.h"

#include "core/core_controller.h"
#include "core/core_errors.h"
#include "foundation/files/app_path.h"
#include "foundation/files/atomic_file_writer.h"
#include "foundation/files/file_system_error.h"
#include "foundation/log/app_logger.h"
#include "foundation/protection/crypto.h"
#include "foundation/protection/data_protection_service.h"
#include "foundation/protection/profile_envelope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace norvane::core {

using foundation::AppLogger;
using foundation::LogLevel;

namespace {
// Ids become file names: nothing that could leave the profiles directory.
const QString& checkedId(const QString& id) {
    // Returns its own argument so that the check can stand inside a path expression; the reference
    // lives only as long as the id passed in.
    if (id.isEmpty() || id == u"." || id == u".." || id.contains(u'/') || id.contains(u'\\') ||
        id.contains(QChar(0)))
        throw ProfileIdException(id);
    return id;
}

// "9" -> "10", "099" -> "100": decimal text plus one, however long.
QString incremented(QString digits) {
    // Carries from the right: "199" turns its two nines to zeros, then 1 into 2, giving "200".
    // Working on text means a long counter cannot overflow.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    // Reached when every digit was a 9 and is now a 0, so the number grows by one place.
    return u'1' + digits;
}

QList<QString> listEntries(const QString& dir) {
    QList<QString> paths;
    const QDir directory(dir);
    if (!directory.exists())
        return paths;
    // Hidden and System bring in dot files and broken links too, which would otherwise stay behind
    // unnoticed by the clean-up.
    for (const QFileInfo& entry : directory.entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        paths.append(entry.filePath());
    return paths;
}

std::optional<qint64> modificationMicros(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        // Only a missing file counts as "none"; a refused permission or any other failure is
        // raised, so it cannot pass for a missing file.
        if (errno == ENOENT)
            return std::nullopt;
        throw foundation::FileSystemError::fromErrno(QStringLiteral("Cannot inspect file"), path,
                                                     errno);
    }
    // Two seconds and 1,999 ns give 2,000,001: the division drops what is below a microsecond.
    return qint64(info.st_mtim.tv_sec) * 1'000'000 + info.st_mtim.tv_nsec / 1000;
}
} // namespace

ProfileStore::ProfileStore(foundation::ContainerScope& scope) : ProfileStore(scope, Options{}) {}

// The scope is kept by reference and must outlive the store, as must any paths or protection
// object given in the options.
ProfileStore::ProfileStore(foundation::ContainerScope& scope, Options options)
    : m_scope(scope), m_options(std::move(options)) {}

foundation::AppPath& ProfileStore::paths() const {
    return m_options.paths ? *m_options.paths : foundation::AppPath::instance();
}

foundation::DataProtectionService& ProfileStore::protection() const {
    return m_options.protection ? *m_options.protection
                                : foundation::DataProtectionService::instance();
}

// Hands out a copy, with a null list read as empty, so callers may edit the result without
// touching the published list.
QList<Profile> ProfileStore::profiles() const {
    const ProfileList list = m_scope.read(profilesProvider);
    return list ? *list : QList<Profile>{};
}

QCoro::Task<QString> ProfileStore::profilePath(QString id) {
    // Checked before the directory is asked for, so a bad id fails the task without any file work.
    checkedId(id);
    const QString dir = co_await paths().profilesPath();
    co_return QDir(dir).filePath(id + QStringLiteral(".yaml"));
}

QCoro::Task<std::optional<qint64>> ProfileStore::lastModified(QString id) {
    const QString path = co_await profilePath(std::move(id));
    co_return modificationMicros(path);
}

QCoro::Task<QString> ProfileStore::providersDirectory() {
    co_return co_await paths().providersPath();
}

QString ProfileStore::providerFileIn(const QString& providersDir, const QString& id,
                                     const QString& kind, const QString& url) {
    // The digest turns a URL of any length and with any characters into a fixed name of 64 hex
    // digits, the same for the same URL.
    const QString digest = QString::fromLatin1(foundation::sha256(url.toUtf8()).toHex());
    return providersDir + u'/' + checkedId(id) + u'/' + kind + u'/' + digest;
}

QCoro::Task<QString> ProfileStore::providerFilePath(QString id, QString kind, QString url) {
    checkedId(id);
    const QString providers = co_await paths().providersPath();
    co_return providerFileIn(providers, id, kind, url);
}

QCoro::Task<QString> ProfileStore::decodeProfileBytes(QByteArray bytes, QString id) {
    co_return co_await foundation::ProfileEnvelope::openFile(std::move(bytes), std::move(id),
                                                             protection());
}

QCoro::Task<QString> ProfileStore::readProfileText(QString id) {
    const QString path = co_await profilePath(id);
    QByteArray bytes;
    try {
        bytes = co_await foundation::readFileBytes(path);
    } catch (const foundation::FileSystemError& error) {
        // Only a missing file gets the clearer message below; every other error goes on unchanged.
        // The new error keeps the original osError, so a caller can still test for ENOENT.
        if (!error.osError() || error.osError()->number != ENOENT)
            throw;
        throw foundation::FileSystemError(QStringLiteral("The profile file is missing"), path,
                                          error.osError());
    }
    co_return co_await decodeProfileBytes(std::move(bytes), std::move(id));
}

QCoro::Task<void> ProfileStore::writeProfileText(QString id, QString text) {
    const QString path = co_await profilePath(id);
    // Sealing is finished before the file is touched, so a failed encryption leaves the earlier
    // file as it was. Mode 0600 limits reading and writing to the owner.
    QByteArray sealed =
        co_await foundation::ProfileEnvelope::encrypt(std::move(text), id, protection());
    co_await foundation::writeFileAtomically(path, std::move(sealed), 0600);
}

bool ProfileStore::isLabelTakenByOther(const Profile& profile, const QString& candidate,
                                       const QString& ownId) {
    // A profile's own entry does not count, so saving it again under its present label does not
    // add a number.
    return profile.label == candidate && profile.id != ownId;
}

QString ProfileStore::nextNumberedLabel(const QString& label) {
    static const QRegularExpression counter(QStringLiteral("\\((\\d+)\\)$"));
    const auto match = counter.match(label);
    if (!match.hasMatch())
        return label + QStringLiteral("(1)");
    // "Home(9)" becomes "Home(10)", and above, "Home" without a counter becomes "Home(1)".
    return label.left(match.capturedStart(0)) + u'(' + incremented(match.captured(1)) + u')';
}

// With "A" and "A(1)" held by other profiles, the label "A" is tried as "A", then "A(1)", and
// comes back as "A(2)". The loop ends because each round makes a new candidate and the list is
// finite.
std::optional<QString> ProfileStore::uniqueLabel(const std::optional<QString>& label,
                                                 const QString& id) const {
    const QList<Profile> list = profiles();
    std::optional<QString> current = label;
    for (;;) {
        // Without a label the id is what gets compared. If it is free the label stays unset; if
        // another profile is labelled with it, id "7" gets the label "7(1)".
        const QString candidate = current.value_or(id);
        const bool taken = std::any_of(list.begin(), list.end(), [&](const Profile& profile) {
            return isLabelTakenByOther(profile, candidate, id);
        });
        if (!taken)
            return current;
        current = nextNumberedLabel(candidate);
    }
}

void ProfileStore::addOrUpdate(Profile profile) {
    QList<Profile> list = profiles();
    Profile stored = std::move(profile);
    // Must come before the label is stored in the list, and needs the id in place to leave out the
    // profile's own entry.
    stored.label = uniqueLabel(stored.label, stored.id);
    stored.isUpdating = false;
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Profile& p) { return p.id == stored.id; });
    // An existing profile is replaced where it stands, which keeps its place in the display order;
    // a new one goes to the end.
    if (found != list.end())
        *found = std::move(stored);
    else
        list.append(std::move(stored));
    m_scope.set(profilesProvider, makeProfileList(std::move(list)));
}

QCoro::Task<void> ProfileStore::removeProfile(QString id) {
    QList<Profile> list = profiles();
    list.removeIf([&](const Profile& profile) { return profile.id == id; });
    // The list is published before the file is deleted, and deleteProfileById raises nothing, so a
    // failed deletion still leaves the profile out of the list.
    m_scope.set(profilesProvider, makeProfileList(std::move(list)));
    co_await deleteProfileById(std::move(id));
}

QCoro::Task<void> ProfileStore::deleteProfileById(QString id) {
    try {
        const QString path = co_await profilePath(id);
        // A file that is already gone counts as deleted. An invalid id throws in profilePath above
        // and ends in the same log entry.
        if (QFileInfo::exists(path) && ::unlink(QFile::encodeName(path).constData()) != 0)
            throw foundation::FileSystemError::fromErrno(QStringLiteral("Cannot delete file"), path,
                                                         errno);
    } catch (...) {
        AppLogger::log(QStringLiteral("deleteProfileById: failed to delete profile file for ") +
                           id + QStringLiteral(": ") +
                           foundation::describeError(std::current_exception()),
                       LogLevel::warning);
    }
}

QCoro::Task<QList<QString>> ProfileStore::orphanFiles(QList<QString> profileIds) {
    const QString profilesDir = co_await paths().profilesPath();
    const QString providersDir = co_await paths().providersPath();
    const QSet<QString> owned(profileIds.begin(), profileIds.end());
    // Captures copies, so the worker thread shares no local state with this coroutine or the
    // store.
    std::function<QList<QString>()> list = [profilesDir, providersDir, owned] {
        QList<QString> entries;
        // Leaves out a providers directory that lies inside the profiles directory, which would
        // otherwise look like an orphan itself; its entries are added below and judged one by one.
        for (const QString& path : listEntries(profilesDir))
            if (!path.contains(QStringLiteral("providers")))
                entries.append(path);
        entries.append(listEntries(providersDir));
        QList<QString> orphans;
        // The base name is compared with the ids: the file "7.yaml" and the provider directory "7"
        // both belong to id "7".
        for (const QString& path : entries)
            if (!owned.contains(QFileInfo(path).completeBaseName()))
                orphans.append(path);
        return orphans;
    };
    co_return co_await foundation::runBlocking<QList<QString>>(m_options.executor, std::move(list));
}

QCoro::Task<void> ProfileStore::shakingStore(QList<QString> profileIds, bool loadedFromStore,
                                             CoreController& core) {
    if (!loadedFromStore) {
        AppLogger::log(
            QStringLiteral("shakingStore: skipped, the stored configuration was not loaded"),
            LogLevel::warning);
        co_return;
    }
    const QList<QString> orphans = co_await orphanFiles(std::move(profileIds));
    // Deletions run one after another, and a failure is logged without stopping the rest. An empty
    // answer from the core counts as success, any other text as its error.
    for (const QString& path : orphans) {
        try {
            const QString answer = co_await core.deleteFile(path);
            if (!answer.isEmpty())
                AppLogger::log(QStringLiteral("shakingStore delete failed: ") + answer,
                               LogLevel::warning);
        } catch (...) {
            // The core did not answer: the file may still be there; the next start tries again.
            AppLogger::log(QStringLiteral("shakingStore delete unconfirmed for ") + path +
                               QStringLiteral(": ") +
                               foundation::describeError(std::current_exception()),
                           LogLevel::warning);
        }
    }
}

} // namespace norvane::core
