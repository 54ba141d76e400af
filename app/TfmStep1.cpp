#include "TfmStep1.h"

#include "DesignControls.h"
#include "TfmDisc.h"
#include "TfmMain.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/module/MediaModule.h"
#include "platform/player/TWindowsMediaPlayer.h"
#include "skin/ThemeManager.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/SuiAccessible.h"
#include "skin/controls/TsuiEdit.h"
#include "skin/controls/TsuiGroupBox.h"
#include "skin/controls/TsuiRadioButton.h"

#include <QFileInfo>
#include <QLabel>
#include <cstring>
#include <utility>
#include <sys/stat.h>

namespace {

// The job keeps paths in 260-byte buffers: 259 bytes and the terminator.
constexpr int kMaxPathBytes = platform::MAX_PATH - 1;

// Whether two names lead to the same file, whatever the spelling or the links between.
bool SameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void Store(char (&field)[platform::MAX_PATH], const QByteArray& text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.constData(), std::size_t(std::min<qsizetype>(text.size(), kMaxPathBytes)));
}

// Runs one of the file dialogs from the box's text; the chosen path, or null on cancel.
QString AskFile(bool save, QWidget* owner, const char* title, const char* filter, platform::DWORD flags, const QString& start)
{
    char file[platform::MAX_PATH] = {};
    const QByteArray initial = start.toUtf8();
    if (initial.size() <= kMaxPathBytes)
        std::memcpy(file, initial.constData(), std::size_t(initial.size()));
    platform::OPENFILENAMEA ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kMaxPathBytes;
    ofn.lpstrTitle = title;
    ofn.Flags = flags;
    const platform::BOOL chosen = save ? platform::GetSaveFileNameA(&ofn) : platform::GetOpenFileNameA(&ofn);
    return chosen ? QString::fromUtf8(file) : QString();
}

}  // namespace

TfmStep1::TfmStep1(QWidget* parent) : WizardPage(parent, QSize(688, 297), "pMain")
{
    QWidget* pMain = Panel();

    suiGroupBox1 = DesignGroup(pMain, "suiGroupBox1", " Select Video Source and Open ", QRect(16, 17, 297, 88));
    edtFile = DesignEdit(suiGroupBox1, "edtFile", QRect(12, 33, 242, 19));
    sbtnBrowse = DesignButton(suiGroupBox1, "sbtnBrowse", "...", QRect(260, 31, 30, 23), true);
    Label2 = DesignLabel(suiGroupBox1, "Label2", "Click the button to browse and open a video file.", 15, 62, true);

    suiGroupBox2 = DesignGroup(pMain, "suiGroupBox2", " Convert this video to ", QRect(16, 120, 297, 133));
    edtOutput = DesignEdit(suiGroupBox2, "edtOutput", QRect(13, 27, 240, 19));
    sbtnBrowse1 = DesignButton(suiGroupBox2, "sbtnBrowse1", "...", QRect(260, 25, 32, 25), true);
    srbtnPPCStd = DesignRadio(suiGroupBox2, "srbtnPPCStd", "Pocket PC Standard Video (208*160)", 11, 56);
    rbtnPPCWide = DesignRadio(suiGroupBox2, "rbtnPPCWide", "Pocket PC Wide Screen Video (320*200)", 11, 80);
    rbtnPPCVGA = DesignRadio(suiGroupBox2, "rbtnPPCVGA", "Pocket PC VGA Video (640*480)", 11, 104);
    srbtnPPCStd->SetChecked(true);
    // For screen readers: the boxes are named by their group's caption, the "..." buttons
    // described by what they choose.
    edtFile->setAccessibleName(SuiLabelFor(edtFile));
    edtOutput->setAccessibleName(SuiLabelFor(edtOutput));
    sbtnBrowse->setAccessibleDescription(QStringLiteral("Choose the video file to convert"));
    sbtnBrowse1->setAccessibleDescription(QStringLiteral("Choose where the converted video goes"));

    Label1 = DesignLabel(pMain, "Label1", "Click the <Next> button to continue  conversion ...", 18, 264, true);
    // Ours: shown while the source is being looked into, under the designed line.
    lblChecking = DesignLabel(pMain, "lblChecking", "Checking the video file...", 18, 280, true);
    lblChecking->hide();
    lblDisc = DesignLabel(pMain, "lblDisc", QString(), 329, 271);
    lblDisc->setFixedWidth(244);
    sbtnDisc = DesignButton(pMain, "sbtnDisc", "&Disc...", QRect(578, 273, 80, 23));
    sbtnDisc->setAccessibleDescription(QStringLiteral("Choose the disc's title, chapters and sound"));
    lblDisc->hide();
    sbtnDisc->hide();
    connect(sbtnDisc, &TsuiButton::OnClick, this, &TfmStep1::sbtnDiscClick);
    connect(edtFile, &QLineEdit::textChanged, this, &TfmStep1::SourceEdited);
    // A file dropped anywhere on the page (the boxes too) is taken by the main window as the source.
    edtFile->setAcceptDrops(false);
    edtOutput->setAcceptDrops(false);

    // The first group (its "..." first), the player, the second group.
    SetTabOrder({sbtnBrowse, edtFile, wmpMain, sbtnDisc, edtOutput, sbtnBrowse1, srbtnPPCStd, rbtnPPCWide, rbtnPPCVGA});

    skinMain->SetList({"suiGroupBox1", "sbtnBrowse", "edtFile", "suiGroupBox2", "srbtnPPCStd", "rbtnPPCWide",
                       "edtOutput", "sbtnBrowse1", "rbtnPPCVGA", "sbtnDisc"});
    connect(sbtnBrowse, &TsuiButton::OnClick, this, &TfmStep1::sbtnBrowseClick);
    connect(sbtnBrowse1, &TsuiButton::OnClick, this, &TfmStep1::sbtnBrowse1Click);
}

bool TfmStep1::Refuse(const char* text, const char* caption)
{
    platform::MessageBoxA(this, text, caption, platform::MB_OK | platform::MB_ICONERROR);
    return false;
}

bool TfmStep1::UpdateData(bool saveAndValidate)
{
    ConversionJob& job = fmMain->Job();
    if (!saveAndValidate) {
        edtOutput->setText(QString::fromUtf8(job.outputFile));
        return true;
    }
    // The source must be a file with a video the encoder can decode: a folder, a missing
    // file or one without pictures would only fail on the next page.
    const QString source = edtFile->text();
    const QByteArray sourceBytes = source.toUtf8();
    if (!source.isEmpty() && sourceBytes.size() <= kMaxPathBytes && m_checked != source) {
        // The answer comes from the check beside the window; Next goes on once it is in.
        m_nextWaiting = true;
        Check(source);
        return false;
    }
    if (!source.isEmpty() && !m_checkedGood && !m_checkedFacts.problem.empty()) {
        // A disc that cannot be read: what is wrong with it helps more than "invalid".
        const std::string text = m_checkedFacts.problem + " Please choose another video.";
        return Refuse(text.c_str(), "Error");
    }
    if (source.isEmpty() || sourceBytes.size() > kMaxPathBytes || !m_checkedGood)
        return Refuse("Invalid source video file. Please choose the file you want to convert.", "Error");
    Store(job.sourceFile, sourceBytes);
    StoreDiscChoice(job, m_checkedFacts.isDisc ? m_checkedFacts.discChoice : media::DiscChoice{});
    fmMain->SourceFacts() = m_checkedFacts;

    const QString output = edtOutput->text();
    if (output.isEmpty())
        return Refuse("Please specify the output file name.", "Error");
    if (output.toUtf8().size() > kMaxPathBytes)
        return Refuse("The output file name is too long. Please choose a shorter one.", "Error");
    // Writing the output over the source would destroy the user's video.
    if (SameFile(output, source))
        return Refuse("The output file must not be the source video file. Please choose another output file name.",
                      "Error");
    Store(job.outputFile, output.toUtf8());

    job.screenType = srbtnPPCStd->Checked() ? 1 : rbtnPPCWide->Checked() ? 2 : 3;
    return true;
}

void TfmStep1::sbtnBrowseClick()
{
    const QString chosen =
        AskFile(false, this, "Open Source Video File",
                "Windows Video Files (*.wmv, *.avi, *.mpg, *.mpeg)\0*.wmv;*.avi;*.mpg;*.mpeg\0"
                "VCD File (*.dat)\0*.dat\0DVD File (*.VOB)\0*.VOB\0"
                "DVD Disc (VIDEO_TS.IFO, *.IFO, *.iso)\0*.IFO;*.iso\0All Files(*.*)\0*.*\0",
                platform::OFN_PATHMUSTEXIST | platform::OFN_FILEMUSTEXIST, edtFile->text());
    if (!chosen.isEmpty())
        UseSource(chosen);
}

void TfmStep1::UseSource(const QString& path)
{
    m_disc = {};  // a new disc starts from its defaults
    edtFile->setText(path);
    wmpMain->SetURL(path);
    Check(path);
}

void TfmStep1::sbtnDiscClick()
{
    if (!m_checkedGood || !m_checkedFacts.isDisc || m_checkedFacts.disc.withoutInfo)
        return;
    TfmDisc dialog(this, m_checkedFacts.disc, m_checkedFacts.discChoice);
    if (dialog.exec() != QDialog::Accepted || dialog.Choice() == m_checkedFacts.discChoice)
        return;
    m_disc = dialog.Choice();
    const QString path = m_checked;
    wmpMain->SetSource(path, m_disc);
    m_checked.clear();  // the length and tracks of the new choice come with a new look
    Check(path);
}

void TfmStep1::ShowDisc()
{
    const media::SourceFacts& f = m_checkedFacts;
    const media::DiscTitle* title = f.isDisc ? f.disc.Title(f.discChoice.title) : nullptr;
    if (!m_checkedGood || !f.isDisc || (!title && !f.disc.withoutInfo)) {
        lblDisc->hide();
        sbtnDisc->hide();
        return;
    }
    QString text, full;
    if (f.disc.withoutInfo) {
        text = QStringLiteral("VOB pieces joined in order");
        full = QStringLiteral("The disc's information files are missing: the numbered VOB pieces are joined in order.");
    } else {
        text = QString::fromStdString(media::TitleSummary(f.disc, *title, &f.discChoice));
        full = text;
        if (f.discChoice.audio >= 0 && f.discChoice.audio < int(title->audio.size())) {
            const QString track = QString::fromStdString(media::TrackName(title->audio[std::size_t(f.discChoice.audio)]));
            text += QLatin1Char('\n') +
                    lblDisc->fontMetrics().elidedText(QStringLiteral("Sound: ") + track, Qt::ElideRight, lblDisc->width());
            full += QStringLiteral("; sound: ") + track;
        }
    }
    lblDisc->setText(text);
    lblDisc->adjustSize();
    lblDisc->setFixedWidth(244);
    lblDisc->setToolTip(full);
    lblDisc->setAccessibleName(full);
    lblDisc->show();
    sbtnDisc->setVisible(!f.disc.withoutInfo);
}

void TfmStep1::OfferSource(const QString& path)
{
    Check(path, true);
}

bool TfmStep1::Checking() const
{
    return m_probe.Busy();
}

void TfmStep1::Check(const QString& path, bool useWhenGood)
{
    if (!useWhenGood && path == m_checking && m_probe.Busy())
        return;  // already asked
    m_checking = path;
    lblChecking->show();
    const std::string file = QFile::encodeName(path).toStdString();
    const media::DiscChoice disc = useWhenGood ? media::DiscChoice{} : m_disc;
    m_probe.Run(
            [file, disc]() {
                Checked checked;
                checked.good = platform::module::ProbeSource(file, &checked.facts, disc);
                return checked;
            },
            [this, path, useWhenGood](Checked checked) {
                    const bool good = checked.good;
                    lblChecking->hide();
                    if (useWhenGood) {
                        if (good)  // a dropped file that is no video is left alone, as any other drop
                            UseSource(path);
                        return;
                    }
                    m_checked = path;
                    m_checkedGood = good;
                    m_checkedFacts = std::move(checked.facts);
                    ShowDisc();
                    if (std::exchange(m_nextWaiting, false))
                        emit NextWanted();
                });
}

void TfmStep1::SourceEdited()
{
    // A typed name is checked when Next asks: not at every key.
    if (edtFile->text() == m_checked || edtFile->text() == m_checking)
        return;
    m_probe.Forget();
    m_checking.clear();
    m_nextWaiting = false;
    m_disc = {};
    lblChecking->hide();
    lblDisc->hide();
    sbtnDisc->hide();
}

void TfmStep1::sbtnBrowse1Click()
{
    const QString chosen = AskFile(true, this, "Choose Output File Name",
                                   "Windows Media Video File(*.wmv)\0*.wmv\0", 0, edtOutput->text());
    if (!chosen.isEmpty())
        edtOutput->setText(chosen);
}
