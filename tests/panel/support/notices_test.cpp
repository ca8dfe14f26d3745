/*
 * Checks how a panel notice is read from JSON, compared, hashed and carried from the wire record
 * through model and entity to the type the screens use, and how the list is fetched and held in
 * shared state. The record tests start from one valid notice and change just the members a case is
 * about. The fetch tests give a fake panel an answer for one route, then await the api, the
 * repository or the notifier above it. The notifier's result is not returned by its load; it is
 * read from the container scope afterwards.
 */
#include "panel/support/notice_api.h"

#include "support_fixture.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

const QString fetchRoute = QStringLiteral("GET /api/v1/user/notice/fetch");

Json notice(qint64 id, const char* title = "t") {
    return Json{{"id", id},     {"title", title},           {"content", "c"},
                {"show", true}, {"created_at", 1714566600}, {"updated_at", 1714566601}};
}

// Takes the notice by value, so the caller's copy keeps its members. A discarded value erases the
// key, while nullptr stores a JSON null, which lets a case tell a missing member from a null one.
Json with(Json json, const char* key, Json value) {
    if (value.is_discarded())
        json.erase(key);
    else
        json[key] = std::move(value);
    return json;
}

// Marks a member for removal in with(). JSON text cannot contain a discarded value, so it is not
// confused with null.
const Json absent = Json(Json::value_t::discarded);

} // namespace

// The flag reads as true for the boolean true and the number 1; the text "1", the number 2 and a
// missing member read as false without an error. A creation time that is missing or null gives 0,
// and a real number loses its fraction, so 12.9 becomes 12.
TEST(NoticeRecordTest, ReadingRulesOfEachMember) {
    struct Case {
        const char* name;
        Json json;
        bool show;
        qint64 createdAt;
    };
    const Case cases[] = {
        {"show true", with(notice(1), "show", true), true, 1714566600},
        {"show 1", with(notice(1), "show", 1), true, 1714566600},
        {"show 0", with(notice(1), "show", 0), false, 1714566600},
        {"show \"1\"", with(notice(1), "show", "1"), false, 1714566600},
        {"show 2", with(notice(1), "show", 2), false, 1714566600},
        {"show missing", with(notice(1), "show", absent), false, 1714566600},
        {"created_at missing", with(notice(1), "created_at", absent), true, 0},
        {"created_at null", with(notice(1), "created_at", nullptr), true, 0},
        {"created_at real", with(notice(1), "created_at", 12.9), true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Notice n = Notice::fromJson(c.json);
        EXPECT_EQ(n.show, c.show);
        EXPECT_EQ(n.createdAt, c.createdAt);
        // Every notice is shown, whatever its flag.
        EXPECT_TRUE(DomainNotice::from(NoticeEntity::from(NoticeModel::from(n))).isVisible);
    }

    // Here decoding has to throw. The show and createdAt values in these rows are fillers that the
    // loop below does not look at. A null title or missing content gets no default, and one wrong
    // element inside tags is enough to refuse the whole notice.
    const Case failing[] = {
        {"title null", with(notice(1), "title", nullptr), false, 0},
        {"title a number", with(notice(1), "title", 5), false, 0},
        {"content missing", with(notice(1), "content", absent), false, 0},
        {"created_at a text", with(notice(1), "created_at", "2024"), false, 0},
        {"tags with a number", with(notice(1), "tags", Json{"a", 1}), false, 0},
        {"img_url a number", with(notice(1), "img_url", 3), false, 0},
        {"id a text", with(notice(1), "id", "1"), false, 0},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW((void)Notice::fromJson(c.json), foundation::DecodeError);
    }
}

TEST(NoticeRecordTest, TheLayersCarryANoticeToTheScreens) {
    const Notice n = Notice::fromJson(with(with(notice(42, "Hello"), "tags", Json{"a", "b"}),
                                           "img_url", "https://img.example/x.png"));
    EXPECT_EQ(n.toString(), QStringLiteral("Notice(id: 42, title: Hello, content: c, show: true, "
                                           "imgUrl: https://img.example/x.png, tags: [a, b], "
                                           "createdAt: 1714566600, updatedAt: 1714566601)"));
    const Json written = n.toJson();
    EXPECT_EQ(written["show"], true);
    EXPECT_EQ(written["img_url"], "https://img.example/x.png");
    // Reading back what was written must give an equal record, so a member that fromJson reads may
    // not be dropped or renamed by toJson.
    EXPECT_EQ(Notice::fromJson(written), n);
    EXPECT_TRUE(Notice::fromJson(notice(1)).toJson()["tags"].is_null());

    const NoticeModel model = NoticeModel::from(n);
    EXPECT_TRUE(model.toString().startsWith(u"NoticeModel(id: 42, title: Hello"));
    EXPECT_EQ(model.toJson(), written);

    const NoticeEntity entity = NoticeEntity::from(model);
    EXPECT_EQ(entity.id, QStringLiteral("42"));
    EXPECT_EQ(entity.createdAt.toSecsSinceEpoch(), 1714566600);

    const DomainNotice domain = DomainNotice::from(entity);
    EXPECT_EQ(domain.id, 42);
    // The record had an image, two tags and an update time; the step to the domain type carries
    // over none of the three.
    EXPECT_TRUE(domain.imageUrls.isEmpty());
    EXPECT_TRUE(domain.tags.isEmpty());
    EXPECT_FALSE(domain.updatedAt);
    const Json domainJson = foundation::toJson(domain);
    EXPECT_EQ(QString::fromStdString(domainJson["createdAt"].get<std::string>()),
              entity.createdAt.toString(Qt::ISODateWithMs));
    // On a const object this lookup requires the key to exist, so an unset time has to be written
    // as null and not left out.
    EXPECT_TRUE(domainJson["updatedAt"].is_null());
    EXPECT_TRUE(foundation::toText(domain).startsWith(u"DomainNotice(id: 42, title: Hello"));

    // The entity holds its id as text and the domain type holds a number, so the step between them
    // parses it. "42" gives 42, and text that is no number gives 0 instead of an exception.
    NoticeEntity odd = entity;
    odd.id = QStringLiteral("x7");
    EXPECT_EQ(DomainNotice::from(odd).id, 0);
    // No creation time: the epoch.
    EXPECT_EQ(NoticeEntity::from(
                  NoticeModel::from(Notice::fromJson(with(notice(1), "created_at", absent))))
                  .createdAt.toMSecsSinceEpoch(),
              0);
}

TEST(NoticeRecordTest, EqualityIsByTypeAndEveryFieldWithTagsInOrder) {
    const Notice base = Notice::fromJson(with(notice(1), "tags", Json{"a", "b"}));
    struct Case {
        const char* name;
        Notice other;
        bool equal;
    };
    // Copies base and applies one change, so a row built this way differs from base in a single
    // field and shows that this field takes part in the comparison.
    auto changed = [&](auto change) {
        Notice n = base;
        change(n);
        return n;
    };
    const Case cases[] = {
        {"same fields", base, true},
        {"tags reordered", changed([](Notice& n) {
             n.tags = QList<QString>{"b", "a"};
         }),
         false},
        {"tags absent", changed([](Notice& n) { n.tags.reset(); }), false},
        {"tags empty", changed([](Notice& n) { n.tags = QList<QString>{}; }), false},
        {"imgUrl set", changed([](Notice& n) { n.imgUrl = QStringLiteral("u"); }), false},
        {"show", changed([](Notice& n) { n.show = false; }), false},
        {"updatedAt", changed([](Notice& n) { n.updatedAt = 0; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base == c.other, c.equal);
        // Equal records need equal hashes, or a hash container would miss them. Unequal rows are
        // not checked, because two different records may share a hash.
        if (c.equal) {
            EXPECT_EQ(base.hash(), c.other.hash());
        }
    }
    // Neither copy holds a tag, yet an unset list and an empty one are different values, and the
    // hash has to tell them apart too.
    Notice noTags = base;
    noTags.tags.reset();
    Notice emptyTags = base;
    emptyTags.tags = QList<QString>{};
    EXPECT_NE(noTags.hash(), emptyTags.hash());
    // The service's copy is another record type: never equal to the panel's record.
    static_assert(!std::equality_comparable_with<Notice, NoticeModel>);
    // The model holds the same field values as base, so the field values alone must not decide the
    // hash.
    EXPECT_NE(base.hash(), NoticeModel::from(base).hash());
}

class NoticeApiTest : public ::testing::Test {
protected:
    SupportFixture s;
};

// The list may sit directly under data or one level deeper, under data.data. When neither place
// holds a list, the result is empty and not an error.
TEST_F(NoticeApiTest, TheListIsFoundInEachAnswerShape) {
    struct Case {
        const char* name;
        HttpAnswer answer;
        QList<qint64> ids;
    };
    const Case cases[] = {
        {"data a list", FakePanel::success(Json{notice(1), notice(2)}), {1, 2}},
        {"a list inside data",
         FakePanel::success(Json{{"data", Json{notice(3)}}, {"total", 1}}),
         {3}},
        {"data without a list", FakePanel::success(Json{{"total", 3}}), {}},
        {"inner data null", FakePanel::success(Json{{"data", nullptr}}), {}},
        {"data null", FakePanel::success(nullptr), {}},
        // A panel that leaves out the envelope, and one that says it failed: the list counts.
        {"bare list",
         HttpAnswer::json(R"({"data": [{"id": 4, "title": "a", "content": "b"}]})"),
         {4}},
        {"status fail", HttpAnswer::json(R"({"status": "fail", "data": []})"), {}},
    };
    auto repository = s.notices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The route is registered again in each turn, so a row's answer has to take the place of
        // the one before. One repository serves the whole table, which also shows that no ids are
        // left over from an earlier row.
        s.f.panel.on(fetchRoute, c.answer);
        QList<qint64> ids;
        for (const NoticeEntity& e : await(repository->fetchNotices()))
            ids << e.id.toLongLong();
        EXPECT_EQ(ids, c.ids);
    }
}

// The second notice has a null title, which the record refuses, and the valid first one is not
// returned on its own. The api reports this as its own exception with a fixed code and message
// prefix; the repository turns the same panel answer into a backend failure of the service kind.
TEST_F(NoticeApiTest, OneBadNoticeFailsTheFetchAndPanelFailuresBecomeBackendFailures) {
    auto api = std::make_shared<NoticeApi>(s.f.service());
    s.f.panel.on(fetchRoute,
                 FakePanel::success(Json{notice(1), with(notice(2), "title", nullptr)}));
    const auto wrapped = errorAs<PanelApiException>(errorOf(api->fetchNotices()));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->code(), QStringLiteral("API_ERROR"));
    EXPECT_TRUE(wrapped->message().startsWith(u"获取公告列表失败: "))
        << (wrapped->message()).toStdString();
    const auto failure = errorAs<BackendFailure>(errorOf(s.notices()->fetchNotices()));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), BackendFailure::Kind::service);

    // An expired token passes through the same layers but keeps a kind of its own, so callers can
    // tell it from a service failure.
    s.f.panel.on(fetchRoute, FakePanel::expiredToken());
    const auto expired = errorAs<BackendFailure>(errorOf(s.notices()->fetchNotices()));
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->kind(), BackendFailure::Kind::unauthenticated);
}

TEST_F(NoticeApiTest, TheNotifierLoadsOnceAtATimeAndKeepsTheListOnFailure) {
    foundation::ContainerScope scope;
    auto repository = s.notices();
    // The notifier gets a function that hands out the repository asynchronously, not the
    // repository itself. The lambda holds a shared pointer, so the repository lives at least as
    // long as the lambda.
    NoticesNotifier notifier(scope,
                             [repository]() -> QCoro::Task<std::shared_ptr<NoticeRepository>> {
                                 co_return std::shared_ptr<NoticeRepository>(repository);
                             });
    s.f.panel.on(fetchRoute, FakePanel::success(Json{notice(1, "first"), notice(2, "second")}));
    TaskProbe<void> first(notifier.load());
    // The flag must already be up here, before the test has waited for any answer.
    EXPECT_TRUE(scope.read(noticesProvider).isLoading);
    TaskProbe<void> second(notifier.load());
    ASSERT_TRUE(waitUntil([&] { return first.done() && second.done(); }));
    // The two loads overlapped, yet the panel saw one request: the second call sent nothing of its
    // own.
    EXPECT_EQ(s.f.panel.callsTo(noticeFetchPath).size(), 1);
    // This is a snapshot, so the state has to be read again after each later load.
    NoticesState state = scope.read(noticesProvider);
    ASSERT_EQ(state.notices.size(), 2);
    EXPECT_EQ(state.notices[1].title, QStringLiteral("second"));
    EXPECT_FALSE(state.isLoading);
    EXPECT_FALSE(state.error);

    // Notice 3 cannot be decoded, so this load fails. The two notices from the first load stay in
    // the list, and the error text is set beside them.
    s.f.panel.on(fetchRoute, FakePanel::success(Json{with(notice(3), "title", nullptr)}));
    await(notifier.load());
    state = scope.read(noticesProvider);
    EXPECT_EQ(state.notices.size(), 2);
    ASSERT_TRUE(state.error);
    EXPECT_TRUE(state.error->contains(u"获取公告列表失败: ")) << (*state.error).toStdString();

    // The next load clears the error.
    s.f.panel.on(fetchRoute, FakePanel::success(Json::array()));
    await(notifier.load());
    state = scope.read(noticesProvider);
    EXPECT_TRUE(state.notices.isEmpty());
    EXPECT_FALSE(state.error);
}
