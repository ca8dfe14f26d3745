#pragma once

#include "foundation/records/json_codec.h"
#include "foundation/util/text_form.h"
#include "foundation/util/values.h"

#include <QString>
#include <QStringList>
#include <boost/describe/enum.hpp>
#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/enum_to_string.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace norvane::core {

using foundation::Json;
using foundation::ResultType;

// Every request name the core knows; the wire text is the member name. The client sends only
// some of them but accepts all in incoming lines.
enum class ActionMethod {
    message,
    initTolvek,
    getIsInit,
    forceGc,
    shutdown,
    validateConfig,
    updateConfig,
    getProxies,
    changeProxy,
    getTraffic,
    getTotalTraffic,
    resetTraffic,
    asyncTestDelay,
    getConnections,
    closeConnections,
    resetConnections,
    closeConnection,
    getExternalProviders,
    getExternalProvider,
    updateGeoData,
    updateExternalProvider,
    sideLoadExternalProvider,
    startLog,
    stopLog,
    startListener,
    stopListener,
    getCountryCode,
    getMemory,
    crash,
    setupConfig,
    deleteFile,
    setState,
    startTun,
    stopTun,
    getRunTime,
    updateDns,
    getAndroidVpnOptions,
    getCurrentProfileName,
};
BOOST_DESCRIBE_ENUM(ActionMethod, message, initTolvek, getIsInit, forceGc, shutdown, validateConfig,
                    updateConfig, getProxies, changeProxy, getTraffic, getTotalTraffic,
                    resetTraffic, asyncTestDelay, getConnections, closeConnections,
                    resetConnections, closeConnection, getExternalProviders, getExternalProvider,
                    updateGeoData, updateExternalProvider, sideLoadExternalProvider, startLog,
                    stopLog, startListener, stopListener, getCountryCode, getMemory, crash,
                    setupConfig, deleteFile, setState, startTun, stopTun, getRunTime, updateDns,
                    getAndroidVpnOptions, getCurrentProfileName)

enum class CoreEventType { log, delay, request, loaded, crash };
BOOST_DESCRIBE_ENUM(CoreEventType, log, delay, request, loaded, crash)

// Member names of a described enumeration, in declaration order.
template <typename E> QStringList enumNames() {
    QStringList names;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>(
        [&](auto d) { names << QString::fromLatin1(d.name); });
    return names;
}

// "A value must be provided. ..." for a missing value, "`x` is not one of ..." otherwise.
[[noreturn]] void throwEnumDecodeError(const Json& value, const QStringList& names);

// The member names, made once.
template <typename E> const QStringList& enumNamesOnce() {
    static const QStringList names = enumNames<E>();
    return names;
}

// The member with exactly this wire name, or none.
template <typename E> std::optional<E> enumFromWireName(std::string_view text) {
    static const auto table = [] {
        std::unordered_map<std::string_view, E> members;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>(
            [&](auto d) { members.emplace(d.name, d.value); });
        return members;
    }();
    const auto found = table.find(text);
    return found == table.end() ? std::nullopt : std::optional<E>(found->second);
}

// Matches a wire text exactly against the member names; anything else throws
// CoreMessageException with the protocol's wording.
template <typename E> E decodeEnumName(const Json& value);

template <typename E> std::string enumWireName(E value) {
    return boost::describe::enum_to_string(value, "");
}

// One request to the core. Key order on the wire: method, data, id.
struct Action {
    ActionMethod method = ActionMethod::message;
    Json data;
    QString id;

    bool operator==(const Action&) const = default;
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] static Action fromJson(const Json& json);
    [[nodiscard]] QString toString() const;
};

// An answer, or the carrier of an event when the id is missing or empty. A missing code reads
// as success; the code never changes what the waiting caller receives.
struct ActionResult {
    ActionMethod method = ActionMethod::message;
    Json data;
    std::optional<QString> id;
    ResultType code = ResultType::success;

    bool operator==(const ActionResult&) const = default;
    [[nodiscard]] bool isAnswer() const { return id && !id->isEmpty(); }
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] static ActionResult fromJson(const Json& json);
    [[nodiscard]] QString toString() const;
};

struct CoreEvent {
    CoreEventType type = CoreEventType::log;
    Json data;

    bool operator==(const CoreEvent&) const = default;
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] static CoreEvent fromJson(const Json& json);
    [[nodiscard]] QString toString() const;
};

struct InitParams {
    QString homeDir;
    int version = 0;

    bool operator==(const InitParams&) const = default;
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] static InitParams fromJson(const Json& json);
    [[nodiscard]] QString toString() const;
};

struct ChangeProxyParams {
    QString groupName;
    QString proxyName;

    bool operator==(const ChangeProxyParams&) const = default;
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] static ChangeProxyParams fromJson(const Json& json);
    [[nodiscard]] QString toString() const;
};

// One line read from the core, parsed: either an answer (an id and its data) or an event.
struct IncomingLine {
    ActionResult result;
    std::optional<CoreEvent> event; // set when the line carries an event
};
[[nodiscard]] IncomingLine parseCoreLine(const QString& line);

// One line read as far as routing it needs: an answer's data is decoded, an event's payload is
// left as text until it is wanted (a payload the event queue drops is never decoded). Throws
// CoreMessageException for a line the protocol rejects.
struct CoreLine {
    ActionResult result;                // for an event, data stays null
    std::optional<CoreEventType> event; // set for an event line
    std::string_view payload;           // the event's payload text, inside the line read
    std::optional<Json> decodedPayload; // set instead when the line had to be parsed whole

    // The event with its payload decoded.
    [[nodiscard]] CoreEvent decodeEvent() const;
};
[[nodiscard]] CoreLine readCoreLine(std::string_view line);
// An event payload's JSON text decoded; throws CoreMessageException when it is not JSON.
[[nodiscard]] Json decodeCorePayload(std::string_view payload);

// One request line: the data member given as its JSON text, so that a large payload is
// serialised once and may be serialised off the interface thread.
[[nodiscard]] QByteArray encodeRequestLine(ActionMethod method, std::string_view dataJson,
                                           const QString& id);
// The JSON text of a JSON text: the value serialised and escaped as one string in one pass,
// equal to Json(value.dump()).dump(). Requests whose data is JSON inside a string use it.
[[nodiscard]] std::string encodeAsJsonText(const Json& value);

// The id of a new request: method name, "#", microseconds since the epoch, 8 random letters.
[[nodiscard]] QString newRequestId(ActionMethod method);

// The one socket path of this process, made on first use inside a fresh private directory.
[[nodiscard]] QString coreSocketPath();

// Text and JSON helpers shared by the records here.
[[nodiscard]] QString jsonText(const Json& value);
[[nodiscard]] Json toJsonText(const QString& text);

template <typename E> E decodeEnumName(const Json& value) {
    if (value.is_string())
        if (const auto member = enumFromWireName<E>(value.get_ref<const std::string&>()))
            return *member;
    throwEnumDecodeError(value, enumNamesOnce<E>());
}

} // namespace norvane::core
