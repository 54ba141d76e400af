// Protein: bright silver with a strong blue accent; the title bar opens with a blue
// gel band for the caption that sweeps into silver.
#include "Kit.h"

#include <cmath>

namespace artgen {
namespace {

// The form colour; drawProtein also passes it to squareButton.
const QColor kForm(0xFB, 0xFB, 0xFB);
// The accent marks checked boxes, edges hovered menu items, and borders hovered silver faces and
// hovered and pressed title buttons.
const QColor kAccent(0x2D, 0x30, 0xC4);

QColor silverRow(int y)
{
    // Stops at rows 0, 1, 6, 12, 20, 21 and 22; ramp fills the rows between them.
    return ramp(y, {{0, QColor(0x1E, 0x1E, 0x24)},
                    {1, QColor(0xFF, 0xFF, 0xFF)},
                    {6, QColor(0xEE, 0xEE, 0xF1)},
                    {12, QColor(0xDC, 0xDC, 0xE1)},
                    {20, QColor(0xCA, 0xCA, 0xD0)},
                    {21, QColor(0xA6, 0xA6, 0xAE)},
                    {22, QColor(0x5A, 0x5A, 0x64)}});
}

QColor blueRow(int y)
{
    // Row 0 is the same colour as silverRow's, so the blue and silver parts of the bar share one
    // top line; the closely spaced stops at 10/11 and 19 to 22 give sharp steps.
    return ramp(y, {{0, QColor(0x1E, 0x1E, 0x24)},
                    {1, QColor(0x9C, 0xAE, 0xF6)},
                    {2, QColor(0x70, 0x88, 0xEE)},
                    {10, QColor(0x44, 0x55, 0xD8)},
                    {11, QColor(0x2D, 0x30, 0xC4)},
                    {19, QColor(0x2A, 0x36, 0xBC)},
                    {20, QColor(0x3A, 0x50, 0xD2)},
                    {21, QColor(0x1A, 0x1E, 0x80)},
                    {22, QColor(0x0A, 0x0C, 0x40)}});
}

Face silver(int state)
{
    switch (state) {
    case 1: {
        Face f = face(kAccent, QColor(0xFF, 0xFF, 0xFF), QColor(0xEE, 0xF0, 0xFC), QColor(0xE0, 0xE4, 0xF8), QColor(0xC4, 0xCB, 0xEE));
        // States 0 and 1 get an opaque white inner light; state 2 keeps the one face() gives.
        f.innerLight = QColor(255, 255, 255);
        return f;
    }
    case 2: return face(QColor(0x50, 0x50, 0x5C), QColor(0xC2, 0xC3, 0xCE), QColor(0xD6, 0xD7, 0xDF), QColor(0xDA, 0xDB, 0xE2), QColor(0xEE, 0xEE, 0xF2));
    default: {
        Face f = face(QColor(0x70, 0x70, 0x7C), QColor(0xFF, 0xFF, 0xFF), QColor(0xF2, 0xF2, 0xF5), QColor(0xE6, 0xE6, 0xEB), QColor(0xD2, 0xD2, 0xDA));
        f.innerLight = QColor(255, 255, 255);
        return f;
    }
    }
}

Face titleFace(bool close, int state)
{
    Face f;
    // Only a hovered or pressed close button is red; in state 0 the close button falls to the same
    // grey face as the others.
    if (close && state == 1)
        f = face(QColor(0x8A, 0x1A, 0x14), QColor(0xFF, 0xB0, 0xA0), QColor(0xF0, 0x6A, 0x58), QColor(0xE0, 0x4A, 0x38), QColor(0xF8, 0x8A, 0x78));
    else if (close && state == 2)
        f = face(QColor(0x6A, 0x10, 0x0C), QColor(0xB0, 0x30, 0x24), QColor(0xC4, 0x3C, 0x2E), QColor(0xC8, 0x42, 0x34), QColor(0xE0, 0x70, 0x60));
    else if (state == 1)
        f = face(kAccent, QColor(0xF0, 0xF2, 0xFF), QColor(0xD4, 0xDA, 0xFA), QColor(0xC0, 0xCA, 0xF6), QColor(0xE8, 0xEC, 0xFF));
    else if (state == 2)
        f = face(kAccent, QColor(0xA8, 0xB2, 0xE8), QColor(0xBE, 0xC6, 0xEE), QColor(0xC4, 0xCC, 0xF0), QColor(0xE0, 0xE4, 0xF8));
    else
        f = face(QColor(0x50, 0x50, 0x5C), QColor(0xFF, 0xFF, 0xFF), QColor(0xEC, 0xEC, 0xF0), QColor(0xDA, 0xDA, 0xE0), QColor(0xF4, 0xF4, 0xF8));
    // The gloss is added in states 0 and 1 only.
    if (state < 2)
        f.gloss = QColor(255, 255, 255, 200);
    return f;
}

Style style()
{
    Style s;
    s.form = kForm;
    s.SetRaised(silver);
    s.box = face(QColor(0x5A, 0x5A, 0x66), QColor(0xE4, 0xE4, 0xEA), QColor(), QColor(), QColor(0xFF, 0xFF, 0xFF));
    // A copy of the box face whose border and top and bottom colours are then replaced.
    s.boxDisabled = s.box;
    s.boxDisabled.border = QColor(0xB8, 0xB8, 0xC0);
    s.boxDisabled.top = s.boxDisabled.bottom = QColor(0xF4, 0xF4, 0xF6);
    s.mark = kAccent;
    s.markDisabled = QColor(0xB0, 0xB0, 0xBA);
    s.boxRadius = 2;
    s.SetThumbs(silver);
    s.groove = face(QColor(0x7A, 0x7A, 0x86), QColor(0xC8, 0xC8, 0xD0), QColor(), QColor(), QColor(0xF0, 0xF0, 0xF4));
    s.slider = face(QColor(0x1A, 0x1E, 0x80), QColor(0x8F, 0xA4, 0xF4), QColor(), QColor(), kAccent);
    s.slider.innerLight = QColor(255, 255, 255, 120);
    s.menuHover = QColor(0xD6, 0xD8, 0xF6);
    s.menuHoverBorder = kAccent;
    s.tab = silver(0);
    s.tabLine = QColor(0x70, 0x70, 0x7C);
    s.grip = QColor(0x70, 0x70, 0x7C);
    s.handle = silver(0);
    return s;
}

// Round silver buttons, keyed on magenta; their rims are blended with the bar they
// will sit on: blue under the control box, silver at the right.
QImage titleButtons(const Picture& pic)
{
    const int fw = pic.frameWidth();
    // The control box, button 0, has its rim blended into the blue band, while every other button
    // blends into silver.
    const auto row = [](int button, int y) { return button == 0 ? blueRow(y) : silverRow(y); };
    return titleButtonStrip(pic, 2, true, row, [&](LayerPainter& p, int button, int state) {
        const bool close = button == 5;
        // The ball fills the frame width less a one-pixel margin on each side; the radius is half
        // its width.
        const QRectF ball(1, 1, fw - 2, pic.height - 2);
        paintFace(p, ball, ball.width() / 2, titleFace(close, state));
        // The ink is white on a hovered or pressed close button, dark grey in state 0, and dark
        // blue otherwise.
        const QColor ink = close && state > 0 ? QColor(Qt::white)
                           : state == 0       ? QColor(0x2A, 0x2A, 0x38)
                                              : QColor(0x1A, 0x1E, 0x80);
        // A pressed glyph moves down and right by one pixel.
        const QRect box = ball.toRect().translated(state == 2 ? QPoint(1, 1) : QPoint());
        drawGlyph(p, kTitleGlyphs[button].glyph, box, kTitleGlyphs[button].size, 2, ink);
    });
}

// The long left end: the blue band for the caption, then a swept edge into silver that
// matches the stretched middle.
QImage titleLeft(const Picture& pic)
{
    QImage f = columnPicture(pic.width, pic.height, silverRow);
    const QImage blue = columnPicture(pic.width, pic.height, blueRow);
    QImage layer = layerImage(pic.width, pic.height);
    QPainterPath band;
    // The band runs flat along the top to x = 418, curves in to x = 374 at the bottom, and closes
    // along the left edge.
    band.moveTo(0, 0);
    // Long enough for the main window's caption in bold Tahoma or its stand-ins.
    band.lineTo(418, 0);
    band.cubicTo(398, 0, 400, pic.height, 374, pic.height);
    band.lineTo(0, pic.height);
    band.closeSubpath();
    {
        // The painter lives in its own block so it has finished with the layer before stamp reads
        // it.
        LayerPainter p(&layer);
        // A light bevel on the silver side, a dark line on the blue side.
        p.setBrush(QColor(255, 255, 255, 230));
        // Painted in order: white shifted right 1.5, dark in place, blue texture shifted left 1;
        // each later fill hides the earlier one except its shifted sliver, leaving a light rim
        // beyond a one-pixel dark line.
        p.drawPath(band.translated(1.5, 0));
        p.setBrush(QColor(0x14, 0x16, 0x5C));
        p.drawPath(band);
        p.setBrush(QBrush(blue));
        p.drawPath(band.translated(-1, 0));
    }
    // The layer is laid onto the silver base.
    stamp(f, layer, {0, 0}, kForm);
    // A highlight just inside the window border.
    for (int y = 1; y < pic.height - 1; ++y)
        f.setPixel(1, y, mix(blueRow(y), Qt::white, 0.25).rgb());
    return f;
}

}  // namespace

QImage drawProtein(const Picture& pic)
{
    // In the position the other looks use for the right end, the same rows are shaded by -0.3.
    static const LookDrawing look{
        style,
        [](const Picture& p) { return squareButton(p, kForm, silver); },
        titleButtons,
        titleLeft,
        rows([](int y) { return shade(silverRow(y), -0.3); }),
        rows(silverRow),
        rows([](int y) { return blueRow(y * 2 + 1); }),
        rows([](int y) { return blueRow(y + 1); }),
        {},
    };
    return drawLook(pic, look);
}

}  // namespace artgen
