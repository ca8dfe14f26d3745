/*
 * Tests the rules for a download as plain functions, without a network: which redirect targets and
 * content types are refused, how a proxy text is split and how the user-info header is read.
 */
#include "panel/subscription/subscription_download_rules.h"

#include "core/profile.h"
#include "panel/subscription/subscription_downloader.h"

#include "support/print_qt.h"
#include <QNetworkAccessManager>

#include <QUrl>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;

namespace {

// An empty result means the target was accepted. Only the security exception is caught, so a
// target that fails in another way fails the test.
QString refusal(const QString& target) {
    try {
        SubscriptionDownloadRules::checkRedirectTarget(target);
    } catch (const SubscriptionSecurityException& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(SubscriptionDownloadRulesTest, RedirectTargets) {
    const QString https = QStringLiteral("订阅地址必须使用 https");
    const QString privateHost = QStringLiteral("拒绝重定向到私有/回环地址");
    const QString numeric = QStringLiteral("拒绝重定向到可疑的数字型 IP 字面量");
    const std::pair<const char*, QString> cases[] = {
        {"http://sub.example/x", https},      {"https://10.0.0.1/x", privateHost},
        {"https://127.0.0.1/", privateHost},  {"https://[::ffff:192.168.1.1]/", privateHost},
        {"https://[fd00::1]/", privateHost},  {"https://[::1]/", privateHost},
        {"https://172.20.1.1/", privateHost}, {"https://169.254.1.1/", privateHost},
        {"https://127.1/", numeric},          {"https://0x7f.0.0.1/", numeric},
        {"https://2130706433/", numeric},     {"https://1.2.3.4.5/", QString()},
        {"https://8.8.8.8/", QString()},      {"https://[::ffff:8.8.8.8]/", QString()},
        {"https://172.32.0.1/", QString()},   {"https://sub.example/next", QString()},
    };
    for (const auto& [target, expected] : cases)
        EXPECT_EQ(refusal(QString::fromLatin1(target)), expected) << target;
}

TEST(SubscriptionDownloadRulesTest, ContentTypes) {
    using R = SubscriptionDownloadRules;
    // Letter case and the parameters after the semicolon do not matter. A missing header is let
    // through.
    EXPECT_TRUE(R::isDisallowedContentType(QStringLiteral("Text/HTML; charset=utf-8")));
    EXPECT_FALSE(R::isDisallowedContentType(QStringLiteral("text/plain")));
    EXPECT_FALSE(R::isDisallowedContentType(std::nullopt));
}

TEST(SubscriptionDownloadRulesTest, ProxyTexts) {
    using R = SubscriptionDownloadRules;
    // Blanks around the text and the scheme, in either letter case, are dropped. The port stays
    // text, and absent credentials are nullopt, not empty strings.
    EXPECT_EQ(R::proxySettings(QStringLiteral(" socks5://u:p@1.2.3.4:1080 ")),
              (ProxySettings{QStringLiteral("1.2.3.4"), QStringLiteral("1080"), QStringLiteral("u"),
                             QStringLiteral("p")}));
    EXPECT_EQ(R::proxySettings(QStringLiteral("HTTP://1.2.3.4:1080")),
              (ProxySettings{QStringLiteral("1.2.3.4"), QStringLiteral("1080"), std::nullopt,
                             std::nullopt}));
    // A missing colon gets the message about the port; a colon with nothing on one side gets the
    // general one.
    const std::pair<const char*, QString> failures[] = {
        {"1.2.3.4", QStringLiteral("代理配置格式错误，缺少端口号")},
        {":1080", QStringLiteral("代理配置格式错误")},
        {"1.2.3.4:", QStringLiteral("代理配置格式错误")},
    };
    for (const auto& [text, message] : failures) {
        try {
            (void)R::proxySettings(QString::fromLatin1(text));
            // Reached when the text was accepted; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << text;
        } catch (const foundation::AppError& e) {
            EXPECT_EQ(e.message(), message) << text;
        }
    }
}

TEST(SubscriptionDownloadRulesTest, UserInfoHeader) {
    using panel::SubscriptionDownloader;
    EXPECT_EQ(SubscriptionDownloader::parseUserInfo(
                  QStringLiteral("upload=1; download=2; total=3; expire=4")),
              (core::SubscriptionInfo{1, 2, 3, 4}));
    // A value that is no number counts as 0, and so does a key that is absent.
    EXPECT_EQ(SubscriptionDownloader::parseUserInfo(QStringLiteral("upload=1; total=x;")),
              (core::SubscriptionInfo{1, 0, 0, 0}));
    EXPECT_EQ(SubscriptionDownloader::parseUserInfo(
                  QStringLiteral("upload=5; download=6; total=7; expire=")),
              (core::SubscriptionInfo{5, 6, 7, 0}));
    // The value ends at a second "="; a later key replaces an earlier one.
    EXPECT_EQ(SubscriptionDownloader::parseUserInfo(
                  QStringLiteral("upload=5=6; download=1; upload=7; other=9; junk")),
              (core::SubscriptionInfo{7, 1, 0, 0}));
}
