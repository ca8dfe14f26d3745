/*
 * Checks the translated message tables against the English one and against a list of exact
 * strings. English is the reference: its keys, placeholders and technical terms decide what each
 * translation must carry. Tables are read by name, so no current locale is needed and the tests do
 * not depend on each other's order. The first test proves that every key is present, which the
 * unchecked helpers used by the others rely on.
 */
#include "l10n/message_table.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "support/print_qt.h"

using namespace norvane::l10n;
using namespace Qt::StringLiterals;

namespace {

// English is left out because it is what these are compared with. A further translation also needs
// its own entry in the blank rules and the term lists below, which do not loop over this list.
const QStringList kTranslations{u"zh_CN"_s, u"ja"_s, u"ru"_s};

// The name must belong to a table, as the result is dereferenced unchecked.
const MessageTable& table(const QString& name) {
    return *MessageTable::forLocaleName(name);
}

// Gives the raw template with its numbered slots still in place; apply() is what fills them. The
// key must exist.
QString text(const QString& locale, const QString& key) {
    return table(locale).find(key)->text().toString();
}

// Collects the slots as a set, so a translation may reorder or repeat them: "{0} of {1}" and "{1}:
// {0}" both give the same two entries. Dropping a slot or adding a new one makes the sets differ.
QSet<QString> slotsOf(const QString& message) {
    QSet<QString> found;
    static const QRegularExpression slot(u"\\{\\d+\\}"_s);
    for (auto it = slot.globalMatch(message); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

} // namespace

TEST(TablesTest, EveryTableHasTheEnglishKeysInOrderAndTheirArguments) {
    const QStringList keys = MessageTable::keys();
    // Adding or removing a message means changing this number too.
    EXPECT_EQ(keys.size(), 703);
    // Strictly ascending order also rules out duplicate keys. The comparison is case-sensitive, so
    // an upper-case "Z" sorts before a lower-case "a".
    for (qsizetype i = 1; i < keys.size(); ++i)
        EXPECT_LT(QStringView(keys[i - 1]).compare(keys[i], Qt::CaseSensitive), 0)
            << keys[i].toStdString();
    for (const QString& locale : kTranslations) {
        for (const QString& key : keys) {
            const auto message = table(locale).find(key);
            // Stops the whole test at the first missing key, because the lines below dereference
            // the message.
            ASSERT_TRUE(message.has_value()) << locale.toStdString() << ' ' << key.toStdString();
            const QString english = text(u"en"_s, key);
            EXPECT_FALSE(message->text().isEmpty())
                << locale.toStdString() << ' ' << key.toStdString();
            EXPECT_EQ(slotsOf(message->text().toString()), slotsOf(english))
                << locale.toStdString() << ' ' << key.toStdString();
        }
    }
}

TEST(TablesTest, BlanksAndLineBreaksFollowEachLanguagesRules) {
    struct Rule {
        QString locale;
        QSet<QString> leadingBlank;
        QSet<QString> trailingBlank;
    };
    // The sets name the keys whose text must begin or end with a blank, such as the Russian "
    // назад" for "ago". The check is an equality, so it fails both when a listed key loses its
    // blank and when an unlisted key gains one.
    const Rule rules[] = {
        {u"zh_CN"_s, {}, {}},
        {u"ja"_s, {u"entries"_s}, {}},
        {u"ru"_s, {u"ago"_s, u"entries"_s}, {u"xboardAvailableWithdrawAmount"_s}},
    };
    // Covers U+0000 to U+001F, which includes tabs and line breaks.
    static const QRegularExpression control(u"[\\x00-\\x1f]"_s);
    for (const Rule& rule : rules) {
        for (const QString& key : MessageTable::keys()) {
            const QString t = text(rule.locale, key);
            const std::string where = rule.locale.toStdString() + ' ' + key.toStdString();
            // front() and back() need a text that is not empty, which the first test checks.
            EXPECT_EQ(t.front().isSpace(), rule.leadingBlank.contains(key)) << where;
            EXPECT_EQ(t.back().isSpace(), rule.trailingBlank.contains(key)) << where;
            EXPECT_FALSE(control.match(t).hasMatch()) << where;
        }
    }
}

TEST(TablesTest, TechnicalTermsStayInLatinLetters) {
    struct Terms {
        QString locale;
        QStringList terms;
        QSet<QString> translatedOnPurpose; // keys whose mandated text renders the term
    };
    // The lists differ by language: LAN and QR are not required of zh_CN, and only ru must keep
    // proxy-server-nameserver.
    const Terms all[] = {
        {u"zh_CN"_s,
         {u"TUN"_s, u"VPN"_s, u"DNS"_s, u"DOH"_s, u"IPv6"_s, u"ASN"_s, u"TCP"_s, u"http/3"_s,
          u"Fakeip"_s, u"Geo"_s, u"Hosts"_s, u"Redir"_s, u"Socks"_s, u"Tproxy"_s, u"URL"_s,
          u"VpnService"_s, u"UWP"_s},
         {u"tun"_s, u"action_tun"_s, u"systemProxyDesc"_s}},
        {u"ja"_s,
         {u"TUN"_s, u"VPN"_s, u"DNS"_s, u"DOH"_s, u"LAN"_s, u"IPv6"_s, u"ASN"_s, u"TCP"_s,
          u"HTTP"_s, u"Fakeip"_s, u"Geo"_s, u"Redir"_s, u"Socks"_s, u"Tproxy"_s, u"QR"_s, u"URL"_s,
          u"VpnService"_s, u"UWP"_s},
         {}},
        {u"ru"_s,
         {u"TUN"_s, u"VPN"_s, u"DNS"_s, u"DOH"_s, u"LAN"_s, u"IPv6"_s, u"ASN"_s, u"TCP"_s,
          u"HTTP"_s, u"Fakeip"_s, u"Geo"_s, u"Redir"_s, u"Socks"_s, u"Tproxy"_s, u"QR"_s, u"URL"_s,
          u"VpnService"_s, u"UWP"_s, u"proxy-server-nameserver"_s},
         {}},
    };
    for (const Terms& entry : all) {
        for (const QString& key : MessageTable::keys()) {
            // An exempt key skips all terms of its language, not just the one it translates.
            if (entry.translatedOnPurpose.contains(key))
                continue;
            const QString english = text(u"en"_s, key);
            for (const QString& term : entry.terms) {
                // Finds the term as a word of its own in the English text: "URL" matches in "URL:"
                // but not in "URLs". Escaping keeps characters such as "/" and "-" literal.
                const QRegularExpression word(
                    u"(?<![A-Za-z])"_s + QRegularExpression::escape(term) + u"(?![A-Za-z0-9])"_s);
                if (word.match(english).hasMatch()) {
                    // The translation only has to contain the term, with no word boundary, so it
                    // may stand directly against other letters. Case must still match.
                    EXPECT_TRUE(text(entry.locale, key).contains(term))
                        << entry.locale.toStdString() << ' ' << key.toStdString() << ' '
                        << term.toStdString();
                }
            }
        }
    }
}

TEST(TablesTest, SpecialRowsAndTemplates) {
    struct Row {
        const char* locale;
        const char* key;
        QStringList values;
        const char* expected;
    };
    const Row rows[] = {
        {"zh_CN", "en", {}, "英语"},
        {"zh_CN", "zh_CN", {}, "中文简体"},
        {"zh_CN", "ago", {}, "前"},
        {"zh_CN", "entries", {}, "个条目"},
        {"zh_CN", "bootstrapLoading", {}, "正在启动…"},
        {"zh_CN", "disclaimer", {}, "重要提示"},
        {"zh_CN",
         "disclaimerDesc",
         {},
         "本软件目前在公测阶段，如果收到更新提醒，请前往更新。旧版本容易导致服务不稳定或无法使用"
         "。"},
        {"zh_CN", "xboardAvailableWithdrawAmount", {}, "可提现金额："},
        {"zh_CN", "pageNumber", {u"3"_s}, "第 3 页"},
        {"zh_CN", "totalRecords", {u"0"_s}, "共 0 条记录"},
        {"zh_CN", "currentCommissionRate", {u"10"_s}, "当前综合佣金返利比例：10%"},
        {"zh_CN", "xboardConnectedTimeIp", {u"01:02"_s, u"1.2.3.4"_s}, "已连接 - 01:02 - 1.2.3.4"},
        {"zh_CN", "xboardRemainingBalance", {u"¥5"_s}, "，剩余 ¥5"},
        {"zh_CN", "respectRulesDesc", {}, "DNS连接跟随rules,需配置proxy-server-nameserver"},
        {"ja", "ja", {}, "日本語"},
        {"ja", "zh_CN", {}, "簡体字中国語"},
        {"ja", "entries", {}, " エントリ"},
        {"ja", "ago", {}, "前"},
        {"ja", "bootstrapLoading", {}, "起動しています…"},
        {"ja", "pageNumber", {u"3"_s}, "3 ページ"},
        {"ja", "totalRecords", {u"0"_s}, "全 0 件"},
        {"ja", "xboardTrafficResetIn", {u"7"_s}, "Traffic Reset: in 7 days"},
        {"ja", "xboardConnectedTimeIp", {u"t"_s, u"ip"_s}, "接続済み - t - ip"},
        {"ja", "saveQr", {}, "QR を保存"},
        {"ru", "ru", {}, "Русский"},
        {"ru", "zh_CN", {}, "Упрощенный китайский"},
        {"ru", "ago", {}, " назад"},
        {"ru", "entries", {}, " записей"},
        {"ru", "connectivity", {}, "Связь\uff1a"},
        {"ru", "xboardAvailableWithdrawAmount", {}, "Доступно к выводу: "},
        {"ru", "details", {u"заказа"_s}, "Детали заказа"},
        {"ru", "selectedCountTitle", {u"1"_s}, "Выбрано 1 элементов"},
        {"ru", "emptyTip", {u"Порт"_s}, "Порт не может быть пустым"},
        {"ru", "currentCommissionRate", {u"10"_s}, "Текущая ставка комиссии: 10%"},
        {"ru", "transferSuccessMsg", {u"5"_s}, "Перевод выполнен! ¥5 зачислено в кошелёк"},
        {"ru", "xboardTrafficResetIn", {u"7"_s}, "Traffic Reset: in 7 days"},
        {"ru", "bootstrapLoading", {}, "Запуск…"},
        // Still to come, so not in the past tense.
        {"ru", "subscriptionValidDetail", {u"1"_s}, "Подписка истекает через 1 дней"},
        {"ru",
         "subscriptionExpiringInDaysDetail",
         {u"3"_s},
         "План истекает через 3 дней, пожалуйста продлите вовремя"},
        {"ru",
         "subscriptionExpiresTodayDetail",
         {},
         "План истекает сегодня, пожалуйста немедленно продлите чтобы избежать прерывания сервиса"},
    };
    for (const Row& row : rows) {
        const auto message = table(QString::fromUtf8(row.locale)).find(QString::fromUtf8(row.key));
        ASSERT_TRUE(message.has_value()) << row.key;
        EXPECT_EQ(message->apply(row.values), QString::fromUtf8(row.expected))
            << row.locale << ' ' << row.key;
    }
    // Two keys share one wording, so a change to either translation has to be made to both.
    for (const QString& locale : kTranslations)
        EXPECT_EQ(text(locale, u"bootstrapErrorCode"_s), text(locale, u"xboardInitErrorCode"_s));
}
