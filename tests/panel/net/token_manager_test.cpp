#include "panel/net/panel_http_providers.h"
#include "panel/net/token_manager.h"
#include "support/task_driver.h"
#include "support/test_preferences.h"

#include <gtest/gtest.h>

using namespace norvane::panel;
using norvane::test::await;
using norvane::test::TaskProbe;
using norvane::test::TestPreferences;
using norvane::test::waitUntil;

namespace {

struct TokenFixture {
    TestPreferences t;
    std::shared_ptr<EncryptedSharedPrefsStorage> storage =
        await(xboardStorage(t.provider(), t.cipher.get()));

    std::shared_ptr<TokenManager> manager() { return await(TokenManager::create(storage)); }
    std::optional<QString> stored() {
        return await(storage->readString(QStringLiteral("xboard_token"))).data();
    }
};

} // namespace

TEST(TokenManagerTest, SetTokenStoresItSealedWithOneBearerPrefix) {
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {
        {"abc", "Bearer abc"},
        {"Bearer abc", "Bearer abc"},
        {"bearer abc", "Bearer bearer abc"},
    };
    for (const auto& c : cases) {
        TokenFixture f;
        auto tokens = f.manager();
        await(tokens->setToken(QString::fromLatin1(c.given)));
        EXPECT_EQ(f.stored(), QString::fromLatin1(c.kept)) << c.given;
        EXPECT_EQ(await(tokens->getToken()), QString::fromLatin1(c.kept));
        EXPECT_EQ(tokens->state(), AuthState::authenticated);
        // Sealed: the preferences file never holds the token in clear.
        const auto raw = f.t.kv->getString(QStringLiteral("xboard_token"));
        ASSERT_TRUE(raw.has_value());
        EXPECT_FALSE(raw->contains(QStringLiteral("abc"))) << c.given;
    }
}

TEST(TokenManagerTest, TheInitialLoadAndReadsFollowTheStoredToken) {
    TokenFixture f;
    EXPECT_EQ(f.manager()->state(), AuthState::unauthenticated);

    await(f.storage->write(QStringLiteral("xboard_token"), ""));
    auto empty = f.manager();
    EXPECT_EQ(empty->state(), AuthState::unauthenticated);
    EXPECT_FALSE(await(empty->hasToken()));

    await(f.storage->write(QStringLiteral("xboard_token"), "Bearer stored"));
    auto signedIn = f.manager();
    EXPECT_EQ(signedIn->state(), AuthState::authenticated);
    EXPECT_TRUE(await(signedIn->hasToken()));
    // The cached token is answered without the storage.
    await(f.storage->remove(QStringLiteral("xboard_token")));
    EXPECT_EQ(await(signedIn->getToken()), QStringLiteral("Bearer stored"));
}

TEST(TokenManagerTest, ConcurrentClearsShareOneDeletionAndStatesAreToldOnlyOnChange) {
    TokenFixture f;
    auto tokens = f.manager();
    QList<AuthState> told;
    auto watching = watchAuthState(*tokens, [&](AuthState state) { told << state; });
    EXPECT_EQ(told, QList<AuthState>{AuthState::unauthenticated}); // the current state first

    await(tokens->setToken(QStringLiteral("abc")));
    await(tokens->setToken(QStringLiteral("def"))); // already signed in: nothing told
    EXPECT_EQ(told, (QList<AuthState>{AuthState::unauthenticated, AuthState::authenticated}));

    // The second deletion would fail the store's write: one shared deletion succeeds for both.
    f.t.ops->allowedWrites = 1;
    TaskProbe<void> first(tokens->clearToken());
    TaskProbe<void> second(tokens->clearToken());
    ASSERT_TRUE(waitUntil([&] { return first.done() && second.done(); }));
    EXPECT_FALSE(first.failed());
    EXPECT_FALSE(second.failed());
    EXPECT_EQ(f.t.ops->allowedWrites.load(), 0);
    EXPECT_EQ(told.last(), AuthState::unauthenticated);
    EXPECT_EQ(told.size(), 3);
    EXPECT_FALSE(f.stored().has_value());
    EXPECT_FALSE(await(tokens->hasToken()));

    tokens->close();
    await(tokens->setToken(QStringLiteral("again")));
    EXPECT_EQ(told.size(), 3); // a closed feed tells nothing
}

// The store drops the key from memory but cannot write its file: the token is still on disk,
// so the clear fails, keeps the signed-in state and is tried again by the next call. Forgetting
// ends the token's use in this process whatever the disk holds.
TEST(TokenManagerTest, AnUnwrittenDeletionFailsTheClearAndForgettingStopsTheToken) {
    TokenFixture f;
    auto tokens = f.manager();
    await(tokens->setToken(QStringLiteral("abc")));
    f.t.ops->failWrites = true;
    EXPECT_NE(norvane::test::errorOf(tokens->clearToken()), nullptr);
    EXPECT_EQ(tokens->state(), AuthState::authenticated);
    EXPECT_NE(norvane::test::errorOf(tokens->clearToken()), nullptr);

    tokens->forget();
    EXPECT_EQ(tokens->state(), AuthState::unauthenticated);
    EXPECT_EQ(await(tokens->getToken()), std::nullopt);
    await(tokens->setToken(QStringLiteral("def")));
    EXPECT_EQ(await(tokens->getToken()), QStringLiteral("Bearer def"));

    f.t.ops->failWrites = false;
    await(tokens->clearToken());
    EXPECT_EQ(tokens->state(), AuthState::unauthenticated);
}
