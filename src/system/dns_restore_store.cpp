/*
 * Maps the restore record onto a JSON file through RecordFile, which does the file work; this
 * class adds the check that the content is a record.
 */
#include "system/dns_restore_store.h"

#include "system/system_errors.h"

#include <QDir>

namespace norvane::system {

DnsRestoreStore::DnsRestoreStore(const QString& dataDir)
    : m_file(QDir(dataDir).filePath(fileName)) {}

QCoro::Task<std::optional<DnsRestoreRecord>> DnsRestoreStore::load() const {
    const auto json = co_await m_file.readJson();
    if (!json)
        co_return std::nullopt;
    // Text that does not parse (a discarded value) and valid JSON of another shape both end in the
    // exception below, apart from the missing file above.
    auto record = json->is_discarded() ? std::nullopt : DnsRestoreRecord::fromJson(*json);
    if (!record)
        throw DnsRestoreStoreException(m_file.path() +
                                       QStringLiteral(" is not a DNS restore record"));
    co_return record;
}

QCoro::Task<> DnsRestoreStore::save(DnsRestoreRecord record) const {
    co_await m_file.writeJson(record.toJson());
}

QCoro::Task<> DnsRestoreStore::remove() const {
    co_await m_file.remove();
}

QCoro::Task<QString> DnsRestoreStore::moveAside() const {
    co_return co_await m_file.moveAside();
}

} // namespace norvane::system
