/*
 * Turns the scenario text into a Scenario in one pass over its items. Unknown keys are passed over
 * without an error, and a number that can't be read becomes 0. For most keys a repeated item
 * replaces the earlier value, while method lists and streams add up.
 */
#include "scenario.h"

#include <QStringList>

namespace norvane::standin {

Scenario Scenario::parse(const QString& text) {
    Scenario s;
    for (const QString& item : text.split(u';', Qt::SkipEmptyParts)) {
        // Only the first "=" separates, so a value may contain more of them, as in
        // reject=validateConfig:a=b. A ";" can't be part of a value, because the items are split
        // there first.
        const qsizetype eq = item.indexOf(u'=');
        const QString key = (eq < 0 ? item : item.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : item.mid(eq + 1).trimmed();
        const QStringList list = value.split(u',', Qt::SkipEmptyParts);
        if (key == u"silent") {
            for (const auto& m : list)
                s.silent.insert(m);
        } else if (key == u"late") {
            const QStringList parts = value.split(u':');
            if (parts.size() == 2)
                s.lateMs.insert(parts[0], parts[1].toInt());
        } else if (key == u"error") {
            for (const auto& m : list)
                s.error.insert(m);
        } else if (key == u"nocode") {
            s.noCode = true;
        } else if (key == u"malformed") {
            s.malformed = true;
        } else if (key == u"flood") {
            s.flood = value.toInt();
        } else if (key == u"exit") {
            s.exitOn = value;
        } else if (key == u"no-connect") {
            s.noConnect = true;
        } else if (key == u"connect-delay") {
            s.connectDelayMs = value.toInt();
        } else if (key == u"eol") {
            s.eol = value == u"cr" ? "\r" : value == u"crlf" ? "\r\n" : "\n";
        } else if (key == u"strict-selection") {
            s.strictSelection = true;
        } else if (key == u"record") {
            s.recordPath = value;
        } else if (key == u"stream") {
            const QStringList parts = value.split(u':');
            static const QHash<QString, core::CoreEventType> types{
                {QStringLiteral("log"), core::CoreEventType::log},
                {QStringLiteral("request"), core::CoreEventType::request},
                {QStringLiteral("delay"), core::CoreEventType::delay}};
            // A missing rate reads as 0: "delay:50" gives 50 events with no pacing. An unknown
            // type drops the item.
            if (parts.size() >= 2 && types.contains(parts[0]))
                s.streams.append({types.value(parts[0]), parts[1].toInt(), parts.value(2).toInt()});
        } else if (key == u"test-delay") {
            for (const auto& entry : list) {
                // The last colon separates, so a node name may contain colons: "a:b:300" is node
                // "a:b" with 300 ms. An entry without a name is skipped.
                const qsizetype colon = entry.lastIndexOf(u':');
                if (colon <= 0)
                    continue;
                const QString answer = entry.mid(colon + 1);
                s.testDelays.insert(entry.left(colon), answer == u"never"
                                                           ? std::nullopt
                                                           : std::optional<int>(answer.toInt()));
            }
        } else if (key == u"reject") {
            // Here the first colon separates, which leaves any further colons to the expression.
            const qsizetype colon = value.indexOf(u':');
            if (colon > 0)
                s.rejectRules.insert(value.left(colon), QRegularExpression(value.mid(colon + 1)));
        } else if (key == u"proxies") {
            s.proxiesPath = value;
        }
    }
    return s;
}

} // namespace norvane::standin
