#include "panel/subscription/profile_import_service.h"

#include "core/core_controller.h"
#include "core/profile_providers.h"
#include "core/profile_world.h"
#include "core/standin_fixture.h"
#include "panel/net/panel_errors.h"
#include "panel/subscription/subscription_downloader.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

namespace norvane::panel {
namespace {

using namespace norvane::test;

// One proxy, one group and one rule that refer to each other by name. The core accepts it, and the
// stored text is compared with it in full.
const QString documentYaml =
    QStringLiteral("proxies:\n  - {name: a, type: socks5, server: 127.0.0.1, port: 1}\n"
                   "proxy-groups:\n  - {name: Proxy, type: select, proxies: [a]}\n"
                   "rules:\n  - MATCH,Proxy\n");

// The id doubles as the label, and the fixed id lets a case check the list by plain comparison
// after a failed import.
core::Profile earlier(const QString& id, core::OrderedMap<QString, QString> selections = {}) {
    core::Profile profile = core::Profile::normal();
    profile.id = id;
    profile.label = id;
    profile.selectedMap = std::move(selections);
    return profile;
}

// The import over a profile store of its own and the stand-in core's validation; the panel
// answers, the apply and the proxy are what each case sets.
class ProfileImportTest : public StandinTest {
protected:
    void SetUp() override {
        // The scenario refuses a text that carries refused-by-core, so a case picks the core's
        // verdict through the content alone.
        core = std::make_unique<core::CoreController>(
            startedService(QStringLiteral("reject=validateConfig:refused-by-core")));
    }

    // The service borrows the scope and the store of the current world and its callbacks capture
    // the fixture. A case that replaces w has to call this again, as an older service would point
    // into the destroyed world.
    std::shared_ptr<ProfileImportService> service() {
        ProfileImportService::Options o;
        o.scope = &w->scope;
        // An aliasing pointer with an empty owner: it points at the world's store but counts no
        // references, so dropping it deletes nothing and w must outlive it.
        o.store =
            std::shared_ptr<core::ProfileStore>(std::shared_ptr<core::ProfileStore>(), &w->store);
        o.fetchContent = [this]() -> QCoro::Task<QString> {
            // Counted before the gate, so a case can see that a fetch has begun while it is still
            // held.
            ++fetches;
            if (gate) {
                auto waiting = gate->wait();
                co_await std::move(waiting);
            }
            if (!content)
                throw BackendFailure::malformed();
            co_return *content;
        };
        o.fetchUsage = [this]() -> QCoro::Task<SubscriptionUsage> {
            if (!usage)
                throw BackendFailure::malformed();
            co_return *usage;
        };
        o.save = [this](core::Profile profile, QString text) {
            return SubscriptionDownloader::saveProfileContent(*core, o_store(), std::move(profile),
                                                              std::move(text));
        };
        o.applyProfile = [this]() -> QCoro::Task<> {
            // Failed attempts count too. A refused apply throws before running is cleared, so the
            // proxy goes on and needs no restart.
            ++applies;
            if (applyFails)
                throw foundation::AppError(QStringLiteral("APPLY"), QStringLiteral("refused"));
            // Applying a new profile restarts the core: the proxy stops for a moment.
            running = false;
            co_return;
        };
        o.updateStatus = [this](bool start) -> QCoro::Task<> {
            // Every request is recorded in order, because running alone would read true both for a
            // restarted proxy and for one that never stopped.
            starts << start;
            running = start;
            co_return;
        };
        o.proxyRunning = [this] { return running; };
        return ProfileImportService::create(std::move(o));
    }
    std::shared_ptr<core::ProfileStore> o_store() {
        return {std::shared_ptr<core::ProfileStore>(), &w->store};
    }
    // The record and its text are written first and the current id last, so the id names a profile
    // that is already complete in the store.
    void givenProfiles(QList<core::Profile> profiles, std::optional<QString> current) {
        for (const core::Profile& profile : profiles) {
            w->store.addOrUpdate(profile);
            w->writeProfile(profile.id, documentYaml);
        }
        w->scope.set(core::currentProfileIdProvider, current);
    }
    QList<QString> ids() {
        QList<QString> out;
        for (const core::Profile& profile : *w->scope.read(core::profilesProvider))
            out << profile.id;
        return out;
    }

    // Held by pointer so that a loop over cases can swap the whole world while the core stays.
    std::unique_ptr<ProfileWorld> w = std::make_unique<ProfileWorld>();
    std::unique_ptr<core::CoreController> core;
    std::optional<QString> content = documentYaml;
    std::optional<SubscriptionUsage> usage =
        SubscriptionUsage{SubscriptionUsage::Metered{300, 1000, std::nullopt}};
    // Empty lets fetches run straight through. A case that wants to hold them fills it before the
    // import starts and completes it later.
    std::optional<foundation::Completer<void>> gate;
    bool applyFails = false;
    bool running = false;
    int fetches = 0;
    int applies = 0;
    QList<bool> starts;
};

struct ImportCase {
    const char* name;
    std::optional<QString> content; // none: the panel cannot be reached
    bool applyFails;
    bool usageFails;
    std::optional<QString> message; // none: success
};

// The failing rows stop at different steps: the fetch, the core's validation and the apply. Each
// must leave both profiles and the current id as they were, while a failure to read the usage does
// not fail the import.
TEST_F(ProfileImportTest, AnImportEndsWithOneCurrentProfileOrLeavesTheListAsItWas) {
    const ImportCase cases[] = {
        {"imported", documentYaml, false, false, std::nullopt},
        {"usage unavailable", documentYaml, false, true, std::nullopt},
        {"panel unreachable", std::nullopt, false, false,
         QStringLiteral("获取订阅信息失败，请检查网络连接后重试")},
        {"refused by the core", QStringLiteral("refused-by-core: 1\n"), false, false,
         QStringLiteral("订阅配置内容无效，请联系服务提供商")},
        {"apply fails", documentYaml, true, false, QStringLiteral("应用新配置失败，请稍后重试")},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Released first, as make_unique alone would build the new world while the old one still
        // exists.
        w.reset();
        w = std::make_unique<ProfileWorld>();
        givenProfiles(
            {earlier(QStringLiteral("local"), {{QStringLiteral("Proxy"), QStringLiteral("a")},
                                               {QStringLiteral("Auto"), QStringLiteral("b")}}),
             earlier(QStringLiteral("other"))},
            QStringLiteral("local"));
        content = c.content;
        applyFails = c.applyFails;
        usage = c.usageFails ? std::nullopt
                             : std::optional(SubscriptionUsage{
                                   SubscriptionUsage::Metered{300, 1000, std::nullopt}});
        running = true;
        starts.clear();

        const ImportResult result = await(service()->refreshSubscription(true));
        const auto state = w->scope.read(app::subscriptionImportStateProvider);
        EXPECT_FALSE(state.isImporting);
        if (!c.message) {
            ASSERT_TRUE(result.success);
            ASSERT_EQ(ids().size(), 1);
            const auto current = w->scope.read(core::currentProfileProvider);
            ASSERT_TRUE(current);
            EXPECT_EQ(current->id, ids().first());
            EXPECT_EQ(current->label, current->id);
            // Both choices of the profile local come over, even Auto, for which the new document
            // has no group.
            EXPECT_EQ(current->selectedMap.size(), 2) << "the node choices are restored";
            // The single used figure of 300 lands in the first field and the second stays 0; the
            // absent expiry becomes 0. Without usage all four are 0.
            const core::SubscriptionInfo figures =
                c.usageFails ? core::SubscriptionInfo{} : core::SubscriptionInfo{300, 0, 1000, 0};
            EXPECT_EQ(current->subscriptionInfo, figures);
            EXPECT_EQ(await(w->store.readProfileText(current->id)), documentYaml);
            EXPECT_EQ(state.status, app::SubscriptionImportStatus::success);
        } else {
            EXPECT_EQ(result.errorMessage, c.message);
            EXPECT_EQ(ids(), (QList<QString>{QStringLiteral("local"), QStringLiteral("other")}));
            EXPECT_EQ(w->scope.read(core::currentProfileIdProvider), QStringLiteral("local"));
            EXPECT_EQ(state.status, app::SubscriptionImportStatus::failed);
            EXPECT_EQ(state.message, *c.message);
        }
        // The proxy ran before: it runs after, restarted when the apply stopped it.
        EXPECT_TRUE(running);
        // As a vector: Qt compares two empty lists of bool with a null memcmp.
        EXPECT_EQ(std::vector<bool>(starts.cbegin(), starts.cend()),
                  applies && !c.applyFails ? std::vector<bool>{true} : std::vector<bool>{});
        // Not reset at the top of the loop with the other fields. A count left over here would
        // make the next failing row expect a restart.
        applies = 0;
    }
}

// There is no earlier profile to go back to, so the list must end empty. The proxy was not running
// either, which leaves nothing to restart.
TEST_F(ProfileImportTest, WithoutAPreviousProfileAFailedApplyLeavesNoneCurrentAndNoRestart) {
    applyFails = true;
    const ImportResult result = await(service()->refreshSubscription());
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_EQ(w->scope.read(core::currentProfileIdProvider), std::nullopt);
    EXPECT_TRUE(starts.isEmpty());
}

TEST_F(ProfileImportTest, ASecondImportWhileOneRunsSharesItsResult) {
    gate.emplace();
    // Both calls must go to this one object, since service() builds a new one each time.
    auto import = service();
    TaskProbe<ImportResult> first(import->refreshSubscription());
    TaskProbe<ImportResult> second(import->refreshSubscription(true));
    ASSERT_TRUE(waitUntil([&] { return fetches == 1; }));
    EXPECT_FALSE(second.done()) << "the second waits for the first";
    EXPECT_TRUE(w->scope.read(app::subscriptionImportStateProvider).isImporting);
    gate->complete();
    ASSERT_TRUE(waitUntil([&] { return first.done() && second.done(); }));
    EXPECT_TRUE(first.get().success);
    EXPECT_EQ(second.get(), first.get());
    // Read again at the end, because an import that had merely queued behind the first would have
    // fetched by now.
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(ids().size(), 1);
}

} // namespace
} // namespace norvane::panel
