/*
 * Turns slider values into grid steps that shrink towards 180.
 */
#include "cell_geometry.h"

#include <cstdlib>

int CellStepX(int widthSliderValue)
{
    return std::abs(kSizeSliderMax - widthSliderValue) / 10 + 6;
}

int RowStep(int heightSliderValue)
{
    // At 90 this is 9, and 9 * 3.5 + 20 = 51.5 is cut to 51.
    const int q = std::abs(kSizeSliderMax - heightSliderValue) / 10;
    return static_cast<int>(q * 3.5 + 20.0);
}
