#pragma once
// The subtitles burnt into the picture: none, one of a disc title's tracks (or only the
// forced pictures of the one in the sound's language), a subtitle file found beside the
// source or one chosen here; for a disc also whether its forced subtitles are burnt in
// while no track is chosen. A file is read before it is taken: one that cannot be read is
// refused with the reason, and the user chooses again. OK keeps the choice (Choice()),
// Cancel and the title bar's close leave it as it was.

#include "media/subtitles/SubtitleChoice.h"

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

class TsuiButton;
class TsuiCheckBox;
class TsuiForm;
class TsuiGroupBox;
class TsuiRadioButton;
class TsuiThemeManager;

class TfmSubtitles : public QDialog {
    Q_OBJECT

public:
    // title: the disc's chosen title, null for a file; audio: the chosen sound's index in
    // it; files: the subtitle files beside the source; startDir: where the file dialog
    // starts.
    TfmSubtitles(QWidget* owner, const media::DiscTitle* title, int audio,
                 const std::vector<media::SubtitleFileFound>& files, const media::SubtitleChoice& choice,
                 const QString& startDir = {});

    media::SubtitleChoice Choice() const;

    // The "Choose a file..." button: the open dialog, then UseFile.
    void sbtnFileClick();
    // Reads path as the conversion would and, when it can, offers and chooses it; else
    // shows why it cannot and changes nothing.
    bool UseFile(const QString& path);

    TsuiForm* sfSubtitles;
    TsuiGroupBox* sgbSubtitles;
    std::vector<TsuiRadioButton*> rbtnSubtitles;  // one an entry, up to kMostEntries
    TsuiButton* sbtnFile;
    TsuiCheckBox* scbxForced;  // a disc's title with subtitles only
    TsuiButton* sbtnOK;
    TsuiButton* sbtnCancel;
    TsuiThemeManager* skinMain;

    static constexpr int kMostEntries = 8;

private:
    struct Entry {
        media::SubtitleChoice choice;  // its track or file; forced is the check box's
        QString name;                  // as shown
        QString tip;                   // the whole of it: a file's path
    };
    // The entries for the title and the files, with the chosen one among them even when
    // the list is cut; the radio buttons and the window sized to them.
    void ShowEntries(const media::SubtitleChoice& chosen);
    int ChosenEntry() const;
    void EntryChosen();
    bool Refuse(const std::string& text);

    std::optional<media::DiscTitle> m_title;
    int m_audio;
    std::vector<media::SubtitleFileFound> m_files;
    std::string m_picked;  // a file chosen here, or before, that is not beside the source
    QString m_startDir;
    std::vector<Entry> m_entries;
    bool m_forced;
};
