/*
 * Runs AppPath's directory look-ups against scripted platform answers and a fake clock. Each
 * look-up has a ScriptedProvider behind it, and a test queues the answers before making the call,
 * since a call that finds the queue empty stays pending. TaskProbe starts the returned task and
 * then reports whether it is done, whether it failed and what it produced. Time-outs come from
 * advancing the clock, so no test sits through the real ten seconds.
 */
#include "foundation/files/app_path.h"
#include "foundation/files/file_system_error.h"
#include "support/task_driver.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::foundation;
using norvane::test::TaskProbe;

namespace {

using Answer = Completer<std::optional<QString>>;

// The completer is taken by value so that the coroutine frame owns it. With a reference, the
// temporary from takeFirst() would be gone while the coroutine is still suspended.
QCoro::Task<std::optional<QString>> awaitAnswer(Answer answer) {
    co_return co_await answer;
}

// A platform directory whose answers the test gives: each call takes the next queued answer;
// a call with none queued answers only when the test is over, so that nothing waits for ever.
struct ScriptedProvider {
    std::shared_ptr<QList<Answer>> answers = std::make_shared<QList<Answer>>();
    // Second handles to the answers given out while nothing was queued. Completing one in the
    // destructor reaches the waiting coroutine because copies of a completer share one result.
    std::shared_ptr<QList<Answer>> unanswered = std::make_shared<QList<Answer>>();
    std::shared_ptr<int> calls = std::make_shared<int>(0);

    ~ScriptedProvider() {
        for (Answer& answer : *unanswered)
            answer.complete(std::nullopt);
    }

    void willAnswer(std::optional<QString> dir) {
        Answer a;
        a.complete(std::move(dir));
        answers->append(a);
    }
    AppPath::Provider provider() {
        // Captures the shared pointers rather than `this`, so answers queued after make() are
        // still seen and a copy of the function held elsewhere does not depend on this struct's
        // lifetime.
        return [answers = answers, unanswered = unanswered, calls = calls] {
            ++*calls;
            // With nothing queued, one new completer goes into both lists, so the takeFirst()
            // below works the same way in either case.
            if (answers->isEmpty())
                answers->append(unanswered->emplaceBack());
            return awaitAnswer(answers->takeFirst());
        };
    }
};

class AppPathTest : public ::testing::Test {
public:
    FakeClock clock;
    // Has to follow clock: members are destroyed in reverse order, so the override ends before the
    // clock it refers to.
    Clock::Override useClock{clock};
    QTemporaryDir tmp;
    ScriptedProvider support, downloads, temporary, cache;

    // The braces are filled by position. Swapping two providers would give one look-up the answers
    // meant for another.
    AppPath make() {
        return AppPath(
            {support.provider(), downloads.provider(), temporary.provider(), cache.provider()});
    }
    QString dir(const QString& name) const { return tmp.path() + u'/' + name; }
};

// One row per directory kind. The provider is a pointer to a fixture member because the object
// itself exists only once a test instance has been built.
struct Lookup {
    const char* name;
    QCoro::Task<QString> (AppPath::*get)();
    ScriptedProvider AppPathTest::*provider;
    const char* timeoutMessage;
};

class LookupTest : public AppPathTest, public ::testing::WithParamInterface<Lookup> {};

TEST_P(LookupTest, TimesOutAfterTenSecondsAndSucceedsWhenRetried) {
    const Lookup& c = GetParam();
    AppPath paths = make();
    TaskProbe<QString> first((paths.*c.get)());
    // Tests the limit from both sides: at 9999 ms the look-up is still pending, and one more
    // millisecond makes exactly 10000 and fails it.
    clock.advance(std::chrono::milliseconds(9999));
    EXPECT_FALSE(first.done());
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(first.failed());
    try {
        first.get();
    } catch (const DirectoryTimeoutError& e) {
        EXPECT_EQ(e.message(), QLatin1String(c.timeoutMessage));
        EXPECT_EQ(e.duration(), std::chrono::seconds(10));
    }

    (this->*c.provider).willAnswer(dir(QStringLiteral("answered")));
    // A time-out must not be remembered as the result. This call goes to the platform again and
    // takes the answer just queued.
    TaskProbe<QString> retry((paths.*c.get)());
    ASSERT_TRUE(retry.done());
    EXPECT_EQ(retry.get(), dir(QStringLiteral("answered")));

    // Now memoised: no further platform call.
    TaskProbe<QString> again((paths.*c.get)());
    EXPECT_EQ(again.get(), dir(QStringLiteral("answered")));
    // Two calls are the one that timed out and the retry; the third look-up added none.
    EXPECT_EQ(*(this->*c.provider).calls, 2);
}

TEST_F(AppPathTest, NoDirectoryIsAReadableFailure) {
    // Shares its index with messages below. Downloads is left out because a missing downloads
    // directory falls back to the data directory instead of failing.
    const std::pair<QCoro::Task<QString> (AppPath::*)(), ScriptedProvider AppPathTest::*> kinds[] =
        {{&AppPath::dataDirectory, &AppPathTest::support},
         {&AppPath::cacheDirectory, &AppPathTest::cache},
         {&AppPath::temporaryDirectory, &AppPathTest::temporary}};
    const char* messages[] = {"data directory is unavailable", "cache directory is unavailable",
                              "temporary directory is unavailable"};
    AppPath paths = make();
    for (int i = 0; i < 3; ++i) {
        (this->*kinds[i].second).willAnswer(std::nullopt);
        TaskProbe<QString> probe((paths.*kinds[i].first)());
        ASSERT_TRUE(probe.failed());
        try {
            probe.get();
        } catch (const FileSystemError& e) {
            EXPECT_EQ(e.message(), QLatin1String(messages[i]));
            EXPECT_TRUE(e.path().isEmpty());
        }
    }
}

// The last argument turns each row's name into part of the test's name, so the names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LookupTest,
    ::testing::Values(Lookup{"data", &AppPath::dataDirectory, &AppPathTest::support,
                             "data directory lookup timed out"},
                      Lookup{"cache", &AppPath::cacheDirectory, &AppPathTest::cache,
                             "cache directory lookup timed out"},
                      Lookup{"temporary", &AppPath::temporaryDirectory, &AppPathTest::temporary,
                             "temporary directory lookup timed out"},
                      Lookup{"downloads", &AppPath::downloadsDirectory, &AppPathTest::downloads,
                             "downloads directory lookup timed out"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppPathTest, NoDownloadsDirectoryMeansOneInsideTheDataDirectory) {
    AppPath paths = make();
    downloads.willAnswer(std::nullopt);
    // The fallback needs the data directory too; without this answer the downloads look-up would
    // stay pending.
    support.willAnswer(dir(QStringLiteral("data")));
    TaskProbe<QString> probe(paths.downloadsDirectory());
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(probe.get(), dir(QStringLiteral("data/downloads")));
    // The test creates neither data nor data/downloads, so finding them on disk shows that the
    // look-up made them.
    EXPECT_TRUE(QDir(dir(QStringLiteral("data/downloads"))).exists());
}

// Six of the results start from the data directory, yet two answers are queued for it. The later
// ones can finish at once only because an earlier answer is remembered.
TEST_F(AppPathTest, FilesAndDirectoriesBuiltFromTheLookups) {
    AppPath paths = make();
    support.willAnswer(QStringLiteral("/s"));
    support.willAnswer(QStringLiteral("/s"));
    cache.willAnswer(QStringLiteral("/c"));
    auto value = [](QCoro::Task<QString> task) {
        TaskProbe<QString> probe(std::move(task));
        return probe.get();
    };
    EXPECT_EQ(value(paths.profilesPath()), QLatin1String("/s/profiles"));
    EXPECT_EQ(value(paths.providersPath()), QLatin1String("/s/profiles/providers"));
    EXPECT_EQ(value(paths.vaultFallbackPath()), QLatin1String("/s/vault_fallback"));
    EXPECT_EQ(value(paths.sharedPreferencesFilePath()),
              QLatin1String("/s/shared_preferences.json"));
    EXPECT_EQ(value(paths.iconsDirPath()), QLatin1String("/c/icons"));
    EXPECT_EQ(value(paths.logsDirectory()), QLatin1String("/s/logs"));
    TaskProbe<QStringList> legacy(paths.legacyFiles());
    EXPECT_EQ(legacy.get(), (QStringList{QStringLiteral("/s/shared_preferences.json"),
                                         QStringLiteral("/s/config.json")}));
}

TEST_F(AppPathTest, ResolveAllFailsWithTheFirstFailureWithoutWaitingForTheRest) {
    AppPath paths = make();
    cache.willAnswer(QStringLiteral("/c"));
    downloads.willAnswer(QStringLiteral("/d"));
    temporary.willAnswer(std::nullopt); // data never answers
    TaskProbe<void> probe(paths.resolveAll());
    // The clock has not moved yet, so this failure cannot be the data look-up's time-out; it has
    // to be the missing temporary directory.
    ASSERT_TRUE(probe.failed());
    EXPECT_EQ(
        describeError(probe.error()),
        QLatin1String("FileSystemError(FILE_SYSTEM_ERROR): temporary directory is unavailable"));
    clock.advance(std::chrono::seconds(11)); // the data look-up's time-out reports nothing more
}

TEST_F(AppPathTest, ResolveAllCompletesWhenAllFourAreKnown) {
    AppPath paths = make();
    support.willAnswer(QStringLiteral("/s"));
    temporary.willAnswer(QStringLiteral("/t"));
    cache.willAnswer(QStringLiteral("/c"));
    downloads.willAnswer(QStringLiteral("/d"));
    TaskProbe<void> probe(paths.resolveAll());
    ASSERT_TRUE(probe.done());
    EXPECT_FALSE(probe.failed());
}

} // namespace
