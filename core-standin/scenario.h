#pragma once

#include "core/core_protocol.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <optional>

namespace norvane::standin {

// How the stand-in misbehaves, read from NORVANE_CORE_SCENARIO: items separated by ";", each
// "key" or "key=value". Method lists are separated by ",".
//   silent=m1,m2        never answer these methods ("all": every method)
//   late=method:ms      answer this method only after ms milliseconds
//   error=m1,m2         answer these with code -1 and an error text
//   nocode              leave "code" out of every answer
//   malformed           write broken lines before every answer
//   flood=N             startLog sends N log events at once
//   exit=method         exit when this method arrives, before answering
//   no-connect          never connect to the socket
//   connect-delay=ms    wait before connecting
//   eol=lf|cr|crlf      line ending of every line written (default lf)
//   record=path         append every received line to this file
//   strict-selection    setupConfig rejects a selected-map entry that names no member
//   stream=TYPE:N[:R]   send N events of TYPE (log, request, delay) at R per second (none or 0:
//                       as fast as the socket takes them); log streams start with startLog and
//                       stop with stopLog, the others once connected; the item may repeat
//   test-delay=node:ms  asyncTestDelay reports ms for the node without measuring ("never": no
//                       answer; node "*": any node); several entries separated by ","
//   reject=method:regex validateConfig or sideLoadExternalProvider fail for a text (the
//                       configuration, the uploaded provider text) that the expression matches
//   proxies=path        getProxies answers with this file's JSON (its text when not JSON)
struct Scenario {
    struct Stream {
        core::CoreEventType type = core::CoreEventType::log;
        int count = 0;
        int perSecond = 0; // 0: as fast as the socket takes them
    };

    QSet<QString> silent;
    QHash<QString, int> lateMs;
    QSet<QString> error;
    bool noCode = false;
    bool malformed = false;
    int flood = 0;
    QString exitOn;
    bool noConnect = false;
    int connectDelayMs = 0;
    QByteArray eol = "\n";
    QString recordPath;
    bool strictSelection = false;
    QList<Stream> streams;
    QHash<QString, std::optional<int>> testDelays;  // node -> value; none: never answered
    QHash<QString, QRegularExpression> rejectRules; // method -> rule the text must not match
    QString proxiesPath;

    [[nodiscard]] bool isSilent(const QString& method) const {
        return silent.contains(method) || silent.contains(QStringLiteral("all"));
    }
    static Scenario parse(const QString& text);
};

} // namespace norvane::standin
