// The encoding and finished pages with the real encoder: whole conversions for each
// screen, pause, resume and stop, the close query, failures, the restriction, and what
// the finished page offers.
#include "WizardFixture.h"
#include "skin/controls/TsuiGroupBox.h"

#include "FakeEncoderServer.h"
#include "Media.h"
#include "platform/player/TWindowsMediaPlayer.h"
#include "skin/TsuiForm.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiCheckBox.h"
#include "skin/controls/TsuiEdit.h"
#include "skin/controls/TsuiProgressBar.h"
#include "skin/controls/TsuiRadioButton.h"
#include "skin/controls/TsuiSpinEdit.h"

#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

namespace {

using qxtest::Wizard;

// Pages 1 and 2 left with Next, page 3 showing.
void ToEncodingPage(Wizard& w, const std::string& output, int screen = 1)
{
    // CurrentPage counts from 0, so 2 is page 3.
    w.Choose(qxtest::WizardSource(), output, screen);
    w.Next();
    w.Next();
    ASSERT_EQ(w.Main().CurrentPage(), 2);
}

// Twenty seconds of DVD: long enough to be polled in the middle of, at VGA.
std::string LongSource()
{
    return qxtest::Media("wizard-long.vob", "-f lavfi -i testsrc2=size=720x576:rate=25:duration=20 -f lavfi "
                                            "-i sine=duration=20 -c:v mpeg2video -b:v 4M -c:a mp2 -f vob");
}

TEST(Encoding, EachScreenFromPageOneToPageFour)
{
    struct Case {
        int screen;
        int width, height;
    };
    // Each screen number gives the output size checked in the probed file: 1 gives 208x160, 2
    // gives 320x200 and 3 gives 640x480.
    for (const Case c : {Case{1, 208, 160}, Case{2, 320, 200}, Case{3, 640, 480}}) {
        SCOPED_TRACE(c.screen);
        Wizard w;
        const std::string output = w.Path("out.wmv");
        ASSERT_TRUE(w.ConvertTo(qxtest::WizardSource(), output, c.screen));
        EXPECT_TRUE(w.boxes.boxes.empty());
        EXPECT_EQ(w.Main().lblTitle->text(), "Step 4: Congratulations! You have converted the video successfully.");
        EXPECT_EQ(w.Page4().lblFile->text().toStdString(), output);
        // The encoding page's player has no URL left once the run has finished.
        EXPECT_TRUE(w.Page3().wmpMain->URL().isEmpty());
        EXPECT_FALSE(w.Main().sbtnPrev->isEnabled());
        EXPECT_FALSE(w.Main().sbtnNext->isEnabled());
        const QJsonObject probe = qxtest::Probe(output);
        const QJsonObject video = qxtest::StreamOf(probe, "video");
        EXPECT_EQ(video["codec_name"].toString(), "wmv2");
        EXPECT_EQ(video["width"].toInt(), c.width);
        EXPECT_EQ(video["height"].toInt(), c.height);
        EXPECT_EQ(qxtest::StreamOf(probe, "audio")["codec_name"].toString(), "wmav2");
        // The output must last as long as the wizard's source, within 0.3 seconds, and decode
        // without errors.
        EXPECT_NEAR(qxtest::Duration(probe), 3.0, 0.3);
        EXPECT_EQ(qxtest::DecodeErrors(output), "");
    }
}

TEST(Encoding, PauseResumeAndStopWithItsQuestion)
{
    Wizard w;
    ToEncodingPage(w, w.Path("out.wmv"));
    TfmStep3& p = w.Page3();
    EXPECT_EQ(p.lblStatus->text(), "Please press the [Start] button to start encoding...");
    EXPECT_EQ(p.sbtnPause->Caption(), "S&tart");
    EXPECT_EQ(p.lblDuration->text(), "0 second(s).");
    EXPECT_EQ(p.lblSize->text(), "0 bytes");
    // Stop before a run shows no question.
    w.Press(p.sbtnStop);
    EXPECT_TRUE(w.boxes.boxes.empty()) << "Stop before a run does nothing";

    // The pause button is also the start button: its caption turns to Pause while encoding and
    // back to Start when paused, and the state timer runs only while encoding.
    w.Press(p.sbtnPause);
    EXPECT_TRUE(p.m_bEncoding);
    EXPECT_EQ(p.lblStatus->text(), "Encoding process running...");
    EXPECT_EQ(p.sbtnPause->Caption(), "&Pause");
    EXPECT_TRUE(p.tmState->isActive());
    w.Press(p.sbtnPause);
    EXPECT_FALSE(p.m_bEncoding);
    EXPECT_EQ(p.lblStatus->text(), "Encoding process paused.");
    EXPECT_EQ(p.sbtnPause->Caption(), "S&tart");
    EXPECT_FALSE(p.tmState->isActive());
    EXPECT_TRUE(p.sbtnStop->isEnabled());
    w.Press(p.sbtnPause);
    EXPECT_EQ(p.lblStatus->text(), "Encoding process running...");
    EXPECT_EQ(p.sbtnPause->Caption(), "&Pause");
    w.Press(p.sbtnPause);  // paused again

    // Answering No keeps the encoder object; Yes releases it and leaves the page on page 3 with
    // Prev enabled.
    w.boxes.answer = platform::IDNO;
    w.Press(p.sbtnStop);
    ASSERT_EQ(w.boxes.boxes.size(), 1u);
    EXPECT_EQ(w.boxes.boxes[0].Line(), "Confirm: Are you sure to stop the encoding process?");
    EXPECT_EQ(w.boxes.boxes[0].type, platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_NE(p.m_pCxEncoder, nullptr) << "No changes nothing";
    w.boxes.answer = platform::IDYES;
    w.Press(p.sbtnStop);
    EXPECT_EQ(p.m_pCxEncoder, nullptr);
    EXPECT_EQ(p.lblStatus->text(), "Encoding process stopped.");
    EXPECT_EQ(p.sbtnPause->Caption(), "S&tart");
    EXPECT_FALSE(p.sbtnStop->isEnabled());
    EXPECT_EQ(w.Main().CurrentPage(), 2) << "the page stays";
    EXPECT_TRUE(w.Main().sbtnPrev->isEnabled()) << "no run: the options may be changed";

    // Start reads the job again and converts to the end.
    ASSERT_TRUE(w.RunToEnd());
    EXPECT_EQ(w.Main().CurrentPage(), 3);
}

TEST(Encoding, ClosingAsksOnlyWhileTheEncoderRuns)
{
    Wizard w;
    ToEncodingPage(w, w.Path("out.wmv"));
    w.Press(w.Page3().sbtnPause);
    ASSERT_TRUE(w.Page3().m_bEncoding);
    w.boxes.answer = platform::IDNO;
    // The title bar's close button asks as the Close button does.
    TsuiTitleBarButtons* buttons = w.Main().sfmMain->TitleBarButtons();
    // The close button is found by its type among the title bar buttons and clicked as a user
    // would.
    for (int i = 0; i < buttons->Count(); ++i)
        if (buttons->Item(i)->ButtonType() == SuiTitleBar::suiClose)
            buttons->Item(i)->DoClick();
    EXPECT_TRUE(w.Main().isVisible());
    ASSERT_EQ(w.boxes.boxes.size(), 1u);
    w.boxes.boxes.clear();
    // Close through the fixture asks the same question and, answered No, leaves the window open
    // and the run going.
    EXPECT_FALSE(w.Close());
    ASSERT_EQ(w.boxes.boxes.size(), 1u);
    EXPECT_EQ(w.boxes.boxes[0].Line(), "Confirm: Video encoding process is running, are you sure to exit the program?");
    EXPECT_TRUE(w.Page3().m_bEncoding) << "No keeps it running";
    // Once paused, closing asks nothing: the box count stays at the one box left from the answer
    // above.
    w.Press(w.Page3().sbtnPause);  // paused: no question
    EXPECT_TRUE(w.Close());
    EXPECT_EQ(w.boxes.boxes.size(), 1u);
    EXPECT_EQ(w.Page3().m_pCxEncoder, nullptr) << "closing ended the run";
    // Closing writes the settings file, which must hold the skin type line.
    EXPECT_NE(qxtest::ReadFile(w.SettingsPath()).find("SkinType=3"), std::string::npos);

    // A second wizard checks that answering Yes closes the window and ends the run.
    Wizard yes;
    ToEncodingPage(yes, yes.Path("out.wmv"));
    yes.Press(yes.Page3().sbtnPause);
    yes.boxes.answer = platform::IDYES;
    EXPECT_TRUE(yes.Close());
    EXPECT_FALSE(yes.Page3().m_bEncoding);
}

TEST(Encoding, AStepThatFailsShowsTheEncodersReasonAndLeavesAWayBack)
{
    Wizard w;
    // Cropping that leaves nothing of the picture: the encoder refuses to prepare.
    w.Choose(qxtest::WizardSource(), w.Path("out.wmv"));
    w.Next();
    // Left and right margins of 300 each leave the encoder no picture it accepts, so starting
    // fails at the preparing step.
    w.Page2().seLeft->setText("300");
    w.Page2().seRight->setText("300");
    w.Next();
    w.Press(w.Page3().sbtnPause);
    ASSERT_EQ(w.boxes.boxes.size(), 1u);
    EXPECT_EQ(w.boxes.boxes[0].caption, "Error");
    EXPECT_EQ(w.boxes.boxes[0].type, platform::MB_OK | platform::MB_ICONERROR);
    EXPECT_FALSE(w.boxes.boxes[0].text.empty());
    // After the failure the page is Stopped with no encoder, Start enabled, the normal cursor back
    // and no output file written.
    EXPECT_EQ(w.Page3().PageState(), TfmStep3::Stopped);
    EXPECT_EQ(w.Page3().m_pCxEncoder, nullptr);
    EXPECT_TRUE(w.Page3().sbtnPause->isEnabled()) << "Start tries again";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the normal cursor is back";
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(w.Path("out.wmv"))));
    ASSERT_TRUE(w.Main().sbtnPrev->isEnabled());

    w.Prev();
    ASSERT_EQ(w.Main().CurrentPage(), 1) << "back to the options";
    w.Page2().seLeft->setText("0");
    w.Page2().seRight->setText("0");
    w.Next();
    // With the margins reset, the page is left again and the run goes through to the finished
    // page.
    EXPECT_FALSE(w.Main().sbtnPrev->isEnabled());
    ASSERT_TRUE(w.RunToEnd());
    EXPECT_EQ(w.Main().CurrentPage(), 3);
}

TEST(Encoding, ARunThatBreaksOffIsNeverCalledFinished)
{
    // The fake encoder server must be made before the wizard so that the wizard's encoder calls
    // reach it.
    qxtest::FakeEncoderServer server;
    Wizard w;
    ToEncodingPage(w, w.Path("out.wmv"));
    server.runState = platform::wmenc::WMENC_ENCODER_RUNNING;
    w.Press(w.Page3().sbtnPause);
    ASSERT_TRUE(w.Page3().m_bEncoding);
    // The run is made to end with an error code and text; the page shows that text in an error box
    // and stays on page 3 rather than going on.
    server.runState = platform::wmenc::WMENC_ENCODER_STOPPED;
    server.errorState = platform::MakeHResult(0x8004A009);
    server.errorText = u"The output could not be written: no space left on the device.";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.boxes.boxes.empty(); }, 5000));
    EXPECT_EQ(w.boxes.boxes[0].Line(), "Error: The output could not be written: no space left on the device.");
    EXPECT_EQ(w.Main().CurrentPage(), 2);
    EXPECT_EQ(w.Page3().PageState(), TfmStep3::Stopped);
    EXPECT_EQ(w.Page3().m_pCxEncoder, nullptr);

    // A run that has not written anything for a while is still running.
    w.boxes.boxes.clear();
    server.errorState = platform::S_OK;
    server.runState = platform::wmenc::WMENC_ENCODER_RUNNING;
    w.Press(w.Page3().sbtnPause);
    // For 3.6 seconds the fake writes nothing while it reports running, and the page keeps waiting
    // without calling the run finished.
    QTest::qWait(3600);
    EXPECT_EQ(w.Main().CurrentPage(), 2);
    EXPECT_TRUE(w.Page3().m_bEncoding);
    // When the fake reports stopped with no error, the page moves to the finished page without any
    // box.
    server.runState = platform::wmenc::WMENC_ENCODER_STOPPED;
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Main().CurrentPage() == 3; }, 5000));
    EXPECT_TRUE(w.boxes.boxes.empty());
}

// A call of the encoder held until the test lets it go, so that the window can be seen
// while the set-up or the stop is under way beside it.
class HeldCall {
public:
    // The hook compares the encoder call's name; for the held name it marks the call reached and
    // then blocks the calling thread until Release.
    HeldCall(qxtest::FakeEncoderServer& server, std::string name) : m_name(std::move(name))
    {
        server.onCall = [this](const std::string& call) {
            if (call != m_name)
                return;
            // Both flags are atomic because the hook runs on the thread making the encoder call
            // while the test thread reads and sets them.
            m_reached = true;
            while (!m_released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }
    // Waits up to 5 seconds for the held call to be entered.
    bool Reached() { return QTest::qWaitFor([&] { return m_reached.load(); }, 5000); }
    void Release() { m_released = true; }

private:
    std::string m_name;
    std::atomic<bool> m_reached{false}, m_released{false};
};

TEST(Encoding, TheSetUpAndTheStopRunBesideTheWindowShowingTheDesignedStates)
{
    qxtest::FakeEncoderServer server;
    Wizard w;
    ToEncodingPage(w, w.Path("out.wmv"));
    TfmStep3& p = w.Page3();
    // Holding get_SourceGroupCollection shows the page in Initializing, holding PrepareToEncode
    // shows it in Preparing.
    for (const char* held : {"Encoder.get_SourceGroupCollection", "Encoder.PrepareToEncode"}) {
        SCOPED_TRACE(held);
        const bool preparing = std::string(held) == "Encoder.PrepareToEncode";
        HeldCall call(server, held);
        server.runState = platform::wmenc::WMENC_ENCODER_RUNNING;
        // Click is used so that the test goes on while the set-up is held.
        p.sbtnPause->Click();  // Start
        ASSERT_TRUE(call.Reached());
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.PageState() == (preparing ? TfmStep3::Preparing : TfmStep3::Initializing); }, 5000));
        EXPECT_EQ(p.lblStatus->text(), preparing ? "Preparing encoding process..." : "Initializing encoder...");
        EXPECT_FALSE(p.sbtnPause->isEnabled());
        EXPECT_FALSE(p.sbtnStop->isEnabled());
        EXPECT_FALSE(w.Main().sbtnPrev->isEnabled());
        // While the call is held both page buttons and Prev are disabled and the busy cursor is
        // set.
        EXPECT_NE(QApplication::overrideCursor(), nullptr) << "the hourglass";
        QTest::qWait(50);  // the window goes on drawing meanwhile
        call.Release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.Settled(); }, 5000));
        EXPECT_EQ(p.PageState(), TfmStep3::Running);
        EXPECT_TRUE(p.sbtnStop->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // Stop: the end of the file is written beside the window; the page then says so.
        HeldCall stop(server, "Encoder.Stop");
        w.boxes.answer = platform::IDYES;
        // Yes is answered ahead, so Stop goes straight to the held Stop call.
        p.sbtnStop->Click();
        ASSERT_TRUE(stop.Reached());
        EXPECT_FALSE(p.sbtnPause->isEnabled());
        EXPECT_FALSE(p.sbtnStop->isEnabled());
        EXPECT_FALSE(w.Main().sbtnPrev->isEnabled()) << "no way back before the file is whole";
        stop.Release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.Settled(); }, 5000));
        EXPECT_EQ(p.PageState(), TfmStep3::Stopped);
        EXPECT_EQ(p.lblStatus->text(), "Encoding process stopped.");
        EXPECT_TRUE(w.Main().sbtnPrev->isEnabled());
        w.boxes.boxes.clear();
        // The hook captures the HeldCall objects of this pass, so it is cleared before they go out
        // of scope at the end of the pass.
        server.onCall = nullptr;
    }

    // Closing the window while a set-up is under way waits for it and leaves nothing running.
    HeldCall call(server, "Encoder.PrepareToEncode");
    // The window is closed while the set-up is still held.
    p.sbtnPause->Click();
    ASSERT_TRUE(call.Reached());
    // Close blocks until the set-up returns, so the release comes from another thread after 100
    // ms, and the thread is joined before the encoder is checked.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        call.Release();
    });
    EXPECT_TRUE(w.Close());
    release.join();
    EXPECT_EQ(p.m_pCxEncoder, nullptr);
    server.onCall = nullptr;
}

TEST(Encoding, WithoutTheEncoderTheUserIsSentToThePrerequisites)
{
    qxtest::FakeEncoderServer server;
    // Creating the encoder fails, so Start shows an information box and opens the prerequisites
    // page once.
    server.Fail("WMEncoder.create");
    Wizard w;
    ToEncodingPage(w, w.Path("out.wmv"));
    w.Press(w.Page3().sbtnPause);
    ASSERT_EQ(w.boxes.boxes.size(), 1u);
    EXPECT_EQ(w.boxes.boxes[0].caption, "Information");
    EXPECT_EQ(w.boxes.boxes[0].type, platform::MB_OK | platform::MB_ICONINFORMATION);
    ASSERT_EQ(w.opened.size(), 1u);
    EXPECT_EQ(w.opened[0].toString(), "https://quorlantix.example/prerequisites");
    // After the failure the page is Stopped, Start stays enabled and the cursor is normal.
    EXPECT_EQ(w.Page3().PageState(), TfmStep3::Stopped) << "never left in Initializing";
    EXPECT_TRUE(w.Page3().sbtnPause->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Encoding, TheProgressLineSaysHowMuchIsDoneAndHowLongIsLeft)
{
    struct Case {
        const char* what;
        std::string source;
        bool known;
    };
    // The first source has a known length, the raw MPEG-2 stream has none.
    const Case cases[] = {
        {"a source with a length", LongSource(), true},
        {"a raw stream without one",
         qxtest::Media("wizard-long.m2v", "-f lavfi -i testsrc2=size=720x576:rate=25:duration=20 -c:v mpeg2video "
                                          "-b:v 4M -f mpeg2video"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wizard w;
        w.Choose(c.source, w.Path("out.wmv"), 3);
        w.Next();
        // rbtnH is checked on page 2, as in the restriction test, before the run.
        w.Page2().rbtnH->SetChecked(true);
        w.Next();
        TfmStep3& p = w.Page3();
        EXPECT_TRUE(p.lblProgress->text().isEmpty()) << "empty while no run exists";
        EXPECT_EQ(p.spbProgress->Position(), 0);
        w.Press(p.sbtnPause);
        // Waits up to 20 seconds for the first poll with a duration, or for the run to finish; a
        // run that finished first fails the next assertion.
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.m_nDuration > 0 || w.Main().CurrentPage() == 3; }, 20000));
        ASSERT_EQ(w.Main().CurrentPage(), 2) << "still converting at the first poll";
        if (c.known) {
            const QString line = p.lblProgress->text();
            // The line is a one- or two-digit percentage, optionally with the time left in minutes
            // and two-digit seconds.
            EXPECT_TRUE(QRegularExpression("^[0-9]{1,2}% done(, about [0-9]+:[0-9]{2} left)?$").match(line).hasMatch())
                << line.toStdString();
            // The bar's position is in tenths of a percent, since the line's percentage equals
            // Position / 10.
            EXPECT_EQ(line.section('%', 0, 0).toInt(), p.spbProgress->Position() / 10);
            // For the 20-second source, m_nDuration / 20 is matched against the bar's position,
            // with a tolerance of 30 in the bar's units.
            EXPECT_NEAR(p.spbProgress->Position(), p.m_nDuration / 20, 30) << "the share of the source";
            EXPECT_FALSE(p.spbProgress->Marquee());
        } else {
            EXPECT_TRUE(p.lblProgress->text().isEmpty()) << "no number rather than a wrong one";
            EXPECT_TRUE(p.spbProgress->Marquee()) << "the bar moves without one";
        }
        // Pausing stops the marquee and resuming lets the run go to the finished page, where the
        // line is empty and the note says nothing.
        w.Press(p.sbtnPause);  // paused: the figures stay, the bar stands still
        EXPECT_FALSE(p.spbProgress->Marquee());
        w.Press(p.sbtnPause);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.Main().CurrentPage() == 3; }, 60000));
        EXPECT_TRUE(p.lblProgress->text().isEmpty());
        EXPECT_TRUE(w.boxes.boxes.empty());
        EXPECT_TRUE(w.Page4().lblNote->text().isEmpty());
    }
}

TEST(Encoding, ASourceThatBreaksOffIsReportedAndItsOutputKept)
{
    // faststart puts the index at the front of the file, so the first third of the bytes still
    // opens and decodes partway.
    const std::string whole = qxtest::Media("wizard-ten.mp4", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=10 "
                                                              "-f lavfi -i sine=duration=10 -c:v mpeg4 -c:a aac "
                                                              "-movflags +faststart");
    Wizard w;
    const std::string bytes = qxtest::ReadFile(whole);
    const std::string cut = w.Path("cut.mp4");
    // The cut copy holds one third of the bytes, so only part of the 10 seconds can be read.
    qxtest::WriteFile(cut, bytes.substr(0, bytes.size() / 3));
    const std::string output = w.Path("out.wmv");
    ASSERT_TRUE(w.ConvertTo(cut, output, 1));
    ASSERT_EQ(w.boxes.boxes.size(), 1u);
    EXPECT_EQ(w.boxes.boxes[0].caption, "Information");
    // The read length may be 2 to 4 seconds, since the bytes cut away do not fall on an exact
    // time.
    EXPECT_TRUE(QRegularExpression("^Only 0:0[2-4] of 0:10 of the source could be read: the source file is damaged or "
                                   "incomplete\\.$")
                    .match(QString::fromStdString(w.boxes.boxes[0].text))
                    .hasMatch())
        << w.boxes.boxes[0].text;
    EXPECT_EQ(w.boxes.boxes[0].type, platform::MB_OK | platform::MB_ICONINFORMATION);
    EXPECT_EQ(qxtest::DecodeErrors(output), "") << "what could be read is kept";
}

TEST(Encoding, TheRestrictionStopsAtTheSizeWithACompleteFile)
{
    Wizard w;
    const std::string output = w.Path("small.wmv");
    w.Choose(qxtest::WizardSource(), output, 3);
    w.Next();
    // The restriction is on with a 60 KB size and a time limit of 0, which means no time limit.
    w.Page2().scbxEnable->Click();
    w.Page2().seSize->setText("60");
    w.Page2().seDuration->setText("0");  // no time limit
    w.Page2().rbtnH->SetChecked(true);
    w.Next();
    ASSERT_TRUE(w.RunToEnd());
    ASSERT_EQ(w.Main().CurrentPage(), 3);
    const qint64 size = QFileInfo(QString::fromStdString(output)).size();
    EXPECT_GT(size, 0);
    // 60 KB counts 1024 bytes to the kilobyte; the file stays within it and stops short of the
    // source's end.
    EXPECT_LE(size, 60 * 1024);
    EXPECT_LT(qxtest::Duration(qxtest::Probe(output)), 2.9) << "cut before the end of the source";
    EXPECT_EQ(qxtest::DecodeErrors(output), "");
    // Not even the fewest pictures with mono sound hold the whole source in 60 KB.
    const QLabel* note = w.Page4().lblNote;
    // The finished page's note names the rate and sound chosen to fit the size and the time at
    // which the output was cut.
    EXPECT_TRUE(note->text().startsWith("To fit 60 KB the video was made at 10 frames per second with mono sound. "
                                        "The output was cut at the size limit after 0:0"))
        << note->text().toStdString();
    // The note must start below the player's bottom edge, mapped into the note's parent, and lie
    // wholly on the page with every wrapped line shown.
    EXPECT_GT(note->geometry().top(), w.Page4().wmpMain->mapTo(note->parentWidget(), QPoint(0, w.Page4().wmpMain->height())).y())
        << "under the player";
    EXPECT_LE(note->geometry().right(), note->parentWidget()->width()) << "wholly on the page";
    EXPECT_LE(note->geometry().bottom(), note->parentWidget()->height()) << "wholly on the page";
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "every line shown";
    EXPECT_TRUE(w.boxes.boxes.empty());

    // Where a lower rate fits the whole source, nothing is cut.
    Wizard fits;
    const std::string whole = fits.Path("whole.wmv");
    fits.Choose(LongSource(), whole, 1);
    fits.Next();
    fits.Page2().scbxEnable->Click();
    // 300 KB holds the 20-second source at a lower rate, so the file is whole, uses more than 270
    // KB of the room, and has no note.
    fits.Page2().seSize->setText("300");
    fits.Page2().seDuration->setText("0");
    fits.Next();
    ASSERT_TRUE(fits.RunToEnd());
    ASSERT_EQ(fits.Main().CurrentPage(), 3);
    EXPECT_LE(QFileInfo(QString::fromStdString(whole)).size(), 300 * 1024);
    EXPECT_GT(QFileInfo(QString::fromStdString(whole)).size(), 270 * 1024);
    EXPECT_NEAR(qxtest::Duration(qxtest::Probe(whole)), 20.0, 0.3);
    EXPECT_TRUE(fits.Page4().lblNote->text().isEmpty());
}

TEST(Encoding, TheFinishedPagePlaysOpensTheFolderAndStartsAgain)
{
    Wizard w;
    const std::string output = w.Path("done.wmv");
    ASSERT_TRUE(w.ConvertTo(qxtest::WizardSource(), output, 1));
    TfmStep4& p = w.Page4();
    // Preview plays the output in the page's player, and the folder button opens the folder that
    // holds the output.
    p.sbtnPrview->Click();
    EXPECT_EQ(p.wmpMain->URL().toStdString(), output);
    p.sbtnCopy->Click();
    ASSERT_EQ(w.opened.size(), 1u);
    EXPECT_EQ(w.opened[0], QUrl::fromLocalFile(QString::fromStdString(w.Path(""))));
    // FolderUrl keeps the folder of a path as a file URL with a trailing slash, spaces left as
    // they are.
    EXPECT_EQ(TfmStep4::FolderUrl("/home/me/My Videos/clip.wmv"), "file:///home/me/My Videos/");

    // Starting again clears the player, returns to page 1 with Prev disabled, and keeps the source
    // while the output box gets a file named output.wmv.
    p.sbtnStart->Click();
    EXPECT_TRUE(p.wmpMain->URL().isEmpty());
    EXPECT_EQ(w.Main().CurrentPage(), 0);
    EXPECT_FALSE(w.Main().sbtnPrev->isEnabled());
    EXPECT_EQ(w.Page1().edtFile->text().toStdString(), qxtest::WizardSource());
    EXPECT_TRUE(w.Page1().edtOutput->text().endsWith("/output.wmv"));

    // Another conversion, and the exit button: no question, the settings written.
    ASSERT_TRUE(w.ConvertTo(qxtest::WizardSource(), w.Path("second.wmv"), 2));
    // The exit button closes without a question and writes the settings, which must hold the
    // quality line.
    p.sbtnClose->Click();
    EXPECT_FALSE(w.Main().isVisible());
    EXPECT_TRUE(w.boxes.boxes.empty());
    EXPECT_NE(qxtest::ReadFile(w.SettingsPath()).find("Quality=2"), std::string::npos);
}

}  // namespace
