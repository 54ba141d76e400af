#pragma once
// The controls of the window designs, made with their design name, place and caption.

#include <QRect>
#include <QString>

class QLabel;
class QWidget;
class TsuiButton;
class TsuiEdit;
class TsuiGroupBox;
class TsuiRadioButton;
class TsuiSpinEdit;
class TsuiForm;

// A plain label sized to its text; blue where the design says so.
QLabel* DesignLabel(QWidget* parent, const char* name, const QString& text, int x, int y, bool blue = false);
// A skinned push button; bold where the design says so.
TsuiButton* DesignButton(QWidget* parent, const char* name, const QString& caption, const QRect& place,
                         bool bold = false);
// A skinned radio button at its place, sized to its caption.
TsuiRadioButton* DesignRadio(QWidget* parent, const char* name, const QString& caption, int x, int y);
// A skinned group box at its place with its caption.
TsuiGroupBox* DesignGroup(QWidget* parent, const char* name, const QString& caption, const QRect& place);
// A skinned edit at its place.
TsuiEdit* DesignEdit(QWidget* parent, const char* name, const QRect& place);
// A dialog's title bar with a control box and a close button only (no sizing).
void KeepControlBoxAndClose(TsuiForm* form);
// A skinned spin edit at its place that takes any number, negative ones too, showing 0.
TsuiSpinEdit* DesignSpin(QWidget* parent, const char* name, const QRect& place);
