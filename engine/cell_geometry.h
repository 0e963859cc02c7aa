// Grid steps from the width and height sliders. The run and the size
// estimate both use these (the estimate through the run's own counts), so
// the estimate always matches the run.
#pragma once

/// Slider range of the width and height sliders.
constexpr int kSizeSliderMin = 90;
constexpr int kSizeSliderMax = 180;

/// Every cell is a 20 x 20 pixel window, whatever the steps.
constexpr int kCellSize = 20;

/// Horizontal distance between neighbouring windows, 6 to 15.
int CellStepX(int widthSliderValue);

/// Vertical distance between neighbouring rows, 20 to 51.
int RowStep(int heightSliderValue);
