/*
 * Drives the real window from tests and supplies the reference results they compare it with.
 * Control helpers set a value and then send the event a user's action would have sent, so the
 * window's handlers run before the helper returns. Work that finishes later is awaited by polling
 * while events are processed. Reference text comes from running the converter as a separate
 * process on the same saved picture. The fixture owns one frame at a time and resets the global
 * conversion settings around it, so a test starts from defaults.
 */
#include "window_test_support.h"

#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/webview.h>
#include <wx/weakref.h>

#include "browser_control.h"
#include "cancel_guard.h"
#include "conversion_settings.h"
#include "image_prompt.h"
#include "preview_file.h"
#include "write_preview.h"

void Click(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
}

void SleepAtLeast(long ms)
{
    // sleep_for goes on sleeping after a signal until the time has passed.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void WaitPastDoubleClickTime()
{
    // The 60 ms on top are a margin, so that the next click falls clearly outside the guard's
    // interval.
    SleepAtLeast(CancelGuard::Interval().count() + 60);
}

void SlideTo(wxSlider* slider, int value)
{
    // SetValue sends no event by itself, so without the one made below the window would not learn
    // of the change.
    slider->SetValue(value);
    wxScrollEvent event(wxEVT_SCROLL_CHANGED, slider->GetId(), value, wxHORIZONTAL);
    event.SetEventObject(slider);
    slider->HandleWindowEvent(event);
}

void Choose(wxRadioButton* radio)
{
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    // Handlers read the checked state from the event's integer, through IsChecked or GetInt.
    event.SetInt(1);
    radio->HandleWindowEvent(event);
}

void Tick(wxCheckBox* box, bool checked)
{
    box->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(checked ? 1 : 0);
    box->HandleWindowEvent(event);
}

// `done` is tested before the time, so a condition that already holds succeeds even with a zero
// limit. The limit is only looked at between calls: a slow `done` or event handler can overrun it.
bool WaitUntil(const std::function<bool()>& done, double seconds)
{
    wxStopWatch watch;
    while (!done()) {
        if (watch.Time() > seconds * 1000) return false;
        wxYield();
        wxMilliSleep(2);
    }
    return true;
}

std::vector<wxString> PreviewFilesLeft()
{
    std::vector<wxString> left;
    wxDir dir(wxFileName::GetTempDir());
    wxString name;
    // GetFirst and GetNext give bare file names, without the folder.
    for (bool more = dir.GetFirst(&name, kPreviewFilePrefix + "*", wxDIR_FILES); more; more = dir.GetNext(&name))
        left.push_back(name);
    return left;
}

// PNG is lossless, so window and converter read the very pixels drawn. A second picture saved
// under the same name replaces the first.
wxString SavePicture(const wxImage& picture, const wxString& name)
{
    const wxString path = wxFileName(wxFileName::GetTempDir(), name + ".png").GetFullPath();
    EXPECT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    return path;
}

wxImage DrawnPicture(int width, int height)
{
    wxImage picture(width, height);
    // For 140 by 80 this gives a centre of (46, 40) and a radius of 26, so the ring covers
    // distances 20 to 26.
    const int cx = width / 3, cy = height / 2, radius = std::min(width, height) / 3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x - cx, dy = y - cy;
            const int d2 = dx * dx + dy * dy;
            bool ink = d2 <= radius * radius && d2 >= (radius - 6) * (radius - 6);  // a ring
            ink = ink || (x > width * 2 / 3 && y < height / 2);                      // a black block
            ink = ink || (x > width * 2 / 3 && ((x + y) / 5) % 3 == 0);              // diagonal bars
            // Ink stays dark, 0 to 59, but varies from pixel to pixel; it depends on x and y
            // alone, so every run draws the same picture.
            const unsigned char v = ink ? static_cast<unsigned char>((x * 7 + y * 3) % 60) : 255;
            picture.SetRGB(x, y, v, ink ? v : 255, ink ? 40 : 255);
        }
    }
    return picture;
}

std::string CliText(const wxString& image, const std::vector<wxString>& arguments, int status)
{
    const wxString output = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/cli-");
    std::vector<wxString> command{MURGLE_CLI_PATH, "-q", "-o", output};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.push_back(image);
    std::vector<const wchar_t*> argv;
    wxString shown;
    for (const wxString& a : command) {
        // These pointers lead into the strings of `command`, which must not change or go away
        // until wxExecute has returned.
        argv.push_back(a.wc_str());
        shown += " " + a;
    }
    argv.push_back(nullptr);
    // The converter's text is what the window's text is held against: a
    // converter that failed, or gave nothing, would make an empty window
    // text look right.
    const long exited = wxExecute(argv.data(), wxEXEC_SYNC | wxEXEC_NOEVENTS);
    EXPECT_EQ(exited, status) << "the converter's exit status:" << shown.utf8_str();
    std::string text;
    wxFFile file(output, "rb");
    if (file.IsOpened()) {
        text.resize(static_cast<std::size_t>(file.Length()));
        // A short read is dropped whole, so that the check below fails rather than a cut text
        // being compared.
        if (file.Read(text.data(), text.size()) != text.size()) text.clear();
        file.Close();
    }
    EXPECT_FALSE(text.empty()) << "the converter wrote no text:" << shown.utf8_str();
    wxRemoveFile(output);
    return text;
}

// An empty result can mean no text, or a clipboard that could not be opened.
wxString ClipboardText()
{
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) text = data.GetText();
        wxTheClipboard->Close();
    }
    return text;
}

std::string RunTextBytes()
{
    const wxScopedCharBuffer bytes = conversionSettings.runText.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

ScopedImagePrompt::ScopedImagePrompt(const wxString& answer)
{
    auto calls = calls_;
    // The function keeps its own copies of the answer and the counter pointer, and does not refer
    // to this object.
    SetImageFilePrompt([answer, calls](wxWindow*) {
        ++*calls;
        return answer;
    });
}

ScopedImagePrompt::~ScopedImagePrompt()
{
    SetImageFilePrompt(ImageFilePrompt());
}

void FrameTest::SetUp()
{
    conversionSettings = ConversionSettings();
    delete frame;
    // UseFrame deletes `frame` again, which is harmless only once it is null.
    frame = nullptr;
    UseFrame(new MurgleImgFrame(nullptr, -1));
}

// Takes ownership of `replacement`. The caller has already constructed it, so an old frame and the
// new one exist together until the delete; SetUp deletes first to avoid that.
void FrameTest::UseFrame(MurgleImgFrame* replacement)
{
    delete frame;
    frame = replacement;
    frame->Show();
    // Let the window come up and its pane lay itself out.
    WaitUntil([this] { return frame->IsShownOnScreen(); }, 10);
    wxYield();
}

void FrameTest::ReopenWindow()
{
    // Close may only schedule the deletion, which idle processing then carries out; the weak
    // reference turns null once the window is really gone.
    wxWeakRef<wxWindow> closed(frame);
    frame->Close();
    ASSERT_TRUE(WaitUntil([&closed] {
        wxTheApp->ProcessIdle();
        return !closed;
    }));
    frame = nullptr;
    // With the settings in memory back at defaults, whatever the new window still shows must have
    // been kept elsewhere.
    conversionSettings = ConversionSettings();
    UseFrame(new MurgleImgFrame(nullptr, -1));
}

void FrameTest::TearDown()
{
    delete frame;
    frame = nullptr;
    // Checked after the frame is deleted, since closing down is the last chance for it to remove
    // its preview files.
    EXPECT_EQ(PreviewFilesLeft(), std::vector<wxString>());
}

void FrameTest::OpenPicture(const wxImage& picture)
{
    // The prompt must outlive the click, whose handler asks it for the path.
    ScopedImagePrompt prompt(SavePicture(picture, "picture"));
    Click(Get<wxButton>("ID_BUTTONNEW"));
}

void FrameTest::WaitForPreview()
{
    ASSERT_TRUE(WaitUntil([] { return !PreviewPending(); }));
}

wxString FrameTest::PageText()
{
    wxString text;
    EXPECT_TRUE(browserControl->WebView()->RunScript("document.body.innerText", &text));
    return text;
}
