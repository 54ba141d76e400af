#include "TfmStep1.h"

#include "AskFile.h"
#include "DesignControls.h"
#include "TfmDisc.h"
#include "TfmMain.h"
#include "TfmSubtitles.h"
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
    // Two lines beside the button; one line stands in their middle, level with it.
    lblDisc->setFixedSize(244, 2 * lblDisc->fontMetrics().lineSpacing());
    sbtnDisc = DesignButton(pMain, "sbtnDisc", "&Disc...", QRect(578, 273, 80, 23));
    sbtnDisc->setAccessibleDescription(QStringLiteral("Choose the disc's title, chapters, sound and subtitles"));
    // A file's subtitles are chosen in the disc button's place.
    sbtnSubtitles = DesignButton(pMain, "sbtnSubtitles", "S&ubtitles...", QRect(578, 273, 80, 23));
    sbtnSubtitles->setAccessibleDescription(QStringLiteral("Choose the subtitles burnt into the picture"));
    lblDisc->hide();
    sbtnDisc->hide();
    sbtnSubtitles->hide();
    connect(sbtnDisc, &TsuiButton::OnClick, this, &TfmStep1::sbtnDiscClick);
    connect(sbtnSubtitles, &TsuiButton::OnClick, this, &TfmStep1::sbtnSubtitlesClick);
    for (TsuiRadioButton* r : {srbtnPPCStd, rbtnPPCWide, rbtnPPCVGA})
        connect(r, &TsuiRadioButton::OnClick, this, &TfmStep1::ScreenChosen);
    ScreenChosen();
    connect(edtFile, &QLineEdit::textChanged, this, &TfmStep1::SourceEdited);
    // A file dropped anywhere on the page (the boxes too) is taken by the main window as the source.
    edtFile->setAcceptDrops(false);
    edtOutput->setAcceptDrops(false);

    // The first group (its "..." first), the player, the second group.
    SetTabOrder({sbtnBrowse, edtFile, wmpMain, sbtnDisc, sbtnSubtitles, edtOutput, sbtnBrowse1, srbtnPPCStd,
                 rbtnPPCWide, rbtnPPCVGA});

    skinMain->SetList({"suiGroupBox1", "sbtnBrowse", "edtFile", "suiGroupBox2", "srbtnPPCStd", "rbtnPPCWide",
                       "edtOutput", "sbtnBrowse1", "rbtnPPCVGA", "sbtnDisc", "sbtnSubtitles"});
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
    if (!StoreSubtitleChoice(job, m_subtitles))
        return Refuse("The subtitle file's name is too long. Please choose the subtitles again.", "Error");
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
    m_subtitles = {};
    edtFile->setText(path);
    wmpMain->SetURL(path);
    Check(path);
}

void TfmStep1::sbtnDiscClick()
{
    if (!m_checkedGood || !m_checkedFacts.isDisc || m_checkedFacts.disc.withoutInfo)
        return;
    const media::SourceFacts& f = m_checkedFacts;
    TfmDisc dialog(this, f.disc, f.discChoice, m_subtitles, f.subtitleFiles, SourceFolder());
    if (dialog.exec() != QDialog::Accepted)
        return;
    media::SubtitleChoice subtitles = dialog.Subtitles();
    if (dialog.Choice().title != f.discChoice.title) {
        subtitles.discTrack = -1;  // a track of the title left
        subtitles.forcedOnly = false;
    }
    const bool discChanged = dialog.Choice() != f.discChoice;
    if (!discChanged && subtitles == m_subtitles)
        return;
    m_subtitles = subtitles;
    if (!discChanged) {
        ShowDisc();
        PlayChosen();
        return;
    }
    m_disc = dialog.Choice();
    const QString path = m_checked;
    PlayChosen();
    m_checked.clear();  // the length and tracks of the new choice come with a new look
    Check(path);
}

void TfmStep1::sbtnSubtitlesClick()
{
    if (!m_checkedGood)
        return;
    const media::SourceFacts& f = m_checkedFacts;
    const media::DiscTitle* title = f.isDisc ? f.disc.Title(f.discChoice.title) : nullptr;
    TfmSubtitles dialog(this, title, f.discChoice.audio, f.subtitleFiles, m_subtitles, SourceFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.Choice() == m_subtitles)
        return;
    m_subtitles = dialog.Choice();
    ShowDisc();
    PlayChosen();
}

void TfmStep1::PlayChosen()
{
    wmpMain->SetSource(m_checked, m_disc, m_subtitles);
}

void TfmStep1::ScreenChosen()
{
    const media::ScreenSize frame = media::ScreenFrame(srbtnPPCStd->Checked() ? 1 : rbtnPPCWide->Checked() ? 2 : 3);
    wmpMain->SetScreenFrame(QSize(frame.width, frame.height));
}

QString TfmStep1::SourceFolder() const
{
    const QFileInfo source(m_checked);
    return source.isDir() ? source.absoluteFilePath() : source.absolutePath();
}

void TfmStep1::ShowDisc()
{
    const media::SourceFacts& f = m_checkedFacts;
    const media::DiscTitle* title = f.isDisc ? f.disc.Title(f.discChoice.title) : nullptr;
    if (!m_checkedGood || (f.isDisc && !title && !f.disc.withoutInfo)) {
        lblDisc->hide();
        sbtnDisc->hide();
        sbtnSubtitles->hide();
        return;
    }
    const media::SubtitlePlan plan = media::PlanSubtitles(m_subtitles, title, f.discChoice.audio);
    const QString subtitles = QString::fromStdString(media::PlanText(plan, title));
    const auto elided = [this](const QString& line) {
        return lblDisc->fontMetrics().elidedText(line, Qt::ElideRight, lblDisc->width());
    };
    QString text, full;
    if (!f.isDisc) {
        full = QStringLiteral("Subtitles: ") + subtitles;
        text = elided(full);
    } else if (f.disc.withoutInfo) {
        text = QStringLiteral("VOB pieces joined in order\n") + elided(QStringLiteral("Subtitles: ") + subtitles);
        full = QStringLiteral("The disc's information files are missing: the numbered VOB pieces are joined in "
                              "order; subtitles: ") +
               subtitles;
    } else {
        text = QString::fromStdString(media::TitleSummary(f.disc, *title, &f.discChoice));
        full = text;
        const bool withSound = f.discChoice.audio >= 0 && f.discChoice.audio < int(title->audio.size());
        const media::DiscAudio* audio = withSound ? &title->audio[std::size_t(f.discChoice.audio)] : nullptr;
        // The forced subtitles in the sound's language (those burnt in by default) are said
        // short: the line has no room for the track's name, the sound's language anyway.
        const bool forcedOfSound = audio && plan.kind == media::SubtitlePlan::Kind::DiscTrack && plan.forcedOnly &&
                                   title->subtitles[std::size_t(plan.track)].language == audio->language;
        const QString shown = forcedOfSound ? QStringLiteral("forced only") : subtitles;
        if (audio) {
            const QString sound = QStringLiteral("Sound: ") + QString::fromStdString(media::TrackName(*audio));
            text += QLatin1Char('\n') + elided(sound + QStringLiteral("; subtitles: ") + shown);
            full += QStringLiteral("; s") + sound.mid(1) + QStringLiteral("; subtitles: ") + subtitles;
        } else {
            text += QLatin1Char('\n') + elided(QStringLiteral("Subtitles: ") + shown);
            full += QStringLiteral("; subtitles: ") + subtitles;
        }
    }
    lblDisc->setText(text);
    lblDisc->setToolTip(full);
    lblDisc->setAccessibleName(full);
    lblDisc->show();
    // One button in the place under the player: the disc's, which leads to the subtitles
    // too, else the subtitles' own.
    const bool discButton = f.isDisc && !f.disc.withoutInfo;
    sbtnDisc->setVisible(discButton);
    sbtnSubtitles->setVisible(!discButton);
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
    m_subtitles = {};
    lblChecking->hide();
    lblDisc->hide();
    sbtnDisc->hide();
    sbtnSubtitles->hide();
}

void TfmStep1::sbtnBrowse1Click()
{
    const QString chosen = AskFile(true, this, "Choose Output File Name",
                                   "Windows Media Video File(*.wmv)\0*.wmv\0", 0, edtOutput->text());
    if (!chosen.isEmpty())
        edtOutput->setText(chosen);
}
