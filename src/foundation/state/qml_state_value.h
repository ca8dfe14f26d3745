#pragma once

#include "foundation/state/container_scope.h"

#include <QObject>
#include <QProperty>
#include <QVariant>
#include <type_traits>

namespace norvane::foundation {

// Shows one container to QML: `value` is a bindable property bound to the container, so a QML
// binding on it re-evaluates whenever the container changes. It holds the container alive.
class QmlStateValue final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged BINDABLE bindableValue)
    Q_DISABLE_COPY_MOVE(QmlStateValue)

public:
    // toVariant turns the container's value into what QML reads (QVariant::fromValue by default).
    template <typename P, typename F>
    requires(!std::is_convertible_v<F, QObject*>) static QmlStateValue* create(
        ContainerScope& scope, const P& provider, F toVariant, QObject* parent = nullptr) {
        auto* state = new QmlStateValue(parent);
        auto& container = scope.get(provider);
        state->m_hold = scope.hold(provider);
        state->m_value.setBinding([&container, toVariant = std::move(toVariant)]() {
            return QVariant(toVariant(container.value()));
        });
        return state;
    }
    template <typename P>
    static QmlStateValue* create(ContainerScope& scope, const P& provider,
                                 QObject* parent = nullptr) {
        return create(
            scope, provider, [](const auto& value) { return QVariant::fromValue(value); }, parent);
    }

    [[nodiscard]] QVariant value() const { return m_value.value(); }
    [[nodiscard]] QBindable<QVariant> bindableValue() { return &m_value; }

Q_SIGNALS:
    void valueChanged();

private:
    explicit QmlStateValue(QObject* parent) : QObject(parent) {}

    Subscription m_hold;
    Q_OBJECT_BINDABLE_PROPERTY(QmlStateValue, QVariant, m_value, &QmlStateValue::valueChanged)
};

} // namespace norvane::foundation
