#pragma once

#include "core/core_event_manager.h"
#include "core/core_service.h"
#include "foundation/async/clock.h"
#include "foundation/errors/unhandled.h"
#include "support/task_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace norvane::test {

inline QString standinProgram() {
    return QStringLiteral(NORVANE_BINARY_DIR "/bin/NorvaneCore");
}

// Keeps every event it receives.
class EventLog final : public core::CoreEventListener {
public:
    QCoro::Task<> handleEvent(core::CoreEvent event) override {
        events << event;
        co_return;
    }
    [[nodiscard]] int count(core::CoreEventType type) const {
        int n = 0;
        for (const auto& e : events)
            n += e.type == type;
        return n;
    }
    QList<core::CoreEvent> events;
};

// A core service on the fake clock that launches the stand-in core with a scenario; unhandled
// errors are collected instead of logged.
class StandinTest : public ::testing::Test {
protected:
    StandinTest() : m_use(clock) {
        m_previousHandler = foundation::setUnhandledErrorHandler(
            [this](std::exception_ptr error, const QString&) { unhandled << error; });
        events.addListener(eventLog);
    }
    ~StandinTest() override {
        if (service) {
            await(service->shutdown());
            await(service->releaseServer());
            service.reset();
        }
        // A core stopped in the background (after a start that failed) has ended and been
        // reaped before the test does, so no stop is left waiting on it; its grace period runs
        // on the fake clock.
        waitUntil([this] {
            if (standinChildren() == 0)
                return true;
            clock.advance(std::chrono::milliseconds(100));
            return false;
        });
        foundation::setUnhandledErrorHandler(std::move(m_previousHandler));
    }

    // Stand-in cores this process started that have not been reaped yet.
    static int standinChildren() {
        int count = 0;
        const QString self = QString::number(QCoreApplication::applicationPid());
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QString line = QString::fromLatin1(stat.readAll());
            const qsizetype close = line.lastIndexOf(u')');
            const QStringList fields = line.mid(close + 2).split(u' ');
            count += line.contains(QLatin1String("(NorvaneCore)")) && fields.size() > 1 &&
                     fields[1] == self;
        }
        return count;
    }

    core::CoreService& makeService(const QString& scenario = {}) {
        core::CoreService::Options options;
        options.process.program = standinProgram();
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NORVANE_CORE_SCENARIO"), scenario);
        options.process.environment = env;
        options.clock = &clock;
        options.events = &events;
        service = std::make_unique<core::CoreService>(options);
        return *service;
    }

    core::CoreService& startedService(const QString& scenario = {}) {
        auto& s = makeService(scenario);
        await(s.start());
        return s;
    }

    foundation::FakeClock clock;
    core::CoreEventManager events;
    std::shared_ptr<EventLog> eventLog = std::make_shared<EventLog>();
    std::unique_ptr<core::CoreService> service;
    QList<std::exception_ptr> unhandled;

private:
    foundation::Clock::Override m_use;
    foundation::UnhandledErrorHandler m_previousHandler;
};

} // namespace norvane::test
