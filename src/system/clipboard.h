#pragma once

#include <QString>

namespace norvane::system {

// The system clipboard, as far as the app uses it: put a text on it, read it back.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    [[nodiscard]] virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;

    // The platform's clipboard (QGuiApplication); without one, texts are dropped.
    [[nodiscard]] static Clipboard& system();
};

} // namespace norvane::system
