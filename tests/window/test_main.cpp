// Window tests run inside the toolkit's real event loop: the application
// starts, runs every test from its first idle moment, and ends with the
// tests' result. Toolkit assertions fail the running test.
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/image.h>

namespace {

int testResult = 1;

class ScratchSettings : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { wxConfigBase::Get()->DeleteAll(); }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << func.utf8_str() << ": " << cond.utf8_str()
                                          << " " << msg.utf8_str();
}

class WindowTestApp : public wxApp {
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        // A scratch file for the settings a window keeps, emptied before
        // each test: never the user's own.
        wxConfigBase::Set(new wxFileConfig(wxS("murgleimg-tests"), wxEmptyString,
                                           wxFileName(wxFileName::GetTempDir(), wxS("settings.conf")).GetFullPath(),
                                           wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
        testing::UnitTest::GetInstance()->listeners().Append(new ScratchSettings);
        // Tests create and delete frames; the loop must outlive them.
        SetExitOnFrameDelete(false);
        wxSetAssertHandler(FailOnAssert);
        CallAfter([this] {
            testResult = RUN_ALL_TESTS();
            ExitMainLoop();
        });
        return true;
    }

    int OnRun() override
    {
        wxApp::OnRun();
        return testResult;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    // A temporary directory of our own, so that the check for preview files
    // left behind sees only this process's.
    char tempDir[] = "/tmp/murgle-window-tests-XXXXXX";
    if (!mkdtemp(tempDir)) return 1;
    setenv("TMPDIR", tempDir, 1);

    wxApp::SetInstance(new WindowTestApp);
    const int result = wxEntry(argc, argv);
    wxFileName::Rmdir(tempDir, wxPATH_RMDIR_RECURSIVE);
    return result;
}
