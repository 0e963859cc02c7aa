/*
 * Shapes the text a run collects in settings.text, row after row. StartRunText empties it, EndRow
 * trims, measures and closes a row, and FinishRunText regroups the rows into boxes, hands on what
 * is left and shows the preview. In between, HandOnFinishedRows can cut the text at its front,
 * which moves the position where the next row starts. The length check sets stopRequested, and
 * later steps obey it.
 */
#include "line_output.h"

#include <cstdio>
#include <vector>

#include "run_host.h"
#include "run_status.h"

const std::u32string kRowTerminator = U"<br/>";

void StartRunText(ConversionSettings& settings)
{
    settings.stopRequested = false;
    settings.markTotal = 0;
    settings.charTotal = 0;
    settings.solidCellStale = true;
    settings.text.clear();
}

void HandOnFinishedRows(std::u32string& text, RunHost& host)
{
    // Call this right after a terminator was added, since the last five characters stay whatever
    // they are. Of a two-character row with its terminator, 2 characters go to the host and 5
    // remain.
    const std::size_t keep = kRowTerminator.length();
    if (text.length() <= keep) return;
    host.TakeText(text.data(), text.length() - keep);
    text.erase(0, text.length() - keep);
}

void FinishRunText(ConversionSettings& settings, RunHost& host, bool handOnRows)
{
    // A stopped run skips the regrouping, as its last row may lack a terminator and would be
    // dropped.
    if (!settings.stopRequested && host.SplitEnabled())
        SplitIntoInputBoxes(settings.text, host.SplitSize());
    if (handOnRows) {
        host.TakeText(settings.text.data(), settings.text.length());
        settings.text.clear();
    }
    host.ShowPreview(settings.text, settings.previewFontSize);
}

int TrimFill(std::u32string& text, char32_t fill, std::size_t keep)
{
    std::size_t length = text.length();
    while (length > keep && text[length - 1] == fill) --length;
    const int removed = static_cast<int>(text.length() - length);
    text.resize(length);
    return removed;
}

void TrimTrailingFill(ConversionSettings& settings)
{
    // The previous row ends with "<br/>", so this never reaches into it.
    settings.charTotal -= TrimFill(settings.text, settings.fillChar, 1);
}

std::string SplitErrorMessage(int splitSize, std::size_t rowLength)
{
    const int length = static_cast<int>(rowLength);
    char text[384];
    std::snprintf(text, sizeof text,
                  "While trying to split this Murgle-Image every %i chars\n"
                  "an error occured. The current line is %i long.\n"
                  "This is above the maximum set by the user.\n"
                  "Please adapt your setting to save %i chars by setting\n"
                  "width/height or number of Murgles.\n"
                  "Conversion will be aborted.",
                  splitSize, length, length - splitSize);
    return text;
}

void CheckRowLength(ConversionSettings& settings, std::size_t rowLength, RunHost& host)
{
    if (!host.SplitEnabled()) return;
    const int splitSize = host.SplitSize();
    // Equal length passes: with a size of 100, a row of 100 goes on and one of 101 stops the run.
    // The cast keeps the comparison signed.
    if (static_cast<long long>(rowLength) > splitSize) {
        settings.stopRequested = true;
        host.SplitError(SplitErrorMessage(splitSize, rowLength));
    }
}

bool EndRow(ConversionSettings& settings, std::size_t rowStart, RunHost& host)
{
    // Trimming comes first so that trailing fill does not count towards the length, and the
    // terminator comes last so that its five characters do not either.
    if (!host.BlockMode()) TrimTrailingFill(settings);
    CheckRowLength(settings, settings.text.length() - rowStart, host);
    if (settings.stopRequested) return false;
    settings.text += kRowTerminator;
    return true;
}

void SplitIntoInputBoxes(std::u32string& text, int splitSize)
{
    // Every "<" starts a "<br/>" that closes a line; whatever follows the
    // last one is no complete row.
    std::vector<std::u32string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(U'<', start);
        if (end == std::u32string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + kRowTerminator.length();
    }
    text.clear();
    if (lines.empty()) return;

    auto header = [](int box) {
        char number[16];
        std::snprintf(number, sizeof number, "%i", box);
        std::u32string h = U"Profile InputBox ";
        for (const char* p = number; *p; ++p) h += static_cast<char32_t>(*p);
        return h + U":" + kRowTerminator;
    };
    int box = 1;
    text += header(box);
    double running = 0;
    bool boxHasLine = false;
    for (const std::u32string& l : lines) {
        // Row characters are counted, headers and terminators are not. With a size of 100 and rows
        // of 40, the third would make 120 and so opens box 2. boxHasLine keeps an overlong row
        // from leaving an empty box before it.
        if (boxHasLine && running + static_cast<double>(l.length()) >= splitSize) {
            ++box;
            text += header(box);
            running = 0;
        }
        text += l;
        text += kRowTerminator;
        running += static_cast<double>(l.length());
        boxHasLine = true;
    }
}

std::u32string WithPlainLineBreaks(const std::u32string& text)
{
    std::u32string plain;
    plain.reserve(text.size());
    for (std::size_t start = 0;;) {
        // Searching for the whole terminator leaves a lone opening bracket in the text as it is.
        const std::size_t found = text.find(kRowTerminator, start);
        if (found == std::u32string::npos) {
            plain.append(text, start, std::u32string::npos);
            return plain;
        }
        plain.append(text, start, found - start);
        plain += U'\n';
        start = found + kRowTerminator.length();
    }
}
