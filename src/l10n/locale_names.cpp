#include "l10n/locale_names.h"

#include <QHash>

namespace norvane::l10n {

using namespace Qt::StringLiterals;

namespace {

bool isSeparator(QChar c) {
    return c == u'-' || c == u'_';
}

// Index of the separator after a two- or three-letter language, or -1.
qsizetype separatorIndex(const QString& name) {
    if (name.size() > 2 && isSeparator(name.at(2)))
        return 2;
    if (name.size() > 3 && isSeparator(name.at(3)))
        return 3;
    return -1;
}

QString withRegion(const QString& language, QString region) {
    if (region.size() <= 3)
        region = region.toUpper();
    return language + u'_' + region;
}

QString withoutScript(const QString& name) {
    const qsizetype at = separatorIndex(name);
    if (name.size() < 10 || at < 0)
        return name;
    QString rest = name.mid(at + 1);
    if (rest.size() > 4 && isSeparator(rest.at(4)))
        rest = rest.mid(5);
    return withRegion(name.left(at), rest);
}

QString languageAlone(const QString& name) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (isSeparator(name.at(i))) {
            at = i;
            break;
        }
    }
    if (at >= 0)
        return name.left(at).toLower();
    // Without a separator a longer name keeps its first two letters ("invalid" gives "in").
    return (name.size() <= 3 ? name : name.left(2)).toLower();
}

QString swapped(const QString& name) {
    static const QHash<QString, QString> swaps{
        {u"iw"_s, u"he"_s}, {u"he"_s, u"iw"_s}, {u"fil"_s, u"tl"_s}, {u"tl"_s, u"fil"_s},
        {u"id"_s, u"in"_s}, {u"in"_s, u"id"_s}, {u"no"_s, u"nb"_s},  {u"nb"_s, u"no"_s}};
    return swaps.value(name, name);
}

} // namespace

QString canonicalLocaleName(const QString& name) {
    if (name == u"C")
        return u"en_ISO"_s;
    if (name.size() < 5)
        return name;
    const qsizetype at = separatorIndex(name);
    if (at < 0)
        return name;
    return withRegion(name.left(at), name.mid(at + 1));
}

std::optional<QString> verifyLocaleName(const QString& name,
                                        const std::function<bool(const QString&)>& exists,
                                        const std::optional<QString>& failure) {
    if (exists(name))
        return name;
    const QString canonical = canonicalLocaleName(name);
    const QString language = languageAlone(name);
    for (const QString& form : {canonical, withoutScript(name), language, swapped(name),
                                swapped(language), swapped(canonical), u"fallback"_s}) {
        if (exists(form))
            return form;
    }
    return failure;
}

} // namespace norvane::l10n
