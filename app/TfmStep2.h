#pragma once
// Page 2: four cropping margins, the output restriction (size in KB, duration in
// minutes) and the quality. It never refuses. Ours besides the design: a button that
// finds the black bars around the picture and fills the margins with them, the crop
// shown on the preview as it will be made, a line that says how the picture will sit on
// the chosen screen, and one that says how big and how long the output will be.

#include "Background.h"
#include "ConversionJob.h"
#include "WizardPage.h"
#include "media/source/SourceFacts.h"
#include "media/engine/OutputEstimate.h"

#include <QTimer>
#include <atomic>
#include <memory>
#include <string>

class QLabel;
class TsuiButton;
class TsuiCheckBox;
class TsuiGroupBox;
class TsuiRadioButton;
class TsuiSpinEdit;

class TfmStep2 : public WizardPage {
    Q_OBJECT

public:
    explicit TfmStep2(QWidget* parent);
    ~TfmStep2() override;

    // false: the restriction boxes follow the check box and the quality button the job.
    // true: stores margins, restriction (-1 when off) and quality.
    bool UpdateData(bool saveAndValidate) override;

    // A box's text as a number: leading blanks, a sign, digits up to the first other
    // character; 0 without digits.
    static int ReadBox(const QString& text);
    // The options as the boxes and buttons hold them, into a job.
    void ReadOptions(ConversionJob& job) const;

    TsuiGroupBox* suiGroupBox1;
    TsuiSpinEdit* seTop;
    TsuiSpinEdit* seRight;
    TsuiSpinEdit* seLeft;
    TsuiSpinEdit* seBottom;
    TsuiGroupBox* suiGroupBox2;
    TsuiCheckBox* scbxEnable;
    TsuiSpinEdit* seSize;
    TsuiSpinEdit* seDuration;
    TsuiGroupBox* suiGroupBox3;
    TsuiRadioButton* rbtnH;
    TsuiRadioButton* rbtnM;
    TsuiRadioButton* rbtnL;
    QLabel* Label1;
    TsuiButton* sbtnDetect;  // ours: "Detect bars", under the player
    QLabel* lblFit;          // ours: how the picture sits on the screen
    QLabel* lblEstimate;     // ours: the output's size and length

    void scbxEnableClick();
    void sbtnDetectClick();

    // Work beside the window is under way (the search for bars, an estimate).
    bool Busy() const { return m_detect.Busy() || m_estimate.Busy() || m_estimateDelay.isActive(); }

protected:
    // Leaving the page cancels a search for bars.
    void hideEvent(QHideEvent* event) override;

private:
    struct Bars {
        bool ok = false;
        media::Margins margins;
        std::string error;
    };
    // The conversion as the job and these options describe it.
    media::Conversion Options() const;
    // The preview's crop and the line on the screen, at once; the estimate a moment later.
    void OptionsChanged();
    void ShowFit(const media::Conversion& options);
    void Estimate();
    void CancelSearch();

    std::shared_ptr<std::atomic<bool>> m_cancelSearch;  // set to stop the search under way
    Background<Bars> m_detect{this};
    QTimer m_estimateDelay;  // options settle before the estimate is asked for
    Background<media::OutputEstimate> m_estimate{this};
};
