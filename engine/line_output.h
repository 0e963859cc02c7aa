// The shape of the output text: rows trimmed of trailing fill characters,
// checked against the split size, ended with "<br/>", and regrouped into
// numbered input boxes for sites that limit the length of one post.
#pragma once

#include <cstddef>

#include <string>

#include "conversion_settings.h"

class RunHost;

/// Ends every completed row.
extern const std::u32string kRowTerminator;

/// Removes fill characters from the end of the text, leaving at least one
/// character, and takes each off charTotal.
void TrimTrailingFill(ConversionSettings& settings);

/// Removes `fill` characters from the end of `text`, leaving at least
/// `keep` characters; returns how many it removed.
int TrimFill(std::u32string& text, char32_t fill, std::size_t keep);

/// The split check of a row of `rowLength` characters: when splitting is on
/// and the row is longer than the split size, tells the host and requests
/// the run's stop.
void CheckRowLength(ConversionSettings& settings, std::size_t rowLength, RunHost& host);

/// The text shown when a row of `rowLength` characters exceeds `splitSize`
/// (UTF-8).
std::string SplitErrorMessage(int splitSize, std::size_t rowLength);

/// The end of a row that began at `rowStart` in the settings' text: trim (unless Block
/// Mode), split check, terminator. Returns false when the run must stop.
bool EndRow(ConversionSettings& settings, std::size_t rowStart, RunHost& host);

/// Regroups the rows of `text` into boxes of fewer than `splitSize`
/// characters, each opened by "Profile InputBox N:<br/>". A row that reaches
/// the size on its own gets a box of its own.
void SplitIntoInputBoxes(std::u32string& text, int splitSize);

/// Resets the totals and the text for a new run.
void StartRunText(ConversionSettings& settings);

/// Hands the host the text up to the last row terminator, which stays: the
/// next row's trim of trailing fill characters stops at it, as it does in
/// the whole text.
void HandOnFinishedRows(std::u32string& text, RunHost& host);

/// After the last row: the input boxes when asked, the rest of the text to
/// a host that takes the rows, and the preview.
void FinishRunText(ConversionSettings& settings, RunHost& host, bool handOnRows);

/// The text with every row terminator (box headers' included) replaced by a
/// line feed, for chats and posts that show "<br/>" as it is written.
std::u32string WithPlainLineBreaks(const std::u32string& text);
