/*
 * Draws a skinned push button with an optional glyph placed on one side of its caption. PaintPic
 * draws the skin picture, then the glyph, and stores where the caption goes. PaintText draws the
 * caption at that stored position, so it depends on PaintPic having run earlier in the same paint.
 * Without a glyph, both fall back to the drawing of TsuiCustomButton.
 */
#include "TsuiButton.h"

#include "skin/SuiPicture.h"

#include <QFontMetrics>

TsuiButton::TsuiButton(QWidget* parent) : TsuiCustomButton(parent)
{
    // The default size is 80 by 27 pixels, and the look's transparency is applied at once.
    resize(80, 27);
    UIStyleChanged();
}

void TsuiButton::SetGlyph(const QImage& glyph)
{
    m_glyph = glyph;
    update();
}

void TsuiButton::SetLayout(TsuiButtonLayout layout)
{
    m_layout = layout;
    update();
}

void TsuiButton::SetSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

void TsuiButton::UIStyleChanged()
{
    // The look decides, whatever a stored design said.
    SetTransparent(SuiBool(FileTheme(), UIStyle(), SUI_THEME_BUTTON_TRANSPARENT_BOOL));
}

void TsuiButton::PaintPic(QPainter& canvas, const QImage& picture)
{
    SpitDraw(picture, canvas, rect(), PicTransparent());
    if (m_glyph.isNull())
        return;

    const QFontMetrics fm(font());
    const QString shown = SuiStripAccelerator(Caption());
    const int tw = fm.horizontalAdvance(shown);
    const int th = fm.height();
    // A glyph twice as wide as it is high holds two square images: enabled on the left, disabled
    // on the right. Any other glyph is a single image.
    const bool twoImages = m_glyph.width() == 2 * m_glyph.height();
    const int gh = m_glyph.height();
    const int gw = twoImages ? gh : m_glyph.width();
    const int s = m_spacing;
    const int w = width();
    const int h = height();

    QPoint glyphPos;
    switch (m_layout) {
    case blGlyphLeft:
        // Glyph, gap and caption are centred as one block. With a width of 80, caption 30, glyph
        // 16 and spacing 4, the glyph starts at x 15 and the caption at x 35.
        glyphPos = {(w - (tw + gw + s)) / 2, (h - gh) / 2};
        m_captionPos = {glyphPos.x() + gw + s, (h - th) / 2};
        break;
    case blGlyphRight:
        glyphPos = {(w + tw + s - gw) / 2, (h - gh) / 2};
        m_captionPos = {glyphPos.x() - tw - s, (h - th) / 2};
        break;
    case blGlyphTop:
        glyphPos = {(w - gw) / 2, (h - (th + gh + s)) / 2};
        m_captionPos = {(w - tw) / 2, glyphPos.y() + gh + s};
        break;
    case blGlyphBottom:
        glyphPos = {(w - gw) / 2, (h + th + s - gh) / 2};
        m_captionPos = {(w - tw) / 2, glyphPos.y() - th - s};
        break;
    }
    // A pressed button shifts only the glyph, one pixel right and down. The caption position is
    // stored before the shift.
    if (IsPressed())
        glyphPos += QPoint(1, 1);

    QImage image = m_glyph.copy(twoImages && !isEnabled() ? gw : 0, 0, gw, gh);
    // The glyph's top-left pixel is passed as the key colour.
    image = SuiKeyedImage(image, m_glyph.pixel(0, 0));
    // A single-image glyph is greyed by SuiDisabledImage when the button is disabled; a two-image
    // glyph already has its disabled half.
    if (!isEnabled() && !twoImages)
        image = SuiDisabledImage(image);
    canvas.drawImage(glyphPos, image);
}

void TsuiButton::PaintText(QPainter& canvas, const QString& caption)
{
    if (m_glyph.isNull()) {
        TsuiCustomButton::PaintText(canvas, caption);
        return;
    }
    // Beside a glyph the caption never turns bold.
    SetBoldCaption(false);
    canvas.save();
    canvas.setClipRect(rect());
    // The caption rectangle runs from the stored position to twice the button's size, so the
    // caption is cut only by the clip to the button.
    DrawCaption(canvas, QRect(m_captionPos, QPoint(width() * 2, height() * 2)), Qt::AlignLeft | Qt::AlignTop,
                caption, false);
    canvas.restore();
}

void TsuiButton::PaintFocus(QPainter& canvas)
{
    // These looks show the focus by a bold caption; a caption bold already (the wizard's
    // bottom buttons, the "..." buttons) would show nothing, so it gets the rectangle.
    if ((UIStyle() == Sui::MacOS || UIStyle() == Sui::BlueGlass) && !font().bold())
        SetBoldCaption(true);
    else
        TsuiCustomButton::PaintFocus(canvas);
}
