#pragma once

#include "foundation/records/json_codec.h"
#include "foundation/records/ordered_map.h"
#include "foundation/records/record.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <optional>

namespace norvane::panel {

using foundation::Json;

// The eight fields of a panel notice; times are Unix seconds, 0 when the panel sent none.
struct NoticeFields {
    qint64 id = 0;
    QString title;
    QString content;
    bool show = false;
    std::optional<QString> imgUrl;
    std::optional<QList<QString>> tags;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    bool operator==(const NoticeFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(NoticeFields, (),
                      (id, title, content, show, imgUrl, tags, createdAt, updatedAt))

// A notice as the panel sends it. Equal only to another Notice with equal fields (tags in
// order; absent tags differ from an empty list).
struct Notice : NoticeFields {
    // Throws foundation::DecodeError on a member of the wrong kind.
    [[nodiscard]] static Notice fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] size_t hash() const;
    bool operator==(const Notice&) const = default;
};

// The service's copy.
struct NoticeModel : NoticeFields {
    [[nodiscard]] static NoticeModel from(const Notice& notice);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] size_t hash() const;
    bool operator==(const NoticeModel&) const = default;
};

// What the repository hands on.
struct NoticeEntity {
    QString id;
    QString title;
    QString content;
    QDateTime createdAt;

    [[nodiscard]] static NoticeEntity from(const NoticeModel& model);
    bool operator==(const NoticeEntity&) const = default;
};
BOOST_DESCRIBE_STRUCT(NoticeEntity, (), (id, title, content, createdAt))

// The notice as the screens see it: every notice the panel returns is shown.
struct DomainNotice {
    qint64 id = 0;
    QString title;
    QString content;
    QList<QString> imageUrls;
    QList<QString> tags;
    bool isVisible = true;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    foundation::OrderedMap<QString, Json> metadata;

    [[nodiscard]] static DomainNotice from(const NoticeEntity& entity);
    bool operator==(const DomainNotice&) const = default;
};
BOOST_DESCRIBE_STRUCT(DomainNotice, (),
                      (id, title, content, imageUrls, tags, isVisible, createdAt, updatedAt,
                       metadata))

struct NoticesState {
    QList<DomainNotice> notices;
    bool isLoading = false;
    std::optional<QString> error;

    // isLoading always; the list kept when none is given; the error cleared when none is given.
    [[nodiscard]] NoticesState copyWith(bool loading,
                                        std::optional<QList<DomainNotice>> list = std::nullopt,
                                        std::optional<QString> failure = std::nullopt) const {
        return {list ? std::move(*list) : notices, loading, std::move(failure)};
    }
    bool operator==(const NoticesState&) const = default;
};
BOOST_DESCRIBE_STRUCT(NoticesState, (), (notices, isLoading, error))

} // namespace norvane::panel
