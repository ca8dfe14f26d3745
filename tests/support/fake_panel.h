#pragma once

#include "support/scripted_server.h"
#include "support/test_ca.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace norvane::test {

// A request as the fake panel understood it after undoing the client's encryption.
struct PanelCall {
    QString method;
    QString path; // the panel path the digest stands for; empty when none matched
    nlohmann::ordered_json params = nlohmann::ordered_json::object(); // decrypted `q`
    std::optional<nlohmann::ordered_json> body; // decrypted body (JSON when it parses)
    QString bodyText;                           // decrypted body as text
    QByteArray authorization;
    bool decrypted = false;             // the path, `q` and body all opened
    std::optional<bool> signatureValid; // set for the subscription request
    HttpRequestRecord raw;
};

struct FakePanelOptions {
    QString password = QStringLiteral("loopback-body-password"); // sec_password
    QString signSecret = QStringLiteral("loopback-sign-secret");
    QString pathDigest = QStringLiteral("md5"); // or "sha1"
    QString obfuscationPrefix = QStringLiteral("OBFS:");
    QString email = QStringLiteral("user@example.com");
    QString accountPassword = QStringLiteral("correct-horse");
    QString token = QStringLiteral("tok-4f1c2a");
    QString uuid = QStringLiteral("9b2f0c1e-user");
    foundation::Clock* clock = nullptr;           // answer delays
    const TestCertificate* certificate = nullptr; // null: TestCa::shared().server()
    quint16 port = 0;                             // 0: any free port
};

// A panel on the scripted HTTPS server that speaks the wire as the client sends it: the path
// digest, the encrypted `q` parameter and body under `x-salt`, the bearer token on user paths,
// the signed subscription request. Answers are shaped like a real panel's. Scripted answers
// (on) replace the built-in ones; unknown paths answer 404.
class FakePanel {
public:
    using Json = nlohmann::ordered_json;
    using Handler = std::function<HttpAnswer(const PanelCall&)>;

    explicit FakePanel(FakePanelOptions options = {});
    ~FakePanel();
    FakePanel(const FakePanel&) = delete;
    FakePanel& operator=(const FakePanel&) = delete;

    [[nodiscard]] QUrl baseUrl() const { return m_server->baseUrl(); }
    [[nodiscard]] ScriptedServer& server() { return *m_server; }
    [[nodiscard]] const FakePanelOptions& options() const { return m_options; }

    // "GET /api/v1/user/info": answers in turn (the last repeats), or from a handler.
    FakePanel& on(const QString& route, HttpAnswer answer);
    FakePanel& on(const QString& route, QList<HttpAnswer> answers);
    FakePanel& on(const QString& route, Handler handler);
    // The built-in user-path check: a missing or wrong token answers 403.
    FakePanel& requireToken(bool required) {
        m_requireToken = required;
        return *this;
    }

    [[nodiscard]] const QList<PanelCall>& calls() const { return m_calls; }
    [[nodiscard]] QList<PanelCall> callsTo(const QString& path) const;
    void clearCalls() { m_calls.clear(); }

    // The answers of a real panel.
    [[nodiscard]] static HttpAnswer success(Json data,
                                            const QString& message = QStringLiteral("操作成功"));
    [[nodiscard]] static HttpAnswer failure(int status, const QString& message);
    // 422 {"message", "errors": {field: [...]}} without a status key.
    [[nodiscard]] static HttpAnswer validation(const QString& message, Json errors);
    // What a user path answers for a logged-out or expired token: 403, not 401.
    [[nodiscard]] static HttpAnswer expiredToken();
    // The built-in answer of "GET /api/v1/user/info" for the signed-in user: the options'
    // e-mail and uuid with a panel's usual fields.
    [[nodiscard]] Json userRecord() const;
    // The answer with the obfuscation prefix put before its body.
    [[nodiscard]] HttpAnswer obfuscated(HttpAnswer answer) const;

    // The client's request encryption, for checks: the key, a path's digest.
    [[nodiscard]] QByteArray key() const;
    [[nodiscard]] QString digestOf(const QString& path) const;
    [[nodiscard]] std::optional<QString> open(const QByteArray& nonce, const QString& text) const;

private:
    struct Route {
        QString method;
        QString path;
        QList<HttpAnswer> answers;
        Handler handler;
        int served = 0;
    };
    HttpAnswer answer(const HttpRequestRecord& request);
    PanelCall understand(const HttpRequestRecord& request) const;
    std::optional<HttpAnswer> builtIn(const PanelCall& call);

    FakePanelOptions m_options;
    std::unique_ptr<ScriptedServer> m_server;
    QList<Route> m_routes;
    QList<PanelCall> m_calls;
    QByteArray m_key;
    bool m_requireToken = true;
};

} // namespace norvane::test
