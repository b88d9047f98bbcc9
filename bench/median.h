// The median of a benchmark's samples: the machine is shared, so a figure is the
// middle of its iterations rather than their mean.
#pragma once

#include <algorithm>
#include <vector>

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
