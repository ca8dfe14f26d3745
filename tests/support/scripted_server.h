#pragma once

#include "foundation/async/clock.h"
#include "support/test_ca.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class QTcpServer;

namespace norvane::test {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// What a route answers. A delay runs on the server's clock (fake or real); a held answer waits
// for ScriptedServer::release(); a dropped answer closes the connection without a response; a
// stalled one keeps it open and never answers; cutAfter sends only the first bytes of the
// response (status line included) and then closes.
struct HttpAnswer {
    enum class Fate { Answer, Drop, Stall };

    int status = 200;
    HttpHeaders headers;
    QByteArray body;
    foundation::Micros delay{0};
    Fate fate = Fate::Answer;
    qsizetype cutAfter = -1;
    bool hold = false;
    bool keepOpen = false;

    static HttpAnswer ok(QByteArray body, QByteArray contentType = "text/plain");
    static HttpAnswer json(QByteArray body) { return ok(std::move(body), "application/json"); }
    static HttpAnswer withStatus(int status, QByteArray body = {});
    static HttpAnswer redirect(const QString& location, int status = 302);
    static HttpAnswer dropped();
    static HttpAnswer stalled();

    HttpAnswer& header(QByteArray name, QByteArray value);
    HttpAnswer& after(foundation::Micros by);
    HttpAnswer& cut(qsizetype bytes);
    // Sends the head and the first bytes of the body, then nothing more, keeping the
    // connection open.
    HttpAnswer& stallAfter(qsizetype bodyBytes);
    HttpAnswer& held();
};

// One request as the server read it.
struct HttpRequestRecord {
    QByteArray method;
    QByteArray target; // as sent: path and query, percent-encoded
    QString path;      // decoded, without the query
    QUrlQuery query;
    HttpHeaders headers;
    QByteArray body;
    bool secure = false;

    // First header of that name (case-insensitive); empty when absent.
    [[nodiscard]] QByteArray header(QByteArrayView name) const;
    [[nodiscard]] QString queryItem(const QString& key) const { return query.queryItemValue(key); }
};

struct ScriptedServerOptions {
    foundation::Clock* clock = nullptr;           // answer delays; null: the system clock
    const TestCertificate* certificate = nullptr; // set: TLS with this certificate
};

// A loopback HTTP/1.1 server (HTTPS when given a certificate) that answers from a script and
// records every request. Routes match the path exactly, or by prefix when they end in "*"; a
// route may name a method ("POST /login"). Unmatched requests get the fallback (404).
class ScriptedServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequestRecord&)>;
    using Options = ScriptedServerOptions;

    explicit ScriptedServer(Options options = {});
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // Listens on 127.0.0.1 (port 0: any free port); throws when it cannot.
    ScriptedServer& listen(quint16 port = 0);

    // Every request to the route gets this answer.
    ScriptedServer& route(const QString& route, HttpAnswer answer);
    // Requests get the answers in turn; the last one repeats.
    ScriptedServer& route(const QString& route, QList<HttpAnswer> answers);
    ScriptedServer& route(const QString& route, Handler handler);
    // from -> hops[0] -> ... -> hops.last(), which gives the final answer; each hop is a 302.
    ScriptedServer& redirectChain(const QString& from, const QStringList& hops, HttpAnswer last);
    ScriptedServer& fallback(HttpAnswer answer);

    [[nodiscard]] quint16 port() const;
    // "http://127.0.0.1:port" or "https://localhost:port" (the names the test certificate holds).
    [[nodiscard]] QUrl baseUrl() const;
    [[nodiscard]] QUrl url(const QString& pathAndQuery) const;

    [[nodiscard]] const QList<HttpRequestRecord>& requests() const;
    [[nodiscard]] QList<HttpRequestRecord> requestsTo(const QString& path) const;
    [[nodiscard]] int hits(const QString& path) const { return int(requestsTo(path).size()); }
    // Connections accepted (after the TLS handshake for HTTPS) and handshakes that failed.
    [[nodiscard]] int connections() const;
    [[nodiscard]] int failedHandshakes() const;
    // Answers not yet sent (delayed, held or stalled), and the held ones among them.
    [[nodiscard]] int pendingAnswers() const;
    [[nodiscard]] int heldAnswers() const;
    // Sends every held answer, oldest first.
    void release();
    void clearRequests();
    // Drops every open connection.
    void closeConnections();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The common case: a listening server with these routes.
std::unique_ptr<ScriptedServer> serve(std::initializer_list<std::pair<QString, HttpAnswer>> routes,
                                      ScriptedServer::Options options = {});

} // namespace norvane::test
