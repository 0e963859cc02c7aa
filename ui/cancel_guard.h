// Calculate becomes Cancel the moment a run starts, under the pointer that
// just clicked it. The second click of a double click, or a Return typed
// while a large picture was still opening, then lands on Cancel and would
// throw the result away. A click counts as Cancel only once the desktop's
// double-click time has passed since the run started.
#pragma once

#include <chrono>

class CancelGuard {
public:
    using Clock = std::chrono::steady_clock;

    /// The run starts: Cancel is shown from now on.
    void Start() { startedAt_ = Clock::now(); }
    /// True when a click now is meant for Cancel.
    bool Accepts() const { return Clock::now() - startedAt_ >= Interval(); }
    /// The desktop's double-click time.
    static std::chrono::milliseconds Interval();

private:
    Clock::time_point startedAt_{};
};
