/*
 * Checks loadLocalState, which resets, loads, migrates and reports local data and then picks the
 * interface language, and reportSetAsideFiles. The fixture builds every step from scripted
 * operations that share one held configuration, so a test sees both the order of the steps and
 * what each leaves for the next. The parameterized cases cover the choice of locale from the
 * stored setting, the platform and the English fallback. The last test works on real files in a
 * temporary directory.
 */
#include "app/bootstrap/bootstrap_fixture.h"
#include "app/bootstrap/local_state.h"
#include "foundation/files/damaged_file.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::app;
using norvane::core::Config;
using norvane::l10n::Locale;
using norvane::test::OperationScript;
using norvane::test::TaskProbe;

namespace {

// Waits for the scripted operation before returning the configuration, so an operation set to fail
// makes the load throw instead of giving a value.
QCoro::Task<std::optional<Config>> giveStored(std::function<QCoro::Task<>()> op,
                                              std::optional<Config> config) {
    auto running = op();
    co_await std::move(running);
    co_return config;
}

// Records outside the script, so loading texts does not appear in the order of steps; the tests
// read `loaded` instead.
QCoro::Task<> noteLocale(std::shared_ptr<QList<Locale>> loaded, Locale locale) {
    loaded->append(locale);
    co_return;
}

// Each migration replaces the held configuration the way the real ones do after their save.
QCoro::Task<> migrate(std::function<QCoro::Task<>()> op,
                      std::shared_ptr<std::optional<Config>> held,
                      std::function<void(Config&)> change) {
    // The held configuration is read only after the operation has finished, so the change builds
    // on what earlier steps left there. Reading it earlier could undo their work, and with nothing
    // held value() throws.
    auto running = op();
    co_await std::move(running);
    Config next = held->value();
    change(next);
    *held = next;
}

class LocalStateTest : public ::testing::Test {
protected:
    // The parameter is what the store would return; nullopt means that nothing was stored.
    LocalStateSteps steps(std::optional<Config> stored) {
        LocalStateSteps s;
        s.privacyReset = script.op(QStringLiteral("reset"));
        s.readPackageInfo = script.op(QStringLiteral("package"));
        s.loadStoredConfig = [load = script.op(QStringLiteral("load")), stored] {
            return giveStored(load, stored);
        };
        // A plain call with no task to await. The task from `order` runs as soon as it is created,
        // so its name is noted although the task is dropped.
        s.holdConfig = [held = held, order = script.op(QStringLiteral("hold"))](Config c) {
            *held = std::move(c);
            (void)order();
        };
        s.heldConfig = [held = held] { return held->value(); };
        s.migrateOldData = [op = script.op(QStringLiteral("legacy")), held = held] {
            // Each migration leaves its own mark, port 7891 here and ipv6 below, so a test can
            // tell that both took effect and neither overwrote the other.
            return migrate(op, held, [](Config& c) { c.patchTolvekConfig.mixedPort = 7891; });
        };
        s.migrateIpv6Enabled = [op = script.op(QStringLiteral("ipv6")), held = held] {
            return migrate(op, held, [](Config& c) { c.patchTolvekConfig.ipv6 = true; });
        };
        s.reportSetAside = script.op(QStringLiteral("report"));
        // Read from the fixture when called, so a test may change `platform` at any time before
        // the load.
        s.platformLocales = [this] { return platform; };
        s.loadTexts = [loaded = loaded](Locale locale) { return noteLocale(loaded, locale); };
        return s;
    }

    // None of the scripted steps waits unless set to hang, so the load has finished by the time
    // the probe is looked at. The result is the chosen locale.
    Locale run(std::optional<Config> stored) {
        TaskProbe<Locale> probe(loadLocalState(steps(std::move(stored))));
        EXPECT_TRUE(probe.done());
        return probe.get();
    }

    OperationScript script;
    // Empty until the hold step runs, which lets the failure test tell "not held" from "held with
    // defaults".
    std::shared_ptr<std::optional<Config>> held = std::make_shared<std::optional<Config>>();
    std::shared_ptr<QList<Locale>> loaded = std::make_shared<QList<Locale>>();
    QList<Locale> platform{Locale(QStringLiteral("ja"), std::nullopt, QStringLiteral("JP"))};
};

} // namespace

TEST_F(LocalStateTest, RunsTheStepsInOrderAndMigrationsWorkOnTheHeldConfiguration) {
    Config stored;
    // Starts as false so that the true below must come from the migration. overrideDns is touched
    // by neither migration and shows that the stored values survive.
    stored.patchTolvekConfig.ipv6 = false;
    stored.overrideDns = true;
    run(stored);
    EXPECT_EQ(script.order(),
              QStringList({"reset", "package", "load", "hold", "legacy", "ipv6", "report"}));
    ASSERT_TRUE(held->has_value());
    EXPECT_TRUE((*held)->overrideDns);
    EXPECT_EQ((*held)->patchTolvekConfig.mixedPort, 7891);
    EXPECT_TRUE((*held)->patchTolvekConfig.ipv6);
}

TEST_F(LocalStateTest, NothingStoredHoldsTheDefaultConfiguration) {
    run(std::nullopt);
    // A default configuration plus the marks of the two scripted migrations. Whole-object equality
    // would catch any other difference.
    Config expected;
    expected.patchTolvekConfig.mixedPort = 7891;
    expected.patchTolvekConfig.ipv6 = true;
    EXPECT_EQ(**held, expected);
}

// `stored` is the locale setting as text, `platformKnown` says whether the platform offers ja_JP
// or an empty list, and `name` becomes part of the test name, so it must be letters and digits.
struct LocaleCase {
    const char* name;
    std::optional<QString> stored;
    bool platformKnown;
    Locale expected;
};

class LocaleChoiceTest : public LocalStateTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(LocaleChoiceTest, LoadsTheTextsOfTheChosenLocale) {
    Config stored;
    stored.appSetting.locale = GetParam().stored;
    if (!GetParam().platformKnown)
        platform.clear();
    EXPECT_EQ(run(stored), GetParam().expected);
    // Comparing the whole list also shows that texts were loaded once, for the chosen locale
    // alone.
    EXPECT_EQ(*loaded, QList<Locale>{GetParam().expected});
}

// Two parts are read as language and country, three as language, script and country: zh_Hant_TW
// gives zh, Hant, TW. Four parts, as in a_b_c_d, are not accepted and lead to the platform's
// locale, as a missing setting does. With no platform locale either, the result is en.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleChoiceTest,
    ::testing::Values(LocaleCase{"LanguageAndCountry", QStringLiteral("zh_CN"), true,
                                 Locale(QStringLiteral("zh"), std::nullopt, QStringLiteral("CN"))},
                      LocaleCase{"LanguageScriptCountry", QStringLiteral("zh_Hant_TW"), true,
                                 Locale(QStringLiteral("zh"), QStringLiteral("Hant"),
                                        QStringLiteral("TW"))},
                      LocaleCase{"FourPartsFallBackToThePlatform", QStringLiteral("a_b_c_d"), true,
                                 Locale(QStringLiteral("ja"), std::nullopt, QStringLiteral("JP"))},
                      LocaleCase{"NoneFallsBackToThePlatform", std::nullopt, true,
                                 Locale(QStringLiteral("ja"), std::nullopt, QStringLiteral("JP"))},
                      LocaleCase{"NoPlatformLocaleGivesEnglish", std::nullopt, false,
                                 Locale(QStringLiteral("en"))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalStateTest, AFailingStepEndsTheLoadThere) {
    script.set(QStringLiteral("reset"), OperationScript::Mode::fail);
    TaskProbe<Locale> probe(loadLocalState(steps(Config{})));
    ASSERT_TRUE(probe.failed());
    // Only the failed step was called, so nothing was loaded, held or migrated and no texts were
    // chosen.
    EXPECT_EQ(script.order(), QStringList({"reset"}));
    EXPECT_FALSE(held->has_value());
    EXPECT_TRUE(loaded->isEmpty());
}

TEST(SetAsideReportTest, EachFileSetAsideIsRecordedAndTheirPlacesToldOnce) {
    QTemporaryDir dir;
    // The places the files were moved to, in the order they were set aside; the notice must name
    // them in that same order.
    QStringList aside;
    for (const char* name : {"norvane_preferences.json", "seed.vault"}) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        aside << norvane::foundation::setAsideDamagedFile(path, QStringLiteral("not JSON"));
    }
    // Declared before the log, whose writer refers to it, so it is destroyed after the log.
    QList<BootstrapEvent> events;
    BootstrapEventLog log([&events](BootstrapEvent event) -> QCoro::Task<void> {
        events << event;
        co_return;
    });
    (void)norvane::test::await(log.open());
    // One entry for each call of the notice. The report runs twice below, and one entry holding
    // both places shows that the second run found nothing left to tell.
    QList<QStringList> told;
    auto notice = [&told](QStringList places) { told << places; };
    (void)norvane::test::await(reportSetAsideFiles(log, notice));
    (void)norvane::test::await(reportSetAsideFiles(log, notice));

    EXPECT_EQ(told, QList<QStringList>{aside});
    // One event for each file, with none added by the second report.
    ASSERT_EQ(events.size(), 2);
    for (const BootstrapEvent& event : events) {
        EXPECT_EQ(event.stage, AppBootstrapStage::preferences);
        EXPECT_EQ(event.status, BootstrapEventStatus::failure);
        EXPECT_EQ(event.errorCode, QStringLiteral("BOOTSTRAP_LOCAL_FILE_SET_ASIDE"));
    }
}
