// Fitting a text to a site's length limit by its column count.
#pragma once

#include <functional>

/// The largest count from `fewest` to `most` for which `fits` is true, or 0
/// when not even `fewest` fits. The text grows with its column count (more
/// cells in every row, and more rows), so a bisection finds it; `fits` is
/// asked about a dozen times for a range of thousands.
int LargestFitting(int fewest, int most, const std::function<bool(int)>& fits);
