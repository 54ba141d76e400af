// Page 2's help with cropping: the button that finds the black bars, the crop shown on
// the preview, the line that says how the picture sits on the screen and the estimate.
#include "WizardFixture.h"

#include "Media.h"

#include "platform/player/TWindowsMediaPlayer.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiCheckBox.h"
#include "skin/controls/TsuiSpinEdit.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using qxtest::Wizard;

// A 2.35:1 film letterboxed in 720x576 (rows 134 to 439 carry the picture).
std::string Letterboxed()
{
    // testsrc2 gives a 720x306 picture and pad puts it at row 134 of a 720x576 frame, so the top
    // bar is 134 rows and the bottom bar 576 - 134 - 306 = 136 rows.
    return qxtest::Media("crop-letterboxed.vob",
                         "-f lavfi -i testsrc2=size=720x306:rate=25:duration=20 -f lavfi -i sine=duration=20 "
                         "-vf pad=720:576:0:134:black -c:v mpeg2video -b:v 4M -c:a mp2 -f vob");
}

// Shows the main window active, picks the source, output and screen on page 1, and moves on;
// CurrentPage counts from 0, so 1 is page 2.
void ToPageTwo(Wizard& w, const std::string& source, int screen)
{
    qxtest::ShowActive(&w.Main());
    w.Choose(source, w.Path("out.wmv"), screen);
    w.Next();
    ASSERT_EQ(w.Main().CurrentPage(), 1);
}

// Busy covers the page's background work, such as the estimate; a page still busy after 15 seconds
// makes the caller's assertion fail.
bool Idle(TfmStep2& p)
{
    return QTest::qWaitFor([&] { return !p.Busy(); }, 15000);
}

TEST(Cropping, OneButtonFindsTheBarsAndThePageSaysWhatComesOfThem)
{
    Wizard w;
    // Screen 2 is the 320×200 screen named in the texts below.
    ToPageTwo(w, Letterboxed(), 2);
    TfmStep2& p = w.Page2();
    ASSERT_TRUE(Idle(p));
    // Square pixels: 720x576 before the crop is narrower than the screen.
    EXPECT_EQ(p.lblFit->text(), QString::fromUtf8("On the 320×200 screen: picture 250×200, bars left and right"));
    const QString whole = p.lblEstimate->text();
    EXPECT_TRUE(whole.startsWith("About ") && whole.endsWith(" for 0:20")) << whole.toStdString();

    // While the search runs the button is disabled and the fit line says so; its return to enabled
    // marks the end of the search.
    p.sbtnDetect->Click();
    EXPECT_FALSE(p.sbtnDetect->isEnabled()) << "once at a time";
    EXPECT_EQ(p.lblFit->text(), "Looking for black bars...");
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.sbtnDetect->isEnabled(); }, 10000));
    // The found margins are the letterbox bars built into the source: 134 rows above and 136
    // below.
    EXPECT_EQ(p.seLeft->text(), "0");
    EXPECT_EQ(p.seTop->text(), "134");
    EXPECT_EQ(p.seRight->text(), "0");
    EXPECT_EQ(p.seBottom->text(), "136");
    // After the crop 720×306 remains, and 320 × 306 / 720 = 136, so the width now limits and the
    // bars move above and below.
    EXPECT_EQ(p.lblFit->text(), QString::fromUtf8("On the 320×200 screen: picture 320×136, bars above and below"));
    EXPECT_EQ(p.wmpMain->Crop(), QMargins(0, 134, 0, 136)) << "the preview shows the crop";
    ASSERT_TRUE(Idle(p));
    EXPECT_TRUE(p.lblEstimate->text().endsWith(" for 0:20"));

    // The restriction: the estimate follows it.
    p.scbxEnable->Click();
    // With the restriction on and a 60 KB size, the estimate names that size.
    p.seSize->setText("60");
    ASSERT_TRUE(Idle(p));
    EXPECT_TRUE(p.lblEstimate->text().contains("60 KB")) << p.lblEstimate->text().toStdString();
    // Size 0 with a one-minute duration leaves only the time limit, which the 20-second source
    // fits, so the estimate covers it all again.
    p.seSize->setText("0");
    p.seDuration->setText("1");
    ASSERT_TRUE(Idle(p));
    EXPECT_TRUE(p.lblEstimate->text().endsWith(" for 0:20")) << "a minute holds it all";

    // Next takes what the boxes say, as ever.
    w.Next();
    // The job built by Next carries the margins the search wrote into the boxes.
    EXPECT_EQ(w.Main().Job().cropTop, 134);
    EXPECT_EQ(w.Main().Job().cropBottom, 136);
}

TEST(Cropping, MarginsThatLeaveNoPictureSaySoAndLeavingThePageStopsTheSearch)
{
    Wizard w;
    ToPageTwo(w, Letterboxed(), 1);
    TfmStep2& p = w.Page2();
    // 300 + 290 rows is more than the 576 the picture has, so the height left is 0 while the width
    // stays 720.
    p.seTop->setText("300");
    p.seBottom->setText("290");
    EXPECT_EQ(p.lblFit->text(), QString::fromUtf8("The cropping leaves 720×0 of 720×576: 16×16 must remain"));
    // The preview is checked only after its first frame, when it knows the picture it crops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.wmpMain->FrameTime() >= 0; }, 5000));
    EXPECT_TRUE(p.wmpMain->CropLeavesNoPicture());
    EXPECT_TRUE(p.wmpMain->KeptRect().isEmpty());
    ASSERT_TRUE(Idle(p));
    EXPECT_TRUE(p.lblEstimate->text().isEmpty()) << "the encoder will refuse it, and says why then";
    p.seTop->setText("0");
    p.seBottom->setText("0");

    p.sbtnDetect->Click();
    // Going back cancels the running search and enables the button again at once, and the wait
    // gives a late result time to show that none is written into the boxes.
    w.Prev();  // leaving the page
    EXPECT_TRUE(p.sbtnDetect->isEnabled());
    QTest::qWait(1500);
    EXPECT_EQ(p.seTop->text(), "0") << "a cancelled search fills nothing in";
}

// The dimmed part of the preview lies where the encoder will cut, for any picture size and
// pixel aspect: a white picture, grabbed.
TEST(Cropping, ThePreviewDimsWhatWillBeCut)
{
    struct Case {
        const char* what;
        std::string source;
        QMargins margins;
    };
    // A 640x480 white picture with square pixels, and a 720x576 one with a 64/45 sample aspect, so
    // the shown picture is stretched wider than it is stored.
    const std::string square = qxtest::Media("crop-white.mpg", "-f lavfi -i color=c=white:size=640x480:rate=25:duration=10 "
                                                               "-c:v mpeg2video -q:v 2 -f mpeg");
    const std::string wide = qxtest::Media("crop-white-wide.vob", "-f lavfi -i color=c=white:size=720x576:rate=25:duration=10 "
                                                                  "-vf setsar=64/45 -c:v mpeg2video -q:v 2 -f vob");
    for (const Case& c : {Case{"square, bars", square, {0, 60, 0, 60}}, Case{"square, sides", square, {100, 0, 40, 20}},
                          Case{"anamorphic, bars", wide, {0, 72, 0, 72}}, Case{"anamorphic, sides", wide, {120, 10, 60, 0}}}) {
        SCOPED_TRACE(c.what);
        // A fresh 329x250 window per case holds only the player, so nothing else covers the
        // picture.
        qxtest::TestWindow window(QSize(329, 250));
        platform::TWindowsMediaPlayer player(&window.widget);
        player.setGeometry(0, 0, 329, 250);
        window.Show();
        player.SetURL(QString::fromStdString(c.source));
        // The crop is set only after the first frame has arrived, on a paused picture.
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.FrameTime() >= 0; }, 5000));
        player.Pause();
        player.SetCrop(c.margins);
        const QRect picture = player.PictureRect();
        const QRect kept = player.KeptRect();
        ASSERT_FALSE(kept.isEmpty());
        // Where the margins fall on the shown picture, from the picture's own size.
        const QSize stored = c.source == square ? QSize(640, 480) : QSize(720, 576);
        // The scale factors turn stored pixels into shown pixels, separately across and down,
        // which for the anamorphic case differ.
        const double sx = double(picture.width()) / stored.width(), sy = double(picture.height()) / stored.height();
        EXPECT_NEAR(kept.left(), picture.left() + c.margins.left() * sx, 1.0);
        EXPECT_NEAR(kept.top(), picture.top() + c.margins.top() * sy, 1.0);
        // QRect's right() and bottom() are inclusive, hence the + 1 against an edge computed as an
        // exclusive end; each edge may be one pixel off.
        EXPECT_NEAR(kept.right() + 1, picture.left() + (stored.width() - c.margins.right()) * sx, 1.0);
        EXPECT_NEAR(kept.bottom() + 1, picture.top() + (stored.height() - c.margins.bottom()) * sy, 1.0);

        const QImage shot = qxtest::Render(&player);
        const auto lum = [&](QPoint at) { return qGray(shot.pixel(at)); };
        EXPECT_GT(lum(kept.center()), 220) << "the kept part as it is";
        // The four strips run from the picture's edges to the kept rect's edges: above, below,
        // left and right of it.
        const QRect cuts[] = {QRect(picture.topLeft(), QPoint(picture.right(), kept.top() - 1)),
                              QRect(QPoint(picture.left(), kept.bottom() + 1), picture.bottomRight()),
                              QRect(picture.topLeft(), QPoint(kept.left() - 1, picture.bottom())),
                              QRect(QPoint(kept.right() + 1, picture.top()), picture.bottomRight())};
        for (const QRect& cut : cuts) {
            // Strips 4 pixels or less across, such as a zero margin, are skipped, since their
            // centre would not lie clearly in the dimmed part.
            if (cut.width() > 4 && cut.height() > 4) {
                // The source is white, so a grey level under 140 means the strip is drawn dimmed,
                // while the kept centre stays above 220.
                EXPECT_LT(lum(cut.center()), 140) << "dimmed at " << cut.center().x() << "," << cut.center().y();
            }
        }
    }
}

}  // namespace
