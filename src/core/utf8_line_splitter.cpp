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

void Utf8LineSplitter::emitLine(const LineFn& onLine, const ErrorFn& onError) {
    const QByteArray line = std::exchange(m_line, {});
    if (!StrictUtf8Decoder::isValid(line)) {
        onError(std::make_exception_ptr(malformed()));
        return;
    }
    onLine(QString::fromUtf8(line));
}

void Utf8LineSplitter::feed(QByteArrayView chunk, const LineFn& onLine, const ErrorFn& onError) {
    for (const char c : chunk) {
        if (c == '\n') {
            if (m_afterCr) { // the LF of a CR LF pair
                m_afterCr = false;
                continue;
            }
            emitLine(onLine, onError);
        } else if (c == '\r') {
            emitLine(onLine, onError);
            m_afterCr = true;
            continue;
        } else {
            m_line.append(c);
        }
        m_afterCr = false;
    }
}

void Utf8LineSplitter::finish(const LineFn& onLine, const ErrorFn& onError) {
    m_afterCr = false;
    if (!m_line.isEmpty())
        emitLine(onLine, onError);
}

} // namespace norvane::core
