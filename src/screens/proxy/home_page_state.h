#pragma once

#include "core/payload/proxy_records.h"
#include "shell/models/keyed_list_model.h"
#include "shell/state/page_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::screens {

// The home dashboard's state: whether the proxy runs, the core's outbound mode, the proxy
// groups for the node selector, and the connect button's action.
class HomePageState final : public norvane::shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(HomePageState)
    Q_PROPERTY(bool isStart READ isStart NOTIFY isStartChanged BINDABLE bindableIsStart)
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged BINDABLE bindableMode)
    Q_PROPERTY(norvane::shell::RowListModel* groups READ groups CONSTANT)

public:
    enum class Mode { Rule, Global, Direct };
    Q_ENUM(Mode)

    // What the page asks of the app; the root fills it from the app controller.
    struct Actions {
        std::function<QCoro::Task<>()> toggleStart;
    };

    HomePageState(foundation::ContainerScope& scope, shell::SafeRunner& guard, Actions actions,
                  QObject* parent = nullptr);

    [[nodiscard]] bool isStart() const { return m_isStart.value(); }
    [[nodiscard]] QBindable<bool> bindableIsStart() { return &m_isStart; }
    [[nodiscard]] Mode mode() const { return m_mode.value(); }
    [[nodiscard]] QBindable<Mode> bindableMode() { return &m_mode; }
    [[nodiscard]] shell::RowListModel* groups() { return &m_groups; }

    // The connect button: starts or stops the proxy; a failure shows as a toast.
    Q_INVOKABLE void toggleStart();

Q_SIGNALS:
    void isStartChanged();
    void modeChanged();

private:
    Actions m_actions;
    shell::KeyedListModel<core::Group> m_groups;
    Q_OBJECT_BINDABLE_PROPERTY(HomePageState, bool, m_isStart, &HomePageState::isStartChanged)
    Q_OBJECT_BINDABLE_PROPERTY(HomePageState, Mode, m_mode, &HomePageState::modeChanged)
};

} // namespace norvane::screens
