#pragma once
// The disc's title, chapters and sound track: what page 1 found on a disc, changed here.
// OK keeps the choice (Choice()), Cancel and the title bar's close leave it as it was.

#include "media/source/disc/DiscLayout.h"

#include <QDialog>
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
    TfmDisc(QWidget* owner, const media::DiscLayout& layout, const media::DiscChoice& choice);

    media::DiscChoice Choice() const;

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
    TsuiButton* sbtnOK;
    TsuiButton* sbtnCancel;
    TsuiThemeManager* skinMain;

private:
    // Shows the title's length, chapters and tracks; keeps the chapters and sound chosen
    // when the title stays.
    void ShowTitle(int number);
    void TitleEdited();

    const media::DiscLayout m_layout;
    media::DiscChoice m_choice;
};
