/*
 * Acts as an encrypted HTTP panel for tests. The server passes requests to answer(), which has
 * understand() turn the hashed path back into a known one and decrypt the query and body, then
 * records the call and either refuses it or picks a scripted or built-in answer. The password in
 * the options feeds both the path digests and the AES key, so a client has to use the same one to
 * be understood. Requests arrive encrypted, but the answers built here are plain JSON. Scripts set
 * through on() take precedence over the built-in answers.
 */
#include "support/fake_panel.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <openssl/evp.h>

namespace norvane::test {

namespace {

// The panel paths the fake knows, so a digest can be turned back into its path.
const QStringList knownPaths{
    QStringLiteral("/api/v1/passport/auth/login"),
    QStringLiteral("/api/v1/passport/auth/register"),
    QStringLiteral("/api/v1/passport/comm/sendEmailVerify"),
    QStringLiteral("/api/v1/passport/auth/forget"),
    QStringLiteral("/api/v1/guest/comm/config"),
    QStringLiteral("/api/v1/user/info"),
    QStringLiteral("/api/v1/user/changePassword"),
    QStringLiteral("/api/v1/user/getSubscribe"),
    QStringLiteral("/api/v1/user/stat/getTrafficLog"),
    QStringLiteral("/api/v1/user/plan/fetch"),
    QStringLiteral("/api/v1/user/order/fetch"),
    QStringLiteral("/api/v1/user/notice/fetch"),
    QStringLiteral("/api/v1/user/ticket/fetch"),
    QStringLiteral("/api/v1/user/invite/fetch"),
};

QByteArray jsonBody(const nlohmann::ordered_json& value) {
    return QByteArray::fromStdString(value.dump());
}

} // namespace

FakePanel::FakePanel(FakePanelOptions options) : m_options(std::move(options)) {
    const QByteArray password = m_options.password.toUtf8();
    // PKCS5_PBKDF2_HMAC writes straight into this buffer, so it needs its 16 bytes first, the key
    // length of AES-128. The password serves as its own salt, which lets both sides derive the
    // same key from the password alone.
    m_key.resize(16);
    PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                      reinterpret_cast<const unsigned char*>(password.constData()),
                      int(password.size()), 10000, EVP_sha256(), 16,
                      reinterpret_cast<unsigned char*>(m_key.data()));
    ScriptedServer::Options serverOptions;
    serverOptions.clock = m_options.clock;
    serverOptions.certificate =
        m_options.certificate ? m_options.certificate : &TestCa::shared().server();
    m_server = std::make_unique<ScriptedServer>(serverOptions);
    m_server->listen(m_options.port);
    // One wildcard route takes everything, since paths arrive as digests and can only be told
    // apart inside answer().
    m_server->route(QStringLiteral("/*"),
                    [this](const HttpRequestRecord& request) { return answer(request); });
}

FakePanel::~FakePanel() = default;

QByteArray FakePanel::key() const {
    return m_key;
}

// The result is a slash and the lower-case hex hash of path, # and password: 32 digits for MD5, 40
// for SHA-1. Any option other than sha1 means MD5.
QString FakePanel::digestOf(const QString& path) const {
    const auto algorithm =
        m_options.pathDigest == u"sha1" ? QCryptographicHash::Sha1 : QCryptographicHash::Md5;
    return u'/' + QString::fromLatin1(QCryptographicHash::hash(
                                          (path + u'#' + m_options.password).toUtf8(), algorithm)
                                          .toHex());
}

// Decrypts base64 text sealed with AES-128-GCM. Empty text gives an empty string, while nullopt
// means that decoding, setup or the tag check failed, so callers must tell the two apart.
std::optional<QString> FakePanel::open(const QByteArray& nonce, const QString& text) const {
    if (text.isEmpty())
        return QString();
    const auto sealed =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!sealed || sealed.decoded.size() < 16 || nonce.isEmpty())
        return std::nullopt;
    // The tag is the last 16 bytes: 20 decoded bytes are 4 of ciphertext and 16 of tag.
    const QByteArray ciphertext = sealed.decoded.left(sealed.decoded.size() - 16);
    QByteArray tag = sealed.decoded.right(16);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    QByteArray plain(ciphertext.size(), '\0');
    int length = 0;
    int spare = 0;
    unsigned char tail[16];
    const auto* key = reinterpret_cast<const unsigned char*>(m_key.constData());
    const auto* iv = reinterpret_cast<const unsigned char*>(nonce.constData());
    // The cipher is chosen first without key or nonce, because the nonce length has to be set
    // before the nonce itself is given.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key, iv) != 1)
        return std::nullopt;
    if (!ciphertext.isEmpty() &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                          reinterpret_cast<const unsigned char*>(ciphertext.constData()),
                          int(ciphertext.size())) != 1)
        return std::nullopt;
    // The tag has to be set before the final step, which checks it against the data; only after
    // that is the plain text returned. A tag with no ciphertext skips the update but is still
    // checked.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), tail, &spare) != 1)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

// Reports problems in the call itself: a path that can't be resolved stays empty, and content that
// can't be opened leaves decrypted false. answer() turns both into error replies.
PanelCall FakePanel::understand(const HttpRequestRecord& request) const {
    PanelCall call;
    call.raw = request;
    call.method = QString::fromLatin1(request.method);
    call.authorization = request.header("authorization");
    // A digest can't be reversed, so each known path is hashed and compared with the requested
    // one.
    for (const QString& known : knownPaths)
        if (digestOf(known) == request.path)
            call.path = known;
    // Scripted routes can add paths outside the fixed list, and are tried only if that list had no
    // match.
    for (const auto& route : m_routes)
        if (call.path.isEmpty() && digestOf(route.path) == request.path)
            call.path = route.path;
    const auto nonce = QByteArray::fromBase64Encoding(request.header("x-salt"),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    // A 12-byte nonce is required even when there is neither query nor body; with it, such a
    // request counts as decrypted.
    bool opened = !call.path.isEmpty() && nonce && nonce.decoded.size() == 12;
    const QString q = request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
    if (opened && !q.isEmpty()) {
        const auto params = open(nonce.decoded, q);
        if (params) {
            try {
                call.params = Json::parse(params->toStdString());
            } catch (...) {
                opened = false;
            }
        } else {
            opened = false;
        }
    }
    // The body must also carry both type headers: text/plain for the sealed form and
    // application/json for what is inside.
    if (opened && !request.body.isEmpty()) {
        const auto body = open(nonce.decoded, QString::fromLatin1(request.body));
        if (!body || request.header("content-type") != "text/plain" ||
            request.header("x-origin-content-type") != "application/json") {
            opened = false;
        } else {
            call.bodyText = *body;
            try {
                call.body = Json::parse(body->toStdString());
            } catch (...) {
                // Unlike the query, a decrypted body that isn't JSON is not a failure; it is kept
                // as a JSON string.
                call.body = Json(body->toStdString());
            }
        }
    }
    call.decrypted = opened;
    if (call.path == u"/api/v1/user/getSubscribe") {
        const QByteArray salt = request.header("x-salt-sign");
        const QByteArray timestamp = request.header("x-timestamp");
        // The signature covers salt, timestamp and the plain path, not the digest that was
        // requested, and is compared as lower-case hex. Only this path sets signatureValid here.
        const QByteArray expected = QMessageAuthenticationCode::hash(
                                        salt + timestamp + call.path.toUtf8(),
                                        m_options.signSecret.toUtf8(), QCryptographicHash::Sha256)
                                        .toHex();
        call.signatureValid = !salt.isEmpty() && !timestamp.isEmpty() &&
                              request.header("x-app-signature") == expected;
    }
    return call;
}

HttpAnswer FakePanel::success(Json data, const QString& message) {
    return HttpAnswer::json(jsonBody(Json{{"status", "success"},
                                          {"message", message.toStdString()},
                                          {"data", std::move(data)},
                                          {"error", nullptr}}));
}

HttpAnswer FakePanel::failure(int status, const QString& message) {
    HttpAnswer answer =
        HttpAnswer::withStatus(status, jsonBody(Json{{"status", "fail"},
                                                     {"message", message.toStdString()},
                                                     {"data", nullptr},
                                                     {"error", nullptr}}));
    return answer.header("Content-Type", "application/json");
}

// Validation errors have their own shape: HTTP status 422, and a JSON object with message and
// errors but no status field.
HttpAnswer FakePanel::validation(const QString& message, Json errors) {
    HttpAnswer answer = HttpAnswer::withStatus(
        422, jsonBody(Json{{"message", message.toStdString()}, {"errors", std::move(errors)}}));
    return answer.header("Content-Type", "application/json");
}

HttpAnswer FakePanel::expiredToken() {
    HttpAnswer answer = HttpAnswer::withStatus(
        403, jsonBody(Json{{"status", "fail"}, {"message", "未登录或登陆已过期"}}));
    return answer.header("Content-Type", "application/json");
}

FakePanel::Json FakePanel::userRecord() const {
    return Json{{"email", m_options.email.toStdString()},
                {"transfer_enable", 107374182400},
                {"last_login_at", 1700000000},
                {"created_at", 1690000000},
                {"banned", 0},
                {"remind_expire", 1},
                {"remind_traffic", 1},
                {"expired_at", 1800000000},
                {"balance", 1250},
                {"commission_balance", 0},
                {"plan_id", 1},
                {"discount", nullptr},
                {"commission_rate", nullptr},
                {"telegram_id", nullptr},
                {"uuid", m_options.uuid.toStdString()},
                {"avatar_url", "https://cdn.example/avatar.png"}};
}

HttpAnswer FakePanel::obfuscated(HttpAnswer answer) const {
    answer.body = m_options.obfuscationPrefix.toUtf8() + answer.body;
    return answer;
}

FakePanel& FakePanel::on(const QString& route, HttpAnswer answer) {
    return on(route, QList<HttpAnswer>{std::move(answer)});
}

FakePanel& FakePanel::on(const QString& route, QList<HttpAnswer> answers) {
    // For "GET /api/v1/user/info" the first section is the method, and everything after the first
    // space is the path.
    const QString method = route.section(u' ', 0, 0);
    const QString path = route.section(u' ', 1);
    // An earlier script for the same method and path is replaced, and the served count starts
    // again at 0.
    m_routes.removeIf(
        [&](const Route& known) { return known.method == method && known.path == path; });
    m_routes.append(Route{method, path, std::move(answers), {}, 0});
    return *this;
}

FakePanel& FakePanel::on(const QString& route, Handler handler) {
    const QString method = route.section(u' ', 0, 0);
    const QString path = route.section(u' ', 1);
    m_routes.removeIf(
        [&](const Route& known) { return known.method == method && known.path == path; });
    m_routes.append(Route{method, path, {}, std::move(handler), 0});
    return *this;
}

// Takes the plain path, not its digest. An empty path selects the calls whose digest matched
// nothing.
QList<PanelCall> FakePanel::callsTo(const QString& path) const {
    QList<PanelCall> out;
    for (const PanelCall& call : m_calls)
        if (call.path == path)
            out << call;
    return out;
}

std::optional<HttpAnswer> FakePanel::builtIn(const PanelCall& call) {
    if (call.path == u"/api/v1/passport/auth/login" && call.method == u"POST") {
        // A login without a body is treated as an empty object, so the lookups fall back to their
        // defaults instead of reading an empty optional.
        const Json body = call.body.value_or(Json::object());
        if (body.value("email", std::string()) == m_options.email.toStdString() &&
            body.value("password", std::string()) == m_options.accountPassword.toStdString())
            return success(Json{{"token", m_options.token.toStdString()},
                                {"auth_data", ("Bearer " + m_options.token).toStdString()},
                                {"is_admin", 0}});
        return failure(400, QStringLiteral("邮箱或密码错误"));
    }
    if (call.path == u"/api/v1/user/info" && call.method == u"GET")
        return success(userRecord());
    return std::nullopt;
}

HttpAnswer FakePanel::answer(const HttpRequestRecord& request) {
    const PanelCall call = understand(request);
    // Recorded before the checks below, so refused calls show up in callsTo() as well.
    m_calls.append(call);
    if (call.path.isEmpty())
        return failure(404, QStringLiteral("Not Found"));
    if (!call.decrypted)
        return failure(400, QStringLiteral("请求解密失败"));
    if (call.signatureValid == false)
        return failure(400, QStringLiteral("签名校验失败"));
    if (m_requireToken && call.path.startsWith(u"/api/v1/user/") &&
        call.authorization != ("Bearer " + m_options.token).toUtf8())
        return expiredToken();
    for (Route& route : m_routes) {
        if (route.path != call.path || route.method != call.method)
            continue;
        if (route.handler)
            return route.handler(call);
        // With two answers the calls get index 0, 1, 1 and so on: the last answer repeats. The
        // route is taken by reference so that served keeps its count between requests.
        const qsizetype index = std::min<qsizetype>(route.served++, route.answers.size() - 1);
        return route.answers.at(index);
    }
    if (auto known = builtIn(call))
        return *known;
    return failure(404, QStringLiteral("Not Found"));
}

} // namespace norvane::test
