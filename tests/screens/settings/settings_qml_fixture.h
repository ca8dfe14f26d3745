#pragma once

#include "app/state/global_state_holder.h"
#include "shell/dialogs/dialog_fixture.h"

#include <QQuickItem>

namespace norvane::test {

// The settings pages offscreen over a fresh global state and container scope, with the shell's
// dialogs pushed over the root.
class SettingsQml : public DialogQml {
protected:
    void SetUp() override {
        DialogQml::SetUp();
        app::globalState().setConfig(core::Config{});
        app::globalState().setAppState(app::AppState::initial(14, app::Brightness::light));
    }
    // The page goes before the states and containers it binds to.
    void TearDown() override {
        while (dialogs.dismissTop())
            qml.settle();
        qml.unload();
        DialogQml::TearDown();
    }

    // `inner` goes inside the root, which attaches itself as the root navigator; the root's
    // properties are set before the snippet's bindings are read.
    QQuickItem* loadPage(const QByteArray& inner, const QVariantMap& properties,
                         QSizeF size = {600, 800}) {
        layout.setViewSize(size.width(), size.height());
        QByteArray declared;
        for (auto it = properties.begin(); it != properties.end(); ++it)
            declared += "property var " + it.key().toUtf8() + "\n";
        QQuickItem* root = qml.load(
            "import Norvane.L10n\nimport Norvane.Screens.Settings\nItem {\n id: root\n" + declared +
                " Component.onCompleted: Dialogs.attach(root)\n" + inner + "\n}",
            size);
        if (root)
            for (auto it = properties.begin(); it != properties.end(); ++it)
                root->setProperty(it.key().toUtf8(), it.value());
        qml.settle();
        return root;
    }
    QQuickItem* row(const char* key) const {
        return overlayItem((QByteArray("row_") + key).constData());
    }
    static QString textOf(QQuickItem* row, const char* part) {
        QQuickItem* item = findItem(row, QString::fromLatin1(part));
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

    foundation::ContainerScope scope;
};

} // namespace norvane::test
