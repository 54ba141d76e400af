// BlueGlass: a glossy blue glass title bar with a hard reflection line, glass balls
// for the title buttons, pale glass push buttons.
#include "Kit.h"

namespace artgen {
namespace {

const QColor kForm(0xE7, 0xE7, 0xE7);
const QColor kEdge(0x0B, 0x2A, 0x66);
const QColor kCorner(0x0B, 0x15, 0x30);  // between the window's corner and the glass

// Colour of title-bar row y, linear between the stops; for example row 4 lies a third of the way
// from the row-2 colour to the row-8 colour. Rows 0 and 32 are dark edge lines, and the jump
// between adjacent stops 15 and 16 is the hard reflection line across the glass.
QColor titleRow(int y)
{
    return ramp(y, {{0, QColor(0x06, 0x10, 0x2A)},
                    {1, QColor(0x9F, 0xCB, 0xFF)},
                    {2, QColor(0x6A, 0xA6, 0xF4)},
                    {8, QColor(0x3F, 0x7F, 0xDC)},
                    {15, QColor(0x2F, 0x6C, 0xCB)},
                    {16, QColor(0x1B, 0x4E, 0xAE)},
                    {24, QColor(0x1A, 0x4C, 0xA8)},
                    {29, QColor(0x25, 0x60, 0xC4)},
                    {31, QColor(0x4A, 0x88, 0xE4)},
                    {32, kEdge}});
}

// State 0 is normal, 1 under the pointer and 2 pressed, the order SetRaised and raisedButton use;
// any other state gets the normal face. The pressed face keeps a sheen of only 90 against 180
// normally, so the glass looks dimmed when pushed.
Face pale(int state)
{
    switch (state) {
    case 1: {
        // Under the pointer the glass lights up from its rim.
        Face f = glossyFace(QColor(0x1E, 0x4F, 0xA8), QColor(0xFF, 0xFF, 0xFF), QColor(0xC4, 0xE0, 0xFF), QColor(0x8C, 0xC4, 0xFF), QColor(0xD0, 0xEA, 0xFF), 190);
        f.ring = QColor(0xB8, 0xEC, 0xFF);
        f.ringBottom = QColor(0x5C, 0xC8, 0xFF);
        return f;
    }
    case 2: return glossyFace(QColor(0x1E, 0x4F, 0xA8), QColor(0xA8, 0xCC, 0xF4), QColor(0x8A, 0xB8, 0xEE), QColor(0x6C, 0xA2, 0xE6), QColor(0xA8, 0xD0, 0xF8), 90);
    default: return glossyFace(QColor(0x3A, 0x6A, 0xB8), QColor(0xF2, 0xF8, 0xFF), QColor(0xD2, 0xE6, 0xFF), QColor(0xA8, 0xD0, 0xFF), QColor(0xDD, 0xEE, 0xFF), 180);
    }
}

// Darker glass in the same three states, used for checked boxes, scroll thumbs, the slider and
// every title ball except close.
Face deep(int state)
{
    switch (state) {
    case 1: return glossyFace(kEdge, QColor(0xE4, 0xF2, 0xFF), QColor(0x9C, 0xCA, 0xFF), QColor(0x4E, 0x92, 0xEE), QColor(0x8C, 0xC8, 0xFF), 220);
    case 2: return glossyFace(kEdge, QColor(0x5E, 0x96, 0xE0), QColor(0x3F, 0x78, 0xCC), QColor(0x2A, 0x5F, 0xB8), QColor(0x4C, 0x8A, 0xE0), 100);
    default: return glossyFace(kEdge, QColor(0xCF, 0xE6, 0xFF), QColor(0x7D, 0xB4, 0xF6), QColor(0x3A, 0x7C, 0xDA), QColor(0x6F, 0xB0, 0xF8), 210);
    }
}

// The close ball's glass, same state order as deep.
Face red(int state)
{
    const QColor border(0x5A, 0x0E, 0x08);
    switch (state) {
    case 1: return glossyFace(border, QColor(0xFF, 0xE0, 0xD8), QColor(0xFF, 0x9E, 0x8C), QColor(0xEC, 0x54, 0x40), QColor(0xFF, 0x9A, 0x86), 220);
    case 2: return glossyFace(border, QColor(0xE0, 0x70, 0x60), QColor(0xC8, 0x4A, 0x38), QColor(0xB0, 0x30, 0x1E), QColor(0xD0, 0x60, 0x4C), 100);
    default: return glossyFace(border, QColor(0xFF, 0xD0, 0xC8), QColor(0xF5, 0x8A, 0x78), QColor(0xD8, 0x40, 0x2C), QColor(0xF2, 0x80, 0x6C), 210);
    }
}

// Members not set here keep Style's defaults, including the list colour, menuMark, tabLineLight
// and gripLight; boxDisabled and checkedDisabled stay default-constructed Faces.
Style style()
{
    Style s;
    s.form = kForm;
    s.scrollTrack = QColor(0xF4, 0xF4, 0xF4);
    s.SetRaised(pale);
    s.box = pale(0);
    s.checked = deep(0);
    s.mark = QColor(0xFF, 0xFF, 0xFF);
    s.markDisabled = QColor(0xF0, 0xF4, 0xFA);
    s.arrow = QColor(0x1E, 0x3F, 0x80);
    s.boxRadius = 2.5;
    s.SetThumbs(deep);
    // A glossAlpha of 0 leaves the groove with no sheen, so only its two-part body shows.
    s.groove = glossyFace(QColor(0x3A, 0x6A, 0xB8), QColor(0xA8, 0xC8, 0xEE), QColor(0xC0, 0xD8, 0xF4), QColor(0xC8, 0xDE, 0xF6), QColor(0xE8, 0xF2, 0xFF), 0);
    s.slider = deep(0);
    s.menuHover = QColor(0xC8, 0xD8, 0xFA);
    s.menuHoverBorder = QColor(0x5E, 0x5E, 0xEC);
    s.tab = pale(0);
    s.tabLine = QColor(0x3A, 0x6A, 0xB8);
    s.grip = QColor(0x3A, 0x6A, 0xB8);
    s.handle = pale(0);
    return s;
}

QImage titleButtons(const Picture& pic)
{
    const int fw = pic.frameWidth();
    // The strip takes its bar colours from title row 6 down, and round is true, so what lies
    // outside each ball is left to the bar.
    return titleButtonStrip(pic, 6, true, [](int, int y) { return titleRow(y); }, [&](LayerPainter& p, int button, int state) {
        // Inset one pixel on each side; a radius of half the width gives a circle when the frame
        // is square.
        const QRectF ball(1, 1, fw - 2, pic.height - 2);
        paintFace(p, ball, ball.width() / 2, button == 5 ? red(state) : deep(state));
        // The pressed glyph moves one pixel down and right so it appears pushed in.
        const QRect box = ball.toRect().translated(state == 2 ? QPoint(1, 1) : QPoint());
        // kTitleGlyphs is indexed by button, so its order must match the strip's six buttons.
        drawGlyphShadowed(p, kTitleGlyphs[button].glyph, box, kTitleGlyphs[button].size, 2, Qt::white,
                          QColor(0x05, 0x18, 0x48, 170));
    });
}

// The glass is rounded more than the window's own corner; the window paints its arc
// on the glass edge, and the few pixels between glass and corner stay dark.
QImage titleEnd(const Picture& pic, bool left)
{
    // One column of titleRow, used as the brush, so the glass shape carries the same gradient as
    // the stretched bar.
    const QImage profile = columnPicture(pic.width, pic.height, titleRow);
    // Starts dark, so every pixel the glass shape leaves uncovered shows kCorner.
    QImage content = rgbImage(pic.width, pic.height, kCorner);
    QImage layer = layerImage(pic.width, pic.height);
    {
        LayerPainter p(&layer);
        const qreal r = 11;
        // The rectangle reaches 4r (44 pixels) past the inner side and the bottom, so its only
        // corner inside the picture is the outer top one. The left rectangle starts at x 0, and
        // the right one ends exactly at pic.width.
        const QRectF shape = left ? QRectF(0, 0, pic.width + 4 * r, pic.height + 4 * r)
                                  : QRectF(-4 * r, 0, pic.width + 4 * r, pic.height + 4 * r);
        p.setBrush(QBrush(profile));
        p.drawPath(rounded(shape, r));
        // Only the left end gets the sheen. It fades from alpha 70 at (40, 3) to nothing 70 pixels
        // away, and is kept to rows 1 to 15, above the reflection line.
        if (left) {
            // A broad soft reflection over the upper glass, gone before the stretched middle.
            QRadialGradient sheen(QPointF(40, 3), 70);
            sheen.setColorAt(0, QColor(255, 255, 255, 70));
            sheen.setColorAt(1, QColor(255, 255, 255, 0));
            p.setBrush(sheen);
            p.drawRect(QRectF(1, 1, pic.width - 1, 15));
        }
    }
    // The glass layer is merged onto the dark content before the corner is cut, so the cut applies
    // to both.
    stamp(content, layer, {0, 0}, kCorner);
    // The window corner radius of 5.5 is half the glass radius of 11, which leaves the dark band
    // between them.
    return roundTitleEnd(content, left, 5.5, kCorner);
}

}  // namespace

QImage drawBlueGlass(const Picture& pic)
{
    // Built once on first use. Fields follow LookDrawing's order: after the title ends come
    // titleClient (the title rows), progress and sideBar; the empty map leaves every other element
    // to the generic pictures.
    static const LookDrawing look{
        style,
        [](const Picture& p) { return raisedButton(p, kForm, 6, pale); },
        titleButtons,
        [](const Picture& p) { return titleEnd(p, true); },
        [](const Picture& p) { return titleEnd(p, false); },
        rows(titleRow),
        rows([](int y) {
            // Progress fill: light to mid over rows 0 to 4, a hard drop at row 5, then back up to
            // row 9.
            return ramp(y, {{0, QColor(0xCF, 0xE6, 0xFF)}, {4, QColor(0x6A, 0xA6, 0xF4)}, {5, QColor(0x2A, 0x68, 0xD0)}, {9, QColor(0x6F, 0xB0, 0xF8)}});
        }),
        rows([](int y) {
            // The side bar repeats the title glass in fewer rows, with its reflection step between
            // rows 9 and 10 and the dark edge at row 20.
            return ramp(y, {{0, QColor(0x9F, 0xCB, 0xFF)}, {1, QColor(0x6A, 0xA6, 0xF4)}, {9, QColor(0x2F, 0x6C, 0xCB)}, {10, QColor(0x1B, 0x4E, 0xAE)}, {18, QColor(0x25, 0x60, 0xC4)}, {19, QColor(0x4A, 0x88, 0xE4)}, {20, kEdge}});
        }),
        {},
    };
    return drawLook(pic, look);
}

}  // namespace artgen
