#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

namespace norvane::fuzz {

// The fuzzer's bytes without a copy; valid for one call.
inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                   static_cast<qsizetype>(size));
}

// Parsers report bad input by throwing; anything else (a crash, a sanitizer report, a hang)
// is what the fuzzer looks for.
template <typename Fn> void expectThrowOrValue(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception&) {
    }
}

// The first byte picks one of the JSON decoders; the rest is the document it is handed.
template <typename Decoders>
void decodeJsonWith(const Decoders& decoders, const uint8_t* data, size_t size) {
    if (size == 0)
        return;
    const auto decoder = decoders[data[0] % decoders.size()];
    const auto json = nlohmann::ordered_json::parse(data + 1, data + size, nullptr, false);
    if (json.is_discarded())
        return;
    expectThrowOrValue([&] { decoder(json); });
}

enum class Failure { traps, allowed };

// Runs a task whose every wait is already answered, so it must end within the call; its value,
// or none when it failed and failing is allowed.
template <typename T>
std::optional<T> runToEnd(QCoro::Task<T> task, Failure failure = Failure::traps) {
    bool ended = false;
    std::optional<T> value;
    auto drive = [](QCoro::Task<T> t, bool& ended, std::optional<T>& value,
                    Failure failure) -> QCoro::Task<> {
        try {
            value.emplace(co_await std::move(t));
        } catch (const std::exception&) {
            if (failure == Failure::traps)
                __builtin_trap();
        }
        ended = true;
    };
    auto driving = drive(std::move(task), ended, value, failure);
    if (!ended)
        __builtin_trap();
    return value;
}

} // namespace norvane::fuzz
