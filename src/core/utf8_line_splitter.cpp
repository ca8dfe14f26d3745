#include "core/utf8_line_splitter.h"

#include "core/core_errors.h"

namespace norvane::core {

namespace {
enum class Scan { complete, incomplete, invalid };

// Length of the well-formed prefix and what follows it.
std::pair<qsizetype, Scan> scanUtf8(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = data[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b == 0xE0) {
            length = 3;
            low = 0xA0;
        } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
            length = 3;
        } else if (b == 0xED) {
            length = 3;
            high = 0x9F;
        } else if (b == 0xF0) {
            length = 4;
            low = 0x90;
        } else if (b >= 0xF1 && b <= 0xF3) {
            length = 4;
        } else if (b == 0xF4) {
            length = 4;
            high = 0x8F;
        } else {
            return {i, Scan::invalid};
        }
        for (int k = 1; k < length; ++k) {
            if (i + k >= n)
                return {i, Scan::incomplete};
            const unsigned char c = data[i + k];
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            if (c < lo || c > hi)
                return {i, Scan::invalid};
        }
        i += length;
    }
    return {n, Scan::complete};
}

CoreMessageException malformed() {
    return CoreMessageException(QStringLiteral("Malformed UTF-8 in the core's output"));
}

void emitDecoded(QByteArrayView line, const Utf8LineSplitter::LineFn& onLine,
                 const Utf8LineSplitter::ErrorFn& onError) {
    if (!StrictUtf8Decoder::isValid(line)) {
        onError(std::make_exception_ptr(malformed()));
        return;
    }
    onLine(QString::fromUtf8(line));
}
} // namespace

bool StrictUtf8Decoder::isValid(QByteArrayView bytes) {
    return scanUtf8(bytes).second == Scan::complete;
}

QString StrictUtf8Decoder::decode(QByteArrayView chunk) {
    m_pending.append(chunk.data(), chunk.size());
    const auto [valid, scan] = scanUtf8(m_pending);
    if (scan == Scan::invalid) {
        m_pending.clear();
        throw malformed();
    }
    QString text = QString::fromUtf8(m_pending.constData(), valid);
    m_pending.remove(0, valid);
    return text;
}

void StrictUtf8Decoder::finish() {
    if (m_pending.isEmpty())
        return;
    m_pending.clear();
    throw malformed();
}

void Utf8LineSplitter::splitLines(QByteArrayView chunk, const BytesFn& onLine) {
    const char* at = chunk.data();
    const char* const end = at + chunk.size();
    if (m_afterCr && at != end) {
        if (*at == '\n') // the LF of a CR LF pair
            ++at;
        m_afterCr = false;
    }
    while (at != end) {
        const char* brk = at;
        while (brk != end && *brk != '\n' && *brk != '\r')
            ++brk;
        if (brk == end) { // the rest waits for its break
            m_line.append(at, end - at);
            return;
        }
        if (m_line.isEmpty()) {
            onLine(QByteArrayView(at, brk - at));
        } else {
            m_line.append(at, brk - at);
            onLine(std::exchange(m_line, {}));
        }
        at = brk + 1;
        if (*brk == '\r') {
            if (at == end)
                m_afterCr = true;
            else if (*at == '\n')
                ++at;
        }
    }
}

void Utf8LineSplitter::finishLines(const BytesFn& onLine) {
    m_afterCr = false;
    if (!m_line.isEmpty())
        onLine(std::exchange(m_line, {}));
}

void Utf8LineSplitter::feed(QByteArrayView chunk, const LineFn& onLine, const ErrorFn& onError) {
    splitLines(chunk, [&](QByteArrayView line) { emitDecoded(line, onLine, onError); });
}

void Utf8LineSplitter::finish(const LineFn& onLine, const ErrorFn& onError) {
    finishLines([&](QByteArrayView line) { emitDecoded(line, onLine, onError); });
}

} // namespace norvane::core
