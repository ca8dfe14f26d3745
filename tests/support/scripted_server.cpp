/*
 * Runs an in-process HTTP or HTTPS server on the loopback address with answers written beforehand.
 * Bytes from a socket gather in its connection's buffer until takeRequest finds a whole request;
 * next() records it, asks the newest matching route for an answer, and sends that at once, after a
 * delay on the clock, or on release(). A busy flag on each connection keeps its answers in order.
 * The sockets work through Qt signals, so the event loop must turn for a request to be served, and
 * listen() must come before the addresses are of use.
 */
#include "scripted_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <stdexcept>
#include <vector>

namespace norvane::test {

HttpAnswer HttpAnswer::ok(QByteArray body, QByteArray contentType) {
    HttpAnswer answer;
    answer.body = std::move(body);
    answer.headers.append({"Content-Type", std::move(contentType)});
    return answer;
}

HttpAnswer HttpAnswer::withStatus(int status, QByteArray body) {
    HttpAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

HttpAnswer HttpAnswer::redirect(const QString& location, int status) {
    HttpAnswer answer;
    answer.status = status;
    answer.headers.append({"Location", location.toUtf8()});
    return answer;
}

HttpAnswer HttpAnswer::dropped() {
    HttpAnswer answer;
    answer.fate = Fate::Drop;
    return answer;
}

HttpAnswer HttpAnswer::stalled() {
    HttpAnswer answer;
    answer.fate = Fate::Stall;
    return answer;
}

HttpAnswer& HttpAnswer::header(QByteArray name, QByteArray value) {
    headers.append({std::move(name), std::move(value)});
    return *this;
}

HttpAnswer& HttpAnswer::after(foundation::Micros by) {
    delay = by;
    return *this;
}

// Counts from the first byte of the status line, headers included, and the connection closes after
// the cut. stallAfter counts body bytes instead and leaves the connection open.
HttpAnswer& HttpAnswer::cut(qsizetype bytes) {
    cutAfter = bytes;
    return *this;
}

HttpAnswer& HttpAnswer::stallAfter(qsizetype bodyBytes) {
    cutAfter = bodyBytes;
    keepOpen = true;
    return *this;
}

HttpAnswer& HttpAnswer::held() {
    hold = true;
    return *this;
}

QByteArray HttpRequestRecord::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers)
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Header names compare without regard to case, as HTTP requires.
bool hasHeader(const HttpHeaders& headers, QByteArrayView name) {
    for (const auto& header : headers)
        if (name.compare(header.first, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray serialise(const HttpAnswer& answer, bool head) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' +
                     reasonPhrase(answer.status) + "\r\n";
    for (const auto& [name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
    // A scripted Content-Length is kept as it stands, so an answer can announce a length that
    // differs from its body.
    if (!hasHeader(answer.headers, "Content-Length"))
        out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    out += "\r\n";
    // A HEAD answer still announces the length of the body it leaves out.
    if (!head)
        out += answer.body;
    return out;
}

// Parses one request from the front of buffer; false while it is incomplete.
bool takeRequest(QByteArray& buffer, HttpRequestRecord& request) {
    // Nothing is removed from the buffer until the request is whole, so an incomplete one is
    // parsed again from its start when more bytes arrive.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    // Splitting at the line feed leaves a carriage return on each line; the trimming below takes
    // it off.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request = {};
    request.method = start.value(0);
    request.target = start.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    qsizetype pos = headerEnd + 4;
    if (request.header("Transfer-Encoding").toLower().contains("chunked")) {
        QByteArray body;
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            // Chunk sizes are hexadecimal and may carry an extension after a semicolon: "1a;x"
            // gives 26.
            const qsizetype size =
                buffer.mid(pos, lineEnd - pos).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok)
                throw std::runtime_error("scripted server: bad chunk size");
            pos = lineEnd + 2;
            if (size == 0) {
                const qsizetype trailerEnd = buffer.indexOf("\r\n", pos);
                if (trailerEnd < 0)
                    return false;
                pos = trailerEnd + 2;
                break;
            }
            // The 2 is the line break that follows the chunk's data; it must have arrived too, or
            // the next size line would be read from the wrong place.
            if (buffer.size() < pos + size + 2)
                return false;
            body += buffer.mid(pos, size);
            pos += size + 2;
        }
        request.body = body;
    } else {
        // Without the header this gives 0, so a plain GET is complete as soon as its headers are.
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (buffer.size() < pos + length)
            return false;
        request.body = buffer.mid(pos, length);
        pos += length;
    }
    // Only this request's bytes go; what follows them belongs to the next request on the same
    // connection.
    buffer.remove(0, pos);
    const QUrl url(QString::fromLatin1(request.target));
    // Routes compare with the decoded path without its query: a target of "/a%20b?x=1" is matched
    // as "/a b".
    request.path = url.path(QUrl::FullyDecoded);
    request.query = QUrlQuery(url);
    return true;
}

struct Route {
    QByteArray method; // empty: any
    QString path;
    bool prefix = false;
    ScriptedServer::Handler handler;

    [[nodiscard]] bool matches(const HttpRequestRecord& request) const {
        if (!method.isEmpty() && method != request.method)
            return false;
        return prefix ? request.path.startsWith(path) : request.path == path;
    }
};

Route parseRoute(const QString& text, ScriptedServer::Handler handler) {
    Route route;
    QString path = text;
    if (const qsizetype space = text.indexOf(u' '); space > 0) {
        route.method = text.left(space).toLatin1();
        path = text.mid(space + 1);
    }
    if (path.endsWith(u'*')) {
        route.prefix = true;
        path.chop(1);
    }
    route.path = path;
    route.handler = std::move(handler);
    return route;
}

struct Connection {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    // Set from the moment a request is taken until its answer is fully written; stays set when the
    // answer stalls, so later requests on the connection wait for good.
    bool busy = false;
};

} // namespace

struct ScriptedServer::Impl {
    Options options;
    std::vector<Route> routes;
    Handler fallback = [](const HttpRequestRecord&) { return HttpAnswer::withStatus(404); };
    QList<HttpRequestRecord> requests;
    std::vector<std::shared_ptr<Connection>> connections;
    int accepted = 0;
    int failedHandshakes = 0;
    // Answers chosen but not yet sent: delayed, held and stalled ones. A stalled answer is never
    // counted down.
    int pending = 0;
    std::vector<foundation::TimerHandle> timers;
    std::vector<std::function<void()>> held;
    std::unique_ptr<QTcpServer> server; // last: its sockets go before the state they touch

    foundation::Clock& clock() const {
        return options.clock ? *options.clock : foundation::SystemClock::instance();
    }

    void accept(QTcpSocket* socket) {
        ++accepted;
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        connections.push_back(connection);
        // The socket's handler keeps only a weak reference; the connections list is the owner, so
        // clearing that list ends the connection's record.
        std::weak_ptr<Connection> weak = connection;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, weak] {
            if (auto c = weak.lock()) {
                c->buffer += c->socket->readAll();
                next(c);
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that came in before readyRead was connected raise no signal of their own, so they
        // are read here.
        if (socket->bytesAvailable() > 0) {
            connection->buffer += socket->readAll();
            next(connection);
        }
    }

    // Answers the next complete request on the connection, one at a time and in order.
    void next(const std::shared_ptr<Connection>& c) {
        if (c->busy || !c->socket)
            return;
        HttpRequestRecord request;
        if (!takeRequest(c->buffer, request))
            return;
        request.secure = options.certificate != nullptr;
        // Recorded before the handler runs, so a handler that looks at requests() finds the
        // current one there.
        requests.append(request);
        HttpAnswer answer = answerFor(request);
        c->busy = true;
        if (answer.fate == HttpAnswer::Fate::Stall) {
            ++pending;
            return;
        }
        const bool head = request.method == "HEAD";
        const bool close = request.header("Connection").toLower() == "close";
        // The closure holds its own copy of the answer and a weak connection, since it may run
        // long after this call, when the client has gone or closeConnections() has dropped the
        // record. In that case it only lowers the pending count.
        auto send = [this, weak = std::weak_ptr<Connection>(c), answer, head, close] {
            --pending;
            auto c = weak.lock();
            if (!c || !c->socket)
                return;
            // Dropping happens here rather than in next(), so a drop can be delayed or held like
            // any other answer.
            if (answer.fate == HttpAnswer::Fate::Drop) {
                c->socket->abort();
                return;
            }
            QByteArray bytes = serialise(answer, head);
            // For stallAfter, size less body is the length of the headers: with 60 bytes of
            // headers, a 100-byte body and a limit of 10, 160 - 100 + 10 leaves 70 bytes.
            // Content-Length was written from the full body, so the client goes on waiting for the
            // other 90.
            if (answer.cutAfter >= 0)
                bytes.truncate(answer.keepOpen && !head
                                   ? bytes.size() - answer.body.size() + answer.cutAfter
                                   : answer.cutAfter);
            c->socket->write(bytes);
            if (answer.keepOpen)
                return;
            if (answer.cutAfter >= 0 || close) {
                // disconnectFromHost lets the bytes already written go out before closing, where
                // abort would discard them.
                c->socket->disconnectFromHost();
                return;
            }
            // The buffer may already hold a further request that arrived while this one was being
            // answered; no new signal would announce it.
            c->busy = false;
            next(c);
        };
        // Counted before the choice below, because send() may run at once and counts down first
        // thing. A hold takes precedence over a delay.
        ++pending;
        if (answer.hold)
            held.push_back(send);
        else if (answer.delay.count() > 0)
            timers.push_back(clock().singleShot(answer.delay, send));
        else
            send();
    }

    HttpAnswer answerFor(const HttpRequestRecord& request) {
        // The newest matching route wins, so a test can override an earlier script.
        for (auto it = routes.rbegin(); it != routes.rend(); ++it)
            if (it->matches(request))
                return it->handler(request);
        return fallback(request);
    }
};

ScriptedServer::ScriptedServer(Options options) : m_impl(std::make_unique<Impl>()) {
    m_impl->options = options;
}

// Timers are cancelled first, since their closures point into Impl. Held answers are discarded
// unsent.
ScriptedServer::~ScriptedServer() {
    for (auto& timer : m_impl->timers)
        timer.cancel();
    closeConnections();
}

ScriptedServer& ScriptedServer::listen(quint16 port) {
    Impl& d = *m_impl;
    if (d.options.certificate) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(TestCa::serverConfiguration(*d.options.certificate));
        QObject::connect(server.get(), &QSslServer::errorOccurred, server.get(),
                         [&d](QSslSocket*, QAbstractSocket::SocketError) { ++d.failedHandshakes; });
        d.server = std::move(server);
    } else {
        d.server = std::make_unique<QTcpServer>();
    }
    // A TLS connection joins the pending queue only after its handshake, so connections() leaves
    // out the failed ones, which are counted separately.
    QObject::connect(d.server.get(), &QTcpServer::pendingConnectionAvailable, d.server.get(), [&d] {
        while (QTcpSocket* socket = d.server->nextPendingConnection())
            d.accept(socket);
    });
    // Port 0 lets the system pick a free port, which port() then reports.
    if (!d.server->listen(QHostAddress::LocalHost, port))
        throw std::runtime_error("scripted server: cannot listen: " +
                                 d.server->errorString().toStdString());
    return *this;
}

ScriptedServer& ScriptedServer::route(const QString& route, HttpAnswer answer) {
    return this->route(route, [answer](const HttpRequestRecord&) { return answer; });
}

ScriptedServer& ScriptedServer::route(const QString& route, QList<HttpAnswer> answers) {
    if (answers.isEmpty())
        throw std::invalid_argument("scripted server: a route needs an answer");
    // The list is shared because the handler is a copyable function; its copies must use up the
    // same answers. With answers A and B, requests get A, B, B and so on.
    auto remaining = std::make_shared<QList<HttpAnswer>>(std::move(answers));
    return this->route(route, [remaining](const HttpRequestRecord&) {
        return remaining->size() > 1 ? remaining->takeFirst() : remaining->first();
    });
}

ScriptedServer& ScriptedServer::route(const QString& route, Handler handler) {
    m_impl->routes.push_back(parseRoute(route, std::move(handler)));
    return *this;
}

// From "/a" with hops "/b" and "/c", "/a" redirects to "/b", "/b" to "/c", and "/c" gives the last
// answer; with no hops, the start gives it. The locations are absolute and contain the port, so
// listen() must have been called.
ScriptedServer& ScriptedServer::redirectChain(const QString& from, const QStringList& hops,
                                              HttpAnswer last) {
    QString at = from;
    for (const QString& hop : hops) {
        route(at, HttpAnswer::redirect(url(hop).toString()));
        at = hop;
    }
    return route(at, std::move(last));
}

ScriptedServer& ScriptedServer::fallback(HttpAnswer answer) {
    m_impl->fallback = [answer](const HttpRequestRecord&) { return answer; };
    return *this;
}

quint16 ScriptedServer::port() const {
    return m_impl->server ? m_impl->server->serverPort() : 0;
}

QUrl ScriptedServer::baseUrl() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(m_impl->options.certificate ? u"https" : u"http")
                    .arg(port()));
}

QUrl ScriptedServer::url(const QString& pathAndQuery) const {
    return QUrl(baseUrl().toString() + pathAndQuery);
}

const QList<HttpRequestRecord>& ScriptedServer::requests() const {
    return m_impl->requests;
}

QList<HttpRequestRecord> ScriptedServer::requestsTo(const QString& path) const {
    QList<HttpRequestRecord> out;
    for (const auto& request : m_impl->requests)
        if (request.path == path)
            out.append(request);
    return out;
}

// Counts every connection accepted so far, closed ones included; closeConnections() does not reset
// it.
int ScriptedServer::connections() const {
    return m_impl->accepted;
}

int ScriptedServer::failedHandshakes() const {
    return m_impl->failedHandshakes;
}

int ScriptedServer::pendingAnswers() const {
    return m_impl->pending;
}

int ScriptedServer::heldAnswers() const {
    return int(m_impl->held.size());
}

void ScriptedServer::release() {
    // The list is emptied before anything is sent, because sending can start the next request on a
    // connection and hold its answer too. Such an answer waits for another release().
    auto held = std::move(m_impl->held);
    m_impl->held.clear();
    for (auto& send : held)
        send();
}

void ScriptedServer::clearRequests() {
    m_impl->requests.clear();
}

// Delayed or held answers for these connections stay queued, but find their connection gone when
// they run and send nothing.
void ScriptedServer::closeConnections() {
    for (auto& connection : m_impl->connections)
        if (connection->socket)
            connection->socket->abort();
    m_impl->connections.clear();
}

std::unique_ptr<ScriptedServer> serve(std::initializer_list<std::pair<QString, HttpAnswer>> routes,
                                      ScriptedServer::Options options) {
    auto server = std::make_unique<ScriptedServer>(options);
    server->listen();
    for (const auto& [path, answer] : routes)
        server->route(path, answer);
    return server;
}

} // namespace norvane::test
