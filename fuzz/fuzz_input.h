#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <exception>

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

} // namespace norvane::fuzz
