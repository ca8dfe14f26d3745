#pragma once

#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

namespace norvane::shell {

// The app-wide loading flag, held as a count of the runs that asked for it: it is set while at
// least one of them runs, so a run that ends first does not clear it under another.
class LoadingFlag {
public:
    using Write = std::function<void(bool)>;

    explicit LoadingFlag(Write write) : m_write(std::move(write)) {}
    LoadingFlag(const LoadingFlag&) = delete;
    LoadingFlag& operator=(const LoadingFlag&) = delete;

    // Sets the flag for the life of the hold.
    class Hold {
    public:
        explicit Hold(LoadingFlag* flag) : m_flag(flag) {
            if (m_flag)
                m_flag->acquire();
        }
        Hold(Hold&& other) noexcept : m_flag(std::exchange(other.m_flag, nullptr)) {}
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        Hold& operator=(Hold&&) = delete;
        ~Hold() {
            if (m_flag)
                m_flag->release();
        }

    private:
        LoadingFlag* m_flag;
    };

    [[nodiscard]] Hold hold() { return Hold(this); }
    [[nodiscard]] bool isSet() const { return m_holds > 0; }

private:
    void acquire();
    void release();

    Write m_write;
    int m_holds = 0;
};

// Where a failed run is shown: a transient message, or the tip dialog (opened, not awaited).
class SafeRunSurface {
public:
    virtual ~SafeRunSurface() = default;
    virtual void showMessage(const QString& text) = 0;
    virtual void showTipDialog(const QString& text) = 0;
};

class PageState;

// Where a failed run is shown, besides the warning line in the log.
enum class FailureSurface {
    toast,  // the transient message
    dialog, // the tip dialog, opened and not awaited
    none,   // the log line only
};

struct SafeRunOptions {
    // Names the run in the log line; shown nowhere.
    QString title{};
    FailureSurface failure = FailureSurface::toast;
    // Holds the app-wide loading count while the run lasts.
    bool holdLoading = false;
    // The page shows busy while the run lasts; a page destroyed meanwhile is not touched.
    QPointer<PageState> page{};
};

// What a run gives: the action's value, none after a failure; for an action without a value,
// whether it succeeded.
template <typename T>
using SafeRunResult = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;

// The guard of risky actions: a failure never escapes; it is logged as a warning and shown.
class SafeRunner {
public:
    SafeRunner(LoadingFlag& loading, SafeRunSurface& surface)
        : m_loading(loading), m_surface(surface) {}

    template <typename T>
    QCoro::Task<SafeRunResult<T>> run(std::function<QCoro::Task<T>()> action,
                                      SafeRunOptions options = {}) {
        std::optional<LoadingFlag::Hold> hold;
        if (options.holdLoading)
            hold.emplace(&m_loading);
        const BusyHold busy(options.page);
        std::exception_ptr failure;
        try {
            auto task = action();
            if constexpr (std::is_void_v<T>) {
                co_await task;
                co_return true;
            } else {
                co_return std::optional<T>(co_await task);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        report(options, failure);
        if constexpr (std::is_void_v<T>)
            co_return false;
        else
            co_return std::nullopt;
    }

private:
    // Marks the page busy for its life, unless the page is gone by then.
    class BusyHold {
    public:
        explicit BusyHold(QPointer<PageState> page);
        BusyHold(const BusyHold&) = delete;
        BusyHold& operator=(const BusyHold&) = delete;
        ~BusyHold();

    private:
        QPointer<PageState> m_page;
    };

    void report(const SafeRunOptions& options, const std::exception_ptr& failure) noexcept;

    LoadingFlag& m_loading;
    SafeRunSurface& m_surface;
};

} // namespace norvane::shell
