/*
 * A dialog for choosing a disc title, its chapter range, a sound track and the subtitles. The
 * constructor sizes the form for the most sound tracks any title has, builds eight radio buttons
 * up front and shows the starting title. ShowTitle refreshes the facts, the spin bounds and the
 * radios for one title. TitleEdited resolves a fresh choice when the spin names another offered
 * title, and Choice() reads the controls back, clamped to that title. OK stores Choice() in
 * m_choice; m_subtitles changes only when the subtitles dialog is accepted.
 */
#include "TfmDisc.h"

#include "DesignControls.h"
#include "Skins.h"
#include "TfmSubtitles.h"
#include "skin/SuiScreen.h"
#include "skin/ThemeManager.h"
#include "skin/TsuiForm.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiGroupBox.h"
#include "skin/controls/TsuiRadioButton.h"
#include "skin/controls/TsuiSpinEdit.h"

#include <QLabel>

#include <algorithm>

namespace {

// Caps both the number of radios and the sound group's height.
constexpr int kMaxSoundTracks = 8;  // what a disc can hold
constexpr int kRow = 21;            // a radio button's height in the tallest look

// Gives H:MM:SS, with the hours unpadded and the part below a second dropped: 3,725,400 ms is 3725
// s, "1:02:05".
QString Clock(long long ms)
{
    const long long s = ms / 1000;
    return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

TfmDisc::TfmDisc(QWidget* owner, const media::DiscLayout& layout, const media::DiscChoice& choice,
                 const media::SubtitleChoice& subtitles, const std::vector<media::SubtitleFileFound>& files,
                 const QString& startDir)
    : QDialog(owner), m_layout(layout), m_choice(choice), m_subtitles(subtitles), m_files(files), m_startDir(startDir)
{
    setObjectName("fmDisc");
    setWindowTitle("Title, Sound and Subtitles of the Disc");
    setFont(QFont("MS Sans Serif", 8));
    // The sound group holds as many tracks as the disc's titles have, at most eight.
    std::size_t tracks = 1;
    for (const media::DiscTitle& t : m_layout.titles)
        tracks = std::max(tracks, std::min<std::size_t>(t.audio.size(), kMaxSoundTracks));
    // With three tracks the group is 30 + 21*3 = 93 high. below is then 203 and the client 279.
    const int soundHeight = 30 + kRow * int(tracks);
    // The group starts at 104, so below leaves a 6-pixel gap under it: 104 + 93 + 6 = 203.
    const int below = 110 + soundHeight;  // the subtitles' line and the buttons under the group

    sfDisc = new TsuiForm(this);
    sfDisc->setObjectName("sfDisc");
    sfDisc->SetClientSize(QSize(354, below + 76));
    setFixedSize(size());
    CentreOnScreen(this);
    KeepControlBoxAndClose(sfDisc);

    lblTitle = DesignLabel(sfDisc, "lblTitle", "&Title:", 20, 46);
    speTitle = DesignSpin(sfDisc, "speTitle", QRect(88, 42, 56, 21));
    // The label's & mnemonic moves the focus to the spin.
    lblTitle->setBuddy(speTitle);
    lblTitleFacts = DesignLabel(sfDisc, "lblTitleFacts", QString(), 154, 46);
    lblTitleFacts->setFixedWidth(186);
    lblChapters = DesignLabel(sfDisc, "lblChapters", "C&hapters:", 20, 76);
    speFirstChapter = DesignSpin(sfDisc, "speFirstChapter", QRect(88, 72, 56, 21));
    lblChapters->setBuddy(speFirstChapter);
    lblChaptersTo = DesignLabel(sfDisc, "lblChaptersTo", "to", 152, 76);
    speLastChapter = DesignSpin(sfDisc, "speLastChapter", QRect(170, 72, 56, 21));
    speTitle->setAccessibleName(QStringLiteral("Title"));
    speFirstChapter->setAccessibleName(QStringLiteral("First chapter"));
    speLastChapter->setAccessibleName(QStringLiteral("Last chapter"));

    sgbSound = DesignGroup(sfDisc, "sgbSound", " Sound ", QRect(14, 104, 326, soundHeight));
    // All eight radios are made whatever the disc holds; ShowTitle hides those past the current
    // title's tracks.
    for (int i = 0; i < kMaxSoundTracks; ++i) {
        // qPrintable's buffer lasts only to the end of this statement; setObjectName copies the
        // name.
        TsuiRadioButton* r = DesignRadio(sgbSound, qPrintable(QStringLiteral("rbtnSound%1").arg(i + 1)), QString(), 14,
                                         22 + kRow * i);
        r->setFixedWidth(300);
        // The forced subtitles follow the sound's language.
        connect(r, &TsuiRadioButton::OnClick, this, &TfmDisc::ShowSubtitles);
        rbtnSound.push_back(r);
    }
    lblSubtitles = DesignLabel(sfDisc, "lblSubtitles", QString(), 20, below + 5);
    lblSubtitles->setFixedWidth(232);
    sbtnSubtitles = DesignButton(sfDisc, "sbtnSubtitles", "S&ubtitles...", QRect(260, below, 80, 23));
    sbtnSubtitles->setAccessibleDescription(QStringLiteral("Choose the subtitles burnt into the picture"));
    connect(sbtnSubtitles, &TsuiButton::OnClick, this, &TfmDisc::sbtnSubtitlesClick);

    sbtnOK = DesignButton(sfDisc, "sbtnOK", "&OK", QRect(170, below + 34, 80, 27));
    sbtnOK->SetDefault(true);
    sbtnCancel = DesignButton(sfDisc, "sbtnCancel", "&Cancel", QRect(260, below + 34, 80, 27));
    sbtnCancel->SetCancel(true);
    // exec() then returns 2 on Cancel rather than Rejected; callers test for Accepted.
    sbtnCancel->SetModalResult(QDialog::Rejected + 2);  // the platform's Cancel result
    // OK has no modal result. The lambda first stores Choice() so that the spins' chapters and the
    // checked sound are kept, then closes.
    connect(sbtnOK, &TsuiButton::OnClick, this, [this] {
        m_choice = Choice();
        done(QDialog::Accepted);
    });

    // The offered titles' numbers, which may have gaps where short titles were left out.
    int lowest = 99, highest = 1;
    for (const media::DiscTitle& t : m_layout.titles) {
        lowest = std::min(lowest, t.number);
        highest = std::max(highest, t.number);
    }
    speTitle->SetMinValue(lowest);
    speTitle->SetMaxValue(highest);
    // textChanged fires on every keystroke, which is why TitleEdited ignores numbers that are not
    // offered.
    connect(speTitle, &QLineEdit::textChanged, this, &TfmDisc::TitleEdited);

    skinMain = new TsuiThemeManager(this);
    skinMain->setObjectName("skinMain");
    QStringList list{"sfDisc",        "speTitle", "speFirstChapter", "speLastChapter",
                     "sgbSound",      "sbtnOK",   "sbtnCancel",      "sbtnSubtitles"};
    for (const TsuiRadioButton* r : rbtnSound)
        list << r->objectName();
    skinMain->SetList(list);
    ApplyCurrentSkin(skinMain);
    // If the starting title is not in the layout, ShowTitle returns at once and the controls stay
    // as built.
    ShowTitle(m_choice.title);
}

void TfmDisc::TitleEdited()
{
    const int wanted = speTitle->Value();
    // Typing "1" on the way to "12" lands here and returns when title 1 is not offered.
    if (wanted == m_choice.title || !m_layout.Title(wanted))
        return;  // a number being typed, or one of the short titles left out
    // Chapters 0 and audio -1 leave Resolve to pick the new title's defaults, with the user's
    // language passed to it.
    m_choice = media::Resolve(m_layout, {wanted, 0, 0, -1}, 0, media::UserLanguage());
    // Another title's tracks are others: a track chosen of the last one is not kept.
    m_subtitles.discTrack = -1;
    m_subtitles.forcedOnly = false;
    ShowTitle(wanted);
}

void TfmDisc::ShowTitle(int number)
{
    const media::DiscTitle* title = m_layout.Title(number);
    if (!title)
        return;
    // Re-resolves when the title differs, or when no chapter was ever resolved (first chapter 0
    // from a zero-filled job). The chapters and sound already held are passed on as hints.
    if (m_choice.title != number || m_choice.firstChapter < 1)
        m_choice = media::Resolve(m_layout, {number, m_choice.firstChapter, m_choice.lastChapter, m_choice.audio}, 0,
                                  media::UserLanguage());
    {
        // The blocker stops SetValue from reaching TitleEdited through textChanged while m_choice
        // is being shown.
        const QSignalBlocker quiet(speTitle);
        speTitle->SetValue(number);
    }
    // A title reporting 0 chapters is treated as one, so the spins' range 1..1 stays valid.
    const int chapters = std::max(1, title->Chapters());
    lblTitleFacts->setText(QStringLiteral("%1, %2 %3")
                               .arg(Clock(title->durationMs))
                               .arg(chapters)
                               .arg(chapters == 1 ? QStringLiteral("chapter") : QStringLiteral("chapters")));
    for (TsuiSpinEdit* spin : {speFirstChapter, speLastChapter}) {
        spin->SetMinValue(1);
        spin->SetMaxValue(chapters);
    }
    speFirstChapter->SetValue(m_choice.firstChapter);
    speLastChapter->SetValue(m_choice.lastChapter);
    // With a single chapter the range can only be 1 to 1, so both spins are disabled.
    speFirstChapter->setEnabled(chapters > 1);
    speLastChapter->setEnabled(chapters > 1);

    for (std::size_t i = 0; i < rbtnSound.size(); ++i) {
        TsuiRadioButton* r = rbtnSound[i];
        // A title with 2 tracks shows radios 1 and 2 and hides the other six.
        const bool shown = i < title->audio.size();
        r->setVisible(shown);
        if (!shown)
            continue;
        r->SetCaption(QString::fromStdString(media::TrackName(title->audio[i])));
        // Only the radio at m_choice.audio is checked; with audio -1, none is.
        r->SetChecked(int(i) == m_choice.audio);
    }
    // Without audio, radio 0 becomes a disabled notice. Otherwise it is enabled again, since an
    // earlier title may have disabled it.
    if (title->audio.empty()) {
        rbtnSound[0]->setVisible(true);
        rbtnSound[0]->SetCaption(QStringLiteral("The title has no sound"));
        rbtnSound[0]->setEnabled(false);
    } else {
        rbtnSound[0]->setEnabled(true);
    }

    ShowSubtitles();
}

void TfmDisc::ShowSubtitles()
{
    // Uses Choice() rather than m_choice, so the controls' current title and sound count.
    const media::DiscChoice chosen = Choice();
    const media::DiscTitle* title = m_layout.Title(chosen.title);
    if (!title)
        return;
    const media::SubtitlePlan plan = media::PlanSubtitles(m_subtitles, title, chosen.audio);
    QString text = QStringLiteral("Subtitles: ") + QString::fromStdString(media::PlanText(plan, title));
    // The note is added only when nothing is planned, no file is chosen and the title has no
    // subtitle tracks.
    if (plan.kind == media::SubtitlePlan::Kind::None && m_subtitles.file.empty() && title->subtitles.empty())
        text += QStringLiteral(" (none on the disc)");
    // The label's width is fixed, so long text is cut with an ellipsis; the tooltip and accessible
    // name keep it whole.
    lblSubtitles->setText(lblSubtitles->fontMetrics().elidedText(text, Qt::ElideRight, lblSubtitles->width()));
    lblSubtitles->setToolTip(text);
    lblSubtitles->setAccessibleName(text);
}

void TfmDisc::sbtnSubtitlesClick()
{
    const media::DiscChoice chosen = Choice();
    // The subtitles dialog gets the title and sound as the controls show them, not yet confirmed
    // by OK, and starts from the current subtitle choice.
    TfmSubtitles dialog(this, m_layout.Title(chosen.title), chosen.audio, m_files, m_subtitles, m_startDir);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only an accepted dialog replaces the subtitle choice, and the line is refreshed to show it.
    m_subtitles = dialog.Choice();
    ShowSubtitles();
}

media::DiscChoice TfmDisc::Choice() const
{
    // Starts from m_choice, so the title is kept; if that title is unknown, it is returned
    // unchanged.
    media::DiscChoice c = m_choice;
    const media::DiscTitle* title = m_layout.Title(c.title);
    if (!title)
        return c;
    const int chapters = std::max(1, title->Chapters());
    // First chapter lies in 1..chapters and the last in first..chapters. With 10 chapters and
    // spins at 7 and 3, the result is 7 to 7.
    c.firstChapter = std::clamp(speFirstChapter->Value(), 1, chapters);
    c.lastChapter = std::clamp(speLastChapter->Value(), c.firstChapter, chapters);
    // Bounded by both counts, so hidden radios are ignored. The last checked radio wins, and with
    // none checked m_choice.audio stays.
    for (std::size_t i = 0; i < rbtnSound.size() && i < title->audio.size(); ++i)
        if (rbtnSound[i]->Checked())
            c.audio = int(i);
    return c;
}
