#pragma once
// The disc's title, chapters, sound track and subtitles: what page 1 found on a disc,
// changed here. OK keeps the choice (Choice(), Subtitles()), Cancel and the title bar's
// close leave it as it was.

#include "media/source/disc/DiscLayout.h"
#include "media/subtitles/SubtitleChoice.h"

#include <QDialog>
#include <QString>
#include <vector>

class QLabel;
class TsuiButton;
class TsuiForm;
class TsuiGroupBox;
class TsuiRadioButton;
class TsuiSpinEdit;
class TsuiThemeManager;

class TfmDisc : public QDialog {
    Q_OBJECT

public:
    // files: the subtitle files beside the disc; startDir: where the subtitles' file
    // dialog starts.
    TfmDisc(QWidget* owner, const media::DiscLayout& layout, const media::DiscChoice& choice,
            const media::SubtitleChoice& subtitles = {}, const std::vector<media::SubtitleFileFound>& files = {},
            const QString& startDir = {});

    media::DiscChoice Choice() const;
    // Another title leaves no track of the last one chosen.
    media::SubtitleChoice Subtitles() const { return m_subtitles; }
    // The subtitles dialog for the title and sound chosen here.
    void sbtnSubtitlesClick();

    TsuiForm* sfDisc;
    QLabel* lblTitle;
    TsuiSpinEdit* speTitle;
    QLabel* lblTitleFacts;
    QLabel* lblChapters;
    TsuiSpinEdit* speFirstChapter;
    QLabel* lblChaptersTo;
    TsuiSpinEdit* speLastChapter;
    TsuiGroupBox* sgbSound;
    std::vector<TsuiRadioButton*> rbtnSound;  // one a sound track of the title, up to 8
    QLabel* lblSubtitles;
    TsuiButton* sbtnSubtitles;
    TsuiButton* sbtnOK;
    TsuiButton* sbtnCancel;
    TsuiThemeManager* skinMain;

private:
    // Shows the title's length, chapters and tracks; keeps the chapters and sound chosen
    // when the title stays.
    void ShowTitle(int number);
    void TitleEdited();
    void ShowSubtitles();

    const media::DiscLayout m_layout;
    media::DiscChoice m_choice;
    media::SubtitleChoice m_subtitles;
    const std::vector<media::SubtitleFileFound> m_files;
    const QString m_startDir;
};
