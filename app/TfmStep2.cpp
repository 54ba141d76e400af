/*
 * Page 2 of the wizard: crop margins, an optional size and duration limit, and the output quality,
 * shown live on page 1's player. Every edit goes through OptionsChanged. It reads the boxes onto a
 * copy of the job, moves the preview's crop, rewrites the fit line, and restarts a 250 ms delay.
 * When the delay ends, Estimate asks the media module in the background for the output's size.
 * Black-bar detection also runs in the background, with a shared cancel flag; leaving the page, or
 * destroying it, stops both jobs and drops their answers.
 */
#include "TfmStep2.h"

#include "DesignControls.h"
#include "TfmMain.h"
#include "common/misc/CxProgress.h"
#include "common/multimedia/CxRunSetup.h"
#include "platform/module/MediaModule.h"
#include "media/FrameFit.h"
#include "platform/player/TWindowsMediaPlayer.h"
#include "skin/ThemeManager.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiCheckBox.h"
#include "skin/controls/TsuiGroupBox.h"
#include "skin/controls/TsuiRadioButton.h"
#include "skin/controls/TsuiSpinEdit.h"

#include <QLabel>
#include <algorithm>
#include <climits>

namespace {

// Our lines keep their size to their text.
void Say(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

}  // namespace

TfmStep2::TfmStep2(QWidget* parent) : WizardPage(parent, QSize(688, 298), "pClient")
{
    QWidget* panel = Panel();

    suiGroupBox1 = DesignGroup(panel, "suiGroupBox1", " Crop Video ( Pixels ) ", QRect(22, 19, 283, 87));
    suiGroupBox1->SetUIStyle(Sui::MacOS);  // the page's design fixes its looks, whatever the skin
    // Each label names the box beside it for screen readers (its buddy).
    QLabel* label = DesignLabel(suiGroupBox1, "Label2", "Top", 16, 28);
    label->setBuddy(seTop = DesignSpin(suiGroupBox1, "seTop", QRect(48, 26, 72, 19)));
    label = DesignLabel(suiGroupBox1, "Label3", "Right", 137, 30);
    label->setBuddy(seRight = DesignSpin(suiGroupBox1, "seRight", QRect(179, 27, 74, 19)));
    label = DesignLabel(suiGroupBox1, "Label4", "Left", 18, 57);
    label->setBuddy(seLeft = DesignSpin(suiGroupBox1, "seLeft", QRect(48, 55, 72, 19)));
    label = DesignLabel(suiGroupBox1, "Label5", "Bottom", 138, 60);
    label->setBuddy(seBottom = DesignSpin(suiGroupBox1, "seBottom", QRect(179, 55, 74, 19)));

    // 48 blanks leave the frame open under the check box drawn over it.
    suiGroupBox2 = DesignGroup(panel, "suiGroupBox2", QString(48, QLatin1Char(' ')), QRect(22, 110, 283, 86));
    suiGroupBox2->SetUIStyle(Sui::MacOS);
    scbxEnable = new TsuiCheckBox(suiGroupBox2);
    scbxEnable->setObjectName("scbxEnable");
    scbxEnable->SetAutoSize(false);
    // The negative top puts the check box on the group's frame line, where the blank caption
    // leaves room for it.
    scbxEnable->setGeometry(10, -3, 144, 21);
    scbxEnable->SetCaption("Enable Output Restriction");
    label = DesignLabel(suiGroupBox2, "Label6", "File Size:", 15, 29);
    label->setBuddy(seSize = DesignSpin(suiGroupBox2, "seSize", QRect(71, 25, 121, 19)));
    DesignLabel(suiGroupBox2, "Label8", "KB Max.", 201, 28);
    label = DesignLabel(suiGroupBox2, "Label7", "Duration:", 17, 54);
    label->setBuddy(seDuration = DesignSpin(suiGroupBox2, "seDuration", QRect(71, 51, 121, 19)));
    DesignLabel(suiGroupBox2, "Label9", "Minutes Max.", 202, 50);

    suiGroupBox3 = DesignGroup(panel, "suiGroupBox3", "Output Quality", QRect(22, 200, 285, 52));
    suiGroupBox3->SetUIStyle(Sui::MacOS);
    rbtnH = DesignRadio(suiGroupBox3, "rbtnH", "High", 15, 22);
    rbtnM = DesignRadio(suiGroupBox3, "rbtnM", "Medium", 83, 22);
    rbtnL = DesignRadio(suiGroupBox3, "rbtnL", "Low", 155, 22);
    // Medium is the starting choice, the same one ReadOptions falls back to when neither High nor
    // Low is checked.
    rbtnM->SetChecked(true);
    for (TsuiSpinEdit* box : {seTop, seRight, seLeft, seBottom, seSize, seDuration})
        box->SetUIStyle(Sui::WinXP);
    for (TsuiRadioButton* quality : {rbtnH, rbtnM, rbtnL})
        quality->SetUIStyle(Sui::MacOS);

    Label1 = DesignLabel(panel, "Label1", "Click the <Next> button to continue  conversion ...", 24, 256, true);

    // Ours, where no designed control is: above the player how its picture will sit on the
    // screen, under the designed line the output's size, under the player the button.
    lblFit = DesignLabel(panel, "lblFit", QString(), 329, 3, true);
    lblEstimate = DesignLabel(panel, "lblEstimate", QString(), 24, 274, true);
    sbtnDetect = DesignButton(panel, "sbtnDetect", "&Detect bars", QRect(573, 273, 85, 23));
    sbtnDetect->setAccessibleDescription(QStringLiteral("Find the black bars around the picture and crop them"));
    // A single-shot timer restarted at each change, so an estimate runs only once edits pause for
    // 250 ms, not at every key.
    m_estimateDelay.setSingleShot(true);
    m_estimateDelay.setInterval(250);
    connect(&m_estimateDelay, &QTimer::timeout, this, &TfmStep2::Estimate);
    connect(sbtnDetect, &TsuiButton::OnClick, this, &TfmStep2::sbtnDetectClick);
    for (TsuiSpinEdit* box : {seTop, seRight, seLeft, seBottom, seSize, seDuration})
        connect(box, &QLineEdit::textChanged, this, &TfmStep2::OptionsChanged);
    for (TsuiRadioButton* quality : {rbtnH, rbtnM, rbtnL})
        connect(quality, &TsuiRadioButton::OnClick, this, &TfmStep2::OptionsChanged);

    // As the page reads: the crop rows, the restriction, the quality, then the player.
    SetTabOrder(
            {seTop, seRight, seLeft, seBottom, scbxEnable, seSize, seDuration, rbtnH, rbtnM, rbtnL, wmpMain, sbtnDetect});
    skinMain->SetList({"scbxEnable", "sbtnDetect"});
    connect(scbxEnable, &TsuiCheckBox::OnClick, this, &TfmStep2::scbxEnableClick);
    // Run once so the size and duration boxes start enabled or disabled as the check box stands.
    scbxEnableClick();
}

// Reads leading blanks or tabs, one optional sign, then ASCII digits, stopping at the first other
// character; no digits gives 0. Example: " -12px" gives -12, and "99999999999" gives INT_MAX.
int TfmStep2::ReadBox(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    long long value = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
        value = std::min<long long>(value * 10 + (text[i].unicode() - '0'), 1LL + INT_MAX);
    value = negative ? -value : value;
    // A number past the ends of the field stops at the end, never wraps round.
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void TfmStep2::scbxEnableClick()
{
    seSize->setEnabled(scbxEnable->Checked());
    seDuration->setEnabled(scbxEnable->Checked());
}

TfmStep2::~TfmStep2()
{
    // Sets the cancel flag so a running search can stop, and drops its answer so it never reaches
    // this destroyed page.
    CancelSearch();
}

bool TfmStep2::UpdateData(bool saveAndValidate)
{
    ConversionJob& job = fmMain->Job();
    if (!saveAndValidate) {
        scbxEnableClick();
        (job.quality == 1 ? rbtnH : job.quality == 3 ? rbtnL : rbtnM)->SetChecked(true);
        // Empty, so the next Estimate shows its "working out" message until the first answer comes
        // in.
        Say(lblEstimate, QString());
        OptionsChanged();
        return true;
    }
    // Saving never refuses: every box text reads as some number.
    ReadOptions(job);
    return true;
}

void TfmStep2::ReadOptions(ConversionJob& job) const
{
    job.cropTop = ReadBox(seTop->text());
    job.cropLeft = ReadBox(seLeft->text());
    job.cropRight = ReadBox(seRight->text());
    job.cropBottom = ReadBox(seBottom->text());
    // -1 marks a limit that is off.
    job.maxSizeKB = scbxEnable->Checked() ? ReadBox(seSize->text()) : -1;
    job.maxMinutes = scbxEnable->Checked() ? ReadBox(seDuration->text()) : -1;
    job.quality = rbtnH->Checked() ? 1 : rbtnL->Checked() ? 3 : 2;
}

media::Conversion TfmStep2::Options() const
{
    // A copy, so the fit line and the estimate use the page's unsaved values without changing the
    // job.
    ConversionJob options = fmMain->Job();
    ReadOptions(options);
    return ConversionOf(options);
}

void TfmStep2::OptionsChanged()
{
    const media::Conversion options = Options();
    const media::Margins m = options.crop.Cropping();
    wmpMain->SetCrop(QMargins(m.left, m.top, m.right, m.bottom));
    // While detection runs, the fit line keeps saying so.
    if (!m_detect.Busy())
        ShowFit(options);
    // A hidden page starts no estimate; UpdateData(false) calls this again when the page is
    // entered.
    if (isVisible())
        m_estimateDelay.start();
}

void TfmStep2::ShowFit(const media::Conversion& options)
{
    // By the function the engine fits with, from what page 1's check found in the source.
    const media::SourceFacts& facts = fmMain->SourceFacts();
    const media::ScreenSize frame = media::ScreenFrame(options.screen);
    // Without the source's size from page 1's check, or a known frame, the line stays empty.
    if (facts.width <= 0 || facts.height <= 0 || frame.width <= 0) {
        Say(lblFit, QString());
        return;
    }
    const media::Margins crop = options.crop.Cropping();
    // Crop that leaves no picture is reported with the kept sizes clamped at 0, not fitted.
    if (!crop.LeavePicture(facts.width, facts.height)) {
        Say(lblFit, QString::fromStdString(CxNoPictureText(int(std::max(0LL, crop.KeptWidth(facts.width))),
                                                           int(std::max(0LL, crop.KeptHeight(facts.height))),
                                                           facts.width, facts.height)));
        return;
    }
    const media::Fit fit = media::FitInto(int(crop.KeptWidth(facts.width)), int(crop.KeptHeight(facts.height)),
                                          facts.sarNum, facts.sarDen, frame.width, frame.height);
    Say(lblFit, QString::fromStdString(CxScreenFitText(frame.width, frame.height, fit.width, fit.height)));
}

void TfmStep2::Estimate()
{
    if (m_estimate.Busy()) {
        m_estimateDelay.start();  // one at a time: the newest options once it has answered
        return;
    }
    // The conversion page 3 would run with these options, estimated instead of made.
    const media::Conversion conversion = Options();
    const std::string profile = CxProfileFile(conversion);
    // Bytes to whole KB by integer division, for comparison in the estimate's text.
    const long long maxKB = conversion.limits.maxBytes / 1024;
    // Only the first estimate shows this; later ones keep the last answer until the new one comes.
    if (lblEstimate->text().isEmpty())
        Say(lblEstimate, QStringLiteral("Working out the output's size..."));
    m_estimate.Run([conversion, profile] { return platform::module::EstimateOutput(conversion, profile); },
                   [this, maxKB](media::OutputEstimate e) {
                       if (!e.ok) {
                           Say(lblEstimate, QString());  // the encoder says why on page 3
                           return;
                       }
                       Say(lblEstimate, QString::fromStdString(CxEstimateText(e, maxKB)));
                   });
}

void TfmStep2::sbtnDetectClick()
{
    if (m_detect.Busy())
        return;
    // Copied by value because the search runs beside the window, after this call returns.
    const std::string source = fmMain->Job().sourceFile;
    const media::DiscChoice disc = DiscChoiceOf(fmMain->Job());
    // Shared by the search and the page, so CancelSearch can signal a run whose answer it has
    // already dropped.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancelSearch = cancel;
    // Kept off until the answer comes or the search is cancelled, so a second click does not
    // restart the search.
    sbtnDetect->setEnabled(false);
    Say(lblFit, QStringLiteral("Looking for black bars..."));
    m_detect.Run(
            [source, disc, cancel] {
                Bars bars;
                bars.ok = platform::module::DetectBlackBars(
                        source, [cancel] { return cancel->load(); }, bars.margins, bars.error, disc);
                return bars;
            },
            [this](Bars bars) {
                sbtnDetect->setEnabled(true);
                if (!bars.ok) {
                    Say(lblFit, QString::fromStdString(bars.error));
                    return;
                }
                // The boxes say it; the preview, the line and the estimate follow them.
                seLeft->setText(QString::number(bars.margins.left));
                seTop->setText(QString::number(bars.margins.top));
                seRight->setText(QString::number(bars.margins.right));
                seBottom->setText(QString::number(bars.margins.bottom));
                // Called here so the fit line replaces the search message once the boxes hold the
                // found margins.
                ShowFit(Options());
            });
}

void TfmStep2::CancelSearch()
{
    if (m_cancelSearch)
        m_cancelSearch->store(true);
    // Forgetting the run keeps a late answer from rewriting the boxes or the line.
    m_detect.Forget();
    sbtnDetect->setEnabled(true);
}

void TfmStep2::hideEvent(QHideEvent* event)
{
    WizardPage::hideEvent(event);
    CancelSearch();  // the page says the line again when it is entered
    // A pending or running estimate is dropped; the line is cleared and worked out again when the
    // page is next entered.
    m_estimateDelay.stop();
    m_estimate.Forget();
}
