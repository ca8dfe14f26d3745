#pragma once

#include "shell/dialogs/safe_run.h"

#include "shell/models/keyed_list_model.h"

#include "foundation/async/task_util.h"
#include "foundation/state/container_scope.h"

#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <vector>

namespace norvane::shell {

// The base of a page's state object: C++ decides, the page's QML shows. Values are bindable
// properties bound to the app's containers; actions run through the app's guard with this
// page busy while they last (`busy`, for the page to show).
class PageState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_DISABLE_COPY_MOVE(PageState)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged BINDABLE bindableBusy)

public:
    [[nodiscard]] bool busy() const { return m_busy.value(); }
    [[nodiscard]] QBindable<bool> bindableBusy() { return &m_busy; }

Q_SIGNALS:
    void busyChanged();

protected:
    // The scope outlives the page state (the root tears the states down first).
    PageState(foundation::ContainerScope& scope, SafeRunner& guard, QObject* parent)
        : QObject(parent), m_scope(scope), m_guard(guard) {}

    // Binds a bindable property to a container's value as `convert` turns it, holding the
    // container alive while the page state lives.
    template <typename Property, typename Provider, typename Convert>
    void bindTo(Property& property, const Provider& provider, Convert convert) {
        auto& container = m_scope.get(provider);
        m_holds.push_back(m_scope.hold(provider));
        property.setBinding(
            [&container, convert = std::move(convert)] { return convert(container.value()); });
    }

    // Feeds a keyed list from a container: now, and on each change, the rows `toRows` makes of
    // its value become the model's by keyed steps.
    template <typename T, typename Key, typename Provider, typename ToRows>
    void feed(KeyedListModel<T, Key>& model, const Provider& provider, ToRows toRows) {
        m_holds.push_back(m_scope.listen(
            provider,
            [&model, toRows = std::move(toRows)](const auto&, const auto& next) {
                model.setRows(toRows(next));
            },
            true));
    }

    // Starts a guarded run of this page and returns at once. `done` gets the result only while
    // the page still exists, so neither it nor the run's end touches a page destroyed meanwhile.
    template <typename T>
    void launch(std::function<QCoro::Task<T>()> action, SafeRunOptions options,
                std::function<void(SafeRunResult<T>)> done = {}) {
        options.page = this;
        const QString title = options.title;
        foundation::runDetached(finish<T>(QPointer<PageState>(this),
                                          m_guard.run<T>(std::move(action), std::move(options)),
                                          std::move(done)),
                                title.isEmpty() ? QStringLiteral("page action") : title);
    }

private:
    friend class SafeRunner;
    void holdBusy() { m_busy = ++m_busyRuns > 0; }
    void releaseBusy() { m_busy = --m_busyRuns > 0; }

    template <typename T>
    static QCoro::Task<> finish(QPointer<PageState> page, QCoro::Task<SafeRunResult<T>> running,
                                std::function<void(SafeRunResult<T>)> done) {
        SafeRunResult<T> result = co_await std::move(running);
        if (page && done)
            done(std::move(result));
    }

    foundation::ContainerScope& m_scope;
    SafeRunner& m_guard;
    std::vector<foundation::Subscription> m_holds;
    int m_busyRuns = 0;
    Q_OBJECT_BINDABLE_PROPERTY(PageState, bool, m_busy, &PageState::busyChanged)
};

} // namespace norvane::shell
