/*
 * Checks how the panel's user record is read from JSON and carried on through three forms:
 * UserInfo, the UserModel made from it, and the DomainUser made from that. Reading is lenient
 * about flags, nulls and fractions but throws DecodeError for values of the wrong kind or out of
 * range. Writing gives a fixed set of keys, and what was written reads back to an equal record.
 */
#include "panel/account/user_records.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane::panel;
using norvane::foundation::DecodeError;

namespace {

// The smallest record that can be read: both texts are required. Fields in extra are added, or
// replace these two when they have the same name.
Json user(Json extra = Json::object()) {
    Json out{{"email", "a@b.c"}, {"uuid", "u-1"}};
    out.update(extra);
    return out;
}

} // namespace

TEST(UserRecordTest, ThePanelsLooseFieldsReadAsTheirTypes) {
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0);
    // Only 1 and true mean banned; 2 and the text "1" do not. A null reminder falls back to its
    // default, true, while 0 turns it off. A Telegram id given as a number is kept as text.
    const struct {
        const char* given;
        std::function<bool(const UserInfo&)> holds;
    } cases[] = {
        {R"({})",
         [](const UserInfo& u) {
             // What an absent field becomes: both reminders are on, the allowance is 0, the avatar
             // is an empty text, and the optional fields stay without a value.
             return !u.banned && u.remindExpire && u.remindTraffic && u.transferEnable == 0 &&
                    u.avatarUrl.isEmpty() && !u.expiredAt && !u.planId && !u.telegramId;
         }},
        {R"({"banned": 1})", [](const UserInfo& u) { return u.banned; }},
        {R"({"banned": true})", [](const UserInfo& u) { return u.banned; }},
        {R"({"banned": 0})", [](const UserInfo& u) { return !u.banned; }},
        {R"({"banned": 2})", [](const UserInfo& u) { return !u.banned; }},
        {R"({"banned": false})", [](const UserInfo& u) { return !u.banned; }},
        {R"({"banned": "1"})", [](const UserInfo& u) { return !u.banned; }},
        {R"({"remind_expire": null, "remind_traffic": 0})",
         [](const UserInfo& u) { return u.remindExpire && !u.remindTraffic; }},
        {R"({"telegram_id": 123456})",
         [](const UserInfo& u) { return u.telegramId == QStringLiteral("123456"); }},
        {R"({"telegram_id": "tg-7"})",
         [](const UserInfo& u) { return u.telegramId == QStringLiteral("tg-7"); }},
        {R"({"expired_at": 0})", [epoch](const UserInfo& u) { return u.expiredAt == epoch; }},
        {R"({"expired_at": null})", [](const UserInfo& u) { return !u.expiredAt; }},
        {R"({"last_login_at": 1700000000.9})",
         [](const UserInfo& u) {
             // The fraction of the second is cut, not rounded: .9 does not lead to the next
             // second.
             return u.lastLoginAt == QDateTime::fromSecsSinceEpoch(1700000000);
         }},
        {R"({"plan_id": 3.7, "balance": 1234.9, "discount": 0.8})",
         [](const UserInfo& u) {
             // The plan id is an integer, so 3.7 is cut to 3, while balance and discount keep
             // their fractions.
             return u.planId == 3 && u.balance == 1234.9 && u.discount == 0.8;
         }},
        {R"({"avatar_url": null})", [](const UserInfo& u) { return u.avatarUrl.isEmpty(); }},
    };
    for (const auto& c : cases) {
        const UserInfo info = UserInfo::fromJson(user(Json::parse(c.given)));
        EXPECT_TRUE(c.holds(info)) << c.given << " -> " << info.toString().toStdString();
        // What was read writes back to the same record.
        EXPECT_EQ(UserInfo::fromJson(info.toJson()), info) << c.given;
    }
}

TEST(UserRecordTest, AWrongKindFailsTheWholeRead) {
    // One bad field is enough to fail the read, even next to a valid email and uuid. 1e300 fits
    // neither a time nor a plan id and is refused, not held at the limit. The last row is valid
    // JSON but not an object.
    for (const char* given : {
             R"({"uuid": "u-1"})",                // no email
             R"({"email": "a@b.c", "uuid": 7})",  // uuid not a text
             R"({"email": null, "uuid": "u-1"})", // email null
             R"({"email": "a@b.c", "uuid": "u-1", "balance": "12"})",
             R"({"email": "a@b.c", "uuid": "u-1", "avatar_url": 3})",
             R"({"email": "a@b.c", "uuid": "u-1", "expired_at": "2024-01-01"})",
             R"({"email": "a@b.c", "uuid": "u-1", "expired_at": 1e300})",
             R"({"email": "a@b.c", "uuid": "u-1", "plan_id": 1e300})",
             R"([])",
         })
        EXPECT_THROW((void)UserInfo::fromJson(Json::parse(given)), DecodeError) << given;
}

TEST(UserRecordTest, TheClientsFormsCarryTheFieldsOn) {
    // Values at the edges: fractions of a cent, an allowance beyond 64 bits, the epoch as expiry,
    // and a null avatar.
    const UserInfo info = UserInfo::fromJson(user({{"balance", 1234.9},
                                                   {"commission_balance", 99.99},
                                                   {"transfer_enable", 1e30},
                                                   {"expired_at", 0},
                                                   {"avatar_url", nullptr}}));
    const Json written = info.toJson();
    // Written back as seconds, so the epoch stays 0 and does not turn into null.
    EXPECT_EQ(written["expired_at"], 0);
    EXPECT_EQ(written["avatar_url"], "");
    EXPECT_EQ(written["banned"], false);
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items())
        keys.push_back(key);
    // Compared as a list, so the order of the keys counts too. All 16 are written, also those the
    // input never named.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"email", "transfer_enable", "last_login_at", "created_at",
                                        "banned", "remind_expire", "remind_traffic", "expired_at",
                                        "balance", "commission_balance", "plan_id", "discount",
                                        "commission_rate", "telegram_id", "uuid", "avatar_url"}));

    const UserModel model = UserModel::from(info);
    EXPECT_EQ(model.toJson(), written);
    EXPECT_TRUE(info.toString().startsWith(QStringLiteral("UserInfo(email: a@b.c, ")));
    EXPECT_TRUE(model.toString().startsWith(QStringLiteral("UserModel(email: a@b.c, ")));
    // Both forms write the same JSON, yet their hashes differ, so a hash of one cannot stand for
    // the other.
    EXPECT_NE(info.hash(), model.hash());

    const DomainUser domain = DomainUser::from(model);
    // The panel's amount is in cents already, so nothing is multiplied; the fraction is cut, and
    // 99.99 becomes 99, not 100.
    EXPECT_EQ(domain.balanceInCents, 1234);
    EXPECT_EQ(domain.commissionBalanceInCents, 99);
    // An allowance beyond the integer range is held at its end, not wrapped.
    EXPECT_EQ(domain.transferLimit, std::numeric_limits<qint64>::max());
    EXPECT_EQ(domain.uploadedBytes, 0);
    EXPECT_EQ(domain.downloadedBytes, 0);
    EXPECT_TRUE(domain.metadata.isEmpty());
    EXPECT_EQ(domain.expiredAt, QDateTime::fromSecsSinceEpoch(0));
    EXPECT_TRUE(norvane::foundation::toText(domain).startsWith(
        QStringLiteral("DomainUser(email: a@b.c, uuid: u-1, ")));
    const Json domainJson = norvane::foundation::toJson(domain);
    // The domain form has its own JSON: camel-case keys and times as ISO text with milliseconds,
    // where the panel's form has seconds.
    EXPECT_EQ(domainJson["expiredAt"],
              QDateTime::fromSecsSinceEpoch(0).toString(Qt::ISODateWithMs).toStdString());
    // A time without a value is written as null, but empty metadata is still an object.
    EXPECT_EQ(domainJson["lastLoginAt"], nullptr);
    EXPECT_TRUE(domainJson["metadata"].is_object());
}
