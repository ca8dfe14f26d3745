/*
 * Follows a link along each way it can reach a LinkSource: the program's arguments, a direct
 * deliver, a QFileOpenEvent sent to the application, and a later launch that forwards it to the
 * running instance. Links are queued until takePending is called; that call hands over the queue,
 * and later links come out as the linkOpened signal. Tests that count signals therefore call
 * takePending before the link they expect.
 */
#include "support/print_qt.h"
#include "support/task_driver.h"
#include "system/link_source.h"

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using norvane::system::LinkSource;
using norvane::test::waitUntil;

namespace {

struct ArgumentCase {
    const char* name;
    QStringList arguments;
    std::optional<QUrl> link;
};

class LinkArgument : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(LinkArgument, OnlyAUrlWithASchemeAndHostCountsAsALink) {
    EXPECT_EQ(LinkSource::linkArgument(GetParam().arguments), GetParam().link);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, LinkArgument,
    ::testing::Values(ArgumentCase{"link",
                                   {"norvane", "--x", "orvix://install-config?url=a"},
                                   QUrl("orvix://install-config?url=a")},
                      ArgumentCase{"programOnly", {"orvix://install-config"}, std::nullopt},
                      ArgumentCase{"option", {"norvane", "--verbose"}, std::nullopt},
                      ArgumentCase{"path", {"norvane", "/tmp/a.yaml"}, std::nullopt},
                      ArgumentCase{"localFile", {"norvane", "file:///tmp/a.yaml"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkSourceTest, LinksBeforeTheFirstListenerAreKeptThenTheyFlowAsSignals) {
    LinkSource source;
    source.deliver(QUrl("orvix://a"));
    QSignalSpy spy(&source, &LinkSource::linkOpened);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(source.takePending(), QList<QUrl>{QUrl("orvix://a")});
    source.deliver(QUrl("orvix://b"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(source.takePending().isEmpty());
}

TEST(LinkSourceTest, AFileOpenEventWithALinkIsTakenAndALocalFileIsNot) {
    LinkSource source;
    source.watchFileOpenEvents();
    (void)source.takePending();
    QSignalSpy spy(&source, &LinkSource::linkOpened);
    QFileOpenEvent link(QUrl("orvix://install-config?url=x"));
    QFileOpenEvent file(QUrl::fromLocalFile("/tmp/a.yaml"));
    // sendEvent runs the handlers before it returns, so the signal count can be checked without
    // waiting.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &link);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &file);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toUrl(), QUrl("orvix://install-config?url=x"));
}

TEST(LinkSourceTest, ALaterLaunchForwardsItsLinkToTheRunningInstance) {
    QTemporaryDir dir;
    const QString path = dir.filePath("links");
    EXPECT_FALSE(LinkSource::forwardToRunningInstance(QUrl("orvix://a"), path, 200))
        << "nobody listens yet";

    LinkSource running;
    ASSERT_TRUE(running.listenForInstances(path));
    (void)running.takePending();
    QSignalSpy spy(&running, &LinkSource::linkOpened);
    // The nested address is percent-encoded; comparing the whole QUrl shows that the query crosses
    // between the instances unchanged.
    const QUrl link("orvix://install-config?url=https%3A%2F%2Fsub.example%2Fs%3Ftoken%3Dt");
    EXPECT_TRUE(LinkSource::forwardToRunningInstance(link, path));
    // The forwarded link reaches the listening side through the event loop, so the signal has to
    // be waited for.
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    EXPECT_EQ(spy.at(0).at(0).toUrl(), link);

    // A socket left by a crashed instance does not stop the next one from listening.
    LinkSource next;
    EXPECT_TRUE(next.listenForInstances(path));
}

} // namespace
