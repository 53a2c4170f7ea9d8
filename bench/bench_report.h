// The one ratio printer of the benchmarks: a road and its baseline timed in
// alternating rounds (or in Google Benchmark's interleaved repetitions),
// printed as the best time of each per unit of work, the median of the
// per-round ratios with their spread, and the target. Also the timer and
// the optimisation barrier of the benchmarks that do not link the library.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Seconds of one call of work.
template <class F>
double seconds_of(F &&work)
{
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Keeps the computation that produced value from being optimised away.
template <class T>
inline void keep_alive(const T &value)
{
    asm volatile("" : : "r"(&value) : "memory");
}

// The times of a road and of its baseline, one pair per round.
struct RatioRounds {
    std::vector<double> road, base;

    void add(double road_time, double base_time)
    {
        road.push_back(road_time);
        base.push_back(base_time);
    }
};

// The median of values (sorted in place), or 0 when there are none.
inline double median_of(std::vector<double> &values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One line: what, the best road and base times times scale (ns per step,
// say), the median ratio of the rounds with its least and greatest, and
// the target when it is positive. Returns the median ratio.
inline double print_ratio(const char *what, const RatioRounds &rounds, double scale, double target)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < rounds.road.size() && i < rounds.base.size(); i++)
        if (rounds.base[i] > 0)
            ratios.push_back(rounds.road[i] / rounds.base[i]);
    if (ratios.empty()) {
        std::printf("%-40s (not measured)\n", what);
        return 0;
    }
    const double road = *std::min_element(rounds.road.begin(), rounds.road.end());
    const double base = *std::min_element(rounds.base.begin(), rounds.base.end());
    const double median = median_of(ratios);
    std::printf("%-40s %8.2f ns / %8.2f ns  ratio %.3f (%.3f..%.3f, %zu rounds)", what,
                road * scale, base * scale, median, ratios.front(), ratios.back(), ratios.size());
    if (target > 0)
        std::printf("  target <= %.2f", target);
    std::printf("\n");
    return median;
}
