#pragma once
// What a screen reader learns of the skinned windows. The controls paint themselves, so Qt
// alone would show them as nameless panes: one accessible interface per family of
// controls (buttons, check boxes and radio buttons, group boxes, spin edits, the progress
// bar, the status bar, the link label), one for the title bar with its window buttons,
// one for the menu bar with its items, and one for a skinned window itself. Each reads
// the same properties its painting reads (a caption without its '&', the checked state,
// the position), so what is heard is what is seen. One factory maps the controls' classes
// to them; SuiInstallAccessibility registers it once, at start-up. Edits stay Qt's own
// line edits, named by the label beside them.

#include <QString>

class QWidget;

void SuiInstallAccessibility();

// A caption as a reader says it: without the accelerator's '&' and the blanks around it.
QString SuiAccessibleText(const QString& caption);

// The name of an edit or a spin edit: its accessible name when one is set, else the label
// whose buddy it is, else the caption of the group box it sits in.
QString SuiLabelFor(const QWidget* control);
