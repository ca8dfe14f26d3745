#include "panel/subscription/encrypted_subscription_service.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane::panel;

namespace {

using S = EncryptedSubscriptionService;

// What the panel sends: Base64 of the key-XORed Base64 of the document.
QString encode(const QString& document, const QString& key) {
    return QString::fromLatin1(S::xorWithKey(document.toUtf8().toBase64(), key).toBase64());
}

const QString config = QStringLiteral("mixed-port: 7890\nproxies:\n  - name: a\n");

} // namespace

TEST(EncryptedPayloadTest, TheBuildCarriesFourFallbackKeys) {
    const QStringList keys = S::fallbackKeys();
    ASSERT_EQ(keys.size(), 4);
    const QList<qsizetype> lengths{23, 23, 23, 26};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(keys[i].size(), lengths[i]);
}

TEST(EncryptedPayloadTest, ConfiguredAndFallbackKeysRoundTrip) {
    const QString fallback = S::fallbackKeys().at(2);
    struct Case {
        const char* name;
        QString encryptedWith, configured, message;
    };
    const Case cases[] = {
        {"configured key", QStringLiteral("panel-key"), QStringLiteral("panel-key"),
         QStringLiteral("使用配置密钥解密成功")},
        {"fallback after a wrong key", fallback, QStringLiteral("wrong"),
         QStringLiteral("使用备用密钥解密成功")},
        {"fallback after an empty key", fallback, QString(),
         QStringLiteral("使用备用密钥解密成功")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecryptResult result =
            S::decryptWithKeys(encode(config, c.encryptedWith), c.configured);
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.content, config);
        EXPECT_EQ(result.message, c.message);
    }
    // A further Base64 layer is opened too.
    const QString layered = QString::fromLatin1(config.toUtf8().toBase64());
    EXPECT_EQ(S::decryptWithKeys(encode(layered, QStringLiteral("k")), QStringLiteral("k")).content,
              config);
    // A key nobody knows, a payload that is no Base64, and a document that is no configuration.
    const DecryptResult none{false, QString(), QStringLiteral("所有解密方式都失败了")};
    EXPECT_EQ(S::decryptWithKeys(encode(config, QStringLiteral("unknown")), QString()), none);
    EXPECT_EQ(S::decryptWithKeys(QStringLiteral("not base64 !!"), QStringLiteral("k")), none);
    EXPECT_EQ(S::decryptWithKeys(encode(QStringLiteral("# only a comment"), QStringLiteral("k")),
                                 QStringLiteral("k")),
              none);
    EXPECT_TRUE(S::decryptPayload(encode(config, QStringLiteral("k")), QString())
                    .startsWith(u"解密失败: "));
    EXPECT_EQ(none.toString(), QStringLiteral("DecryptResult(success: false, message: "
                                              "所有解密方式都失败了)"));
}

TEST(EncryptedPayloadTest, CoreConfigurationMarkers) {
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("proxies:\n"), true},
        {QStringLiteral("  - name: x"), true},
        {QStringLiteral("rules:\n"), true},
        {QStringLiteral("   - DOMAIN-SUFFIX,a.com,DIRECT"), true},
        {QStringLiteral("mixed-port: 7890"), true},
        {QStringLiteral("# comment\n# another"), false},
        {QStringLiteral("dm1lc3M6Ly9hYmM=\ntrojan://x@y:443"), false},
        {QString(), false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(S::looksLikeCoreConfig(text), expected) << text.toStdString();
}

TEST(EncryptedPayloadTest, TokenFromASubscribeLink) {
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("https://p.example/api/v1/client/subscribe?token=abc"),
         QStringLiteral("abc")},
        {QStringLiteral("https://p.example/s/0123456789abcdef0123456789abcdef"),
         QStringLiteral("0123456789abcdef0123456789abcdef")},
        {QStringLiteral("https://p.example/s/0123456789abcde"), std::nullopt},
        {QStringLiteral("https://p.example/"), std::nullopt},
        {QStringLiteral("https://p.example:99999/x"), std::nullopt},
    };
    for (const auto& [link, expected] : cases)
        EXPECT_EQ(S::extractToken(link), expected) << link.toStdString();
}

TEST(EncryptedPayloadTest, AnswersAreUnwrappedFromTheirDataText) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral(R"({"data":"cGF5bG9hZA=="})"), QStringLiteral("cGF5bG9hZA==")},
        {QStringLiteral(R"({"data":5})"), QStringLiteral(R"({"data":5})")},
        {QStringLiteral(R"(["data"])"), QStringLiteral(R"(["data"])")},
        {QStringLiteral("proxies: []"), QStringLiteral("proxies: []")},
    };
    for (const auto& [answer, expected] : cases)
        EXPECT_EQ(S::unwrapAnswer(answer), expected);
}

TEST(EncryptedPayloadTest, FailedFormsLeaveTheContentOut) {
    EXPECT_EQ(SubscriptionResult::failed(), (SubscriptionResult{false, std::nullopt, false}));
    EXPECT_EQ((SubscriptionResult{true, QStringLiteral("secret"), true}).toString(),
              QStringLiteral("SubscriptionResult(success: true, encryption: true)"));
    EXPECT_EQ(EncryptedFetchResult::failure(QStringLiteral("请求超时")),
              (FetchOutcome{false, std::nullopt, std::nullopt, QStringLiteral("请求超时")}));
}

TEST(EncryptedPayloadTest, SubscriptionSectionSettings) {
    using Json = norvane::foundation::Json;
    const std::pair<Json, bool> prefer[] = {
        {Json::parse(R"({"prefer_encrypt": true})"), true},
        {Json::parse(R"({"prefer_encrypt": "true"})"), false},
        {Json::parse(R"({"prefer_encrypt": 1})"), false},
        {Json::object(), false},
    };
    for (const auto& [section, expected] : prefer)
        EXPECT_EQ(S::preferEncrypt(section), expected) << section.dump();
    EXPECT_EQ(S::decryptKey(Json::parse(R"({"decrypt_key": "k1"})")), QStringLiteral("k1"));
    EXPECT_EQ(S::decryptKey(Json::parse(R"({"decrypt_key": 5})")), QString());
    EXPECT_EQ(S::decryptKey(Json::object()), QString());
}
