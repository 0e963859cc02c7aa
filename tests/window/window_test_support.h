// Helpers for window tests: a fresh main window per test, controls found by
// their window names, and user actions sent as the events they cause.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/string.h>
#include <wx/testing.h>

#include "murgleimg_frame.h"

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxSlider;
class wxWindow;

/// The control of `frame` whose window name is `name`, or null.
template <class T>
T* FindControl(wxWindow* frame, const char* name)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByName(name, frame));
}

// What a user does, as the events it causes.
void Click(wxWindow* button);
void SlideTo(wxSlider* slider, int value);
void Choose(wxRadioButton* radio);
void Tick(wxCheckBox* box, bool checked);

/// Handles events until `done` is true; false if `seconds` pass first
/// (a guard against a hang, not a speed check).
bool WaitUntil(const std::function<bool()>& done, double seconds = 30);

/// Sleeps at least `ms`. wxMilliSleep is one nanosleep, cut short by any
/// signal (a child process ending, which GLib catches): a test that waits
/// out the double-click time would then click within it.
void SleepAtLeast(long ms);

/// Sleeps past the desktop's double-click time, so that a click now is
/// meant for Cancel.
void WaitPastDoubleClickTime();

/// Preview files (named with the preview prefix) in the temporary directory.
std::vector<wxString> PreviewFilesLeft();

/// `picture` saved as a PNG file in the temporary directory.
wxString SavePicture(const wxImage& picture, const wxString& name);

/// A picture with every kind of cell: white, black, and edges and strokes.
wxImage DrawnPicture(int width, int height);

/// What murgleimg-cli prints for `image` with `arguments`. The test fails
/// unless the converter ends with `status` and gives some text.
std::string CliText(const wxString& image, const std::vector<wxString>& arguments, int status = 0);

/// The clipboard's text, empty when it holds none.
wxString ClipboardText();

/// The text a run left behind, as UTF-8 bytes.
std::string RunTextBytes();

// A message box as the program showed it.
struct SeenBox {
    int shown = 0;
    wxString caption, message;
    long style = 0;
};

/// Answers OK to a message box and notes what it showed.
class RecordBox : public wxExpectModalBase<wxMessageDialog, RecordBox> {
public:
    explicit RecordBox(SeenBox* seen) : seen_(seen) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        ++seen_->shown;
        seen_->caption = box->GetCaption();
        seen_->message = box->GetMessage();
        seen_->style = box->GetMessageDialogStyle();
        return wxID_OK;
    }

private:
    SeenBox* seen_;
};

// Fails the test if any modal dialog comes up while it lives.
class NoDialogs : public wxModalDialogHook {
public:
    NoDialogs() { Register(); }
    ~NoDialogs() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "a dialog came up: " << dialog->GetTitle().utf8_str();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

/// Puts a fixed answer in place of the file selector while it lives.
class ScopedImagePrompt {
public:
    explicit ScopedImagePrompt(const wxString& answer);
    ~ScopedImagePrompt();
    int Calls() const { return *calls_; }

private:
    std::shared_ptr<int> calls_ = std::make_shared<int>(0);
};

/// A main window as the application shows it, deleted after the test, which
/// then checks that no preview file is left.
class FrameTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Replaces the shown frame with `frame` (a subclass made by a test).
    void UseFrame(MurgleImgFrame* replacement);
    /// Closes the window as its user does and opens a new one, which starts
    /// from the settings the closed one remembered.
    void ReopenWindow();

    template <class T>
    T* Get(const char* name)
    {
        T* control = FindControl<T>(frame, name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    /// Opens `picture` through Open New Image, which converts it at once.
    void OpenPicture(const wxImage& picture);
    /// Waits until the preview pane has loaded the last document.
    void WaitForPreview();
    /// The page text of the preview pane as the web view reports it.
    wxString PageText();

    MurgleImgFrame* frame = nullptr;
};
