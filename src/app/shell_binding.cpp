#include "app/shell_binding.h"

#include "app/state/app_state_providers.h"
#include "app/state/global_state_holder.h"
#include "app/state/settings_providers.h"

#include "foundation/async/task_util.h"
#include "shell/dialogs/back_guard.h"
#include "system/window_event_handler.h"

namespace norvane::app {

using shell::containerSlot;

shell::ShellStateSlots ShellBinding::slotsFor(foundation::ContainerScope& scope) {
    return {
        containerSlot<QSizeF>(
            scope, viewSizeProvider,
            [](const ViewSize& size) { return QSizeF(size.width, size.height); },
            [](const QSizeF& size) {
                return ViewSize{size.width(), size.height()};
            }),
        containerSlot<qreal>(scope, sideWidthProvider),
        containerSlot<int>(scope, sortNumProvider),
        containerSlot<shell::PageLabel>(scope, currentPageLabelProvider),
        containerSlot<std::optional<qint64>>(scope, runTimeProvider),
        containerSlot<int>(scope, checkIpNumProvider),
        containerSlot<shell::color::Brightness>(scope, systemBrightnessProvider),
    };
}

// What the facades' slots reach: values of their own until `follow`, then the containers.
// Readers inside bindings also read the generation, so they move over when it changes.
struct ShellBinding::Source {
    QProperty<int> generation{0};
    shell::ShellStateSlots current = shell::ShellStateSlots::local();
};

namespace {

template <typename T>
shell::StateSlot<T> sourcedSlot(const std::shared_ptr<ShellBinding::Source>& source,
                                shell::StateSlot<T> shell::ShellStateSlots::*field) {
    return {[source, field] {
                (void)source->generation.value();
                return (source->current.*field).read();
            },
            [source, field](const T& value) { (source->current.*field).write(value); }, source};
}

shell::ShellStateSlots sourcedSlots(const std::shared_ptr<ShellBinding::Source>& source) {
    using S = shell::ShellStateSlots;
    return {sourcedSlot(source, &S::viewSize),  sourcedSlot(source, &S::sideWidth),
            sourcedSlot(source, &S::sortNum),   sourcedSlot(source, &S::pageLabel),
            sourcedSlot(source, &S::runTime),   sourcedSlot(source, &S::checkIpNum),
            sourcedSlot(source, &S::brightness)};
}

} // namespace

ShellBinding::ShellBinding()
    : m_source(std::make_shared<Source>()), m_slots(sourcedSlots(m_source)),
      m_theme(std::make_unique<shell::Theme>(nullptr)),
      m_layout(std::make_unique<shell::LayoutState>(&m_slots)),
      m_runtime(std::make_unique<shell::RuntimeStatus>(&m_slots)),
      m_root(std::make_unique<shell::AppShell>(nullptr)),
      m_toast(std::make_unique<shell::GlobalToast>(nullptr)),
      m_dialogs(std::make_unique<shell::Dialogs>(nullptr)) {
    shell::Theme::setAppInstance(m_theme.get());
    shell::LayoutState::setAppInstance(m_layout.get());
    shell::RuntimeStatus::setAppInstance(m_runtime.get());
    shell::AppShell::setAppInstance(m_root.get());
    shell::GlobalToast::setAppInstance(m_toast.get());
    shell::Dialogs::setAppInstance(m_dialogs.get());
}

ShellBinding::ShellBinding(foundation::ContainerScope& scope) : ShellBinding() {
    follow(scope);
}

void ShellBinding::follow(foundation::ContainerScope& scope) {
    m_listening.clear();
    m_source->current = slotsFor(scope);
    m_source->generation = m_source->generation.value() + 1;
    // The dialogs read the guarded runs' loading flag; the search's back block lands in the
    // app's state.
    m_dialogs->setLoadingSlot(containerSlot<bool>(scope, loadingProvider));
    shell::BackBlockMarker::setSlot(containerSlot<bool>(scope, backBlockProvider));

    // The accent the start-up captured; before that step the default accent.
    shell::SystemColors colors;
    try {
        colors.accentColor = QColor::fromRgba(QRgb(globalState().accentColor()));
    } catch (const LateInitializationError&) {
    }
    m_theme->setSystemColors(colors);

    m_listening.push_back(scope.listen(
        themeSettingProvider,
        [theme = m_theme.get()](const auto&, const foundation::ThemeProps& next) {
            theme->setThemeProps(next);
        },
        true));
    m_listening.push_back(scope.listen(
        appSettingProvider,
        [root = m_root.get(), layout = m_layout.get()](const auto&,
                                                       const foundation::AppSettingProps& next) {
            root->setLocale(next.locale.value_or(QString()));
            layout->setOpenLogs(next.openLogs);
        },
        true));
    m_listening.push_back(scope.listen(
        versionProvider,
        [root = m_root.get()](const auto&, int version) { root->setOsMajorVersion(version); },
        true));
}

ShellBinding::~ShellBinding() {
    shell::Dialogs::setAppInstance(nullptr);
    shell::BackBlockMarker::setSlot(std::nullopt);
    shell::GlobalToast::setAppInstance(nullptr);
    shell::AppShell::setAppInstance(nullptr);
    shell::RuntimeStatus::setAppInstance(nullptr);
    shell::LayoutState::setAppInstance(nullptr);
    shell::Theme::setAppInstance(nullptr);
    // Listeners first: they call into the facades.
    m_listening.clear();
}

void WindowShellActions::handleWindowClose() {
    foundation::runDetached(
        system::handleWindowClose(m_actions, m_service, system::hasTray(m_tray)),
        QStringLiteral("handleWindowClose"));
}

void WindowShellActions::leaveApp() {
    foundation::runDetached(m_actions->closeApp(), QStringLiteral("leaveApp"));
}

} // namespace norvane::app
