#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <exception>
#include <functional>

namespace norvane::core {

// Strict UTF-8 (no overlong forms, surrogates or values above U+10FFFF). Decodes a stream fed
// in chunks: a sequence cut at the end of a chunk is kept for the next one.
class StrictUtf8Decoder {
public:
    // The text of every complete sequence; throws CoreMessageException on a malformed byte
    // (the bad chunk is dropped, later chunks decode afresh).
    QString decode(QByteArrayView chunk);
    // Throws when the stream ended inside a sequence.
    void finish();

    // True when all of the bytes are well-formed UTF-8.
    [[nodiscard]] static bool isValid(QByteArrayView bytes);

private:
    QByteArray m_pending;
};

// Splits the core's byte stream into lines at LF, CR or CR LF (also when CR and LF arrive in
// different reads) and decodes each line as strict UTF-8. Line breaks never occur inside a
// multi-byte sequence, so a line is complete before it is decoded.
class Utf8LineSplitter {
public:
    using LineFn = std::function<void(const QString& line)>;
    using ErrorFn = std::function<void(std::exception_ptr error)>;

    using BytesFn = std::function<void(QByteArrayView line)>;

    void feed(QByteArrayView chunk, const LineFn& onLine, const ErrorFn& onError);
    // The end of the stream: a last line without a break is still a line.
    void finish(const LineFn& onLine, const ErrorFn& onError);

    // The same split, handing over each line's bytes undecoded (valid until the call returns).
    void splitLines(QByteArrayView chunk, const BytesFn& onLine);
    void finishLines(const BytesFn& onLine);

private:
    QByteArray m_line;
    bool m_afterCr = false;
};

} // namespace norvane::core
