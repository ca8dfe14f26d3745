#pragma once

#include <QJSEngine>
#include <QPointer>

namespace norvane::shell {

// What a QML singleton's create() gives: the instance the app installed, kept in C++
// ownership, else a fresh one that the engine owns (tests, the shot tool).
template <typename T> T* installedOrFresh(const QPointer<T>& installed) {
    if (installed) {
        QJSEngine::setObjectOwnership(installed, QJSEngine::CppOwnership);
        return installed;
    }
    return new T(nullptr);
}

} // namespace norvane::shell
