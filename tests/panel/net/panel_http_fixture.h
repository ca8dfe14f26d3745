#pragma once

#include "panel/net/panel_http_providers.h"
#include "support/fake_panel.h"
#include "support/task_driver.h"
#include "support/test_ca.h"
#include "support/test_preferences.h"

#include <QCoreApplication>
#include <QFile>

namespace norvane::test {

// Spins the event loop, moving a fake clock on by 1 ms a turn (the key derivation pauses on
// it), until the predicate holds.
template <typename Pred> bool spinUntil(foundation::FakeClock& clock, Pred pred) {
    return waitUntil([&] {
        clock.advance(std::chrono::milliseconds(1));
        return pred();
    });
}

// The panel HTTP service over a fake panel: a sealed token store, the committed endpoint
// pinned to the test authority, and the network configuration the fake panel expects.
struct PanelHttpFixture {
    explicit PanelHttpFixture(foundation::Clock* clock = nullptr, FakePanelOptions options = {})
        : panel(withClock(std::move(options), clock)), clock(clock) {}
    // A rejected token starts a clear that writes the store on a worker; the test's end waits
    // for it, so no suspended clear outlives the storage it writes.
    ~PanelHttpFixture() {
        try {
            await(tokenManager()->clearToken());
        } catch (...) {
            // A store that fails on purpose fails the clear too; it has ended all the same.
        }
    }

    static FakePanelOptions withClock(FakePanelOptions options, foundation::Clock* clock) {
        options.clock = clock;
        return options;
    }

    FakePanel panel;
    foundation::Clock* clock;
    TestPreferences t;
    std::shared_ptr<panel::EncryptedSharedPrefsStorage> storage =
        await(panel::xboardStorage(t.provider(), t.cipher.get()));
    std::shared_ptr<panel::TokenManagerProvider> tokens =
        std::make_shared<panel::TokenManagerProvider>(
            [this]() -> QCoro::Task<std::shared_ptr<panel::EncryptedSharedPrefsStorage>> {
                co_return std::shared_ptr<panel::EncryptedSharedPrefsStorage>(
                    storage); // a copy (GCC 12)
            });
    std::shared_ptr<panel::ActiveEndpoint> endpoint = std::make_shared<panel::ActiveEndpoint>();
    panel::NetworkConfig network{QStringLiteral("Norvane/1.0 test"), QStringLiteral("OBFS:"),
                                 panel.options().signSecret, panel.options().password,
                                 panel.options().pathDigest == u"sha1"
                                     ? foundation::DigestKind::sha1
                                     : foundation::DigestKind::md5};
    std::shared_ptr<panel::XBoardHttpServiceProvider> http =
        panel::XBoardHttpServiceProvider::create({endpoint, tokens,
                                                  [this]() -> QCoro::Task<panel::NetworkConfig> {
                                                      co_return panel::NetworkConfig(network);
                                                  },
                                                  factoryOptions()});

    panel::XBoardHttpClientFactoryOptions factoryOptions() const {
        panel::XBoardHttpClientFactoryOptions options;
        options.assetLoader = [](const QString& path) {
            QFile file(path == u"test-ca.pem" ? TestCa::shared().certificatePath() : path);
            if (!file.open(QIODevice::ReadOnly))
                throw foundation::AppError(QStringLiteral("ASSET_UNREADABLE"), path);
            return file.readAll();
        };
        options.clock = clock;
        return options;
    }

    panel::EndpointSnapshot snapshotFor(const QUrl& base) const {
        panel::EndpointSnapshot snapshot;
        snapshot.baseUri = base;
        snapshot.certificatePolicy = panel::CertificatePolicy::pinnedAsset;
        snapshot.certificateAssetPath = QStringLiteral("test-ca.pem");
        return snapshot;
    }
    void commit() { endpoint->commit(snapshotFor(panel.baseUrl())); }
    std::shared_ptr<panel::XBoardHttpService> service() { return await(http->get()); }
    std::shared_ptr<panel::TokenManager> tokenManager() { return await(tokens->get()); }
    void signIn() { await(tokenManager()->setToken(panel.options().token)); }
};

} // namespace norvane::test
