/*
 * Runs PrivacyResetService over old files, a protection seed and stored keys, then checks what is
 * gone, what is logged and when the marker is written. ResetFixture owns the shared state: a test
 * fills it with oldData(), runs a service built by service(), then looks at the files, the
 * keychain and the reopened store. The marker decides whether a later start wipes anything, so the
 * tests pin that it comes last and that a marked start leaves newer data alone.
 */
#include "foundation/prefs/privacy_reset_service.h"
#include "foundation/protection/protection_constants.h"
#include "support/log_capture.h"
#include "support/task_driver.h"
#include "support/test_preferences.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace norvane::foundation;
using norvane::test::await;
using norvane::test::LogCapture;
using norvane::test::TestPreferences;

namespace {

const QString seedItem = QString::fromLatin1(protection::seedItemKey);

// The parent directories are made first, since QFile::open does not create them.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("old");
}

struct ResetFixture {
    TestPreferences t;
    QString data = t.dir.path() + QStringLiteral("/data");
    QString support = t.dir.path() + QStringLiteral("/support");

    // Builds a new service over the same paths and stores, so two calls in one test stand for two
    // starts. The lambdas capture by value because the parameter p is gone before the service
    // calls the lambda that path returned.
    PrivacyResetService service() {
        auto path = [](QString p) {
            return [p]() -> QCoro::Task<QString> { co_return QString(p); };
        };
        return PrivacyResetService({
            t.provider(),
            [dp = t.protection.service] { return dp->forgetSeed(); },
            path(data + QStringLiteral("/profiles")),
            [d = data]() -> QCoro::Task<QStringList> {
                co_return QStringList{d + QStringLiteral("/shared_preferences.json"),
                                      d + QStringLiteral("/config.json")};
            },
            path(support + QStringLiteral("/logs")),
        });
    }
    void oldData() {
        touch(data + QStringLiteral("/profiles/1700000000000.yaml"));
        touch(data + QStringLiteral("/shared_preferences.json"));
        touch(data + QStringLiteral("/config.json"));
        touch(support + QStringLiteral("/logs/2024.log"));
        (void)await(t.protection.service->seed());
        for (const char* key : {"config", "config.corrupt", "xboard_token"})
            (void)await(t.kv->setString(QString::fromLatin1(key), QStringLiteral("x")));
    }
    // Covers the files, the folders and the seed but not the stored keys; the tests check those
    // through keys() on the reopened store.
    bool anyOldDataLeft() const {
        return QDir(data + QStringLiteral("/profiles")).exists() ||
               QFile::exists(data + QStringLiteral("/shared_preferences.json")) ||
               QFile::exists(data + QStringLiteral("/config.json")) ||
               QDir(support + QStringLiteral("/logs")).exists() ||
               t.protection.keychain->items.contains(seedItem);
    }
};

} // namespace

TEST(PrivacyResetTest, TheFirstRunWipesEverythingOlderVersionsKeptThenSetsTheMarker) {
    ResetFixture f;
    f.oldData();
    LogCapture log;
    await(f.service().run());
    EXPECT_FALSE(f.anyOldDataLeft());
    // One line says that the reset ran and what it removed.
    EXPECT_EQ(log.lines,
              QStringList{QStringLiteral("[APP] PrivacyResetService: reset ran; removed ") +
                          f.data + QStringLiteral("/profiles, ") + f.data +
                          QStringLiteral("/shared_preferences.json, ") + f.data +
                          QStringLiteral("/config.json, ") + f.support +
                          QStringLiteral("/logs, the data-protection seed, 3 stored keys")});
    const auto onDisk = f.t.reopened();
    // The marker being the sole key shows that it was written after the clear, which took the
    // three old keys with it.
    EXPECT_EQ(onDisk->keys(), QStringList{"privacy-reset-v2"});
    EXPECT_EQ(onDisk->getBool(QStringLiteral("privacy-reset-v2")), true);
}

TEST(PrivacyResetTest, AFreshInstallStillMarksAndALaterStartKeepsEverything) {
    ResetFixture f;
    await(f.service().run());
    EXPECT_EQ(f.t.reopened()->getBool(QStringLiteral("privacy-reset-v2")), true);

    // The old data is made after the marker is set, so anything missing below would be the second
    // run's doing.
    f.oldData();
    LogCapture log;
    await(f.service().run());
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_TRUE(QDir(f.data + QStringLiteral("/profiles")).exists());
    EXPECT_TRUE(f.t.protection.keychain->items.contains(seedItem));
    EXPECT_TRUE(f.t.kv->containsKey(QStringLiteral("xboard_token")));
}

TEST(PrivacyResetTest, TheMarkerIsWrittenOnlyAfterEveryStepSucceeded) {
    struct Case {
        const char* name;
        int allowedWrites;
        const char* message;
    };
    // The clear is the first write and the marker the second: a budget of 0 stops the clear, while
    // 1 lets the clear through and stops the marker.
    const Case cases[] = {
        {"store refuses to clear", 0,
         "PrivacyResetService: unable to clear legacy SharedPreferences"},
        {"store refuses the marker", 1,
         "PrivacyResetService: unable to persist the privacy reset marker"},
    };
    for (const auto& c : cases) {
        ResetFixture f;
        f.oldData();
        // Set after oldData(), whose setString calls need a store that still accepts writes.
        f.t.ops->allowedWrites = c.allowedWrites;
        const auto error = norvane::test::errorOf(f.service().run());
        EXPECT_EQ(describeError(error),
                  QStringLiteral("StateError(STATE_ERROR): ") + QLatin1String(c.message))
            << c.name;
        // A marker left behind by a failed run would make the next start skip the reset.
        EXPECT_FALSE(f.t.reopened()->containsKey(QStringLiteral("privacy-reset-v2"))) << c.name;

        // The next start runs the whole reset again over what is already gone.
        f.t.ops->allowedWrites = -1;
        // Reopening stands for a new process: the second run starts from what was persisted, not
        // from what the failed run left in memory.
        f.t.kv = f.t.reopened();
        await(f.service().run());
        EXPECT_FALSE(f.anyOldDataLeft()) << c.name;
        EXPECT_EQ(f.t.reopened()->keys(), QStringList{"privacy-reset-v2"}) << c.name;
    }
}
