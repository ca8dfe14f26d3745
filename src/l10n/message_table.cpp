#include "l10n/message_table.h"

#include "l10n/message_data.h"

#include <algorithm>
#include <array>
#include <utility>

namespace norvane::l10n {

namespace {

std::u16string_view toStd(QStringView text) {
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

QStringView toQt(std::u16string_view text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString substituteArguments(QStringView text, const QStringList& values) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'{') {
            qsizetype end = i + 1;
            while (end < text.size() && text.at(end).isDigit())
                ++end;
            if (end > i + 1 && end < text.size() && text.at(end) == u'}') {
                bool ok = false;
                const qsizetype index = text.mid(i + 1, end - i - 1).toLongLong(&ok);
                if (ok && index < values.size()) {
                    out += values.at(index);
                    i = end + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

QString Message::apply(const QStringList& values) const {
    if (m_argumentCount == 0)
        return m_text.toString();
    return substituteArguments(m_text, values);
}

QString MessageTable::localeName() const {
    return toQt(data::kLocaleNames[m_column]).toString();
}

std::optional<Message> MessageTable::find(QStringView key) const {
    const auto& keys = data::kKeys;
    const auto wanted = toStd(key);
    const auto it = std::lower_bound(keys.begin(), keys.end(), wanted);
    if (it == keys.end() || *it != wanted)
        return std::nullopt;
    const auto row = static_cast<std::size_t>(it - keys.begin());
    return Message(toQt((*data::kTexts[m_column])[row]), data::kArgumentCounts[row]);
}

QStringList MessageTable::keys() {
    QStringList out;
    out.reserve(static_cast<qsizetype>(data::kMessageCount));
    for (const auto key : data::kKeys)
        out.append(toQt(key).toString());
    return out;
}

const MessageTable* MessageTable::forLocaleName(QStringView name) {
    static const auto tables = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<MessageTable, data::kTableCount>{MessageTable(I)...};
    }
    (std::make_index_sequence<data::kTableCount>());
    for (std::size_t i = 0; i < data::kTableCount; ++i) {
        if (toQt(data::kLocaleNames[i]) == name)
            return &tables[i];
    }
    return nullptr;
}

} // namespace norvane::l10n
