// The benchmarks' clock: seconds from the performance counter, and the median of samples.
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <vector>

inline double Now() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median milliseconds of one run over rounds of runs, after one run that warms up; GDI's
// batch is flushed inside each round so that queued drawing counts.
inline double MeasureMedianMs(const std::function<void()>& run, int rounds, int runsPerRound) {
    run();
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        double start = Now();
        for (int i = 0; i < runsPerRound; ++i)
            run();
        GdiFlush();
        times.push_back((Now() - start) * 1000.0 / runsPerRound);
    }
    return Median(times);
}
