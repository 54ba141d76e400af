/*
 * Shows a dialog that offers one subtitle choice for burning into the picture, as a column of
 * radio buttons. The choices are Off, each disc track, a forced-only variant where it applies, the
 * files found beside the source, and a file the user picked. ShowEntries builds the entries in
 * m_entries in the same order as rbtnSubtitles, so a button's index is its entry's index. It also
 * resizes the window to fit them. ChosenEntry maps the checked button back to that index, and
 * Choice adds the forced check box's state. OK checks the chosen file again before accepting.
 */
#include "TfmSubtitles.h"

#include "AskFile.h"
#include "DesignControls.h"
#include "Skins.h"
#include "platform/MessageBox.h"
#include "platform/module/MediaModule.h"
#include "skin/SuiScreen.h"
#include "skin/ThemeManager.h"
#include "skin/TsuiForm.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiCheckBox.h"
#include "skin/controls/TsuiGroupBox.h"
#include "skin/controls/TsuiRadioButton.h"

#include <QFileInfo>
#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr int kRadioWidth = 300;  // the most a name may take: the group's inside
constexpr int kRow = 21;  // a radio button's height in the tallest look

// A name shown as a caption: its '&' drawn, not taken for an accelerator.
QString AsCaption(const QString& name)
{
    // The name is copied because replace works in place: "Tom & Jerry" becomes "Tom && Jerry".
    return QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString FileName(const std::string& path)
{
    // Only the last part of the path is shown: "/a/b/film.en.srt" gives "film.en.srt".
    return QFileInfo(QString::fromStdString(path)).fileName();
}

}  // namespace

// A null title means no disc tracks are listed and no forced check box is made.
TfmSubtitles::TfmSubtitles(QWidget* owner, const media::DiscTitle* title, int audio,
                           const std::vector<media::SubtitleFileFound>& files, const media::SubtitleChoice& choice,
                           const QString& startDir)
    : QDialog(owner), m_audio(audio), m_files(files), m_startDir(startDir), m_forced(choice.forced)
{
    if (title)
        m_title = *title;
    setObjectName("fmSubtitles");
    setWindowTitle("Subtitles Burnt into the Picture");
    setFont(QFont("MS Sans Serif", 8));

    sfSubtitles = new TsuiForm(this);
    sfSubtitles->setObjectName("sfSubtitles");
    sfSubtitles->SetClientSize(QSize(354, 200));
    KeepControlBoxAndClose(sfSubtitles);

    sgbSubtitles = DesignGroup(sfSubtitles, "sgbSubtitles", " Subtitles ", QRect(14, 42, 326, 48));
    // All kMostEntries buttons are made at once, kRow apart from y 22, so the third (i = 2) sits
    // at 22 + 42 = 64. ShowEntries hides those that hold no entry.
    for (int i = 0; i < kMostEntries; ++i) {
        TsuiRadioButton* r = DesignRadio(sgbSubtitles, qPrintable(QStringLiteral("rbtnSubtitles%1").arg(i + 1)),
                                         QString(), 14, 22 + kRow * i);
        connect(r, &TsuiRadioButton::OnClick, this, &TfmSubtitles::EntryChosen);
        rbtnSubtitles.push_back(r);
    }
    // In the tab order: the entries, the file button, the check box, OK and Cancel.
    sbtnFile = DesignButton(sfSubtitles, "sbtnFile", "Choose a &file...", QRect(14, 0, 110, 27));
    sbtnFile->setAccessibleDescription(QStringLiteral("Choose a subtitle file to burn into the picture"));
    connect(sbtnFile, &TsuiButton::OnClick, this, &TfmSubtitles::sbtnFileClick);
    scbxForced = nullptr;
    // The check box exists only for a title with at least one subtitle track; without it, Choice
    // returns the constructor's m_forced.
    if (m_title && !m_title->subtitles.empty()) {
        scbxForced = new TsuiCheckBox(sfSubtitles);
        scbxForced->setObjectName("scbxForced");
        scbxForced->SetCaption(QStringLiteral("&Burn in the disc's forced subtitles"));
        scbxForced->setAccessibleDescription(
                QStringLiteral("While Off is chosen, the lines the disc marks as forced, such as speech in another "
                               "language, are burnt in from the subtitles in the sound's language"));
        scbxForced->SetChecked(choice.forced);
    }
    sbtnOK = DesignButton(sfSubtitles, "sbtnOK", "&OK", QRect(170, 0, 80, 27));
    sbtnOK->SetDefault(true);
    sbtnCancel = DesignButton(sfSubtitles, "sbtnCancel", "&Cancel", QRect(260, 0, 80, 27));
    sbtnCancel->SetCancel(true);
    sbtnCancel->SetModalResult(QDialog::Rejected + 2);  // the platform's Cancel result
    connect(sbtnOK, &TsuiButton::OnClick, this, [this] {
        // A file beside the source is read only now; one chosen here may have changed since.
        const std::string& file = m_entries[std::size_t(ChosenEntry())].choice.file;
        std::string error;
        if (!file.empty() && !platform::module::CheckSubtitleFile(file, error)) {
            // Refuse shows the reason, and the dialog stays open for another choice.
            Refuse(error);
            return;
        }
        done(QDialog::Accepted);
    });

    skinMain = new TsuiThemeManager(this);
    skinMain->setObjectName("skinMain");
    QStringList list{"sfSubtitles", "sgbSubtitles", "sbtnFile", "sbtnOK", "sbtnCancel"};
    if (scbxForced)
        list << "scbxForced";
    for (const TsuiRadioButton* r : rbtnSubtitles)
        list << r->objectName();
    skinMain->SetList(list);
    ApplyCurrentSkin(skinMain);

    // A file chosen earlier that is not among the files found is kept in m_picked, so it is listed
    // and selected again.
    if (!choice.file.empty() && std::none_of(m_files.begin(), m_files.end(), [&](const media::SubtitleFileFound& f) {
            return f.path == choice.file;
        }))
        m_picked = choice.file;
    ShowEntries(choice);
    CentreOnScreen(this);
}

void TfmSubtitles::ShowEntries(const media::SubtitleChoice& chosen)
{
    // Entry 0 is always Off; EntryChosen and ChosenEntry's fallback both rely on index 0 meaning
    // Off.
    std::vector<Entry> all{{{}, QStringLiteral("Off"), {}}};
    if (m_title) {
        const std::vector<media::DiscSubtitle>& tracks = m_title->subtitles;
        // Only the forced pictures of the track in the sound's language, unless the disc
        // has a track of them of its own (it is listed as one).
        int forcedOffer = -1;
        // An audio index out of range, for example -1, gives no forced offer.
        if (m_audio >= 0 && m_audio < int(m_title->audio.size())) {
            const std::string& language = m_title->audio[std::size_t(m_audio)].language;
            const auto inLanguage = [&](const media::DiscSubtitle& s) { return s.language == language; };
            const auto first = std::find_if(tracks.begin(), tracks.end(), inLanguage);
            // For example, with sound in "en" and tracks fr, en, en, none of them forced,
            // forcedOffer is 1, the first "en" track. One forced "en" track among them would make
            // it -1.
            if (!language.empty() && first != tracks.end() &&
                std::none_of(tracks.begin(), tracks.end(),
                             [&](const media::DiscSubtitle& s) { return inLanguage(s) && s.forced; }))
                forcedOffer = int(first - tracks.begin());
        }
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            // Tracks of the same name are told apart by their number.
            const bool twin = std::count_if(tracks.begin(), tracks.end(), [&](const media::DiscSubtitle& s) {
                                  return media::TrackName(s) == media::TrackName(tracks[i]);
                              }) > 1;
            const QString number = twin ? QStringLiteral(", track %1").arg(i + 1) : QString();
            const QString name = QString::fromStdString(media::TrackName(tracks[i]));
            // Disc entries carry no tooltip; file entries below carry their full path as one.
            all.push_back({{int(i), false, {}, true}, name + number, {}});
            // A choice of forced pictures made with another sound stays offered.
            const bool chosenForcedOnly = chosen.file.empty() && chosen.forcedOnly && chosen.discTrack == int(i);
            // The forced-only variant comes right after its track, and never for a track that is
            // itself forced.
            if ((int(i) == forcedOffer || chosenForcedOnly) && !tracks[i].forced) {
                media::DiscSubtitle forcedOnly = tracks[i];
                forcedOnly.forced = true;
                const QString forcedName = QString::fromStdString(media::TrackName(forcedOnly));
                all.push_back({{int(i), true, {}, true}, forcedName + number, {}});
            }
        }
    }
    // Files found beside the source come after the disc entries, and the picked file comes last.
    for (const media::SubtitleFileFound& f : m_files)
        all.push_back({{-1, false, f.path, true}, FileName(f.path), QString::fromStdString(f.path)});
    if (!m_picked.empty())
        all.push_back({{-1, false, m_picked, true}, FileName(m_picked), QString::fromStdString(m_picked)});

    // A file choice matches by path alone. An Off or disc choice matches by track, and also by
    // forcedOnly when exact. The loose pass lets a forced-only choice whose variant is not offered
    // land on its plain track.
    const auto is = [&](bool exact) {
        return [&chosen, exact](const Entry& e) {
            if (!chosen.file.empty())
                return e.choice.file == chosen.file;
            return e.choice.file.empty() && e.choice.discTrack == chosen.discTrack &&
                   (!exact || e.choice.forcedOnly == chosen.forcedOnly);
        };
    };
    auto found = std::find_if(all.begin(), all.end(), is(true));
    if (found == all.end())
        found = std::find_if(all.begin(), all.end(), is(false));
    // With no match, Off is selected.
    std::size_t wanted = found == all.end() ? 0 : std::size_t(found - all.begin());
    // The list is cut at what the dialog holds; the chosen entry stays, in the last place.
    if (all.size() > std::size_t(kMostEntries)) {
        // The chosen entry is copied before resize, which may drop it.
        const Entry keep = all[wanted];
        all.resize(kMostEntries);
        if (wanted >= all.size()) {
            all.back() = keep;
            wanted = all.size() - 1;
        }
    }
    m_entries = all;

    for (std::size_t i = 0; i < rbtnSubtitles.size(); ++i) {
        TsuiRadioButton* r = rbtnSubtitles[i];
        // m_entries never has more entries than there are buttons, because of the cut above.
        const bool shown = i < m_entries.size();
        r->setVisible(shown);
        if (!shown)
            continue;
        const Entry& e = m_entries[i];
        // Long names keep their ends, where a file's language and kind are. The button is
        // as wide as its name, and its focus frame with it.
        const int room = kRadioWidth - r->Picture().width() - 8;
        // The text is shortened first and escaped afterwards, so the doubled '&' plays no part in
        // measuring it.
        r->SetCaption(AsCaption(r->fontMetrics().elidedText(e.name, Qt::ElideMiddle, room)));
        // The accessible name keeps the full, unshortened name.
        r->setAccessibleName(e.name);
        r->setToolTip(e.tip);
    }
    rbtnSubtitles[wanted]->SetChecked(true);
    // This is called directly so that the check box's enabled state follows the entry just
    // checked.
    EntryChosen();

    // The window fits the entries.
    const int groupHeight = 30 + kRow * int(m_entries.size());
    sgbSubtitles->resize(sgbSubtitles->width(), groupHeight);
    int y = sgbSubtitles->y() + groupHeight + 10;
    if (scbxForced) {
        scbxForced->move(20, y);
        // The check box takes 26 pixels before the row of buttons.
        y += 26;
    }
    for (TsuiButton* b : {sbtnFile, sbtnOK, sbtnCancel})
        b->move(b->x(), y);
    // The previous setFixedSize pinned the window, so the limits are lifted before the new client
    // size and fixed again afterwards.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The new height is the button row's y, plus a button's 27, plus a margin of 15.
    sfSubtitles->SetClientSize(QSize(354, y + 27 + 15));
    setFixedSize(size());
}

int TfmSubtitles::ChosenEntry() const
{
    for (std::size_t i = 0; i < m_entries.size() && i < rbtnSubtitles.size(); ++i)
        if (rbtnSubtitles[i]->Checked())
            return int(i);
    // With no button checked, the result is Off.
    return 0;
}

void TfmSubtitles::EntryChosen()
{
    // The forced subtitles are burnt in only while no track or file is.
    if (scbxForced)
        scbxForced->setEnabled(ChosenEntry() == 0);
}

media::SubtitleChoice TfmSubtitles::Choice() const
{
    // The forced flag comes from the check box when there is one, or else from the choice the
    // dialog was opened with.
    media::SubtitleChoice c = m_entries[std::size_t(ChosenEntry())].choice;
    c.forced = scbxForced ? scbxForced->Checked() : m_forced;
    return c;
}

bool TfmSubtitles::Refuse(const std::string& text)
{
    // An empty reason is given a general one. Returning false lets UseFile return its own result
    // in one step.
    const std::string reason = text.empty() ? std::string("The subtitle file cannot be read.") : text;
    const std::string shown = reason + " Please choose another subtitle file.";
    platform::MessageBoxA(this, shown.c_str(), "Error", platform::MB_OK | platform::MB_ICONERROR);
    return false;
}

void TfmSubtitles::sbtnFileClick()
{
    bool tooLong = false;
    const QString start = QString::fromStdString(m_picked);
    // The dialog starts at the picked file if there is one, or else at m_startDir. The filter is a
    // list of strings separated by NUL characters.
    const QString chosen = AskFile(false, this, "Open Subtitle File",
                                   "Subtitle Files (*.srt, *.ass, *.ssa, *.vtt)\0*.srt;*.ass;*.ssa;*.vtt\0"
                                   "All Files(*.*)\0*.*\0",
                                   platform::OFN_PATHMUSTEXIST | platform::OFN_FILEMUSTEXIST, start,
                                   start.isEmpty() ? m_startDir : QString(), &tooLong);
    // A name that is too long is refused. An empty result, as after cancelling, changes nothing.
    if (tooLong)
        Refuse("The subtitle file's name is too long for the converter.");
    else if (!chosen.isEmpty())
        UseFile(chosen);
}

bool TfmSubtitles::UseFile(const QString& path)
{
    const QByteArray bytes = path.toUtf8();
    // The limit counts UTF-8 bytes, not characters, so a non-ASCII letter uses 2 to 4 of them.
    if (bytes.size() > kMaxPathBytes)
        return Refuse("The subtitle file's name is too long for the converter.");
    media::SubtitleChoice chosen;
    chosen.file = bytes.toStdString();
    std::string error;
    // The file is read once here, and again when OK is pressed.
    if (!platform::module::CheckSubtitleFile(chosen.file, error))
        return Refuse(error);
    // A file that is already among those found is selected from its own entry, not added a second
    // time.
    if (std::none_of(m_files.begin(), m_files.end(),
                     [&](const media::SubtitleFileFound& f) { return f.path == chosen.file; }))
        m_picked = chosen.file;
    // The list is rebuilt with the new file as the choice.
    ShowEntries(chosen);
    return true;
}
