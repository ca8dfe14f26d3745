#pragma once

#include "foundation/log/tagged_logger.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

namespace norvane::panel {

// The panel module's services by type: ready instances and factories. A lazily registered
// service is made at its first get and then kept; a factory that fails stays registered, so
// the next get tries again. The composition root owns the one registry of the process.
class ServiceRegistry {
public:
    template <typename T> [[nodiscard]] std::shared_ptr<T> get() {
        const std::type_index type(typeid(T));
        if (const auto found = m_instances.find(type); found != m_instances.end())
            return std::static_pointer_cast<T>(found->second);
        const auto factory = m_factories.find(type);
        if (factory == m_factories.end())
            throwNotRegistered(typeid(T));
        // A factory may ask the registry for other services, which may change the maps.
        const std::function<std::shared_ptr<void>()> make = factory->second;
        std::shared_ptr<void> instance = make();
        m_instances[type] = instance;
        m_factories.erase(type);
        return std::static_pointer_cast<T>(instance);
    }

    template <typename T> void registerInstance(std::shared_ptr<T> instance) {
        m_instances[std::type_index(typeid(T))] = std::move(instance);
    }

    template <typename T> void registerLazy(std::function<std::shared_ptr<T>()> factory) {
        m_factories[std::type_index(typeid(T))] = [factory = std::move(factory)] {
            return std::static_pointer_cast<void>(factory());
        };
    }

    template <typename T> [[nodiscard]] bool isRegistered() const {
        const std::type_index type(typeid(T));
        return m_instances.contains(type) || m_factories.contains(type);
    }

    // The type's own name, without namespaces ("XBoardConfigAccessor").
    [[nodiscard]] static QString typeName(const std::type_info& type);

private:
    [[noreturn]] static void throwNotRegistered(const std::type_info& type);

    std::map<std::type_index, std::shared_ptr<void>> m_instances;
    std::map<std::type_index, std::function<std::shared_ptr<void>()>> m_factories;
};

} // namespace norvane::panel
