// Status texts of a conversion, shared by the window and the converter.
#pragma once

#include <cstddef>
#include <string>

#include "run_host.h"

/// "Working: ..." after each cell.
std::string WorkingStatusText(const RunProgress& progress);

/// Room for any working text, however large the totals.
constexpr std::size_t kWorkingStatusRoom = 128;

/// The working text written into `text`, for a caller that sets it after
/// every cell; returns its length. ASCII only.
std::size_t WriteWorkingStatusText(const RunProgress& progress, char (&text)[kWorkingStatusRoom]);

/// "Finished: 100% ..." at the end of a run, also a stopped one.
std::string FinishedStatusText(double markTotal, double charTotal);

/// "Cancelled at 37 %: 63 of 199 rows" for a run the user stopped, "Stopped
/// at ..." for one an error stopped: never the finished text.
std::string StoppedStatusText(bool cancelled, int percent, int rowsDone, int rowCount);

/// Caption of the conversion's error box, and the CLI's error heading.
extern const char kConversionErrorCaption[];
