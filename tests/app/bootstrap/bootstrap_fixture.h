#pragma once

#include "app/bootstrap/bootstrap_event_log.h"
#include "foundation/async/completer.h"
#include "foundation/errors/app_error.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <boost/describe/enum_to_string.hpp>
#include <functional>
#include <map>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::test {

// An opened start-up log whose writer keeps every event, as "stage status [code]" and whole.
class EventRecorder {
public:
    EventRecorder() : log(writer()) { (void)log.open(); }

    [[nodiscard]] QStringList lines() const {
        QStringList out;
        for (const auto& e : *events) {
            QString line = QString::fromLatin1(boost::describe::enum_to_string(e.stage, "?")) +
                           u' ' +
                           QString::fromLatin1(boost::describe::enum_to_string(e.status, "?"));
            if (e.errorCode)
                line += u' ' + *e.errorCode;
            out << line;
        }
        return out;
    }

    std::shared_ptr<QList<app::BootstrapEvent>> events =
        std::make_shared<QList<app::BootstrapEvent>>();
    app::BootstrapEventLog log;

private:
    static QCoro::Task<> keep(std::shared_ptr<QList<app::BootstrapEvent>> list,
                              app::BootstrapEvent event) {
        list->append(std::move(event));
        co_return;
    }
    app::BootstrapEventLog::Writer writer() {
        return [list = events](app::BootstrapEvent event) { return keep(list, std::move(event)); };
    }
};

// Scripted operations by name: each call is counted and noted in order; an operation succeeds,
// fails with `failure` or waits on its gate, as set.
class OperationScript {
public:
    enum class Mode { succeed, fail, hang };

    struct State {
        std::map<QString, Mode> modes;
        std::map<QString, int> calls;
        std::map<QString, std::function<std::exception_ptr()>> failures;
        std::map<QString, foundation::Completer<void>> gates;
        QStringList order;
    };

    OperationScript() = default;
    OperationScript(const OperationScript&) = delete;
    OperationScript& operator=(const OperationScript&) = delete;
    // With the test, an operation still hanging fails: its frame, and what holds the
    // operation, would otherwise wait on each other for good.
    ~OperationScript() {
        const auto gates = std::exchange(m_state->gates, {});
        for (const auto& [name, gate] : gates) {
            auto ending = gate;
            ending.completeError(std::make_exception_ptr(
                foundation::AppError(QStringLiteral("SCRIPT_ENDED"), name)));
        }
    }

    void set(const QString& name, Mode mode) { m_state->modes[name] = mode; }
    void failWith(const QString& name, std::function<std::exception_ptr()> error) {
        m_state->modes[name] = Mode::fail;
        m_state->failures[name] = std::move(error);
    }
    // Lets a hanging operation finish (successfully, or with the error).
    void release(const QString& name, std::exception_ptr error = nullptr) {
        auto gate = m_state->gates[name];
        m_state->gates.erase(name);
        if (error)
            gate.completeError(error);
        else
            gate.complete();
    }
    [[nodiscard]] int calls(const QString& name) const {
        auto found = m_state->calls.find(name);
        return found == m_state->calls.end() ? 0 : found->second;
    }
    [[nodiscard]] const QStringList& order() const { return m_state->order; }

    [[nodiscard]] std::function<QCoro::Task<>()> op(const QString& name) const {
        return [state = m_state, name] { return run(state, name); };
    }

    static QCoro::Task<> run(std::shared_ptr<State> state, QString name) {
        ++state->calls[name];
        state->order << name;
        switch (state->modes[name]) {
        case Mode::succeed:
            co_return;
        case Mode::fail:
            if (auto make = state->failures[name])
                std::rethrow_exception(make());
            throw foundation::AppError(QStringLiteral("SCRIPTED"),
                                       name + QStringLiteral(" failed"));
        case Mode::hang: {
            foundation::Completer<void> gate;
            state->gates[name] = gate;
            co_await gate;
        }
        }
    }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A run of the real program in a home of its own: its data, cache and settings directories
// lie below `home`, offscreen.
inline QProcessEnvironment isolatedHome(const QTemporaryDir& home) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        env.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// The program's data directory in such a home.
inline QString dataDirIn(const QTemporaryDir& home) {
    return home.filePath(QStringLiteral("XDG_DATA_HOME/Norvane/ORVIX"));
}

} // namespace norvane::test
