#pragma once

#include "foundation/records/json_codec.h"
#include "foundation/records/record.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <optional>

namespace norvane::panel {

using foundation::Json;

// Every field is required on the wire; times are local date-times of Unix seconds.
struct TicketMessageFields {
    qint64 id = 0;
    qint64 ticketId = 0;
    bool isMe = false;
    QString message;
    QDateTime createdAt;
    QDateTime updatedAt;

    bool operator==(const TicketMessageFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(TicketMessageFields, (), (id, ticketId, isMe, message, createdAt, updatedAt))

struct TicketMessage : TicketMessageFields {
    [[nodiscard]] static TicketMessage fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const TicketMessage&) const = default;
};

struct TicketMessageModel : TicketMessageFields {
    [[nodiscard]] static TicketMessageModel from(const TicketMessage& message);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const TicketMessageModel&) const = default;
};

// What a ticket and its detail share.
struct TicketHead {
    qint64 id = 0;
    qint64 level = 0;
    qint64 replyStatus = 0;
    qint64 status = 0;
    QString subject;

    bool operator==(const TicketHead&) const = default;
};

struct TicketFields : TicketHead {
    std::optional<QString> message;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 userId = 0;

    bool operator==(const TicketFields&) const = default;
};

struct Ticket : TicketFields {
    [[nodiscard]] static Ticket fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const Ticket&) const = default;
};

struct TicketModel : TicketFields {
    [[nodiscard]] static TicketModel from(const Ticket& ticket);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const TicketModel&) const = default;
};

template <typename Message> struct TicketDetailFields : TicketHead {
    QList<Message> messages;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 userId = 0;

    bool operator==(const TicketDetailFields&) const = default;
};

struct TicketDetail : TicketDetailFields<TicketMessage> {
    // The object as the detail reading left it: "messages" absent or null is an empty thread.
    [[nodiscard]] static TicketDetail fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const TicketDetail&) const = default;
};

struct TicketDetailModel : TicketDetailFields<TicketMessageModel> {
    [[nodiscard]] static TicketDetailModel from(const TicketDetail& detail);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const TicketDetailModel&) const = default;
};

// The data of the ticket detail call turned into a TicketDetail: a list gives its first
// object ("Ticket not found" when empty); the thread comes from "messages", else from a
// "message" list, else from a non-empty "message" text as the user's own first line.
[[nodiscard]] TicketDetail readTicketDetail(const Json& data);

enum class TicketStatus { open, closed, unknown };
BOOST_DESCRIBE_ENUM(TicketStatus, open, closed, unknown)

[[nodiscard]] inline TicketStatus ticketStatusOf(qint64 status) {
    return status == 0 ? TicketStatus::open
                       : (status == 1 ? TicketStatus::closed : TicketStatus::unknown);
}

struct SupportMessage {
    QString text;
    bool fromSupport = false;
    QDateTime createdAt;

    [[nodiscard]] static SupportMessage from(const TicketMessageModel& model) {
        return {model.message, !model.isMe, model.createdAt};
    }
    bool operator==(const SupportMessage&) const = default;
};
BOOST_DESCRIBE_STRUCT(SupportMessage, (), (text, fromSupport, createdAt))

struct SupportTicket {
    QString id;
    TicketStatus status = TicketStatus::unknown;
    QList<SupportMessage> messages;
    QDateTime updatedAt;

    [[nodiscard]] static SupportTicket from(const TicketModel& model);
    [[nodiscard]] static SupportTicket from(const TicketDetailModel& model);
    bool operator==(const SupportTicket&) const = default;
};
BOOST_DESCRIBE_STRUCT(SupportTicket, (), (id, status, messages, updatedAt))

} // namespace norvane::panel
