/*
 * Constructs the picture panel with its parent window's look.
 */
#include "TsuiImagePanel.h"

TsuiImagePanel::TsuiImagePanel(QWidget* parent)
    : TsuiCustomPanel(parent)
{
    m_uiStyle = GetSUIFormStyle(parent ? parent->window() : nullptr);
}
