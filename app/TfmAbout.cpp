/*
 * Builds the About box: a skinned frame of fixed client size holding the program icon, three text
 * labels, a link to the web site and an OK button that ends the box with Accepted. The theme
 * manager then gives the frame and the OK button the current skin.
 */
#include "TfmAbout.h"

#include "DesignControls.h"
#include "Links.h"
#include "Skins.h"
#include "skin/SuiScreen.h"
#include "skin/Resources.h"
#include "skin/ThemeManager.h"
#include "skin/TsuiForm.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiURLLabel.h"

#include <QLabel>

TfmAbout::TfmAbout(QWidget* owner) : QDialog(owner)
{
    setObjectName("fmAbout");
    setWindowTitle("About Quorlantix Converter");
    setFont(QFont("MS Sans Serif", 8));
    sfmAbout = new TsuiForm(this);
    sfmAbout->setObjectName("sfmAbout");
    sfmAbout->SetClientSize(QSize(372, 180));
    // Fixes the dialog at the size the frame's client size gave it, so it cannot be resized.
    setFixedSize(size());
    CentreOnScreen(this);
    KeepControlBoxAndClose(sfmAbout);

    // The icon is a label holding a pixmap; the explicit 32x32 geometry replaces the size
    // adjustSize gave the empty text.
    Image1 = DesignLabel(sfmAbout, "Image1", QString(), 39, 54);
    Image1->setPixmap(QPixmap::fromImage(LoadBitmapResource("MAINICON")));
    Image1->setGeometry(39, 54, 32, 32);
    Label1 = DesignLabel(sfmAbout, "Label1", "Quorlantix Converter Lite ", 104, 54);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    // Sized again because DesignLabel measured normal-weight text, and bold text is wider.
    Label1->adjustSize();
    Label2 = DesignLabel(sfmAbout, "Label2", "( version 2.2.0.1120 )", 106, 75);
    Label3 = DesignLabel(sfmAbout, "Label3", QString::fromUtf8("Copyright © 2026 Quorlantix. All rights reserved."), 107, 97);
    // The labels lie on the frame's background.
    for (QLabel* label : {Label1, Label2, Label3})
        label->setAttribute(Qt::WA_TranslucentBackground);
    suiURLLabel1 = new TsuiURLLabel(sfmAbout);
    suiURLLabel1->setObjectName("suiURLLabel1");
    suiURLLabel1->move(108, 118);
    suiURLLabel1->SetCaption("Visit Quorlantix Converter web site..");
    suiURLLabel1->SetURL(QString::fromLatin1(links::kWebSite));
    sbtnOK = DesignButton(sfmAbout, "sbtnOK", "&OK", QRect(268, 141, 80, 27));
    // OK ends exec() with Accepted; the box has no other way to accept.
    sbtnOK->SetModalResult(QDialog::Accepted);
    sbtnOK->SetDefault(true);
    // The box opens with the focus on OK; Tab goes on to the link.
    sbtnOK->setFocus(Qt::OtherFocusReason);

    skinMain = new TsuiThemeManager(this);
    skinMain->setObjectName("skinMain");
    // Only the frame and OK are skinned by name; the labels and the link keep their own look.
    skinMain->SetList({"sfmAbout", "sbtnOK"});
    ApplyCurrentSkin(skinMain);
}
