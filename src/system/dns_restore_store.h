#pragma once

#include "system/dns_restore_record.h"
#include "system/record_file.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// Keeps the DNS restore record in "macos_dns_restore.json" of the data directory; the file
// exists only while an override is (or may be) in force.
class DnsRestoreStore {
public:
    static inline const QString fileName = QStringLiteral("macos_dns_restore.json");

    explicit DnsRestoreStore(const QString& dataDir);

    // None without a file; a file that is not a record raises DnsRestoreStoreException.
    [[nodiscard]] QCoro::Task<std::optional<DnsRestoreRecord>> load() const;
    QCoro::Task<> save(DnsRestoreRecord record) const;
    QCoro::Task<> remove() const;
    // Moves a damaged file aside; gives its new path.
    QCoro::Task<QString> moveAside() const;

    [[nodiscard]] const QString& path() const { return m_file.path(); }

private:
    RecordFile m_file;
};

} // namespace norvane::system
