#include "core/core_line_reader.h"

#include "core/core_errors.h"
#include "core/utf8_line_splitter.h"

#include <QMetaObject>
#include <QPointer>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace norvane::core {

namespace {
bool isQueuedKind(CoreEventType type) {
    return type == CoreEventType::log || type == CoreEventType::request;
}
} // namespace

// What the two threads share; the mutex guards all but `deliver` and `alive`, which only the
// context's thread touches.
struct CoreLineReader::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<QByteArray> chunks;
    bool finished = false;
    bool stopping = false;
    bool inFlight = false; // a batch was posted and not yet taken

    QPointer<QObject> context;
    Deliver deliver;
    bool alive = true;
};

// Runs on the reader thread and owns everything read but not yet handed over.
class CoreLineReader::Worker {
public:
    Worker(std::shared_ptr<Shared> shared, std::size_t keptQueued)
        : m_shared(std::move(shared)), m_keptQueued(keptQueued) {}

    void run() {
        bool finishTaken = false;
        for (;;) {
            std::deque<QByteArray> chunks;
            bool finishing = false;
            {
                std::unique_lock lock(m_shared->mutex);
                m_shared->wake.wait(lock, [&] {
                    return m_shared->stopping || !m_shared->chunks.empty() ||
                           (m_shared->finished && !finishTaken) ||
                           (!m_shared->inFlight && hasWork());
                });
                if (m_shared->stopping)
                    return;
                chunks.swap(m_shared->chunks);
                finishing = m_shared->finished && !finishTaken;
            }
            const auto onLine = [this](QByteArrayView line) { read(line); };
            for (const QByteArray& chunk : chunks)
                m_splitter.splitLines(chunk, onLine);
            if (finishing) {
                m_splitter.finishLines(onLine);
                finishTaken = true;
                m_ended = true;
            }
            bool inFlight = false;
            {
                std::lock_guard lock(m_shared->mutex);
                inFlight = m_shared->inFlight;
                if (!inFlight && hasWork())
                    m_shared->inFlight = true;
                else
                    continue;
            }
            post(takeBatch());
        }
    }

private:
    struct Queued {
        quint64 sequence;
        CoreEventType type;
        std::string payload; // the payload's JSON text, decoded only when handed over
    };
    struct Ready {
        quint64 sequence;
        Item item;
    };

    [[nodiscard]] bool hasWork() const { return !m_ready.empty() || !m_queued.empty() || m_ended; }

    void read(QByteArrayView bytes) {
        if (bytes.isEmpty()) // a blank line carries nothing
            return;
        const quint64 sequence = m_next++;
        try {
            if (!StrictUtf8Decoder::isValid(bytes))
                throw CoreMessageException(QStringLiteral("Malformed UTF-8 in the core's output"));
            CoreLine line = readCoreLine(std::string_view(bytes.data(), bytes.size()));
            if (line.result.isAnswer()) {
                m_ready.push_back(
                    {sequence, Answer{std::move(*line.result.id), std::move(line.result.data)}});
            } else if (isQueuedKind(*line.event) && !line.decodedPayload) {
                if (m_queued.size() >= m_keptQueued)
                    m_queued.pop_front();
                m_queued.push_back({sequence, *line.event, std::string(line.payload)});
            } else {
                m_ready.push_back({sequence, line.decodeEvent()});
            }
        } catch (...) {
            m_ready.push_back({sequence, std::current_exception()});
        }
    }

    // Everything held, in arrival order; the kept log and request events are decoded now.
    Batch takeBatch() {
        Batch batch;
        batch.items.reserve(m_ready.size() + m_queued.size());
        auto ready = m_ready.begin();
        for (Queued& queued : m_queued) {
            for (; ready != m_ready.end() && ready->sequence < queued.sequence; ++ready)
                batch.items.push_back(std::move(ready->item));
            try {
                batch.items.emplace_back(CoreEvent{queued.type, decodeCorePayload(queued.payload)});
            } catch (...) {
                batch.items.emplace_back(std::current_exception());
            }
        }
        for (; ready != m_ready.end(); ++ready)
            batch.items.push_back(std::move(ready->item));
        m_ready.clear();
        m_queued.clear();
        batch.ended = std::exchange(m_ended, false);
        return batch;
    }

    void post(Batch batch) {
        auto shared = m_shared;
        auto held = std::make_shared<Batch>(std::move(batch));
        QObject* context = shared->context.data();
        const auto taken = [shared] {
            {
                std::lock_guard lock(shared->mutex);
                shared->inFlight = false;
            }
            shared->wake.notify_one();
        };
        if (!context || !QMetaObject::invokeMethod(
                            context,
                            [shared, held, taken] {
                                // The handler may end the reader; what is left of the batch is then
                                // dropped.
                                if (shared->alive)
                                    shared->deliver(*held);
                                taken();
                            },
                            Qt::QueuedConnection))
            taken();
    }

    std::shared_ptr<Shared> m_shared;
    std::size_t m_keptQueued;
    Utf8LineSplitter m_splitter;
    quint64 m_next = 0;
    std::deque<Ready> m_ready;
    std::deque<Queued> m_queued;
    bool m_ended = false;
};

CoreLineReader::CoreLineReader(QObject* context, Deliver deliver, std::size_t keptQueued)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->context = context;
    m_shared->deliver = std::move(deliver);
    m_thread =
        std::thread([worker = std::make_shared<Worker>(m_shared, keptQueued)] { worker->run(); });
}

CoreLineReader::~CoreLineReader() {
    m_shared->alive = false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->wake.notify_one();
    m_thread.join();
}

void CoreLineReader::feed(QByteArray bytes) {
    if (bytes.isEmpty())
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->chunks.push_back(std::move(bytes));
    }
    m_shared->wake.notify_one();
}

void CoreLineReader::finish() {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->finished = true;
    }
    m_shared->wake.notify_one();
}

} // namespace norvane::core
