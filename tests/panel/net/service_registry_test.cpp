#include "panel/net/panel_module.h"
#include "panel/net/service_registry.h"
#include "panel/net/xboard_config_accessor.h"
#include "support/log_capture.h"
#include "support/test_preferences.h"

#include <gtest/gtest.h>

using namespace norvane::panel;
using norvane::foundation::describeError;
using norvane::test::TaggedLogCapture;

namespace {

struct Widget {
    int value = 0;
};

ConfigSettings validSettings() {
    ConfigSettings settings;
    settings.remoteConfig.sources << RemoteConfigSource{
        QStringLiteral("gitee"), QStringLiteral("https://localhost/config"), std::nullopt,
        std::nullopt, QString::fromLatin1(QByteArray(32, 'k').toBase64())};
    return settings;
}

} // namespace

TEST(ServiceRegistryTest, LazyServicesAreMadeOnceAndFailedFactoriesTryAgain) {
    ServiceRegistry registry;
    try {
        (void)registry.get<Widget>();
        ADD_FAILURE();
    } catch (const std::exception&) {
        EXPECT_EQ(describeError(std::current_exception()),
                  QLatin1String("StateError(SERVICE_NOT_REGISTERED): Service of type Widget is not "
                                "registered"));
    }
    int made = 0;
    registry.registerLazy<Widget>([&made] {
        if (++made == 1)
            throw std::runtime_error("not yet");
        return std::make_shared<Widget>(Widget{made});
    });
    EXPECT_THROW((void)registry.get<Widget>(), std::runtime_error);
    const auto first = registry.get<Widget>();
    EXPECT_EQ(registry.get<Widget>(), first);
    EXPECT_EQ(made, 2);
    registry.registerInstance(std::make_shared<Widget>(Widget{7}));
    EXPECT_EQ(registry.get<Widget>()->value, 7);
}

TEST(PanelModuleTest, InitialisesOnceWithAValidConfiguration) {
    norvane::test::TestPreferences prefs;
    ServiceRegistry registry;
    ConfigSettings invalid;
    invalid.log.level = QStringLiteral("loud");
    try {
        PanelModule::initialize(registry, invalid);
        ADD_FAILURE();
    } catch (const norvane::foundation::AppError& error) {
        EXPECT_EQ(error.message(), QLatin1String("Invalid configuration: Remote config sources "
                                                 "cannot be empty, Invalid log level: loud"));
    }
    EXPECT_FALSE(PanelModule::isInitialized(registry));

    TaggedLogCapture logs;
    PanelModule::initialize(registry, validSettings(), {.store = prefs.provider()});
    ASSERT_TRUE(PanelModule::isInitialized(registry));
    const auto accessor = registry.get<XBoardConfigAccessor>();
    EXPECT_EQ(accessor->toString(), QLatin1String("XBoardConfigAccessor(state: "
                                                  "ConfigAccessorState.uninitialized, provider: "
                                                  "Norvane, hasConfig: false)"));
    EXPECT_EQ(registry.get<RemoteConfigManager>()->sources().size(), 1);
    EXPECT_TRUE(registry.get<OnlineSupportService>()->configs().isEmpty());
    PanelModule::initialize(registry, validSettings());
    EXPECT_EQ(registry.get<XBoardConfigAccessor>(), accessor);
    const QString log = logs.lines.join('\n');
    for (const char* line : {"Initializing XBoard Config Module V2", "Current provider: Norvane",
                             "Creating RemoteConfigManager with 1 sources",
                             "Module initialization completed", "Module already initialized"})
        EXPECT_TRUE(log.contains(QLatin1String(line))) << line;
}

TEST(PanelModuleTest, AFailingAccessorLeavesTheSupportViewEmpty) {
    ServiceRegistry registry;
    ConfigSettings settings = validSettings();
    settings.remoteConfig.sources.first().name = QStringLiteral("redirect");
    PanelModule::initialize(registry, settings);
    TaggedLogCapture logs;
    EXPECT_TRUE(registry.get<OnlineSupportService>()->configs().isEmpty());
    EXPECT_TRUE(logs.lines.join('\n').contains(
        QStringLiteral("Failed to initialize OnlineSupportService, using empty config")));
}
