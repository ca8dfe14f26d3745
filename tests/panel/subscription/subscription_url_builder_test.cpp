/*
 * Checks how a subscription address is put together and which configured entry supplies it.
 * Building from one entry picks an endpoint template, fills in the token, joins it to the base URL
 * and appends the client flag. Choosing from settings comes one step earlier: the encryption
 * setting and the caller's force argument select the entry, and the chosen entry then goes through
 * the same template rules.
 */
#include "panel/subscription/subscription_url_builder.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane::panel;

namespace {

// Builds an entry with named endpoints. The names matter, because v2 serves as a fallback when no
// endpoint is marked as encrypted.
SubscriptionUrlInfo entry(QString url, QList<std::pair<QString, SubscriptionEndpoint>> endpoints,
                          bool supportEncrypt = false) {
    SubscriptionUrlInfo out;
    out.url = std::move(url);
    for (auto& [name, endpoint] : endpoints)
        out.endpoints.insert(name, endpoint);
    out.supportEncrypt = supportEncrypt;
    return out;
}

SubscriptionEndpoint endpoint(QString path, bool encrypt) {
    SubscriptionEndpoint out;
    out.path = std::move(path);
    out.isEncrypt = encrypt;
    return out;
}

} // namespace

TEST(SubscriptionUrlBuilderTest, TemplatesAndJoining) {
    // The base ends in a slash and the first path starts with one, yet the result has a single
    // slash between them. The second path already has a query, so the flag is joined with an
    // ampersand instead of a question mark.
    const auto both =
        entry(QStringLiteral("https://s.example/"),
              {{QStringLiteral("v1"), endpoint(QStringLiteral("/sub/{token}"), false)},
               {QStringLiteral("v2"), endpoint(QStringLiteral("enc/{token}?x=1"), true)}});
    EXPECT_EQ(SubscriptionUrlBuilder::build(both, QStringLiteral("T"), false),
              QStringLiteral("https://s.example/sub/T?flag=norvane"));
    EXPECT_EQ(SubscriptionUrlBuilder::build(both, QStringLiteral("T"), true),
              QStringLiteral("https://s.example/enc/T?x=1&flag=norvane"));

    // Without an encrypt endpoint the one named v2 serves, without any the entry's own URL.
    const auto plainOnly =
        entry(QStringLiteral("https://s.example"),
              {{QStringLiteral("a"), endpoint(QStringLiteral("a/{token}"), false)},
               {QStringLiteral("v2"), endpoint(QStringLiteral("b/{token}"), false)}});
    EXPECT_EQ(SubscriptionUrlBuilder::encryptedEndpoint(plainOnly)->path,
              QStringLiteral("b/{token}"));
    // With no endpoints there is no template to fill, so the URL comes back as it stands, without
    // token or flag, even when encryption is asked for.
    EXPECT_EQ(SubscriptionUrlBuilder::build(entry(QStringLiteral("https://bare/x"), {}),
                                            QStringLiteral("T"), true),
              QStringLiteral("https://bare/x"));
}

TEST(SubscriptionUrlBuilderTest, ASingleSourceChoosesItsEntryAndTemplate) {
    PanelSubscriptionSettings settings;
    // With no entries configured there is nothing to build from, and the result is empty rather
    // than an empty string.
    EXPECT_EQ(SubscriptionUrlBuilder::forSettings(settings, QStringLiteral("T"), true),
              std::nullopt);
    // The capable entry comes second, so a result on the first host shows that plain list order
    // decided, and one on the second that encryption support did.
    settings.urls = {entry(QStringLiteral("https://first"),
                           {{QStringLiteral("v1"), endpoint(QStringLiteral("p/{token}"), false)}}),
                     entry(QStringLiteral("https://capable"),
                           {{QStringLiteral("v1"), endpoint(QStringLiteral("p/{token}"), false)},
                            {QStringLiteral("v2"), endpoint(QStringLiteral("e/{token}"), true)}},
                           true)};
    settings.enableEncrypt = false;
    // Forcing picks the capable entry but, with encryption off, its plain template.
    EXPECT_EQ(SubscriptionUrlBuilder::forSettings(settings, QStringLiteral("T"), true),
              QStringLiteral("https://capable/p/T?flag=norvane"));
    EXPECT_EQ(SubscriptionUrlBuilder::forSettings(settings, QStringLiteral("T"), false),
              QStringLiteral("https://first/p/T?flag=norvane"));
    // The setting alone is enough to pick both the capable entry and its encrypted template,
    // without the caller forcing it.
    settings.enableEncrypt = true;
    EXPECT_EQ(SubscriptionUrlBuilder::forSettings(settings, QStringLiteral("T"), false),
              QStringLiteral("https://capable/e/T?flag=norvane"));
}
