/*
 * The main window builds the skinned frame, the menu, the title panel and a bottom bar of buttons.
 * FormCreate then loads the job from the settings file and makes the four wizard pages in the
 * client panel. currentPage (0 to 3) drives GoNext and GoBack. Each page writes its controls into
 * the shared job (UpdateData(true)) or shows the job (UpdateData(false)), the preview moves from
 * one page's player to the next, and Prev, Next and the step title are updated. FormDestroy ends
 * any run, releases the players and saves the settings once, from close or from the destructor.
 */
#include "TfmMain.h"

#include "DesignControls.h"
#include "PlainPanel.h"
#include "Places.h"
#include "Skins.h"
#include "TfmAbout.h"
#include "TfmSkin.h"
#include "TfmStep1.h"
#include "TfmStep2.h"
#include "TfmStep3.h"
#include "TfmStep4.h"
#include "WizardPage.h"
#include "common/misc/WinUtil.h"
#include "platform/MessageBox.h"
#include "platform/module/MediaModule.h"
#include "platform/player/TWindowsMediaPlayer.h"
#include "skin/SuiScreen.h"
#include "skin/ThemeManager.h"
#include "skin/TsuiForm.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiMainMenu.h"
#include "skin/controls/TsuiPanel.h"
#include "skin/controls/TsuiStatusBar.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QLabel>
#include <QMenu>
#include <cstring>

// The one main window, set in the constructor; the destructor clears it only while it still points
// here.
TfmMain* fmMain = nullptr;

namespace {

// Indexed by currentPage, 0 to 3.
const char* const kTitles[] = {
    "Step1: Please select the video source to be converted to your handheld devices.",
    "Step2: Please specify the video cropping and output options...",
    "Step3: Ready to convert now. Please press the [Start] button to continue...",
    "Step 4: Congratulations! You have converted the video successfully.",
};

// Reads the job's fixed char arrays as UTF-8, up to their terminator.
QString FromJob(const char* field)
{
    return QString::fromUtf8(field);
}

// A page's preview of the job's source as it will be converted: its title and sound, and
// its subtitles sized for the chosen screen.
void Preview(platform::TWindowsMediaPlayer* player, const ConversionJob& job)
{
    // The player gets the screen frame before the source, and the source comes with the job's disc
    // and subtitle choices.
    const media::ScreenSize frame = media::ScreenFrame(job.screenType);
    player->SetScreenFrame(QSize(frame.width, frame.height));
    player->SetSource(FromJob(job.sourceFile), DiscChoiceOf(job), SubtitleChoiceOf(job));
}

}  // namespace

TfmMain::TfmMain(const std::string& settingsPath) : m_settingsPath(settingsPath)
{
    fmMain = this;
    setObjectName("fmMain");
    setWindowTitle("Quorlantix - Convert Video Files for your Pocket PC");
    setFont(QFont("MS Sans Serif", 8));
    SetSuiMainForm(this);

    sfmMain = new TsuiForm(this);
    sfmMain->setObjectName("sfmMain");
    sfmMain->SetClientSize(QSize(690, 490));
    setFixedSize(size());
    // A control box, a close and a minimise button: the window has a fixed size.
    TsuiTitleBarButtons* buttons = sfmMain->TitleBarButtons();
    for (int i = 0; i < buttons->Count(); ++i)
        if (buttons->Item(i)->ButtonType() == SuiTitleBar::suiMax)
            buttons->Item(i)->SetVisible(false);

    mnuMain = new TsuiMainMenu(this);
    mnuMain->setObjectName("mnuMain");
    miFileExit = mnuMain->AddItem("E&xit", mnuMain->AddSubMenu("&File"));
    miToolsSkins = mnuMain->AddItem("&Skins ...", mnuMain->AddSubMenu("&Tools"));
    QMenu* help = mnuMain->AddSubMenu("&Help");
    miHelpContent = mnuMain->AddItem("&Content", help);
    mnuMain->AddItem("-", help);
    miHelpAbout = mnuMain->AddItem("&About Quorlantix", help);

    spTop = new TsuiPanel(sfmMain);
    spTop->setObjectName("spTop");
    spTop->SetUIStyle(Sui::WinXP);
    spTop->SetShowButton(false);
    spTop->setGeometry(0, 40, 690, 75);
    spTop->SetAlign(SuiLayout::alTop);
    lblTitle = new QLabel(spTop);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setGeometry(25, 43, 625, 13);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);

    // Docked as the client, so it fills what the top and bottom panels leave.
    pClient = new PlainPanel(sfmMain, kPageColor, SuiLayout::alClient);
    pClient->setObjectName("pClient");
    // The status bar is the lowest of the two bars at the bottom: docked first.
    sbMain = new TsuiStatusBar(sfmMain);
    sbMain->setObjectName("sbMain");
    sbMain->SetUIStyle(Sui::BlueGlass);
    sbMain->setGeometry(0, 471, 690, 19);
    // Docked at the bottom after the status bar, so it sits just above it.
    pBottom = new PlainPanel(sfmMain, kPageColor);
    pBottom->setObjectName("pBottom");
    pBottom->setGeometry(0, 424, 690, 47);
    pBottom->SetAlign(SuiLayout::alBottom);
    // A one-pixel line along the bar's top, in the system colour flagged by kSystemColorFlag.
    pLine = new PlainPanel(pBottom, platform::kSystemColorFlag | platform::COLOR_BTNTEXT);
    pLine->setObjectName("pLine");
    pLine->setGeometry(0, 0, 690, 1);
    pLine->SetAlign(SuiLayout::alTop);

    sbtnSkin = DesignButton(pBottom, "sbtnSkin", "&Skins", QRect(12, 13, 80, 27), true);
    sbtnHelp = DesignButton(pBottom, "sbtnHelp", "&Help", QRect(99, 13, 80, 27), true);
    sbtnPrev = DesignButton(pBottom, "sbtnPrev", "<  &Prev", QRect(362, 13, 88, 27), true);
    sbtnNext = DesignButton(pBottom, "sbtnNext", "&Next  >", QRect(466, 13, 89, 27), true);
    sbtnClose = DesignButton(pBottom, "sbtnClose", "&Close", QRect(570, 13, 80, 27), true);

    skinMain = new TsuiThemeManager(this);
    skinMain->setObjectName("skinMain");
    // Covers only the frame, the buttons and the menu; each page has its own manager, and
    // ApplySkinToAll sets them all.
    skinMain->SetList({"sfmMain", "sbtnPrev", "sbtnNext", "sbtnClose", "sbtnHelp", "mnuMain", "sbtnSkin"});
    // Only the starting look: FormCreate's ApplySkinToAll replaces it with the job's skinType.
    skinMain->SetUIStyle(Sui::MacOS);

    connect(sbtnSkin, &TsuiButton::OnClick, this, &TfmMain::sbtnSkinClick);
    connect(sbtnHelp, &TsuiButton::OnClick, this, &TfmMain::sbtnHelpClick);
    connect(sbtnPrev, &TsuiButton::OnClick, this, &TfmMain::sbtnPrevClick);
    connect(sbtnNext, &TsuiButton::OnClick, this, &TfmMain::sbtnNextClick);
    connect(sbtnClose, &TsuiButton::OnClick, this, &TfmMain::sbtnCloseClick);
    connect(miFileExit, &QAction::triggered, this, &TfmMain::miFileExitClick);
    // Tools > Skins and Help > Content share the buttons' handlers.
    connect(miToolsSkins, &QAction::triggered, this, &TfmMain::sbtnSkinClick);
    connect(miHelpContent, &QAction::triggered, this, &TfmMain::sbtnHelpClick);
    connect(miHelpAbout, &QAction::triggered, this, &TfmMain::miHelpAboutClick);

    // The window system's title (the task bar's text) is the program's; the skinned
    // title bar keeps the window's caption.
    setWindowTitle("Convert video files to Pocket PC");
    setAcceptDrops(true);
    MoveIntoWorkArea(this, QPoint(194, 116));
    // Called last because it needs pClient, skinMain, the Prev and Next buttons and lblTitle.
    FormCreate();
}

TfmMain::~TfmMain()
{
    // m_destroyed makes this a no-op when closeEvent has already run FormDestroy.
    FormDestroy();
    if (fmMain == this)
        fmMain = nullptr;
}

void TfmMain::FormCreate()
{
    // Zero-filled before loading, so any field the settings do not set reads as 0, the job's none
    // or default.
    std::memset(&m_job, 0, sizeof m_job);
    settings::Load(m_job, m_settingsPath);
    fmStep1 = new TfmStep1(pClient);
    fmStep2 = new TfmStep2(pClient);
    fmStep3 = new TfmStep3(pClient);
    fmStep4 = new TfmStep4(pClient);
    // Each change in step 3's run updates whether Prev is enabled.
    connect(fmStep3, &TfmStep3::RunChanged, this, &TfmMain::UpdateEncodingNavigation);
    // Acts only on page 0, so a signal that arrives after leaving it does nothing.
    connect(fmStep1, &TfmStep1::NextWanted, this, [this] {
        if (currentPage == 0)
            GoNext();
    });
    // Called after all four pages exist, since it reaches each page's skinMain.
    ApplySkinToAll();
    fmStep1->show();
    ResetToFirstPage();
}

void TfmMain::SetStepTitle(const QString& text)
{
    lblTitle->setText(text);
}

void TfmMain::ApplySkinToAll()
{
    const TsuiUIStyle look = LookOfSkinType(m_job.skinType);
    for (TsuiThemeManager* manager :
         {skinMain, fmStep1->skinMain, fmStep2->skinMain, fmStep3->skinMain, fmStep4->skinMain})
        manager->SetUIStyle(look);
}

void TfmMain::ResetToFirstPage()
{
    char dir[platform::MAX_PATH] = {};
    GetModuleDir(nullptr, dir);
    const std::string output = places::DefaultOutputFile(dir);
    // Every return to page 1 writes the default output path over the job's before the page shows
    // the job. A path of 260 bytes or more falls back to "output.wmv".
    std::snprintf(m_job.outputFile, sizeof m_job.outputFile, "%s", output.size() < sizeof m_job.outputFile ? output.c_str() : "output.wmv");
    fmStep1->UpdateData(false);
    fmStep1->show();
    for (WizardPage* page : std::initializer_list<WizardPage*>{fmStep2, fmStep3, fmStep4})
        page->hide();
    currentPage = 0;
    sbtnPrev->setEnabled(false);
    sbtnNext->setEnabled(true);
    SetStepTitle(kTitles[0]);
}

void TfmMain::GoNext()
{
    if (currentPage == 0) {
        // The page's refusal to write its controls into the job leaves the wizard where it is.
        if (!fmStep1->UpdateData(true))
            return;
        // An empty URL stops page 1's player from holding the source while page 2 previews it.
        fmStep1->wmpMain->SetURL(QString());
        Preview(fmStep2->wmpMain, m_job);
        fmStep1->hide();
        fmStep2->show();
        fmStep2->UpdateData(false);
        sbtnPrev->setEnabled(true);
        currentPage = 1;
        SetStepTitle(kTitles[1]);
    } else if (currentPage == 1) {
        if (!fmStep2->UpdateData(true))
            return;
        fmStep2->wmpMain->SetURL(QString());
        Preview(fmStep3->wmpMain, m_job);
        fmStep2->hide();
        fmStep3->show();
        fmStep3->UpdateData(false);
        currentPage = 2;
        SetStepTitle(kTitles[2]);
        // Both stay off on page 3: the run is started there, and Prev comes back through
        // UpdateEncodingNavigation.
        sbtnPrev->setEnabled(false);
        sbtnNext->setEnabled(false);
    }
}

void TfmMain::GoBack()
{
    if (currentPage == 1) {
        // The preview returns to page 1's player; ResetToFirstPage then hides the other pages and
        // resets the output path.
        Preview(fmStep1->wmpMain, m_job);
        fmStep2->wmpMain->SetURL(QString());
        ResetToFirstPage();
    } else if (currentPage == 2 && fmStep3->CanGoBack()) {
        // After a failed or stopped run the user may change the options.
        fmStep3->wmpMain->SetURL(QString());
        Preview(fmStep2->wmpMain, m_job);
        fmStep3->hide();
        fmStep2->show();
        fmStep2->UpdateData(false);
        currentPage = 1;
        SetStepTitle(kTitles[1]);
        sbtnPrev->setEnabled(true);
        sbtnNext->setEnabled(true);
    }
}

void TfmMain::UpdateEncodingNavigation()
{
    // The signal may arrive on any page; only page 3 (index 2) uses it.
    if (currentPage == 2)
        sbtnPrev->setEnabled(fmStep3->CanGoBack());
}

void TfmMain::ShowFinishedPage()
{
    // The finished page offers neither Prev nor Next; only Close and the menu remain.
    sbtnPrev->setEnabled(false);
    sbtnNext->setEnabled(false);
    fmStep3->wmpMain->SetURL(QString());
    fmStep3->hide();
    fmStep4->UpdateData(false);
    fmStep4->show();
    currentPage = 3;
    SetStepTitle(kTitles[3]);
}

void TfmMain::sbtnSkinClick()
{
    TfmSkin chooser(this);
    chooser.exec();
    // ApplySkinToAll reads the look from m_job.skinType, and it runs only when the chooser reports
    // a change.
    if (chooser.changed)
        ApplySkinToAll();
}

QString TfmMain::DroppableFile(const QMimeData* data) const
{
    // Only page 0 takes a drop, and only of exactly one local URL.
    if (currentPage != 0 || !data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return {};
    // A folder may be a copied disc: the check that follows says whether it is.
    const QFileInfo file(url.toLocalFile());
    // Any other path gives an empty string, which the drag handlers treat as a refusal.
    return file.isFile() || file.isDir() ? file.absoluteFilePath() : QString();
}

void TfmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppableFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfmMain::dragMoveEvent(QDragMoveEvent* event)
{
    // Checked again on every move; ignore() tells the source that this spot will not take the
    // drop.
    if (!DroppableFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TfmMain::dropEvent(QDropEvent* event)
{
    const QString path = DroppableFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    fmStep1->OfferSource(path);  // looked into beside the window
}

void TfmMain::sbtnHelpClick()
{
    char dir[platform::MAX_PATH] = {};
    GetModuleDir(nullptr, dir);
    // The file name is appended directly to dir, with no separator added.
    const std::string path = std::string(dir) + "qxhelp.html";
    ShellOpen(path.c_str());
}

void TfmMain::miHelpAboutClick()
{
    TfmAbout about(this);
    about.exec();
}

bool TfmMain::FormCloseQuery()
{
    // Asks only while a run is going: No keeps the window open, and Yes ends the run before
    // closing.
    if (fmStep3->m_bEncoding) {
        if (platform::MessageBoxA(this, "Video encoding process is running, are you sure to exit the program?",
                                  "Confirm", platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return false;
        fmStep3->EndEncoding();
    }
    return true;
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Runs here while the pages still exist; the destructor's call then does nothing.
    FormDestroy();
    event->accept();
}

void TfmMain::FormDestroy()
{
    // Once, at the orderly end: the run ends, the players let their files go, and the
    // settings are written.
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Called whether or not a run is going.
    fmStep3->EndEncoding();
    for (WizardPage* page : std::initializer_list<WizardPage*>{fmStep1, fmStep2, fmStep3, fmStep4})
        page->wmpMain->SetURL(QString());
    // Saved last, once the job holds its final values.
    settings::Save(m_job, m_settingsPath);
}
