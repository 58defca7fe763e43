#pragma once
// Repeated measures for the benchmarks: every figure is the median of several
// runs with its spread, and every benchmark sets its figure against a
// baseline timed in the same run, so that a slower or busier machine moves
// both and the ratio stays comparable between machines and days.
#include <QElapsedTimer>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace yrk::bench {

struct Stats {
    double median = 0;
    double min = 0;
    double max = 0;
    int runs = 0;
};

inline Stats summarize(std::vector<double> ms)
{
    Stats s;
    if (ms.empty())
        return s;
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    s.median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    s.min = ms.front();
    s.max = ms.back();
    s.runs = int(n);
    return s;
}

// Runs per measure: YRK_BENCH_RUNS, at least 5 (the default).
inline int runs()
{
    return std::max(5, qEnvironmentVariableIntValue("YRK_BENCH_RUNS"));
}

inline double elapsedMs(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Times `work` `n` times; `work` may return the milliseconds of the part that
// counts (a negative value means: time the whole call).
inline Stats measure(int n, const std::function<double()>& work)
{
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        const double part = work();
        ms.push_back(part >= 0 ? part : elapsedMs(t));
    }
    return summarize(ms);
}

// A measure and its baseline taken in turns, so that a change in the
// machine's load during the run touches both alike.
struct Pair {
    Stats measured;
    Stats baseline;
};
inline Pair measurePair(int n, const std::function<double()>& work, const std::function<double()>& base)
{
    std::vector<double> a, b;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        const double pb = base();
        b.push_back(pb >= 0 ? pb : elapsedMs(t));
        t.restart();
        const double pa = work();
        a.push_back(pa >= 0 ? pa : elapsedMs(t));
    }
    return {summarize(a), summarize(b)};
}

inline void print(const char* what, const Stats& s)
{
    std::printf("%-56s median %9.1f ms  (min %.1f, max %.1f, %d runs)\n", what, s.median, s.min, s.max, s.runs);
    std::fflush(stdout);
}

inline void printRatio(const char* what, const Stats& measured, const Stats& baseline)
{
    std::printf("%-56s ratio  %9.2f  (median / median of the baseline)\n", what,
                baseline.median > 0 ? measured.median / baseline.median : 0.0);
    std::fflush(stdout);
}

inline void print(const char* what, const char* baselineWhat, const Pair& p)
{
    print(what, p.measured);
    print(baselineWhat, p.baseline);
    printRatio(what, p.measured, p.baseline);
}

} // namespace yrk::bench
