// Where the system calls into the library (window procedures, hooks, thread entries) no
// exception may leave: the system's own frames in between cannot be unwound.
#pragma once

#include <utility>

// Runs the handler; any exception it throws ends the call with `failed` instead.
template <typename Result, typename Handler>
Result CatchAtBoundary(Result failed, Handler&& handler) noexcept {
    try {
        return std::forward<Handler>(handler)();
    } catch (...) {
        return failed;
    }
}
