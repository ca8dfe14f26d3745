/*
 * Converts support tickets between the panel's JSON, the wire records, their model copies and the
 * chat's view types. Reading is strict: a missing or mistyped field throws, except that a ticket's
 * message and a detail's messages may be absent. Detail data comes in several shapes, so
 * readTicketDetail first brings it to one with a "messages" list and then hands it to
 * TicketDetail::fromJson. Wire and model types share base structs, which lets one set of helpers
 * write the JSON and text of both.
 */
#include "panel/support/ticket_records.h"

#include "panel/net/panel_errors.h"
#include "panel/support/record_text.h"

namespace norvane::panel {

namespace {

using foundation::toText;

// Joins the parts in the order given: type "Ticket" with id 7 and level 0 gives "Ticket(id: 7,
// level: 0)". Values go in as they are, without quoting.
QString labelled(const QString& type,
                 std::initializer_list<std::pair<const char*, QString>> parts) {
    QString out = type + u'(';
    bool first = true;
    for (const auto& [label, value] : parts) {
        if (!first)
            out += QStringLiteral(", ");
        first = false;
        out += QLatin1String(label) + QStringLiteral(": ") + value;
    }
    return out + u')';
}

void readHead(TicketHead& out, const Json& json) {
    // Checked first, so that a non-object fails as such and not as a missing id.
    requireObject(json);
    out.id = requiredMember<qint64>(json, "id");
    out.level = requiredMember<qint64>(json, "level");
    out.replyStatus = requiredMember<qint64>(json, "reply_status");
    out.status = requiredMember<qint64>(json, "status");
    out.subject = requiredMember<QString>(json, "subject");
}

Json writeHead(const TicketHead& t) {
    return Json{{"id", t.id},
                {"level", t.level},
                {"reply_status", t.replyStatus},
                {"status", t.status},
                {"subject", t.subject.toStdString()}};
}

QString ticketText(const QString& type, const TicketFields& t) {
    return labelled(type, {{"id", toText(t.id)},
                           {"level", toText(t.level)},
                           {"replyStatus", toText(t.replyStatus)},
                           {"status", toText(t.status)},
                           {"subject", t.subject},
                           {"message", toText(t.message)},
                           {"createdAt", toText(t.createdAt)},
                           {"updatedAt", toText(t.updatedAt)},
                           {"userId", toText(t.userId)}});
}

Json writeTicket(const TicketFields& t) {
    Json out = writeHead(t);
    // Set even without a message, so the key is present in every written ticket.
    out["message"] = foundation::encodeValue(t.message);
    out["created_at"] = foundation::secondsSinceEpoch(t.createdAt);
    out["updated_at"] = foundation::secondsSinceEpoch(t.updatedAt);
    out["user_id"] = t.userId;
    return out;
}

template <typename Message> Json writeDetail(const TicketDetailFields<Message>& d) {
    Json out = writeHead(d);
    // Starts as an array so that an empty thread is written as [], where a default Json would be
    // null.
    Json messages = Json::array();
    for (const Message& m : d.messages)
        messages.push_back(m.toJson());
    out["messages"] = std::move(messages);
    out["created_at"] = foundation::secondsSinceEpoch(d.createdAt);
    out["updated_at"] = foundation::secondsSinceEpoch(d.updatedAt);
    out["user_id"] = d.userId;
    return out;
}

// The thread is joined into "[a, b]", or "[]" when empty, and passed to labelled as a ready value.
template <typename Message>
QString detailText(const QString& type, const TicketDetailFields<Message>& d) {
    QString messages = QStringLiteral("[");
    for (qsizetype i = 0; i < d.messages.size(); ++i)
        messages += (i ? QStringLiteral(", ") : QString()) + d.messages[i].toString();
    messages += u']';
    return labelled(type, {{"id", toText(d.id)},
                           {"level", toText(d.level)},
                           {"replyStatus", toText(d.replyStatus)},
                           {"status", toText(d.status)},
                           {"subject", d.subject},
                           {"messages", messages},
                           {"createdAt", toText(d.createdAt)},
                           {"updatedAt", toText(d.updatedAt)},
                           {"userId", toText(d.userId)}});
}

Json writeMessage(const TicketMessageFields& m) {
    return Json{{"id", m.id},
                {"ticket_id", m.ticketId},
                {"is_me", m.isMe},
                {"message", m.message.toStdString()},
                {"created_at", foundation::secondsSinceEpoch(m.createdAt)},
                {"updated_at", foundation::secondsSinceEpoch(m.updatedAt)}};
}

} // namespace

TicketMessage TicketMessage::fromJson(const Json& json) {
    requireObject(json);
    TicketMessage out;
    out.id = requiredMember<qint64>(json, "id");
    out.ticketId = requiredMember<qint64>(json, "ticket_id");
    out.isMe = requiredMember<bool>(json, "is_me");
    out.message = requiredMember<QString>(json, "message");
    out.createdAt = requiredTime(json, "created_at");
    out.updatedAt = requiredTime(json, "updated_at");
    return out;
}

Json TicketMessage::toJson() const {
    return writeMessage(*this);
}

// The cast passes the base struct, which is the one described with BOOST_DESCRIBE_STRUCT;
// TicketMessage itself is not.
QString TicketMessage::toString() const {
    return fieldsText(QStringLiteral("TicketMessage"),
                      static_cast<const TicketMessageFields&>(*this));
}

TicketMessageModel TicketMessageModel::from(const TicketMessage& message) {
    TicketMessageModel out;
    // Assigns the whole shared base at once, so a field added to TicketMessageFields is copied
    // without a change here.
    static_cast<TicketMessageFields&>(out) = message;
    return out;
}

Json TicketMessageModel::toJson() const {
    return writeMessage(*this);
}

QString TicketMessageModel::toString() const {
    return fieldsText(QStringLiteral("TicketMessageModel"),
                      static_cast<const TicketMessageFields&>(*this));
}

Ticket Ticket::fromJson(const Json& json) {
    Ticket out;
    readHead(out, json);
    out.message = optionalMember<QString>(json, "message");
    out.createdAt = requiredTime(json, "created_at");
    out.updatedAt = requiredTime(json, "updated_at");
    out.userId = requiredMember<qint64>(json, "user_id");
    return out;
}

Json Ticket::toJson() const {
    return writeTicket(*this);
}

QString Ticket::toString() const {
    return ticketText(QStringLiteral("Ticket"), *this);
}

TicketModel TicketModel::from(const Ticket& ticket) {
    TicketModel out;
    static_cast<TicketFields&>(out) = ticket;
    return out;
}

Json TicketModel::toJson() const {
    return writeTicket(*this);
}

QString TicketModel::toString() const {
    return ticketText(QStringLiteral("TicketModel"), *this);
}

TicketDetail TicketDetail::fromJson(const Json& json) {
    TicketDetail out;
    readHead(out, json);
    if (const auto messages = optionalMember<Json>(json, "messages")) {
        if (!messages->is_array())
            throw foundation::detail::typeError("a list", *messages)
                .under(QStringLiteral("messages"));
        for (size_t i = 0; i < messages->size(); ++i) {
            try {
                out.messages << TicketMessage::fromJson((*messages)[i]);
            } catch (const foundation::DecodeError& error) {
                // The path grows from the inside out, index first and then the list's name: a
                // fault in the second message lies under "messages", index 1.
                throw error.underIndex(qsizetype(i)).under(QStringLiteral("messages"));
            }
        }
    }
    out.createdAt = requiredTime(json, "created_at");
    out.updatedAt = requiredTime(json, "updated_at");
    out.userId = requiredMember<qint64>(json, "user_id");
    return out;
}

Json TicketDetail::toJson() const {
    return writeDetail(*this);
}

QString TicketDetail::toString() const {
    return detailText(QStringLiteral("TicketDetail"), *this);
}

// The detail bases for TicketMessage and TicketMessageModel are unrelated types, so only
// TicketHead can be assigned whole. The rest is copied by hand, and a field added to
// TicketDetailFields must be added here too.
TicketDetailModel TicketDetailModel::from(const TicketDetail& detail) {
    TicketDetailModel out;
    static_cast<TicketHead&>(out) = detail;
    for (const TicketMessage& m : detail.messages)
        out.messages << TicketMessageModel::from(m);
    out.createdAt = detail.createdAt;
    out.updatedAt = detail.updatedAt;
    out.userId = detail.userId;
    return out;
}

Json TicketDetailModel::toJson() const {
    return writeDetail(*this);
}

QString TicketDetailModel::toString() const {
    return detailText(QStringLiteral("TicketDetailModel"), *this);
}

TicketDetail readTicketDetail(const Json& data) {
    // A copy, because the thread is written into it and data is const.
    Json ticket;
    if (data.is_array()) {
        if (data.empty())
            throw PanelApiException(QLatin1String(PanelApiException::apiCode),
                                    QStringLiteral("Ticket not found"));
        ticket = data.front();
    } else {
        ticket = data;
    }
    // Must come before the steps below: operator[] would turn a null into an object, and the error
    // would then be about a missing field.
    requireObject(ticket);
    const auto messages = ticket.find("messages");
    const auto message = ticket.find("message");
    // An existing list wins even when empty: "messages": [] beside "message": "hi" gives an empty
    // thread. A "messages" that is null or not a list falls through and is replaced.
    if (messages != ticket.end() && messages->is_array()) {
        // already the thread
    } else if (message != ticket.end() && message->is_array()) {
        // The "message" key stays in the object; TicketDetail::fromJson does not read it.
        ticket["messages"] = *message;
    } else {
        Json thread = Json::array();
        if (message != ticket.end()) {
            // The message's text form: a text as it stands, anything else as JSON.
            const QString text = message->is_string()
                                     ? QString::fromStdString(message->get<std::string>())
                                     : QString::fromStdString(message->dump());
            // The null test is needed because null dumps as the text "null", which is not empty. A
            // number 42 becomes the line "42"; an empty text adds no line. The added line has id 0
            // and borrows the ticket's id and times; one the ticket lacks goes in as null, leaving
            // the error to TicketDetail::fromJson.
            if (!message->is_null() && !text.isEmpty())
                thread.push_back(Json{{"id", 0},
                                      {"ticket_id", ticket.value("id", Json())},
                                      {"is_me", true},
                                      {"message", text.toStdString()},
                                      {"created_at", ticket.value("created_at", Json())},
                                      {"updated_at", ticket.value("updated_at", Json())}});
        }
        ticket["messages"] = std::move(thread);
    }
    return TicketDetail::fromJson(ticket);
}

// A listed ticket has no thread, so messages stays empty and its message text is not carried over.
// The braces fill the fields by position, so their order must follow the struct. Id 42 with status
// 1 gives "42" and closed; status 2 gives unknown.
SupportTicket SupportTicket::from(const TicketModel& model) {
    return {QString::number(model.id), ticketStatusOf(model.status), {}, model.updatedAt};
}

SupportTicket SupportTicket::from(const TicketDetailModel& model) {
    SupportTicket out{QString::number(model.id), ticketStatusOf(model.status), {}, model.updatedAt};
    // Keeps the thread's order. SupportMessage::from inverts the side: isMe false becomes
    // fromSupport true.
    for (const TicketMessageModel& m : model.messages)
        out.messages << SupportMessage::from(m);
    return out;
}

} // namespace norvane::panel
