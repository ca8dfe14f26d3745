/*
 * Loads the golden JSON document once per process and turns its hexadecimal colour strings into
 * Argb values.
 */
#pragma once

#include "shell/color/color_utils.h"

#include <QFile>
#include <nlohmann/json.hpp>

namespace norvane::test {

// The golden vectors of the reference colour generator (tools/scheme-vectors).
inline const nlohmann::json& schemeVectors() {
    static const nlohmann::json doc = [] {
        // A file that cannot be opened gives an empty object, whereas malformed JSON throws from
        // parse.
        QFile file(QStringLiteral(NORVANE_TEST_DATA_DIR "/shell/scheme_vectors.json"));
        if (!file.open(QIODevice::ReadOnly))
            return nlohmann::json::object();
        return nlohmann::json::parse(file.readAll().toStdString());
    }();
    return doc;
}

// Base 16 accepts digits with or without 0x; a leading # makes stoul throw.
inline shell::color::Argb parseArgb(const nlohmann::json& text) {
    return shell::color::Argb(std::stoul(text.get<std::string>(), nullptr, 16));
}

} // namespace norvane::test
