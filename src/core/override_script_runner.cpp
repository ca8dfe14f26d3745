/*
 * Loads a script into a new JS engine, calls its main with the document and turns the result into
 * Json. Prelude code in the engine calls a ScriptHost for timers, requests and logging, while a
 * Watchdog thread counts real time. Errors thrown while the script loads or main runs come back as
 * {ok, error} values, which throwIfFailed turns into C++ exceptions. A plain result is converted
 * at once; for a promise, run suspends until the host's completer answers or the remaining time is
 * used up. A guard in run stops the watchdog before host and engine are let go.
 */
#include "core/override_script_runner.h"

#include "foundation/async/completer.h"
#include "foundation/async/task_util.h"
#include "foundation/log/app_logger.h"

#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QJSValueIterator>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace norvane::core {

using foundation::AppLogger;
using foundation::Clock;
using foundation::LogLevel;
using foundation::Micros;

namespace {

// Built-ins the engine lacks, defined over the host object that is handed in (it never becomes a
// global). Returns the helper that waits for a promise main returned.
constexpr const char* kPrelude = R"JS(
(function (host) {
    const g = (0, eval)('this');
    const text = function (args) {
        return Array.prototype.map.call(args, function (x) {
            if (typeof x === 'string') return x;
            try { const s = JSON.stringify(x); return s === undefined ? String(x) : s; }
            catch (e) { return String(x); }
        }).join(' ');
    };
    g.console = {
        debug: function () { host.log(0, text(arguments)); },
        log: function () { host.log(1, text(arguments)); },
        info: function () { host.log(1, text(arguments)); },
        warn: function () { host.log(2, text(arguments)); },
        error: function () { host.log(3, text(arguments)); }
    };
    g.setTimeout = function (fn, ms) {
        if (typeof fn !== 'function') throw new TypeError('setTimeout needs a function');
        const args = Array.prototype.slice.call(arguments, 2);
        return host.setTimeout(function () { fn.apply(undefined, args); }, Number(ms) || 0);
    };
    g.clearTimeout = function (id) { host.clearTimeout(Number(id) || 0); };

    function XMLHttpRequest() {
        this.readyState = 0; this.status = 0; this.statusText = '';
        this.responseText = ''; this.response = ''; this.responseType = '';
        this.timeout = 0; this.onreadystatechange = null; this.onload = null;
        this.onerror = null; this.ontimeout = null; this.onabort = null; this.onloadend = null;
        this._headers = {}; this._responseHeaders = ''; this._id = 0;
    }
    XMLHttpRequest.UNSENT = 0; XMLHttpRequest.OPENED = 1; XMLHttpRequest.HEADERS_RECEIVED = 2;
    XMLHttpRequest.LOADING = 3; XMLHttpRequest.DONE = 4;
    const call = function (self, name) {
        if (typeof self[name] === 'function') self[name].call(self, { type: name.substring(2) });
    };
    XMLHttpRequest.prototype._state = function (state) {
        this.readyState = state;
        call(this, 'onreadystatechange');
    };
    XMLHttpRequest.prototype.open = function (method, url) {
        this._method = String(method).toUpperCase();
        this._url = String(url);
        this._headers = {};
        this._state(1);
    };
    XMLHttpRequest.prototype.setRequestHeader = function (name, value) {
        if (this.readyState !== 1) throw new Error('InvalidStateError: open() first');
        this._headers[String(name)] = String(value);
    };
    XMLHttpRequest.prototype.send = function (body) {
        if (this.readyState !== 1 || this._id) throw new Error('InvalidStateError: open() first');
        const self = this;
        const data = body === undefined || body === null ? ''
            : (typeof body === 'string' ? body : JSON.stringify(body));
        this._id = host.send({ method: this._method, url: this._url, headers: this._headers,
                               body: data, timeout: Number(this.timeout) || 0 },
            function (kind, status, statusText, headers, responseText) {
                self._finish(kind, status, statusText, headers, responseText);
            });
    };
    XMLHttpRequest.prototype.abort = function () {
        if (!this._id) return;
        host.abort(this._id);
        this._id = 0;
        this._state(4);
        call(this, 'onabort');
        call(this, 'onloadend');
    };
    XMLHttpRequest.prototype.getAllResponseHeaders = function () { return this._responseHeaders; };
    XMLHttpRequest.prototype.getResponseHeader = function (name) {
        const wanted = String(name).toLowerCase();
        const lines = this._responseHeaders.split('\r\n');
        for (let i = 0; i < lines.length; ++i) {
            const at = lines[i].indexOf(':');
            if (at > 0 && lines[i].substring(0, at).toLowerCase() === wanted)
                return lines[i].substring(at + 1).trim();
        }
        return null;
    };
    XMLHttpRequest.prototype._finish = function (kind, status, statusText, headers, responseText) {
        this._id = 0;
        if (kind === 'load') {
            this.status = status; this.statusText = statusText;
            this._responseHeaders = headers; this.responseText = responseText;
            if (this.responseType === 'json') {
                try { this.response = JSON.parse(responseText); } catch (e) { this.response = null; }
            } else {
                this.response = responseText;
            }
            this._state(2); this._state(3); this._state(4);
            call(this, 'onload');
        } else {
            this._state(4);
            call(this, kind === 'timeout' ? 'ontimeout' : 'onerror');
        }
        call(this, 'onloadend');
    };
    g.XMLHttpRequest = XMLHttpRequest;

    // Thrown values of any kind are told apart from returned ones only inside the engine.
    return {
        load: function (source) {
            try { (0, eval)(source); return { ok: true }; }
            catch (e) { return { ok: false, error: e }; }
        },
        main: function (input) {
            if (typeof main !== 'function') return { ok: false, missing: true };
            try { return { ok: true, value: main(JSON.parse(input)) }; }
            catch (e) { return { ok: false, error: e }; }
        },
        settle: function (promise) {
            Promise.resolve(promise).then(function (value) { host.settle(true, value); },
                                          function (error) { host.settle(false, error); });
        }
    };
})
)JS";

// Whole seconds read as seconds, the rest as milliseconds: 10000 ms gives "10 s" and 1500 ms gives
// "1500 ms". The cast drops any part below a millisecond.
QString secondsText(Micros limit) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
    return ms % 1000 == 0 ? QString::number(ms / 1000) + QStringLiteral(" s")
                          : QString::number(ms) + QStringLiteral(" ms");
}

// Reported where it happens too: the caller may only show it briefly.
OverrideScriptException interrupted(Micros limit) {
    const QString message = QStringLiteral("the override script ran longer than %1 and was stopped")
                                .arg(secondsText(limit));
    AppLogger::log(QStringLiteral("OverrideScript: ") + message, LogLevel::warning);
    // Handed back rather than thrown, because throwIfFailed throws it while run wraps it in an
    // exception pointer for withTimeout.
    return OverrideScriptException(message, QStringLiteral("OVERRIDE_SCRIPT_INTERRUPTED"));
}

// Interrupts the engine from its own thread once the run is older than the limit.
class Watchdog {
public:
    Watchdog(QJSEngine* engine, Micros limit)
        : m_thread([this, engine, limit] {
              std::unique_lock lock(m_mutex);
              // The predicate makes the wait ignore spurious wake-ups and notice a stop that was
              // set before the wait began. The result is false only when the limit has passed with
              // m_stopped still unset.
              if (!m_wake.wait_for(lock, limit, [this] { return m_stopped; })) {
                  // Set before the interruption, so a call cut short by it finds fired() already
                  // true.
                  m_fired = true;
                  engine->setInterrupted(true); // documented as safe from another thread
              }
          }) {}
    ~Watchdog() {
        {
            // The flag changes under the mutex so that the notification cannot fall between the
            // thread's check and its going to sleep. Otherwise the thread could sleep out the rest
            // of the limit, and the join below would wait with it.
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        // After the join the thread can no longer touch the engine, which is why run resets the
        // watchdog before giving the engine up.
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Stays true once set. The engine's thread reads it without the mutex, hence the atomic.
    [[nodiscard]] bool fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    std::atomic<bool> m_fired = false;
    // Declared last because members are built in this order: the thread starts in its initialiser
    // and may use the mutex, the condition and both flags at once.
    std::thread m_thread;
};

// The engine's error text: the thrown Error's "Name: message", or the thrown value as text.
QString thrownText(const QJSValue& thrown) {
    const QString text = thrown.toString();
    // Without this, a script that does throw '' would fail with a blank message; throw undefined
    // already gives the text "undefined".
    return text.isEmpty() ? QStringLiteral("the override script threw an empty error") : text;
}

} // namespace

// What the prelude reaches: console output, timers on the injected clock, requests and the
// settling of a promise main returned.
class ScriptHost final : public QObject {
    Q_OBJECT

public:
    // Engine, clock and network are borrowed. The network may be null: send then makes a manager
    // when the first http or https request needs one.
    ScriptHost(QJSEngine* engine, Clock& clock, QNetworkAccessManager* network, Micros limit)
        : m_engine(engine), m_clock(clock), m_network(network), m_limit(limit) {}
    ~ScriptHost() override { dispose(); }

    // The run is over: nothing the script started may call into it any more.
    void dispose() {
        // Raised first: from here on setTimeout and send register nothing and return 0, and settle
        // and finishWith return without effect.
        m_disposed = true;
        for (auto& timer : m_timers)
            timer.handle.cancel();
        m_timers.clear();
        // The map is emptied before any reply is aborted, so a handler looking up its id meanwhile
        // finds no entry to answer.
        const auto requests = std::exchange(m_requests, {});
        for (auto request : requests)
            drop(request);
        // A wait given up at the time limit ends too, instead of holding its frame for ever.
        m_settled.complete(std::nullopt);
    }

    Q_INVOKABLE void log(int level, const QString& text) {
        // The index is the number the prelude passes: 0 for debug, 1 for log and info, 2 for warn,
        // 3 for error. Numbers outside that range are clamped to the nearest end.
        static constexpr LogLevel levels[] = {LogLevel::debug, LogLevel::info, LogLevel::warning,
                                              LogLevel::error};
        AppLogger::log(QStringLiteral("[Script] ") + text, levels[std::clamp(level, 0, 3)]);
    }

    // Keeps the callback in m_timers and gives the clock only the id, so a timer whose entry is
    // gone does nothing even if its shot still arrives.
    Q_INVOKABLE int setTimeout(const QJSValue& callback, double ms) {
        if (m_disposed)
            return 0;
        const int id = ++m_lastId;
        // Negative delays count as 0, and fractions of a millisecond survive: 1.5 ms becomes 1500
        // microseconds.
        const auto delay = std::chrono::duration_cast<Micros>(
            std::chrono::duration<double, std::milli>(std::max(0.0, ms)));
        // The clock is not owned here and may still hold the lambda after this host is deleted;
        // the guarded pointer is null by then.
        QPointer<ScriptHost> self(this);
        auto handle = m_clock.singleShot(delay, [self, id] {
            if (self)
                self->fireTimer(id);
        });
        m_timers.insert(id, Timer{callback, handle});
        return id;
    }

    Q_INVOKABLE void clearTimeout(int id) {
        // An id that is unknown, already fired or already cleared is ignored.
        if (const auto found = m_timers.find(id); found != m_timers.end()) {
            found->handle.cancel();
            m_timers.erase(found);
        }
    }

    // Starts a request and returns its id at once; the answer comes later through the callback,
    // with kind "load", "error" or "timeout". The prelude keeps the id for abort and takes 0 to
    // mean that no request is in flight.
    Q_INVOKABLE int send(const QJSValue& request, const QJSValue& callback) {
        if (m_disposed)
            return 0;
        const int id = ++m_lastId;
        const QUrl url(request.property(QStringLiteral("url")).toString());
        // Entered before the URL check, so that the queued failure below can find the entry, and
        // an abort made before it runs can remove it.
        m_requests.insert(id, Request{callback, nullptr, {}});
        if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
            // Answered like a failed connection, after the current step as a browser would.
            QPointer<ScriptHost> self(this);
            QMetaObject::invokeMethod(
                this,
                [self, id] {
                    if (self)
                        self->finish(id, QStringLiteral("error"), 0, {}, {}, {});
                },
                Qt::QueuedConnection);
            log(2, QStringLiteral("XMLHttpRequest: only http and https URLs are allowed"));
            return id;
        }
        if (!m_network) {
            // Made once and reused by the later requests of the same run.
            m_ownNetwork = std::make_unique<QNetworkAccessManager>();
            m_network = m_ownNetwork.get();
        }
        QNetworkRequest networkRequest(url);
        const QJSValue headers = request.property(QStringLiteral("headers"));
        QJSValueIterator it(headers);
        while (it.hasNext()) {
            it.next();
            networkRequest.setRawHeader(it.name().toUtf8(), it.value().toString().toUtf8());
        }
        const QByteArray method = request.property(QStringLiteral("method")).toString().toUtf8();
        const QByteArray body = request.property(QStringLiteral("body")).toString().toUtf8();
        // Only a GET or HEAD without a body goes out through the overload without data. A POST
        // with an empty body still passes its empty data, and a GET with a body keeps it.
        QNetworkReply* reply = body.isEmpty() && (method == "GET" || method == "HEAD")
                                   ? m_network->sendCustomRequest(networkRequest, method)
                                   : m_network->sendCustomRequest(networkRequest, method, body);
        m_requests[id].reply = reply;
        // With this host as the receiver, drop can cut the connection, and Qt removes it when the
        // host is destroyed.
        connect(reply, &QNetworkReply::finished, this, [this, id] { onReply(id); });
        const double timeoutMs = request.property(QStringLiteral("timeout")).toNumber();
        // A timeout of 0, the prelude's default, sets no timer for this request; the limit of the
        // whole run still bounds it.
        if (timeoutMs > 0) {
            QPointer<ScriptHost> self(this);
            m_requests[id].timeout =
                m_clock.singleShot(std::chrono::duration_cast<Micros>(
                                       std::chrono::duration<double, std::milli>(timeoutMs)),
                                   [self, id] {
                                       if (self)
                                           self->expire(id);
                                   });
        }
        return id;
    }

    // Ends the request without calling back, since the prelude's abort raises onabort and
    // onloadend itself. An id that has already been answered is ignored.
    Q_INVOKABLE void abort(int id) {
        const auto found = m_requests.find(id);
        if (found == m_requests.end())
            return;
        Request request = *found;
        m_requests.erase(found);
        drop(request);
    }

    // Reached from the prelude once main's promise settles. The value is converted to Json here,
    // inside the call, and only the finished outcome is queued. Null or undefined leaves document
    // empty, which run reads as keeping the input.
    Q_INVOKABLE void settle(bool fulfilled, const QJSValue& value) {
        if (m_settled.isCompleted() || m_disposed)
            return;
        std::exception_ptr error;
        std::optional<Json> document;
        // No C++ exception may travel out through the JS call that led here, so it is caught and
        // later rethrown to the waiting run by the completer.
        try {
            if (!fulfilled)
                throw OverrideScriptException(thrownText(value));
            if (!value.isNull() && !value.isUndefined())
                document = documentOf(value);
        } catch (...) {
            error = std::current_exception();
        }
        // Resumed after this JS call has returned: the run may release the engine.
        QPointer<ScriptHost> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, error, document]() mutable {
                if (!self)
                    return;
                if (error)
                    self->m_settled.completeError(error);
                else
                    self->m_settled.complete(std::move(document));
            },
            Qt::QueuedConnection);
    }

    // The JSON form of what main gave: an object (not a list or a function).
    Json documentOf(const QJSValue& value) {
        // Lists and functions are objects to the engine too, so they have to be turned away
        // separately.
        if (!value.isObject() || value.isArray() || value.isCallable())
            throw OverrideScriptException(
                QStringLiteral("main must return an object, null or undefined"));
        const QJSValue stringify = m_engine->globalObject()
                                       .property(QStringLiteral("JSON"))
                                       .property(QStringLiteral("stringify"));
        // A cyclic object makes stringify fail, and throwIfFailed then reports the engine's own
        // text.
        const QJSValue text = stringify.call({value});
        throwIfFailed(text);
        // With exceptions off, bad text parses to a discarded value, which is no object. An object
        // whose toJSON returns nothing gives the text "undefined" and is refused below; one whose
        // toJSON returns 5 parses, but is refused as well.
        Json json = Json::parse(text.toString().toStdString(), nullptr, false);
        if (!json.is_object())
            throw OverrideScriptException(
                QStringLiteral("main returned an object without a JSON form"));
        return json;
    }

    // After a call into the engine: the limit's interruption, an error the call gave back, or
    // the {ok, error} outcome of a prelude helper.
    void throwIfFailed(const QJSValue& outcome) {
        // Tested before the outcome because the limit outranks it: a call that returned normally
        // just after the watchdog fired still counts as interrupted.
        if (m_watchdogFired && m_watchdogFired())
            throw interrupted(m_limit);
        if (outcome.isError())
            throw OverrideScriptException(thrownText(outcome));
        // An outcome of {ok: false, missing: true} carries no error and passes through here; run
        // checks for missing itself.
        if (outcome.isObject() && outcome.hasOwnProperty(QStringLiteral("ok")) &&
            !outcome.property(QStringLiteral("ok")).toBool() &&
            outcome.hasOwnProperty(QStringLiteral("error")))
            throw OverrideScriptException(thrownText(outcome.property(QStringLiteral("error"))));
    }

    // The function run passes in holds a plain pointer to the watchdog, so it must not be called
    // once the watchdog is reset. The disposed check in settle keeps late promise callbacks away
    // from it.
    void watchWith(const std::function<bool()>& fired) { m_watchdogFired = fired; }

    [[nodiscard]] const foundation::Completer<std::optional<Json>>& settled() const {
        return m_settled;
    }

private:
    struct Timer {
        QJSValue callback;
        foundation::TimerHandle handle;
    };
    struct Request {
        QJSValue callback;
        // Null while the request waits to be answered for a refused URL, which is why drop tests
        // it.
        QNetworkReply* reply;
        foundation::TimerHandle timeout;
    };

    // Ends a request nobody will hear from again: its reply goes, unheard.
    void drop(Request& request) {
        request.timeout.cancel();
        if (request.reply) {
            // Disconnected first, because abort emits finished and would otherwise run onReply
            // inside this call.
            request.reply->disconnect(this);
            request.reply->abort();
            request.reply->deleteLater();
        }
    }

    // A failure inside a callback the script scheduled has nobody to reach: it is logged.
    void invoke(QJSValue callback, const QJSValueList& arguments) {
        const QJSValue outcome = callback.call(arguments);
        if (outcome.isError())
            log(3, QStringLiteral("uncaught: ") + thrownText(outcome));
    }

    void fireTimer(int id) {
        const auto found = m_timers.find(id);
        if (found == m_timers.end() || m_disposed)
            return;
        // Copied out and erased before the call: the script may set or clear timers in its
        // callback, which changes the hash and would leave the iterator invalid.
        QJSValue callback = found->callback;
        m_timers.erase(found);
        invoke(callback, {});
    }

    // Reply, timeout and abort compete for the entry. The first to come erases it and the others
    // find nothing, so the script hears of one ending per request.
    void onReply(int id) {
        const auto found = m_requests.find(id);
        if (found == m_requests.end())
            return;
        Request request = *found;
        m_requests.erase(found);
        request.timeout.cancel();
        QNetworkReply* reply = request.reply;
        // The deletion waits for the event loop, so the reply can still be read below.
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status code means that no HTTP answer arrived, for example after a refused
        // connection, and the script gets "error". A 404 or 500 is still a "load", with its status
        // passed on.
        if (!status.isValid()) {
            finishWith(request.callback, QStringLiteral("error"), 0, {}, {}, {});
            return;
        }
        QString headers;
        // One "Name: value" line per header, each ended by CRLF; the prelude's getResponseHeader
        // splits on exactly that.
        for (const auto& [name, value] : reply->rawHeaderPairs())
            headers += QString::fromUtf8(name) + QStringLiteral(": ") + QString::fromUtf8(value) +
                       QStringLiteral("\r\n");
        finishWith(request.callback, QStringLiteral("load"), status.toInt(),
                   reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), headers,
                   QString::fromUtf8(reply->readAll()));
    }

    void expire(int id) {
        const auto found = m_requests.find(id);
        if (found == m_requests.end())
            return;
        Request request = *found;
        m_requests.erase(found);
        // Unlike in onReply, the reply may still be running here, so it is stopped before the
        // script is told.
        drop(request);
        finishWith(request.callback, QStringLiteral("timeout"), 0, {}, {}, {});
    }

    // Ends a request that never got a reply; send queues it for refused URLs. The lookup by id is
    // repeated because the script may have aborted the request in the meantime.
    void finish(int id, const QString& kind, int status, const QString& statusText,
                const QString& headers, const QString& body) {
        const auto found = m_requests.find(id);
        if (found == m_requests.end())
            return;
        Request request = *found;
        m_requests.erase(found);
        finishWith(request.callback, kind, status, statusText, headers, body);
    }

    void finishWith(QJSValue callback, const QString& kind, int status, const QString& statusText,
                    const QString& headers, const QString& body) {
        if (m_disposed)
            return;
        // The five arguments must keep the order of the function that the prelude hands to
        // host.send. The script's handlers run inside this call and may start new requests, so the
        // callers erase their entry beforehand.
        invoke(callback, {QJSValue(kind), QJSValue(status), QJSValue(statusText), QJSValue(headers),
                          QJSValue(body)});
    }

    QJSEngine* m_engine;
    Clock& m_clock;
    QNetworkAccessManager* m_network;
    // Filled only when the caller gave no manager; m_network then points to it, and it is
    // destroyed with the host.
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    Micros m_limit;
    std::function<bool()> m_watchdogFired;
    bool m_disposed = false;
    // Shared by timers and requests and raised before use, so the first id is 1 and 0 stays free
    // to mean none.
    int m_lastId = 0;
    QHash<int, Timer> m_timers;
    QHash<int, Request> m_requests;
    foundation::Completer<std::optional<Json>> m_settled;
};

QCoro::Task<Json> OverrideScriptRunner::run(QString script, Json document, Options options) {
    Clock& clock = options.clock ? *options.clock : Clock::current();
    const qint64 deadline = clock.nowMicros() + options.timeLimit.count();

    // Released after the run, once no call into the engine is on the stack.
    auto* engine = new QJSEngine();
    auto* host = new ScriptHost(engine, clock, options.network, options.timeLimit);
    // Started before the prelude is evaluated, so setting up the helpers, loading the script and
    // running main all count against the limit.
    auto watchdog = std::make_unique<Watchdog>(engine, options.timeLimit);
    host->watchWith([dog = watchdog.get()] { return dog->fired(); });
    // Acts however the coroutine ends: by a return, by an exception or when its frame is
    // destroyed. It is declared before the QJSValues below, so they are gone by then. The watchdog
    // goes first, as its thread uses the engine; then dispose drops the callbacks the host holds,
    // before the engine is scheduled for deletion.
    struct Release {
        std::unique_ptr<Watchdog>& watchdog;
        ScriptHost* host;
        QJSEngine* engine;
        ~Release() {
            watchdog.reset();
            host->dispose();
            host->deleteLater();
            engine->deleteLater();
        }
    } release{watchdog, host, engine};

    const QJSValue install =
        engine->evaluate(QString::fromLatin1(kPrelude), QStringLiteral("prelude.js"));
    // An object without a parent would otherwise belong to the engine once wrapped by newQObject,
    // and its garbage collector could delete the host that the guard above also deletes.
    QJSEngine::setObjectOwnership(host, QJSEngine::CppOwnership);
    const QJSValue helpers = install.call({engine->newQObject(host)});
    host->throwIfFailed(helpers);

    // The script's top-level code runs here, so an error or an endless loop outside main ends the
    // run before main is looked for.
    const QJSValue loaded = helpers.property(QStringLiteral("load")).call({script});
    host->throwIfFailed(loaded);
    // The document travels as data, read by the engine's JSON reader, never as program text.
    const QJSValue ran =
        helpers.property(QStringLiteral("main")).call({QString::fromStdString(document.dump())});
    host->throwIfFailed(ran);
    if (ran.property(QStringLiteral("missing")).toBool())
        throw OverrideScriptException(
            QStringLiteral("the override script defines no function main"));
    const QJSValue result = ran.property(QStringLiteral("value"));

    // main worked on a parsed copy, so changes it made to its argument without returning it are
    // lost and the original document goes back.
    if (result.isNull() || result.isUndefined())
        co_return document;
    // Any object with a callable then is treated as a promise, not just the engine's own kind.
    // Whatever else main returned must convert to a document at once.
    if (!(result.isObject() && result.property(QStringLiteral("then")).isCallable()))
        co_return host->documentOf(result);

    host->throwIfFailed(helpers.property(QStringLiteral("settle")).call({result}));
    // The wait gets only what the synchronous part left over: with a limit of 10 s and 4 s spent
    // so far, 6 s remain. Past the deadline it is 0 instead of a negative time.
    const Micros left(std::max<qint64>(0, deadline - clock.nowMicros()));
    const Micros limit = options.timeLimit;
    // This timeout needs a running event loop, so it cannot stop a timer or request callback that
    // loops for ever. The watchdog is still counting during the wait and covers that case.
    auto settled = foundation::withTimeout(
        host->settled().wait(), left,
        [limit] { return std::make_exception_ptr(interrupted(limit)); }, &clock);
    std::optional<Json> next = co_await std::move(settled);
    // Empty when the promise gave null or undefined, which keeps the document just as a plain null
    // from main does.
    co_return next ? std::move(*next) : document;
}

} // namespace norvane::core

#include "override_script_runner.moc"
