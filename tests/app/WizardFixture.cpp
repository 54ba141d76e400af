/*
 * Wraps the wizard's main window in a test fixture. The constructor writes the optional settings
 * text into a file in the fixture's directory and replaces the platform's file-dialog and
 * shell-open handlers with lambdas that record each request in this object. It then builds and
 * shows TfmMain. The destructor destroys the window before putting the previous handlers back. The
 * helpers drive the pages through Choose, Next, Prev and RunToEnd, and Press waits until page 1's
 * source check and page 3's work are both idle. A global gtest environment sets up fonts and the
 * encoder server once per run.
 */
#include "WizardFixture.h"

#include "Media.h"
#include "platform/Shell.h"
#include "platform/module/MediaModule.h"
#include "skin/SuiApplication.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiEdit.h"
#include "skin/controls/TsuiRadioButton.h"

#include <QTest>
#include <gtest/gtest.h>

namespace qxtest {
namespace {

// The program's own set-up, once per test run.
class WizardEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        SuiInstallFontSubstitutes();
        platform::module::RegisterEncoderServer();
    }
};

// Registering at namespace scope happens during static initialisation, before any test runs; gtest
// takes ownership of the environment object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WizardEnvironment);

}  // namespace

std::string WizardSource()
{
    return Media("wizard.vob", "-f lavfi -i testsrc2=size=352x288:rate=25:duration=3 -f lavfi -i sine=duration=3 "
                               "-c:v mpeg2video -b:v 1500k -c:a mp2 -f vob");
}

std::string SoundOnlySource()
{
    return Media("wizard-sound.wav", "-f lavfi -i sine=duration=1");
}

Wizard::Wizard(const std::optional<std::string>& settings) : m_settings(m_dir.Path("norvane.ini"))
{
    if (settings)
        WriteFile(m_settings, *settings);
    // The lambda reads dialogAnswer at each call, so a test can change the answer between clicks;
    // the handler it replaces is kept for the destructor.
    m_previousDialog = platform::SetFileDialogHandler([this](const platform::FileDialogRequest& request) {
        dialogs.push_back(request);
        return dialogAnswer;
    });
    m_previousShell = platform::SetShellOpenHandler([this](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    m_main = std::make_unique<TfmMain>(m_settings);
    ShowActive(m_main.get());
}

Wizard::~Wizard()
{
    // The window is destroyed first, while the recording handlers and this object still exist, so
    // anything it does on the way out still reaches them.
    m_main.reset();
    platform::SetFileDialogHandler(std::move(m_previousDialog));
    platform::SetShellOpenHandler(std::move(m_previousShell));
}

void Wizard::Choose(const std::string& source, const std::string& output, int screen)
{
    Page1().edtFile->setText(QString::fromStdString(source));
    Page1().edtOutput->setText(QString::fromStdString(output));
    (screen == 1 ? Page1().srbtnPPCStd : screen == 2 ? Page1().rbtnPPCWide : Page1().rbtnPPCVGA)->SetChecked(true);
}

void Wizard::Next()
{
    Press(m_main->sbtnNext);
}

bool Wizard::Settled()
{
    // Both conditions must be idle, because the source check on page 1 and the work on page 3 each
    // finish through the event loop.
    return !Page1().Checking() && !Page3().Busy();
}

void Wizard::Press(TsuiButton* button)
{
    button->Click();
    // Polls for up to 10 s; a timeout is recorded as a failure but does not end the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000)) << "the window's work beside it answers";
}

void Wizard::Prev()
{
    m_main->sbtnPrev->Click();
}

bool Wizard::RunToEnd(int timeoutMs)
{
    Press(Page3().sbtnPause);
    // Finishes when the wizard shows the page with index 3, or when page 3 reports Stopped. It
    // returns false if neither happens within timeoutMs.
    return QTest::qWaitFor(
        [&] { return m_main->CurrentPage() == 3 || Page3().PageState() == TfmStep3::Stopped; }, timeoutMs);
}

bool Wizard::ConvertTo(const std::string& source, const std::string& output, int screen)
{
    Choose(source, output, screen);
    Next();
    Next();
    // Two Nexts lead from index 0 to index 2. If a check refused the input, the run is not
    // attempted.
    if (m_main->CurrentPage() != 2)
        return false;
    return RunToEnd() && m_main->CurrentPage() == 3;
}

bool Wizard::Close()
{
    return m_main->close();
}

}  // namespace qxtest
