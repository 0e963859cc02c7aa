#include "fit_length.h"

int LargestFitting(int fewest, int most, const std::function<bool(int)>& fits)
{
    if (most < fewest || !fits(fewest)) return 0;
    // fits(low) holds throughout; high is the largest count still unknown.
    int low = fewest, high = most;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (fits(middle)) low = middle;
        else high = middle - 1;
    }
    return low;
}
