#pragma once

#include "core/core_protocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <variant>
#include <vector>

namespace norvane::core {

// Reads the core's byte stream off the interface thread. A reader thread splits it into lines,
// checks their UTF-8 and reads each line's envelope; the lines reach `deliver` on the thread of
// `context` in batches, one batch at a time and in arrival order. While a batch waits to be
// taken, the log and request events after it are held back and only the newest `keptQueued`
// of them are kept, as the event queue would keep them: what it would drop is never decoded.
class CoreLineReader {
public:
    struct Answer {
        QString id;
        Json data;
    };
    // An answer, an event, or the error of a line that was dropped.
    using Item = std::variant<Answer, CoreEvent, std::exception_ptr>;
    struct Batch {
        std::vector<Item> items;
        bool ended = false; // the stream ended after these lines
    };
    using Deliver = std::function<void(Batch& batch)>;

    CoreLineReader(QObject* context, Deliver deliver, std::size_t keptQueued);
    // Stops the reader thread; nothing is delivered afterwards.
    ~CoreLineReader();
    CoreLineReader(const CoreLineReader&) = delete;
    CoreLineReader& operator=(const CoreLineReader&) = delete;

    void feed(QByteArray bytes);
    // The end of the stream: a last line without a break is still a line.
    void finish();

private:
    struct Shared;
    class Worker;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace norvane::core
