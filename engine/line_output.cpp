#include "line_output.h"

#include <wx/arrstr.h>

#include "run_host.h"
#include "run_status.h"

const wxString kRowTerminator = wxS("<br/>");

void StartRunText(ConversionSettings& settings)
{
    settings.stopRequested = false;
    settings.markTotal = 0;
    settings.charTotal = 0;
    settings.solidCellStale = true;
    settings.runText.clear();
}

void HandOnFinishedRows(wxString& text, RunHost& host)
{
    const std::size_t keep = kRowTerminator.length();
    if (text.length() <= keep) return;
    host.TakeText(text.wx_str(), text.length() - keep);
    text.erase(0, text.length() - keep);
}

void FinishRunText(ConversionSettings& settings, RunHost& host, bool handOnRows)
{
    if (!settings.stopRequested && host.SplitEnabled())
        SplitIntoInputBoxes(settings.runText, host.SplitSize());
    if (handOnRows) {
        host.TakeText(settings.runText.wx_str(), settings.runText.length());
        settings.runText.clear();
    }
    host.ShowPreview(settings.runText, settings.previewFontSize);
}

void TrimTrailingFill(ConversionSettings& settings)
{
    wxString& text = settings.runText;
    std::size_t length = text.length();
    // The previous row ends with "<br/>", so this never reaches into it.
    while (length > 1 && text[length - 1] == settings.fillChar) {
        --length;
        settings.charTotal -= 1;
    }
    text.Truncate(length);
}

wxString SplitErrorMessage(int splitSize, std::size_t rowLength)
{
    const int length = static_cast<int>(rowLength);
    return wxString::Format(wxS("While trying to split this Murgle-Image every %i chars\n"
                                "an error occured. The current line is %i long.\n"
                                "This is above the maximum set by the user.\n"
                                "Please adapt your setting to save %i chars by setting\n"
                                "width/height or number of Murgles.\n"
                                "Conversion will be aborted."),
                            splitSize, length, length - splitSize);
}

bool EndRow(ConversionSettings& settings, std::size_t rowStart, RunHost& host)
{
    if (!host.BlockMode()) TrimTrailingFill(settings);
    const std::size_t rowLength = settings.runText.length() - rowStart;
    if (host.SplitEnabled()) {
        const int splitSize = host.SplitSize();
        if (static_cast<long long>(rowLength) > splitSize) {
            settings.stopRequested = true;
            host.SplitError(SplitErrorMessage(splitSize, rowLength));
        }
    }
    if (settings.stopRequested) return false;
    settings.runText += kRowTerminator;
    return true;
}

void SplitIntoInputBoxes(wxString& text, int splitSize)
{
    // Every "<" starts a "<br/>" that closes a line; whatever follows the
    // last one is no complete row.
    wxArrayString lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(wxT('<'), start);
        if (end == wxString::npos) break;
        lines.Add(text.substr(start, end - start));
        start = end + kRowTerminator.length();
    }
    text.clear();
    if (lines.empty()) return;

    auto header = [](int box) { return wxString::Format(wxS("Profile InputBox %i:"), box) + kRowTerminator; };
    int box = 1;
    text += header(box);
    double running = 0;
    bool boxHasLine = false;
    for (const wxString& l : lines) {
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

wxString WithPlainLineBreaks(const wxString& text)
{
    wxString plain(text);
    plain.Replace(kRowTerminator, wxS("\n"));
    return plain;
}
