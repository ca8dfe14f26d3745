#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace norvane::test {

// While alive, what this thread allocates is not reported as leaked at exit; the address and
// undefined-behaviour checks still run. For tests whose leaks are known and not yet mended:
// the reason stands at the use.
class IgnoredLeaks {
public:
    explicit IgnoredLeaks(const char* /*why*/) {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    ~IgnoredLeaks() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    // For work that resumes after the fixture is gone: nothing this thread allocates from here
    // to the process's end is reported (each test runs in a process of its own under ctest).
    static void untilExit(const char* /*why*/) {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    IgnoredLeaks(const IgnoredLeaks&) = delete;
    IgnoredLeaks& operator=(const IgnoredLeaks&) = delete;
};

} // namespace norvane::test
