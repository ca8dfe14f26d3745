/*
 * Builds the tray's context menu as a snapshot of the state. Clickable entries carry a closure
 * that hands one TrayActions operation to runDetached, so the menu code does not await it. Checks,
 * labels and captured values are fixed when the menu is built, so a change of state shows only
 * after a new build.
 */
#include "system/tray_menu.h"

#include "foundation/async/task_util.h"
#include "l10n/app_texts.h"

#include <atomic>
#include <boost/describe/enum_to_string.hpp>

namespace norvane::system {

namespace {

int nextId() {
    // Ids start at 1 and go on counting across builds, so an entry of a rebuilt menu does not
    // share an id with one from the menu before.
    static std::atomic<int> counter{0};
    return ++counter;
}

using Kind = TrayMenuItem::Kind;

TrayMenuItem item(Kind kind, QString label, std::function<void()> action, bool checked = false) {
    TrayMenuItem entry;
    entry.id = nextId();
    entry.kind = kind;
    entry.label = std::move(label);
    entry.checked = checked;
    entry.action = std::move(action);
    return entry;
}

TrayMenuItem separator() {
    TrayMenuItem entry;
    entry.id = nextId();
    entry.kind = Kind::separator;
    entry.disabled = true;
    return entry;
}

// Binds an operation of the actions to a menu click.
template <typename F> std::function<void()> run(const std::shared_ptr<TrayActions>& actions, F op) {
    // The shared pointer is copied into the closure, which keeps the actions alive as long as the
    // menu entry.
    return [actions, op] {
        foundation::runDetached(op(*actions), QStringLiteral("tray menu action"));
    };
}

} // namespace

QList<TrayMenuItem> buildTrayMenu(const TrayState& state, std::shared_ptr<TrayActions> actions) {
    // Getters read the current language on every call, whichever instance asks.
    const auto texts = l10n::AppTexts::placeholder();
    QList<TrayMenuItem> menu;
    menu << item(Kind::normal, texts->show(),
                 run(actions, [](TrayActions& a) { return a.showWindow(); }));
    // No check is passed, so the box stays unchecked; the label alone tells whether a click starts
    // or stops.
    menu << item(Kind::checkbox, state.isStart ? texts->stop() : texts->start(),
                 run(actions, [](TrayActions& a) { return a.toggleStart(); }));
    menu << separator();

    for (Mode mode : {Mode::rule, Mode::global, Mode::direct}) {
        // The enumerator's own name is the text key, so renaming one changes the lookup.
        const QString key = QString::fromLatin1(boost::describe::enum_to_string(mode, ""));
        menu << item(Kind::checkbox, texts->lookup(key),
                     run(actions, [mode](TrayActions& a) { return a.changeMode(mode); }),
                     mode == state.mode);
    }
    menu << separator();

    for (const auto& group : state.groups) {
        TrayMenuItem sub = item(Kind::submenu, group.name, {});
        const std::optional<QString> selected =
            selectedProxyName(state.groups, state.selectedMap, group.name);
        for (const auto& proxy : group.all) {
            // The click comes after this function has returned, so both names are copied, not
            // referenced. With no selection, no proxy is checked.
            sub.items << item(Kind::checkbox, proxy.name,
                              run(actions, [g = group.name, p = proxy.name](
                                               TrayActions& a) { return a.selectProxy(g, p); }),
                              selected == proxy.name);
        }
        menu << sub;
    }
    // Without groups, a separator here would directly follow the one above.
    if (!state.groups.isEmpty())
        menu << separator();

    if (state.isStart) {
        menu << item(Kind::checkbox, texts->tun(),
                     run(actions, [](TrayActions& a) { return a.toggleTun(); }), state.tunEnable);
        menu << item(Kind::checkbox, texts->systemProxy(),
                     run(actions, [](TrayActions& a) { return a.toggleSystemProxy(); }),
                     state.systemProxy);
        menu << separator();
    }

    menu << item(Kind::checkbox, texts->autoLaunch(),
                 run(actions, [](TrayActions& a) { return a.toggleAutoLaunch(); }),
                 state.autoLaunch);
    menu << item(
        Kind::normal, texts->copyEnvVar(),
        run(actions, [port = state.port](TrayActions& a) { return a.copyProxyEnv(port); }));
    menu << separator();
    menu << item(Kind::normal, texts->exit(),
                 run(actions, [](TrayActions& a) { return a.closeApp(); }));
    return menu;
}

} // namespace norvane::system
