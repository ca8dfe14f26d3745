/*
 * Checks the restore records for DNS and for the system proxy as they pass through their stores to
 * JSON files and back. The tests save and load in a temporary directory, or write damaged bytes
 * straight into the record's file and expect load() to throw the store's own exception. For DNS a
 * missing file is not damage: load() then gives an empty optional. One more test checks that the
 * DNS record's hash agrees with its equality.
 */
#include "support/print_qt.h"
#include "support/task_driver.h"
#include "system/dns_restore_store.h"
#include "system/system_errors.h"
#include "system/system_proxy_restore_record.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::system;
using norvane::test::await;

namespace {

class RestoreRecordsTest : public ::testing::Test {
protected:
    // Goes around the stores, so the bytes can be something that save() would not write. WriteOnly
    // truncates the file, so a second call replaces the first one's content.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as empty bytes, which then fails the comparison with the
    // expected text.
    QByteArray readFile(const QString& name) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(RestoreRecordsTest, DnsRecordFileHasItsKeysInOrderAndReadsBack) {
    DnsRestoreStore store(dir.path());
    EXPECT_EQ(await(store.load()), std::nullopt);
    const DnsRestoreRecord record{"USB 10/100/1000 LAN", "en7", {"192.168.1.1", "8.8.4.4"}};
    await(store.save(record));
    // Compares the raw text, because a comparison of parsed objects would not notice a changed key
    // order or added white space.
    EXPECT_EQ(
        readFile("macos_dns_restore.json"),
        R"({"serviceName":"USB 10/100/1000 LAN","device":"en7","originalDns":["192.168.1.1","8.8.4.4"]})");
    EXPECT_EQ(await(store.load()), record);
    // An empty server list is a valid record of a service without DNS servers, and must not read
    // back as a missing one.
    await(store.save(DnsRestoreRecord{"Wi-Fi", "en0", {}}));
    EXPECT_EQ(await(store.load()), (DnsRestoreRecord{"Wi-Fi", "en0", {}}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"macos_dns_restore.json"})
        << "the atomic write leaves no temporary file";
    // The second call finds no file and still has to succeed.
    await(store.remove());
    await(store.remove());
    EXPECT_EQ(await(store.load()), std::nullopt);
}

TEST_F(RestoreRecordsTest, DamagedDnsRecordsAreInvalid) {
    // In order: text that is not JSON, an array at the top, a missing device, an empty service
    // name, a server that is a number, an empty server, a device that is a number, and an empty
    // file.
    const std::vector<QByteArray> damaged{
        "not json",
        R"(["Wi-Fi","en0",[]])",
        R"({"serviceName":"Wi-Fi","originalDns":[]})",
        R"({"serviceName":"","device":"en0","originalDns":[]})",
        R"({"serviceName":"Wi-Fi","device":"en0","originalDns":["1.1.1.1",8]})",
        R"({"serviceName":"Wi-Fi","device":"en0","originalDns":[""]})",
        R"({"serviceName":"Wi-Fi","device":3,"originalDns":[]})",
        "",
    };
    DnsRestoreStore store(dir.path());
    for (const auto& bytes : damaged) {
        writeFile(DnsRestoreStore::fileName, bytes);
        try {
            await(store.load());
            // Reached only if load() returns. An exception of another type leaves the loop and
            // fails the test as well.
            ADD_FAILURE() << "accepted " << bytes.toStdString();
        } catch (const DnsRestoreStoreException& e) {
            EXPECT_EQ(e.code(), "MACOS_DNS_RESTORE_RECORD_INVALID");
            EXPECT_EQ(e.toString(), "DnsRestoreStoreException(MACOS_DNS_RESTORE_RECORD_INVALID)");
        }
    }
    // Moves the last damaged file out of the way, after which load() finds no record instead of an
    // invalid one.
    EXPECT_EQ(await(store.moveAside()), dir.filePath("macos_dns_restore.json.damaged"));
    EXPECT_EQ(await(store.load()), std::nullopt);
}

TEST(DnsRestoreRecordTest, HashFollowsEquality) {
    QStringList servers{"10.0.0.1", "10.0.0.2"};
    const DnsRestoreRecord a{"Wi-Fi", "en0", servers};
    // Pieces the same texts together anew, so equality and hash cannot depend on string data
    // shared with the first record.
    const DnsRestoreRecord b{QString("Wi-") + "Fi", QString("en0"),
                             QStringList{"10.0.0.1"} << "10.0.0.2"};
    const DnsRestoreRecord reordered{"Wi-Fi", "en0", {"10.0.0.2", "10.0.0.1"}};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(std::hash<DnsRestoreRecord>{}(a), std::hash<DnsRestoreRecord>{}(b));
    EXPECT_NE(a, reordered);
    EXPECT_NE(qHash(a), qHash(reordered));
    // Fields do not bleed into each other: moving text between them changes the hash.
    EXPECT_NE(qHash(DnsRestoreRecord{"ab", "c", {}}), qHash(DnsRestoreRecord{"a", "bc", {}}));
    // Two of the three records are equal, so the set keeps two.
    const QSet<DnsRestoreRecord> set{a, b, reordered};
    EXPECT_EQ(set.size(), 2);
    EXPECT_EQ(
        a.toString(),
        "DnsRestoreRecord(serviceName: Wi-Fi, device: en0, originalDns: [10.0.0.1, 10.0.0.2])");
}

TEST_F(RestoreRecordsTest, ProxyRecordReadsBackAndRejectsDamage) {
    SystemProxyRestoreStore store(dir.path());
    // Covers an enabled proxy, one that is off but keeps its server and port (socks.example,
    // 1080), and a service with nothing set. All three must survive the round trip.
    const SystemProxyRestoreRecord record{{
        {"Wi-Fi",
         {true, "proxy.corp.example", 3128},
         {},
         {false, "socks.example", 1080},
         {"*.local"}},
        {"USB 10/100/1000 LAN", {}, {}, {}, {}},
    }};
    await(store.save(record));
    EXPECT_EQ(await(store.load()), record);
    // Cut-off JSON, a service entry with only its name, and services given as an object instead of
    // an array all end in the same code.
    for (const QByteArray& bytes :
         {QByteArray("{"), QByteArray(R"({"services":[{"serviceName":"x"}]})"),
          QByteArray(R"({"services":{}})")}) {
        writeFile(SystemProxyRestoreStore::fileName, bytes);
        try {
            await(store.load());
            ADD_FAILURE() << "accepted " << bytes.toStdString();
        } catch (const SystemProxyError& e) {
            EXPECT_EQ(e.code(), proxy_codes::restoreRecordInvalid);
        }
    }
}

} // namespace
