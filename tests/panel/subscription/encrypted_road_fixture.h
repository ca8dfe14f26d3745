#pragma once

#include "panel/subscription/encrypted_subscription_service.h"

#include <QMap>
#include <QStringList>

namespace norvane::test {

using panel::EncryptedSubscriptionService;

// The payload of the encrypted endpoints: Base64 of the key-XORed Base64 of the document.
inline QString encoded(const QString& document, const QString& key) {
    return QString::fromLatin1(
        EncryptedSubscriptionService::xorWithKey(document.toUtf8().toBase64(), key).toBase64());
}

// One source with a plain and an encrypted template; the attempts answer per URL.
struct RoadFixture {
    foundation::FakeClock clock;
    QMap<QString, QByteArray> bodies;
    QStringList fetched;
    bool enableEncrypt = true;

    EncryptedSubscriptionService service() {
        EncryptedSubscriptionService::Options options;
        options.clock = &clock;
        options.attempt = [this](QUrl url,
                                 QString) -> QCoro::Task<EncryptedSubscriptionService::Answer> {
            fetched << url.toString();
            const auto found = bodies.constFind(url.toString());
            co_return found == bodies.cend()
                ? EncryptedSubscriptionService::Answer{404, {}, {}}
                : EncryptedSubscriptionService::Answer{200, *found, {}};
        };
        options.settings =
            [this]() -> QCoro::Task<std::optional<panel::PanelSubscriptionSettings>> {
            panel::PanelSubscriptionSettings settings;
            panel::SubscriptionUrlInfo entry;
            entry.url = QStringLiteral("https://s.example");
            panel::SubscriptionEndpoint plain, encrypted;
            plain.path = QStringLiteral("p/{token}");
            encrypted.path = QStringLiteral("e/{token}");
            encrypted.isEncrypt = true;
            entry.endpoints.insert(QStringLiteral("v1"), plain);
            entry.endpoints.insert(QStringLiteral("v2"), encrypted);
            settings.urls = {entry};
            settings.enableEncrypt = enableEncrypt;
            co_return settings;
        };
        options.decryptKey = []() -> QCoro::Task<QString> { co_return QStringLiteral("cfg"); };
        return EncryptedSubscriptionService(std::move(options));
    }
};

} // namespace norvane::test
