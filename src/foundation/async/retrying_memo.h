#pragma once

#include "foundation/async/task_util.h"

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

// Memoises one asynchronous result: concurrent and later callers share the first run while it
// is pending or succeeded; once it has failed, the next call starts a fresh run.
template <typename T> class RetryingMemo {
public:
    [[nodiscard]] QCoro::Task<T> get(const std::function<QCoro::Task<T>()>& start) {
        if (!m_entry || m_entry->failed) {
            auto entry = std::make_shared<Entry>();
            m_entry = entry;
            // Tasks are eager: the entry exists before the run can fail, so the flag is never lost.
            entry->result = SharedTask<T>(track(entry, start()));
        }
        return m_entry->result.get();
    }
    void reset() { m_entry.reset(); }
    [[nodiscard]] bool holds() const { return m_entry && !m_entry->failed; }

private:
    struct Entry {
        SharedTask<T> result;
        bool failed = false;
    };
    static QCoro::Task<T> track(std::shared_ptr<Entry> entry, QCoro::Task<T> task) {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                co_return co_await std::move(task);
        } catch (...) {
            entry->failed = true;
            throw;
        }
    }
    std::shared_ptr<Entry> m_entry;
};

} // namespace norvane::foundation
