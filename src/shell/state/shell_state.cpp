#include "shell/state/shell_state.h"

namespace norvane::shell {

using foundation::ContainerScope;
using foundation::DerivedProvider;
using foundation::ValueProvider;
using foundation::Watch;

namespace {
ShellStateMirror* installed = nullptr;

// A container over one field of the record: first value from the mirror, accepted values back.
template <typename T> ValueProvider<T> mirrored(const char* name, T ShellState::*field) {
    return ValueProvider<T>{
        QString::fromLatin1(name),
        [field](ContainerScope&) { return ShellStateMirror::current().read().*field; },
        [field](const T& value) {
            ShellStateMirror& mirror = ShellStateMirror::current();
            ShellState next = mirror.read();
            next.*field = value;
            mirror.write(next);
        },
    };
}
} // namespace

ShellStateMirror& ShellStateMirror::current() {
    static ShellStateHolder holder;
    return installed ? *installed : holder;
}

ShellStateMirror::Install::Install(ShellStateMirror& mirror) : m_previous(installed) {
    installed = &mirror;
}

ShellStateMirror::Install::~Install() {
    installed = m_previous;
}

const ValueProvider<QSizeF> viewSizeProvider = mirrored("viewSizeProvider", &ShellState::viewSize);
const ValueProvider<qreal> sideWidthProvider =
    mirrored("sideWidthProvider", &ShellState::sideWidth);
const ValueProvider<int> sortNumProvider = mirrored("sortNumProvider", &ShellState::sortNum);
const ValueProvider<PageLabel> currentPageLabelProvider =
    mirrored("currentPageLabelProvider", &ShellState::pageLabel);
const ValueProvider<std::optional<qint64>> runTimeProvider =
    mirrored("runTimeProvider", &ShellState::runTime);
const ValueProvider<int> checkIpNumProvider =
    mirrored("checkIpNumProvider", &ShellState::checkIpNum);
const ValueProvider<color::Brightness> systemBrightnessProvider =
    mirrored("systemBrightnessProvider", &ShellState::brightness);

const DerivedProvider<qreal> viewWidthProvider{
    QStringLiteral("viewWidthProvider"),
    [](Watch& watch) { return watch(viewSizeProvider).width(); },
};
const DerivedProvider<qreal> contentWidthProvider{
    QStringLiteral("contentWidthProvider"),
    [](Watch& watch) { return watch(viewWidthProvider) - watch(sideWidthProvider); },
};
const DerivedProvider<ViewMode> viewModeProvider{
    QStringLiteral("viewModeProvider"),
    [](Watch& watch) { return viewModeForWidth(watch(viewWidthProvider)); },
};
const DerivedProvider<bool> isMobileViewProvider{
    QStringLiteral("isMobileViewProvider"),
    [](Watch& watch) { return watch(viewModeProvider) == ViewMode::mobile; },
};
const DerivedProvider<bool> isStartProvider{
    QStringLiteral("isStartProvider"),
    // Through the selection only, so the run time's every tick does not reach it.
    [](Watch& watch) {
        return watch.select(runTimeProvider,
                            [](const std::optional<qint64>& runTime) { return runTime.has_value(); });
    },
};

} // namespace norvane::shell
