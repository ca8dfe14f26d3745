/*
 * Passes texts to and from QGuiApplication's clipboard, which is looked up at each call and may be
 * null.
 */
#include "system/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace norvane::system {

namespace {
class GuiClipboard final : public Clipboard {
public:
    [[nodiscard]] QString text() const override {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->text() : QString();
    }
    void setText(const QString& text) override {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    }
};
} // namespace

Clipboard& Clipboard::system() {
    // Built on the first call and shared by later callers, who must not delete it.
    static GuiClipboard clipboard;
    return clipboard;
}

} // namespace norvane::system
