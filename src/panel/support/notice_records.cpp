/*
 * Carries a notice from panel JSON to the form the app shows, one record type per step. Notice and
 * NoticeModel share the NoticeFields base, so the helpers here write and hash both from that one
 * set of fields. NoticeEntity then holds the id as text and the creation time as a QDateTime, and
 * DomainNotice turns the id back into a number. Image address, tags, show flag and update time go
 * no further than NoticeModel.
 */
#include "panel/support/notice_records.h"

#include "panel/support/record_text.h"

namespace norvane::panel {

namespace {

// true and the integer 1 are true; every other value is false.
bool readShow(const Json& json) {
    const auto found = json.find("show");
    if (found == json.end())
        return false;
    if (found->is_boolean())
        return found->get<bool>();
    // The text "1" and the number 1.0 are not integers in JSON terms and so count as false.
    return found->is_number_integer() && found->get<qint64>() == 1;
}

qint64 readSeconds(const Json& json, const char* key) {
    // A missing time becomes 0, which NoticeEntity::from later turns into the start of 1970.
    return optionalMember<qint64>(json, key).value_or(0);
}

Json writeFields(const NoticeFields& n) {
    return Json{{"id", n.id},
                {"title", n.title.toStdString()},
                {"content", n.content.toStdString()},
                {"show", n.show},
                {"img_url", foundation::encodeValue(n.imgUrl)},
                {"tags", foundation::encodeValue(n.tags)},
                {"created_at", n.createdAt},
                {"updated_at", n.updatedAt}};
}

size_t hashFields(const char* type, const NoticeFields& n) {
    // The type name seeds the hash, so a Notice and a NoticeModel with equal fields start from
    // different seeds.
    size_t seed = qHash(QLatin1String(type));
    boost::hash_combine(seed, foundation::hashValue(n));
    return seed;
}

} // namespace

Notice Notice::fromJson(const Json& json) {
    requireObject(json);
    Notice out;
    out.id = requiredMember<qint64>(json, "id");
    out.title = requiredMember<QString>(json, "title");
    out.content = requiredMember<QString>(json, "content");
    out.show = readShow(json);
    out.imgUrl = optionalMember<QString>(json, "img_url");
    out.tags = optionalMember<QList<QString>>(json, "tags");
    out.createdAt = readSeconds(json, "created_at");
    out.updatedAt = readSeconds(json, "updated_at");
    return out;
}

Json Notice::toJson() const {
    return writeFields(*this);
}

QString Notice::toString() const {
    return fieldsText(QStringLiteral("Notice"), static_cast<const NoticeFields&>(*this));
}

size_t Notice::hash() const {
    return hashFields("Notice", *this);
}

NoticeModel NoticeModel::from(const Notice& notice) {
    NoticeModel out;
    // Assigns the base part as a whole, so a field added to NoticeFields is carried over without a
    // change here.
    static_cast<NoticeFields&>(out) = notice;
    return out;
}

Json NoticeModel::toJson() const {
    return writeFields(*this);
}

QString NoticeModel::toString() const {
    return fieldsText(QStringLiteral("NoticeModel"), static_cast<const NoticeFields&>(*this));
}

size_t NoticeModel::hash() const {
    return hashFields("NoticeModel", *this);
}

NoticeEntity NoticeEntity::from(const NoticeModel& model) {
    // Panel times are in seconds and Qt wants milliseconds: 1700000000 becomes 1700000000000.
    return {QString::number(model.id), model.title, model.content,
            QDateTime::fromMSecsSinceEpoch(model.createdAt * 1000)};
}

DomainNotice DomainNotice::from(const NoticeEntity& entity) {
    DomainNotice out;
    bool ok = false;
    const qint64 id = entity.id.toLongLong(&ok);
    // Ids written by NoticeEntity::from convert back exactly; a text that is no 64-bit number
    // gives 0, so several such notices would share that id.
    out.id = ok ? id : 0;
    out.title = entity.title;
    out.content = entity.content;
    out.createdAt = entity.createdAt;
    return out;
}

} // namespace norvane::panel
