// The core's socket stream: bytes split into lines at arbitrary read boundaries, each line
// decoded as strict UTF-8 and parsed as an answer or an event.
#include "core/core_protocol.h"
#include "core/utf8_line_splitter.h"
#include "fuzz_input.h"

#include <algorithm>

using namespace norvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the read size, so a sequence or a CR LF can be cut between reads.
    const size_t chunk = 1 + data[0] % 64;
    const QByteArray stream = fuzz::bytesOf(data + 1, size - 1);
    core::Utf8LineSplitter splitter;
    const auto onLine = [](const QString& line) {
        fuzz::expectThrowOrValue([&] { (void)core::parseCoreLine(line); });
    };
    const auto onError = [](std::exception_ptr) {};
    const QByteArrayView view(stream);
    for (qsizetype at = 0; at < view.size(); at += static_cast<qsizetype>(chunk))
        splitter.feed(view.sliced(at, std::min(static_cast<qsizetype>(chunk), view.size() - at)),
                      onLine, onError);
    splitter.finish(onLine, onError);
    return 0;
}
