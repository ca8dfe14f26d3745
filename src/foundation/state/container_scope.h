#pragma once

#include "foundation/errors/unhandled.h"
#include "foundation/util/text_form.h"

#include <QProperty>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>
#include <vector>

// State containers on Qt's bindable properties. A provider is a definition (a named, usually
// global constant); its container lives in a ContainerScope, created on first read from the
// provider's build and released when its last watcher goes (unless the provider is kept).
// Value containers notify only when the value changes under ==; derived containers are Qt
// bindings over what they read, so Qt tracks the dependencies and a derived value notifies
// only when its result changes. Lists that must count "another object" as a change are held
// as shared_ptr<const ...>, whose == is identity.
namespace norvane::foundation {

class ContainerScope;
class Watch;

template <typename T> struct ValueProvider {
    QString name;
    std::function<T(ContainerScope&)> build;
    // Where an accepted value is written back (the global records); also the path of a set
    // while the container is not alive.
    std::function<void(const T&)> writeBack = {};
    bool keepAlive = false;
};

template <typename T> struct DerivedProvider {
    QString name;
    std::function<T(Watch&)> build;
    bool keepAlive = false;
};

// Ends a listener (and the hold it had on its container) when destroyed.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::unique_ptr<QPropertyNotifier> notifier, std::function<void()> release)
        : m_notifier(std::move(notifier)), m_release(std::move(release)) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            m_notifier = std::move(other.m_notifier);
            m_release = std::exchange(other.m_release, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        m_notifier.reset();
        if (auto release = std::exchange(m_release, {}))
            release();
    }

private:
    std::unique_ptr<QPropertyNotifier> m_notifier;
    std::function<void()> m_release;
};

class ContainerBase {
public:
    explicit ContainerBase(QString name, bool keepAlive)
        : m_name(std::move(name)), m_keepAlive(keepAlive) {}
    virtual ~ContainerBase() {
        for (auto& action : m_releaseActions)
            guarded(m_name, action);
    }
    ContainerBase(const ContainerBase&) = delete;
    ContainerBase& operator=(const ContainerBase&) = delete;

    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] QString toString() const { return m_name; }
    // Runs when the container is released (or its scope torn down).
    void onRelease(std::function<void()> action) { m_releaseActions.push_back(std::move(action)); }

private:
    friend class ContainerScope;
    QString m_name;
    bool m_keepAlive;
    int m_holds = 0;
    std::vector<std::function<void()>> m_releaseActions;
    std::vector<ContainerBase*> m_sources; // held by a derived container

protected:
    ContainerScope* m_scope = nullptr;
};

template <typename T> class Container : public ContainerBase {
public:
    using ContainerBase::ContainerBase;

    // Reading inside a binding (a derived build, a QML adaptor) records the dependency.
    [[nodiscard]] T value() const { return m_value.value(); }
    [[nodiscard]] QBindable<T> bindable() { return QBindable<T>(&m_value); }

protected:
    QProperty<T> m_value;
};

template <typename T> class ValueContainer final : public Container<T> {
public:
    ValueContainer(QString name, bool keepAlive, T initial, std::function<void(const T&)> writeBack)
        : Container<T>(std::move(name), keepAlive), m_writeBack(std::move(writeBack)) {
        this->m_value.setValue(std::move(initial));
    }

    // Equal values change nothing; otherwise the value is written back, then watchers hear it.
    void set(T next);
    template <typename F> void update(F&& change) {
        set(std::forward<F>(change)(this->m_value.value()));
    }
    // The change may return nothing, leaving the value as it is.
    template <typename F> void updateIfSet(F&& change) {
        if (std::optional<T> next = std::forward<F>(change)(this->m_value.value()))
            set(std::move(*next));
    }

private:
    std::function<void(const T&)> m_writeBack;
};

template <typename T> class DerivedContainer final : public Container<T> {
public:
    DerivedContainer(QString name, bool keepAlive) : Container<T>(std::move(name), keepAlive) {}

    // How often the build ran (the first build included).
    [[nodiscard]] int evaluations() const { return m_evaluations; }

private:
    friend class ContainerScope;
    template <typename F> void bindTo(F build) {
        this->m_value.setBinding([this, build = std::move(build)]() {
            ++m_evaluations;
            return build();
        });
    }
    int m_evaluations = 0;
};

// What a derived build reads: whole containers or a selected part of one. A selected part
// is its own small binding, so the build re-runs only when that part changes.
class Watch {
public:
    Watch(ContainerScope& scope, ContainerBase& owner) : m_scope(scope), m_owner(owner) {}

    template <typename T> T operator()(const ValueProvider<T>& provider);
    template <typename T> T operator()(const DerivedProvider<T>& provider);
    template <typename P, typename F> auto select(const P& provider, F selector);

    [[nodiscard]] ContainerScope& scope() { return m_scope; }

private:
    ContainerScope& m_scope;
    ContainerBase& m_owner;
};

class ContainerScope {
public:
    ContainerScope() = default;
    ~ContainerScope() {
        m_waitingRelease.clear();
        // Newest first, so derived containers go before what they read.
        while (!m_order.empty()) {
            auto key = m_order.back();
            m_order.pop_back();
            m_containers.erase(key);
        }
    }
    ContainerScope(const ContainerScope&) = delete;
    ContainerScope& operator=(const ContainerScope&) = delete;

    // Tests replace a provider's first value before anything reads it.
    template <typename T> void overrideWith(const ValueProvider<T>& provider, T value) {
        m_overrides[&provider] = std::make_shared<T>(std::move(value));
    }

    template <typename T> ValueContainer<T>& get(const ValueProvider<T>& provider) {
        if (auto* existing = find<ValueContainer<T>>(&provider))
            return *existing;
        T initial = [&] {
            if (const auto found = m_overrides.find(&provider); found != m_overrides.end())
                return *std::static_pointer_cast<T>(found->second);
            return provider.build(*this);
        }();
        auto container = std::make_unique<ValueContainer<T>>(
            provider.name, provider.keepAlive, std::move(initial), provider.writeBack);
        return static_cast<ValueContainer<T>&>(insert(&provider, std::move(container)));
    }

    template <typename T> DerivedContainer<T>& get(const DerivedProvider<T>& provider) {
        if (auto* existing = find<DerivedContainer<T>>(&provider))
            return *existing;
        auto owned = std::make_unique<DerivedContainer<T>>(provider.name, provider.keepAlive);
        auto& container = static_cast<DerivedContainer<T>&>(insert(&provider, std::move(owned)));
        container.bindTo([this, &container, build = provider.build]() {
            Watch watch(*this, container);
            return build(watch);
        });
        return container;
    }

    template <typename P> auto read(const P& provider) { return get(provider).value(); }

    // The live value, or what a container would start from now, without creating one.
    template <typename T> T peek(const ValueProvider<T>& provider) {
        if (auto* live = find<ValueContainer<T>>(&provider))
            return live->value();
        if (const auto found = m_overrides.find(&provider); found != m_overrides.end())
            return *std::static_pointer_cast<T>(found->second);
        return provider.build(*this);
    }

    // The mirror rule's set: through the live container (change check, write-back, notify),
    // else straight into the global record by the write-back.
    template <typename T> void set(const ValueProvider<T>& provider, T value) {
        if (auto* live = find<ValueContainer<T>>(&provider))
            live->set(std::move(value));
        else if (provider.writeBack)
            provider.writeBack(value);
        else
            get(provider).set(std::move(value));
    }
    template <typename T, typename F> void update(const ValueProvider<T>& provider, F&& change) {
        set(provider, std::forward<F>(change)(read(provider)));
    }

    [[nodiscard]] bool isAlive(const void* provider) const {
        return m_containers.contains(Key{provider, typeid(void)});
    }

    // Tells the listener (previous, next) on every change; fireImmediately also calls it once
    // now with no previous value. The subscription keeps the container alive.
    template <typename P, typename F>
    [[nodiscard]] Subscription listen(const P& provider, F listener, bool fireImmediately = false) {
        auto& container = get(provider);
        using T = decltype(container.value());
        retain(container);
        auto last = std::make_shared<T>(container.value());
        if (fireImmediately)
            guarded(container.name(), [&] { listener(std::optional<T>{}, *last); });
        auto notifier = std::make_unique<QPropertyNotifier>(container.bindable().addNotifier(
            [&container, last, listener = std::move(listener)]() mutable {
                T next = container.value();
                std::optional<T> previous = std::exchange(*last, next);
                guarded(container.name(), [&] { listener(previous, next); });
            }));
        return Subscription(std::move(notifier), [this, &container] { drop(container); });
    }

    // Keeps a container alive without listening (a QML adaptor holds one).
    template <typename P> [[nodiscard]] Subscription hold(const P& provider) {
        auto& container = get(provider);
        retain(container);
        return Subscription(nullptr, [this, &container] { drop(container); });
    }

private:
    friend class Watch;
    template <typename T> friend class ValueContainer;

    // While a value change is being told, what its watchers release waits for the end of it:
    // Qt 6.4 leaks the binding of a property destroyed while that binding waits its turn in
    // the running notification (a derived container dropped by a listener of what it reads).
    class Notifying {
    public:
        explicit Notifying(ContainerScope* scope) : m_scope(scope) {
            if (m_scope)
                ++m_scope->m_notifying;
        }
        ~Notifying() {
            if (m_scope && --m_scope->m_notifying == 0)
                m_scope->releaseWaiting();
        }
        Notifying(const Notifying&) = delete;
        Notifying& operator=(const Notifying&) = delete;

    private:
        ContainerScope* m_scope;
    };

    // A selection belongs to the container that reads it: members of one family share their
    // selector's type, so the type alone does not tell their selections apart.
    struct Key {
        const void* provider;
        std::type_index selector;
        const ContainerBase* reader = nullptr;
        bool operator<(const Key& other) const {
            if (provider != other.provider)
                return provider < other.provider;
            if (selector != other.selector)
                return selector < other.selector;
            return std::less<>{}(reader, other.reader);
        }
    };

    template <typename C>
    C* find(const void* provider, std::type_index selector = typeid(void),
            const ContainerBase* reader = nullptr) {
        const auto found = m_containers.find(Key{provider, selector, reader});
        return found == m_containers.end() ? nullptr : static_cast<C*>(found->second.get());
    }

    ContainerBase& insert(const void* provider, std::unique_ptr<ContainerBase> container,
                          std::type_index selector = typeid(void),
                          const ContainerBase* reader = nullptr) {
        const Key key{provider, selector, reader};
        ContainerBase& ref = *container;
        ref.m_scope = this;
        m_containers.emplace(key, std::move(container));
        m_order.push_back(key);
        return ref;
    }

    void retain(ContainerBase& container) { ++container.m_holds; }

    void drop(ContainerBase& container) {
        if (--container.m_holds > 0 || container.m_keepAlive)
            return;
        if (m_notifying > 0)
            m_waitingRelease.push_back(&container);
        else
            release(container);
    }

    // Held again while it waited, a container stays.
    void releaseWaiting() {
        while (!m_waitingRelease.empty()) {
            ContainerBase* next = m_waitingRelease.front();
            m_waitingRelease.erase(m_waitingRelease.begin());
            if (next->m_holds == 0)
                release(*next);
        }
    }

    void release(ContainerBase& container) {
        std::erase(m_waitingRelease, &container);
        for (auto it = m_order.begin(); it != m_order.end(); ++it) {
            if (m_containers.at(*it).get() == &container) {
                auto sources = container.m_sources;
                auto owned = std::move(m_containers.at(*it));
                m_containers.erase(*it);
                m_order.erase(it);
                owned.reset();
                for (ContainerBase* source : sources)
                    drop(*source);
                return;
            }
        }
    }

    void dependOn(ContainerBase& owner, ContainerBase& source) {
        for (ContainerBase* known : owner.m_sources)
            if (known == &source)
                return;
        owner.m_sources.push_back(&source);
        retain(source);
    }

    template <typename P, typename F>
    auto& selection(const P& provider, F selector, const ContainerBase& reader) {
        auto& source = get(provider);
        using R = std::invoke_result_t<F, decltype(source.value())>;
        if (auto* existing = find<DerivedContainer<R>>(&provider, typeid(F), &reader))
            return *existing;
        auto owned =
            std::make_unique<DerivedContainer<R>>(source.name() + QStringLiteral(".select"), false);
        auto& container = static_cast<DerivedContainer<R>&>(
            insert(&provider, std::move(owned), typeid(F), &reader));
        dependOn(container, source);
        container.bindTo(
            [&source, selector = std::move(selector)]() { return selector(source.value()); });
        return container;
    }

    std::map<Key, std::unique_ptr<ContainerBase>> m_containers;
    std::vector<Key> m_order;
    std::map<const void*, std::shared_ptr<void>> m_overrides;
    int m_notifying = 0;
    std::vector<ContainerBase*> m_waitingRelease;
};

template <typename T> void ValueContainer<T>::set(T next) {
    if (next == this->m_value.value())
        return;
    if (m_writeBack)
        m_writeBack(next);
    const ContainerScope::Notifying notifying(this->m_scope);
    this->m_value.setValue(std::move(next));
}

template <typename T> T Watch::operator()(const ValueProvider<T>& provider) {
    auto& container = m_scope.get(provider);
    m_scope.dependOn(m_owner, container);
    return container.value();
}

template <typename T> T Watch::operator()(const DerivedProvider<T>& provider) {
    auto& container = m_scope.get(provider);
    m_scope.dependOn(m_owner, container);
    return container.value();
}

template <typename P, typename F> auto Watch::select(const P& provider, F selector) {
    auto& container = m_scope.selection(provider, std::move(selector), m_owner);
    m_scope.dependOn(m_owner, container);
    return container.value();
}

// A family: one provider per key, the same provider (and so container) for equal keys.
template <typename Provider, typename Key> class ProviderFamily {
public:
    using Make = std::function<Provider(const Key&)>;
    ProviderFamily(QString name, Make make) : m_name(std::move(name)), m_make(std::move(make)) {}

    const Provider& operator()(const Key& key) const {
        for (const auto& [known, provider] : m_members)
            if (known == key)
                return *provider;
        auto provider = std::make_unique<Provider>(m_make(key));
        provider->name = m_name + u'(' + toText(key) + u')';
        m_members.emplace_back(key, std::move(provider));
        return *m_members.back().second;
    }
    [[nodiscard]] QString toString() const { return m_name; }

private:
    QString m_name;
    Make m_make;
    mutable std::vector<std::pair<Key, std::unique_ptr<Provider>>> m_members;
};

} // namespace norvane::foundation
