/*
 * Helpers for decoding tests: one loads a test data file as text, the other turns a decoder's
 * outcome into text to compare.
 */
#pragma once

#include "foundation/records/json_codec.h"

#include <QFile>
#include <QString>
#include <functional>

namespace norvane::testing {

inline std::string readTestData(const char* name) {
    QFile file(QStringLiteral(NORVANE_TEST_DATA_DIR "/") + QLatin1String(name));
    // A file that cannot be opened reads as empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// The decoding error's message, or "decoded".
template <typename Decode> QString failureOf(Decode&& decode) {
    // Only DecodeError is caught, so other exceptions reach the test.
    try {
        decode();
    } catch (const foundation::DecodeError& error) {
        return error.message();
    }
    return QStringLiteral("decoded");
}

} // namespace norvane::testing
