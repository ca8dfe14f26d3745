#pragma once

#include "core/core_protocol.h"

#include <QHash>
#include <QSet>
#include <QString>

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
struct Scenario {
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

    [[nodiscard]] bool isSilent(const QString& method) const {
        return silent.contains(method) || silent.contains(QStringLiteral("all"));
    }
    static Scenario parse(const QString& text);
};

} // namespace norvane::standin
