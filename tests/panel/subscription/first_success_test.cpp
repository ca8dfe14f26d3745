#include "panel/subscription/first_success.h"

#include "support/log_capture.h"
#include "support/task_driver.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

// A download whose outcome the test decides.
struct Pending {
    foundation::Completer<QString> done;
    QCoro::Task<QString> task() { return done.wait(); }
};

QString messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const foundation::AppError& e) {
        return e.message();
    }
}

} // namespace

TEST(FirstSuccessTest, TheFirstSuccessWinsAndLateOutcomesChangeNothing) {
    foundation::TaggedLogger log(QStringLiteral("subscription_downloader"));
    TaggedLogCapture logs;
    Pending a, b, c;
    std::vector<QCoro::Task<QString>> tasks;
    tasks.push_back(a.task());
    tasks.push_back(b.task());
    tasks.push_back(c.task());
    TaskProbe<QString> race(firstSuccess(std::move(tasks), log));
    a.done.completeError(std::make_exception_ptr(foundation::TimeoutError(QStringLiteral("t"))));
    EXPECT_FALSE(race.done());
    b.done.complete(QStringLiteral("second"));
    c.done.complete(QStringLiteral("third"));
    ASSERT_TRUE(waitUntil([&] { return race.done(); }));
    EXPECT_EQ(race.get(), QStringLiteral("second"));
    EXPECT_TRUE(logs.lines.filter(QStringLiteral("所有下载任务都失败了")).isEmpty());
}

TEST(FirstSuccessTest, AllFailedGivesTheEarliestFailureInTime) {
    foundation::TaggedLogger log(QStringLiteral("subscription_downloader"));
    TaggedLogCapture logs;
    Pending a, b;
    std::vector<QCoro::Task<QString>> tasks;
    tasks.push_back(a.task());
    tasks.push_back(b.task());
    TaskProbe<QString> race(firstSuccess(std::move(tasks), log));
    b.done.completeError(
        std::make_exception_ptr(foundation::TimeoutError(QStringLiteral("second in list"))));
    a.done.completeError(
        std::make_exception_ptr(foundation::StateError(QStringLiteral("first in list"))));
    ASSERT_TRUE(waitUntil([&] { return race.done(); }));
    EXPECT_EQ(messageOf(race.error()), QStringLiteral("second in list"));
    EXPECT_EQ(logs.lines.filter(QStringLiteral("所有下载任务都失败了: TimeoutError")).size(), 1);
}
