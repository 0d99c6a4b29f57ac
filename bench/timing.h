// Timing for the benchmarks: a step run many times, its figures in
// milliseconds.  The worst figure of a loaded machine includes the times the
// process was not running; the median and the 90th percentile are the
// operation's own.
#pragma once

#include <algorithm>
#include <chrono>
#include <type_traits>
#include <vector>

using bench_clock = std::chrono::steady_clock;

inline double ms_since(bench_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(bench_clock::now() - t0).count();
}

struct figures {
  double median, p90, mean, best, worst;
};

// Runs the step `runs` times, as step(i) or step(); a step that returns
// false did nothing worth timing and is left out of the figures.
template <class F>
figures measure(int runs, F step) {
  std::vector<double> t;
  for (int i = 0; i < runs; i++) {
    auto t0 = bench_clock::now();
    bool counted = true;
    if constexpr (std::is_invocable_v<F, int>) {
      if constexpr (std::is_same_v<std::invoke_result_t<F, int>, bool>)
        counted = step(i);
      else
        step(i);
    } else {
      if constexpr (std::is_same_v<std::invoke_result_t<F>, bool>)
        counted = step();
      else
        step();
    }
    if (counted) t.push_back(ms_since(t0));
  }
  if (t.empty()) return {0, 0, 0, 0, 0};
  std::sort(t.begin(), t.end());
  double sum = 0;
  for (double v : t) sum += v;
  return {t[t.size() / 2], t[t.size() * 9 / 10], sum / (double)t.size(), t.front(), t.back()};
}
