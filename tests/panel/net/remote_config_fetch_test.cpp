/*
 * Follows a remote configuration from the HTTPS request, through the opening of an envelope or
 * legacy blob, to the combined result of the manager. The fixture pairs a local TLS server with a
 * test certificate authority and a fake clock; a test registers a route, fetches it, then checks
 * the result and the captured log, since a failing source is reported there and not by an
 * exception. Routes must be registered before the fetch, and envelope times must be based on the
 * clock that judges them. The retry and race test replaces the network with answers completed by
 * hand, so it controls the order of events.
 */
#include "foundation/protection/crypto.h"
#include "panel/net/remote_config_manager.h"
#include "support/log_capture.h"
#include "support/scripted_server.h"
#include "support/task_driver.h"
#include "support/test_ca.h"

#include <gtest/gtest.h>

using namespace norvane::panel;
using namespace std::chrono_literals;
using norvane::foundation::Completer;
using norvane::foundation::FakeClock;
using norvane::test::await;
using norvane::test::HttpAnswer;
using norvane::test::ScriptedServer;
using norvane::test::TaggedLogCapture;
using norvane::test::TaskProbe;
using norvane::test::TestCa;

namespace {

// Thirty-two bytes is the AES-256 key size, and twelve bytes is the usual GCM nonce length, the
// one an envelope must have here.
const QByteArray key(32, 'K');
const QByteArray nonce(12, 'N');
const Json document = Json::parse(R"({"panelType": "xboard", "panels": {"Norvane": []}})");

// Qt::ISODate writes whole seconds, so fractions are lost: 12:00:05.700 becomes 12:00:05Z. A time
// read back from an envelope should therefore be compared through iso on both sides.
QString iso(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODate);
}

// A sealed envelope valid around `now`; `change` edits it before it is written.
QByteArray envelope(const QDateTime& now, const std::function<void(Json&)>& change = {}) {
    // Only the document is sealed; version, key id and times are added beside it afterwards. A
    // test can therefore change those fields without disturbing the tag, and the refusal it sees
    // comes from the field's own check.
    const auto sealed = norvane::foundation::sealAes256Gcm(
        key, nonce, {}, QByteArray::fromStdString(document.dump()));
    Json body{{"version", 1},
              {"keyId", "default"},
              {"issuedAt", iso(now.addSecs(-60)).toStdString()},
              {"expiresAt", iso(now.addSecs(3600)).toStdString()},
              {"nonce", nonce.toBase64().toStdString()},
              {"ciphertext", sealed.ciphertext.toBase64().toStdString()},
              {"authenticationTag", sealed.tag.toBase64().toStdString()}};
    // Runs last so that it can replace any field. The condition guards the default argument, since
    // calling an empty std::function throws.
    if (change)
        change(body);
    return QByteArray::fromStdString(body.dump());
}

// Builds the format without an envelope: nonce, ciphertext and tag joined into one run of bytes,
// then base64 over the whole. With a 16-byte nonce and a 16-byte tag, an empty plaintext gives 32
// bytes, the shortest possible blob.
QByteArray legacyBlob(const QByteArray& plaintext) {
    const QByteArray longNonce(16, 'L');
    const auto sealed = norvane::foundation::sealAes256Gcm(key, longNonce, {}, plaintext);
    return (longNonce + sealed.ciphertext + sealed.tag).toBase64();
}

// All sources get the same name and key, so they can be told apart only by URL or position.
// maxRetries defaults to 0, which keeps a failing fetch from waiting on a fake clock that nobody
// advances.
RemoteConfigSettings settingsFor(QStringList urls, int maxRetries = 0) {
    RemoteConfigSettings settings;
    for (const QString& url : urls)
        settings.sources << RemoteConfigSource{QStringLiteral("gitee"), url, std::nullopt,
                                               std::nullopt, QString::fromLatin1(key.toBase64())};
    settings.maxRetries = maxRetries;
    settings.retryDelay = 2s;
    return settings;
}

// Members are built in declaration order and destroyed in reverse, and that order is needed: the
// override and the fetcher refer to clock, and the server and the fetcher take certificates from
// ca.
class RemoteConfigFetchTest : public ::testing::Test {
protected:
    FakeClock clock;
    norvane::foundation::Clock::Override use{clock};
    TestCa& ca = TestCa::shared();
    ScriptedServer server{{nullptr, &ca.server()}};
    std::shared_ptr<HttpsBodyFetcher> https =
        std::make_shared<HttpsBodyFetcher>(ca.clientConfiguration(), &clock);
    TaggedLogCapture logs;

    void SetUp() override { server.listen(); }

    // The lambda holds its own shared_ptr, so the HttpsBodyFetcher lives as long as any copy of
    // the returned function.
    BodyFetcher fetcher() {
        return [https = https](QString url, Millis timeout) {
            return https->fetch(std::move(url), timeout);
        };
    }
    MultiConfigResult fetch(const QString& path) {
        auto manager = RemoteConfigManager::build(settingsFor({server.url(path).toString()}),
                                                  fetcher(), &clock);
        return await(manager->fetchAll());
    }
    // Searches every line captured so far in the test, not just those of the last fetch. When one
    // test makes several fetches, the expected text should carry a URL or another distinct part.
    [[nodiscard]] bool logged(const QString& part) const {
        return logs.lines.join('\n').contains(part);
    }
};

struct AnswerCase {
    const char* name;
    // A function instead of ready bytes, because the rows are built before a fixture and its clock
    // exist, and the timestamps must be relative to that clock.
    std::function<QByteArray(const QDateTime& now)> body;
    const char* logLine; // empty: a success
};

class EnvelopeAnswers : public RemoteConfigFetchTest,
                        public ::testing::WithParamInterface<AnswerCase> {};

} // namespace

TEST_P(EnvelopeAnswers, OpenOnlyWhenVersionKeyWindowAndTagAllHold) {
    const AnswerCase& c = GetParam();
    server.route(QStringLiteral("/config"), HttpAnswer::json(c.body(clock.now())));
    const MultiConfigResult result = fetch(QStringLiteral("/config"));
    ASSERT_EQ(result.results.size(), 1);
    if (QByteArrayView(c.logLine).isEmpty()) {
        ASSERT_TRUE(result.hasAnySuccess()) << logs.lines.join('\n').toStdString();
        EXPECT_EQ(*result.firstSuccess()->data, document);
        EXPECT_EQ(result.toString(),
                  QLatin1String("MultiConfigResult{gitee: RemoteConfigStatus.success}"));
        return;
    }
    // A refused answer does not throw: the result has no success and no source tag, and the reason
    // is found in the log.
    EXPECT_FALSE(result.hasAnySuccess());
    EXPECT_EQ(result.sourceTag(), std::nullopt);
    EXPECT_TRUE(logged(QString::fromUtf8(c.logLine))) << logs.lines.join('\n').toStdString();
}

// A body that is JSON is judged as an envelope, and one that is not JSON as a legacy blob: [1, 2]
// gets the envelope message, not*base64 the base64 one. legacyOfExactly32Bytes passes the length
// check and decrypts to nothing, so it fails at JSON parsing, while 20 bytes stop at the length
// check.
INSTANTIATE_TEST_SUITE_P(
    Answers, EnvelopeAnswers,
    ::testing::Values(
        AnswerCase{"valid", [](const QDateTime& now) { return envelope(now); }, ""},
        AnswerCase{"expired",
                   [](const QDateTime& now) {
                       return envelope(now, [&](Json& e) {
                           // There is no grace period: an end one second before now is already
                           // expired.
                           e["expiresAt"] = iso(now.addSecs(-1)).toStdString();
                       });
                   },
                   "envelope 校验失败: XB_ENVELOPE_EXPIRED"},
        AnswerCase{"notYetValid",
                   [](const QDateTime& now) {
                       return envelope(now, [&](Json& e) {
                           e["issuedAt"] = iso(now.addSecs(1)).toStdString();
                       });
                   },
                   "envelope 校验失败: XB_ENVELOPE_NOT_YET_VALID"},
        AnswerCase{
            "version2",
            [](const QDateTime& now) { return envelope(now, [](Json& e) { e["version"] = 2; }); },
            "envelope 校验失败: XB_ENVELOPE_VERSION_UNSUPPORTED"},
        AnswerCase{"tampered",
                   [](const QDateTime& now) {
                       return envelope(now, [](Json& e) {
                           // Decoded first, so that one bit flips in the real ciphertext. Length
                           // and base64 stay valid, which leaves the tag check as the one that can
                           // fail.
                           QByteArray bytes = QByteArray::fromBase64(
                               QByteArray::fromStdString(e["ciphertext"].get<std::string>()));
                           bytes[0] = char(bytes[0] ^ 1);
                           e["ciphertext"] = bytes.toBase64().toStdString();
                       });
                   },
                   "envelope 校验失败: XB_ENVELOPE_TAMPERED"},
        AnswerCase{"unknownKeyId",
                   [](const QDateTime& now) {
                       return envelope(now, [](Json& e) { e["keyId"] = "rotated"; });
                   },
                   "envelope 校验失败: XB_ENVELOPE_UNKNOWN_KEY_ID"},
        AnswerCase{"sixteenByteNonce",
                   [](const QDateTime& now) {
                       return envelope(now, [](Json& e) {
                           // This is valid base64 of the wrong length, so it is reported as
                           // malformed and not as tampered. The legacy format, by contrast, uses a
                           // 16-byte nonce.
                           e["nonce"] = QByteArray(16, 'N').toBase64().toStdString();
                       });
                   },
                   "envelope 格式错误: XB_ENVELOPE_MALFORMED"},
        AnswerCase{"notAnObject", [](const QDateTime&) { return QByteArray("[1, 2]"); },
                   "配置源返回的不是合法JSON envelope"},
        AnswerCase{
            "legacy",
            [](const QDateTime&) { return legacyBlob(QByteArray::fromStdString(document.dump())); },
            ""},
        AnswerCase{"legacyOfExactly32Bytes", [](const QDateTime&) { return legacyBlob({}); },
                   "legacy 配置解密后JSON解析失败"},
        AnswerCase{"legacyNotBase64", [](const QDateTime&) { return QByteArray("not*base64"); },
                   "legacy 配置不是合法的 base64"},
        AnswerCase{"legacyTooShort",
                   [](const QDateTime&) { return QByteArray(20, 'A').toBase64(); },
                   "legacy 配置数据长度不足: 20"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigFetchTest, AnEnvelopeSuccessCarriesItsWindowALegacyOneDoesNot) {
    server.route(QStringLiteral("/config"), HttpAnswer::json(envelope(clock.now())));
    const RemoteConfigResult sealed = fetch(QStringLiteral("/config")).results.first();
    EXPECT_EQ(sealed.schemaVersion, 1);
    ASSERT_TRUE(sealed.expiresAt);
    EXPECT_EQ(iso(*sealed.expiresAt), iso(clock.now().addSecs(3600)));
    server.route(QStringLiteral("/legacy"),
                 HttpAnswer::ok(legacyBlob(QByteArray::fromStdString(document.dump()))));
    const RemoteConfigResult legacy = fetch(QStringLiteral("/legacy")).results.first();
    ASSERT_TRUE(legacy.success);
    EXPECT_FALSE(legacy.schemaVersion || legacy.issuedAt || legacy.expiresAt);
}

TEST_F(RemoteConfigFetchTest, RedirectsStayOnTheSourceHostOverHttpsAndStopAfterThree) {
    const QByteArray body = envelope(clock.now());
    server.redirectChain(QStringLiteral("/three"),
                         {QStringLiteral("/a1"), QStringLiteral("/a2"), QStringLiteral("/a3")},
                         HttpAnswer::json(body));
    EXPECT_TRUE(fetch(QStringLiteral("/three")).hasAnySuccess());
    EXPECT_EQ(server.hits(QStringLiteral("/a3")), 1);

    server.redirectChain(QStringLiteral("/four"),
                         {QStringLiteral("/b1"), QStringLiteral("/b2"), QStringLiteral("/b3"),
                          QStringLiteral("/b4")},
                         HttpAnswer::json(body));
    // The fourth hop is refused before it is requested, so /b4 has no hits. The log names the URL
    // the fetch started from, not the hop it stopped at.
    EXPECT_FALSE(fetch(QStringLiteral("/four")).hasAnySuccess());
    EXPECT_EQ(server.hits(QStringLiteral("/b4")), 0);
    EXPECT_TRUE(logged(QStringLiteral("超过最大重定向次数(3): ") +
                       server.url(QStringLiteral("/four")).toString()));

    struct Case {
        const char* path;
        QString target;
    };
    const QString port = QString::number(server.port());
    // The certificate holds both names; only the source URL's host is allowed.
    const QString otherHost = server.baseUrl().host() == u"localhost" ? QStringLiteral("127.0.0.1")
                                                                      : QStringLiteral("localhost");
    for (const Case& c :
         {Case{"/otherHost", QStringLiteral("https://") + otherHost + u':' + port + "/ok"},
          Case{"/plain",
               QStringLiteral("http://") + server.baseUrl().host() + u':' + port + "/ok"}}) {
        server.route(QString::fromLatin1(c.path), HttpAnswer::redirect(c.target));
        server.route(QStringLiteral("/ok"), HttpAnswer::json(body));
        EXPECT_FALSE(fetch(QString::fromLatin1(c.path)).hasAnySuccess()) << c.path;
        EXPECT_TRUE(
            logged(QStringLiteral("重定向目标被拒绝（非HTTPS或不在允许来源列表中）: ") + c.target))
            << c.path;
    }
    EXPECT_EQ(server.hits(QStringLiteral("/ok")), 0);
}

TEST_F(RemoteConfigFetchTest, RefusesPlainSourcesAndUntrustedServers) {
    const QString plain = QStringLiteral("http://127.0.0.1:%1/config").arg(server.port());
    EXPECT_EQ(await(https->fetch(plain, 5s)), std::nullopt);
    EXPECT_TRUE(logged(QStringLiteral("拒绝非HTTPS或不在允许来源列表中的配置源: ") + plain));

    // The two certificates fail for different reasons, another issuer and a past validity period.
    // The route holds a valid envelope, so the certificate is all that should make the fetch fail.
    for (const auto* certificate : {&ca.fromOtherCa(), &ca.expired()}) {
        ScriptedServer untrusted{{nullptr, certificate}};
        untrusted.listen().route(QStringLiteral("/config"),
                                 HttpAnswer::json(envelope(clock.now())));
        const QString url = untrusted.url(QStringLiteral("/config")).toString();
        EXPECT_EQ(await(https->fetch(url, 5s)), std::nullopt) << url.toStdString();
        EXPECT_TRUE(logged(QStringLiteral("配置源HTTP请求失败: ") + url));
        EXPECT_TRUE(untrusted.requests().isEmpty());
    }

    server.route(QStringLiteral("/missing"), HttpAnswer::withStatus(404, "gone"));
    EXPECT_EQ(await(https->fetch(server.url(QStringLiteral("/missing")).toString(), 5s)),
              std::nullopt);
}

TEST(RemoteConfigEnvelopeTest, DetailsNameTheFaultAndNetworkTextIsMadeSafe) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Runs parse and open in one try, since a fault may be raised by either. If nothing is thrown
    // it returns an empty string, which matches none of the expected texts.
    auto detailOf = [&](const std::function<void(Json&)>& change) {
        try {
            (void)RemoteConfigEnvelope::parse(Json::parse(envelope(now, change).toStdString()))
                .open({{QStringLiteral("default"), key}}, now);
        } catch (const RemoteConfigEnvelopeException& error) {
            return error.toString();
        }
        return QString();
    };
    EXPECT_EQ(detailOf([](Json& e) { e["version"] = 2; }),
              QLatin1String("RemoteConfigEnvelopeException(XB_ENVELOPE_VERSION_UNSUPPORTED: "
                            "version=2)"));
    // Forty characters are cut to 32 and an ellipsis marks the cut, so a long id from the network
    // cannot fill the log.
    EXPECT_EQ(detailOf([](Json& e) { e["keyId"] = std::string(40, 'k'); }),
              QStringLiteral("RemoteConfigEnvelopeException(XB_ENVELOPE_UNKNOWN_KEY_ID: keyId=") +
                  QString(32, u'k') + QStringLiteral("…)"));
    EXPECT_EQ(
        detailOf([](Json& e) { e["keyId"] = "a\nb"; }),
        QLatin1String("RemoteConfigEnvelopeException(XB_ENVELOPE_UNKNOWN_KEY_ID: keyId=a?b)"));
    EXPECT_EQ(detailOf([](Json& e) { e["issuedAt"] = "yesterday"; }),
              QLatin1String("RemoteConfigEnvelopeException(XB_ENVELOPE_MALFORMED: unparseable "
                            "issuedAt/expiresAt)"));
    EXPECT_EQ(detailOf([](Json& e) { e["nonce"] = "***"; }),
              QLatin1String("RemoteConfigEnvelopeException(XB_ENVELOPE_MALFORMED: invalid base64 "
                            "field)"));
    EXPECT_EQ(detailOf([](Json& e) { e["version"] = "1"; }),
              QLatin1String("RemoteConfigEnvelopeException(XB_ENVELOPE_MALFORMED: missing field or "
                            "wrong type)"));
    EXPECT_EQ(detailOf([](Json& e) {
                  // This lambda captures nothing and reads the clock again, slightly later than
                  // now. The margin of three seconds keeps the expiry before now as long as less
                  // time than that has passed.
                  e["expiresAt"] = iso(QDateTime::currentDateTimeUtc().addSecs(-3)).toStdString();
              }),
              QLatin1String("RemoteConfigEnvelopeException(XB_ENVELOPE_EXPIRED)"));
    EXPECT_EQ(safeForLog(QStringLiteral("a\x7f\tb")), QLatin1String("a??b"));
}

TEST(RemoteConfigManagerTest, BuildRefusesUnsafeSourcesAndSkipsUnknownNames) {
    RemoteConfigSettings settings = settingsFor({QStringLiteral("https://h/c")});
    // Names are matched with case: "Redirect" is unknown and skipped, even without a key, while
    // "redirect" in the loop below is refused.
    settings.sources.prepend(RemoteConfigSource{QStringLiteral("Redirect"), QStringLiteral("x")});
    EXPECT_EQ(RemoteConfigManager::build(settings, {})->sources().size(), 1);
    // Here key is the optional text for the source and hides the byte array of the same name at
    // the top. The redirect row does have a key, so its refusal comes from the name.
    for (const auto& [name, key, message] :
         {std::tuple{
              "redirect", std::optional<QString>(QStringLiteral("a2V5")),
              "远程配置源 \"redirect\"（未认证明文 JSON，TLS 校验关闭）已在本版本移除，"
              "请改用带 envelope 校验的 \"gitee\" 源（AES-GCM + 版本化 issuedAt/expiresAt）"},
          std::tuple{"gitee", std::optional<QString>(),
                     "envelope 配置源必须提供 encryptionKey 或 "
                     "encryptionKeys"}}) {
        RemoteConfigSettings refused;
        refused.sources << RemoteConfigSource{QString::fromLatin1(name),
                                              QStringLiteral("https://h/"), std::nullopt,
                                              std::nullopt, key};
        try {
            (void)RemoteConfigManager::build(refused, {});
            ADD_FAILURE() << name;
        } catch (const norvane::foundation::AppError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(message));
        }
    }
    // Building with no sources is allowed; the failure comes later, through the task from
    // fetchAll.
    const auto empty = RemoteConfigManager::build(RemoteConfigSettings{}, {});
    TaskProbe<MultiConfigResult> none(empty->fetchAll());
    ASSERT_TRUE(none.failed());
    EXPECT_EQ(norvane::foundation::describeError(none.error()),
              QStringLiteral("AppError(XB_REMOTE_NO_SOURCE): 没有可用的配置源"));
}

TEST(RemoteConfigManagerTest, RetriesWaitTheDelayAndRacesEndAtTheFirstSuccess) {
    FakeClock clock;
    norvane::foundation::Clock::Override use{clock};
    const QByteArray good = envelope(clock.now());
    // The list index is the number of the attempt, so the slots for a URL must be in place before
    // its first fetch.
    QMap<QString, QList<Completer<std::optional<QString>>>> answers;
    QMap<QString, int> calls;
    // A coroutine lambda reads its captures through the closure object, so the closure and the
    // locals it refers to must outlive each suspended call.
    BodyFetcher fetcher = [&](QString url, Millis) -> QCoro::Task<std::optional<QString>> {
        const int call = calls[url]++;
        co_return co_await answers[url][call];
    };
    auto fail = [](Completer<std::optional<QString>>& c) { c.complete(std::nullopt); };
    auto succeed = [&](Completer<std::optional<QString>>& c) {
        c.complete(QString::fromUtf8(good));
    };

    // Three slots: the first attempt and the two retries allowed by maxRetries.
    answers[QStringLiteral("https://a/")] = {{}, {}, {}};
    auto retrying =
        RemoteConfigManager::build(settingsFor({QStringLiteral("https://a/")}, 2), fetcher, &clock);
    TaskProbe<MultiConfigResult> single(retrying->fetchAll());
    fail(answers[QStringLiteral("https://a/")][0]);
    // Still 1: the failure has arrived, but the retry is due only after two seconds. With failures
    // at 0 s and 2 s, the attempts start at 0, 2 and 4 s.
    EXPECT_EQ(calls[QStringLiteral("https://a/")], 1);
    clock.advance(2s);
    EXPECT_EQ(calls[QStringLiteral("https://a/")], 2);
    fail(answers[QStringLiteral("https://a/")][1]);
    clock.advance(2s);
    succeed(answers[QStringLiteral("https://a/")][2]);
    ASSERT_TRUE(single.done());
    EXPECT_TRUE(single.get().hasAnySuccess());

    answers[QStringLiteral("https://b/")] = {{}};
    answers[QStringLiteral("https://c/")] = {{}};
    auto racing = RemoteConfigManager::build(
        settingsFor({QStringLiteral("https://b/"), QStringLiteral("https://c/")}), fetcher, &clock);
    TaskProbe<MultiConfigResult> race(racing->fetchAll());
    // Each source has a single attempt here, so this failure is final for the first URL, yet the
    // race must go on waiting for the second.
    fail(answers[QStringLiteral("https://b/")][0]);
    EXPECT_FALSE(race.done()) << "one source is still running";
    succeed(answers[QStringLiteral("https://c/")][0]);
    ASSERT_TRUE(race.done());
    EXPECT_EQ(race.get().toString(),
              QLatin1String("MultiConfigResult{gitee: RemoteConfigStatus.success, gitee: "
                            "RemoteConfigStatus.success}"));
}
