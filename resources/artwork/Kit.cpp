/*
 * Draws the interface's skin pictures. Most widget pictures are strips of equal frames, one per
 * state, built by framed() from a per-frame drawer and joined with joinFrames. Frames are usually
 * painted on a separate layer through LayerPainter and composed with stamp() over a base image
 * filled with the form, list or scroll-track colour or kMagenta. Face describes a border, a
 * gradient with an optional hard split, a ring, a top light line and a gloss. paintFace draws a
 * Face, and fadedFace and boxFace derive disabled variants. drawLook tries a look's own drawers by
 * element name, then its extra map, then the Style-based drawGeneric; mainIcon paints the program
 * icon on its own.
 */
#include "Kit.h"

#include <algorithm>
#include <cmath>

namespace artgen {

void paintFace(QPainter& p, const QRectF& r, qreal radius, const Face& f)
{
    // Drawn inside save/restore so the caller's brush and pen survive. Each optional part is
    // skipped when its colour is invalid or fully transparent.
    p.save();
    p.setPen(Qt::NoPen);
    if (f.border.isValid() && f.border.alpha() > 0) {
        p.setBrush(f.border);
        p.drawPath(rounded(r, radius));
    }
    // A one-pixel inset leaves the border showing as a one-pixel rim. The radius shrinks by the
    // same pixel, never below 0.
    const QRectF in = r.adjusted(1, 1, -1, -1);
    const qreal rin = std::max<qreal>(0, radius - 1);
    const QPainterPath body = rounded(in, rin);
    QLinearGradient g(0, in.top(), 0, in.bottom());
    g.setColorAt(0, f.top);
    if (f.split.isValid()) {
        // The change falls between two whole rows (the upper one when it would split a
        // row), so that the two middle rows of an odd-height picture, which the stretch
        // repeats, lie on the same side of it.
        const qreal at = (std::floor(in.top() + f.splitAt * in.height()) - in.top()) / in.height();
        // A stop just before the split makes a hard edge. The upper part ends in splitEnd, or
        // stays top when there is none, and the lower part starts at split.
        g.setColorAt(std::max<qreal>(0, at - 0.001), f.splitEnd.isValid() ? f.splitEnd : f.top);
        g.setColorAt(at, f.split);
    }
    g.setColorAt(1, f.bottom);
    p.setBrush(g);
    p.drawPath(body);
    if (f.ring.isValid() && f.ring.alpha() > 0) {
        // The body minus a shape two pixels further in leaves a two-pixel band, shaded from ring
        // to ringBottom, or flat ring when there is no ringBottom.
        const QPainterPath hole = rounded(in.adjusted(2, 2, -2, -2), std::max<qreal>(0, rin - 2));
        p.setBrush(vertical(in.top(), in.bottom(), {{0, f.ring}, {1, f.ringBottom.isValid() ? f.ringBottom : f.ring}}));
        p.drawPath(body.subtracted(hole));
    }
    if (f.innerLight.isValid() && f.innerLight.alpha() > 0) {
        QPainterPath line;
        // Only the first inner row is lit, clipped by the body so the rounded corners stay dark.
        line.addRect(QRectF(in.left(), in.top(), in.width(), 1));
        p.setBrush(f.innerLight);
        p.drawPath(body.intersected(line));
    }
    if (f.gloss.isValid() && f.gloss.alpha() > 0) {
        // The gloss height is rounded to whole rows: 20 × 0.42 = 8.4 gives 8. Its alpha fades to a
        // fifth at the bottom, and it is clipped to the body.
        const qreal gh = std::round(in.height() * f.glossHeight);
        const QRectF sheen(in.left() + 1, in.top() + 1, in.width() - 2, gh);
        QColor faint = f.gloss;
        faint.setAlphaF(f.gloss.alphaF() * 0.2);
        p.setBrush(vertical(sheen.top(), sheen.bottom(), {{0, f.gloss}, {1, faint}}));
        p.drawPath(rounded(sheen, std::max<qreal>(0, rin - 1)).intersected(body));
    }
    p.restore();
}

void stampFace(QImage& dst, const QRectF& r, qreal radius, const Face& f, const QColor& backdrop)
{
    QImage layer = layerImage(dst.width(), dst.height());
    {
        // The painter's scope ends before stamp, so the layer is finished when it is composed. The
        // backdrop is passed to stamp.
        LayerPainter p(&layer);
        paintFace(p, r, radius, f);
    }
    stamp(dst, layer, {0, 0}, backdrop);
}

QColor faded(const QColor& c, const QColor& towards, qreal amount)
{
    // An invalid colour is returned unchanged, so unset optional parts stay unset and keep their
    // layers off. The alpha of c is kept whatever the mix gives.
    if (!c.isValid())
        return c;
    QColor out = mix(c, towards, amount);
    out.setAlpha(c.alpha());
    return out;
}

Face fadedFace(const Face& f, const QColor& towards, qreal amount)
{
    Face out = f;
    // Only these colours are mixed; innerLight is left as it is.
    for (QColor* c : {&out.border, &out.top, &out.bottom, &out.split, &out.splitEnd, &out.ring, &out.ringBottom})
        *c = faded(*c, towards, amount);
    if (out.gloss.isValid())
        out.gloss.setAlphaF(out.gloss.alphaF() * (1 - amount));
    return out;
}

Face face(const QColor& border, const QColor& top, const QColor& upper, const QColor& lower, const QColor& bottom,
          qreal splitAt)
{
    Face f;
    f.border = border;
    f.top = top;
    // The upper colour ends the part above the split and the lower one starts the part below,
    // which is why they go to splitEnd and split in that order.
    f.splitEnd = upper;
    f.split = lower;
    f.splitAt = splitAt;
    f.bottom = bottom;
    return f;
}

Face glossyFace(const QColor& border, const QColor& top, const QColor& upper, const QColor& lower,
                const QColor& bottom, int glossAlpha)
{
    Face f = face(border, top, upper, lower, bottom);
    // The gloss is always white; only its alpha varies, and it covers the top 42% of the inner
    // rectangle.
    f.gloss = QColor(255, 255, 255, glossAlpha);
    f.glossHeight = 0.42;
    return f;
}

QImage squareButton(const Picture& pic, const QColor& form, const std::function<Face(int state)>& face)
{
    const int fw = pic.frameWidth();
    return framed(pic, [&](int state) {
        // The base and the stamp backdrop are the form colour, so anything outside the rounded
        // face shows the form.
        QImage f = rgbImage(fw, pic.height, form);
        stampFace(f, QRectF(0, 0, fw, pic.height), 3, face(state), form);
        return f;
    });
}

QImage raisedButton(const Picture& pic, const QColor& form, qreal radius, const std::function<Face(int state)>& face)
{
    const int fw = pic.frameWidth();
    return framed(pic, [&](int state) {
        QImage f = rgbImage(fw, pic.height, kMagenta);
        // The body leaves one pixel on each side and one at the bottom, where the black shadow
        // drawn one row lower shows.
        const QRectF body(1, 0, fw - 2, pic.height - 1);
        // The radius is capped at half the height so the ends become half circles at most: a
        // picture 20 high gives a body of 19 and a cap of 9.5.
        const qreal r = std::min(radius, body.height() / 2);
        QImage layer = layerImage(fw, pic.height);
        {
            LayerPainter p(&layer);
            p.setBrush(QColor(0, 0, 0, 40));
            p.drawPath(rounded(body.translated(0, 1), r));
            paintFace(p, body, r, face(state));
        }
        stamp(f, layer, {0, 0}, form);
        return f;
    });
}

Drawer rows(std::function<QColor(int y)> row)
{
    // The row function is moved into the drawer. Every column of the picture gets the same colour
    // per row.
    return [row = std::move(row)](const Picture& pic) { return columnPicture(pic.width, pic.height, row); };
}

QImage drawLook(const Picture& pic, const LookDrawing& look)
{
    const std::pair<const char*, const Drawer*> own[] = {
        {"BUTTON", &look.button},           {"TITLEBTN", &look.titleButtons}, {"TITLE_LEFT", &look.titleLeft},
        {"TITLE_RIGHT", &look.titleRight},  {"TITLE_CLIENT", &look.titleClient}, {"PROGRESSBAR", &look.progress},
        {"SIDECHENNEL_BAR", &look.sideBar},
    };
    // A look's own drawer wins only when it is set; an empty one falls through to the extra map,
    // then to the generic style.
    for (const auto& [element, drawer] : own)
        if (pic.element == element && *drawer)
            return (*drawer)(pic);
    if (const auto more = look.more.find(pic.element); more != look.more.end())
        return more->second(pic);
    return drawGeneric(pic, look.style());
}

QImage titleButtonStrip(const Picture& pic, int top, bool round, const std::function<QColor(int button, int y)>& row,
                        const std::function<void(LayerPainter& p, int button, int state)>& paint)
{
    const int fw = pic.frameWidth();
    return framed(pic, [&](int i) {
        // Three frames per button: frame 7 is button 2 in state 1.
        const int button = i / 3;
        const int state = i % 3;
        // top shifts the rows, so the picture continues the rows of the strip it sits in.
        const QImage under = columnPicture(fw, pic.height, [&](int y) { return row(button, top + y); });
        // A round strip starts from kMagenta; otherwise the row picture is the base itself. In
        // both cases the row picture is the stamp backdrop.
        QImage f = round ? rgbImage(fw, pic.height, kMagenta) : under;
        QImage layer = layerImage(fw, pic.height);
        {
            LayerPainter p(&layer);
            paint(p, button, state);
        }
        stamp(f, layer, {0, 0}, under);
        return f;
    });
}

QImage columnPicture(int w, int h, const std::function<QColor(int)>& row)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // The row function is called once per row, not per pixel.
        const QRgb c = row(y).rgb();
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, c);
    }
    return image;
}

QImage framed(const Picture& pic, const std::function<QImage(int)>& frame)
{
    std::vector<QImage> frames;
    // Frames are made in index order and joined to pic.width. A pic.frames of 0 passes an empty
    // list to joinFrames.
    for (int i = 0; i < pic.frames; ++i)
        frames.push_back(frame(i));
    return joinFrames(frames, pic.width);
}

QColor ramp(int y, std::initializer_list<std::pair<int, QColor>> stops)
{
    // Needs at least one stop, in ascending order. A y at or before the first stop gets its
    // colour, and one past the last stop gets the last colour.
    auto prev = *stops.begin();
    if (y <= prev.first)
        return prev.second;
    for (const auto& stop : stops) {
        if (y <= stop.first)
            return mix(prev.second, stop.second, qreal(y - prev.first) / std::max(1, stop.first - prev.first));
        prev = stop;
    }
    return prev.second;
}

QImage roundTitleEnd(const QImage& content, bool left, qreal radius, const QColor& rim)
{
    const int w = content.width();
    const int h = content.height();
    // The base is kMagenta, and the content reaches the layer only as the brush of the rounded
    // shape. rim goes to stamp as its backdrop.
    QImage out = rgbImage(w, h, kMagenta);
    QImage layer = layerImage(w, h);
    {
        LayerPainter p(&layer);
        // Only the outer top corner is round: a big rounded rectangle reaching past the
        // other sides.
        const QRectF shape = left ? QRectF(0, 0, w + 4 * radius, h + 4 * radius)
                                  : QRectF(-4 * radius, 0, w + 4 * radius, h + 4 * radius);
        p.setBrush(QBrush(content));
        p.drawPath(rounded(shape, radius));
    }
    stamp(out, layer, {0, 0}, rim, 24);
    return out;
}

namespace {

// A face counts as supplied when its top colour is valid. boxFace uses this to tell an explicit
// variant from an unset one.
bool valid(const Face& f) { return f.top.isValid(); }

// The frame index of a four-state mark picture: checked, unchecked, both disabled.
struct MarkState {
    bool checked;
    bool disabled;
};
// Frame 0 is checked, 1 unchecked, 2 checked and disabled, 3 unchecked and disabled.
MarkState markState(int i) { return {i == 0 || i == 2, i >= 2}; }

Face boxFace(const Style& s, MarkState st)
{
    // Without a checked face in the style, checked frames use the box face. A disabled variant is
    // taken from the style when given, and otherwise faded toward the form colour.
    if (st.checked && valid(s.checked))
        return st.disabled ? (valid(s.checkedDisabled) ? s.checkedDisabled : fadedFace(s.checked, s.form)) : s.checked;
    return st.disabled ? (valid(s.boxDisabled) ? s.boxDisabled : fadedFace(s.box, s.form)) : s.box;
}

QPainterPath pointerPath(const QRectF& r, bool sideways)
{
    // A thumb that points down (or right) at the track.
    QPainterPath body, point;
    QPolygonF tip;
    if (!sideways) {
        // The tip takes half the width: for an 11-wide thumb, len 5 and the box is 5 shorter.
        const qreal len = std::floor(r.width() / 2);
        const QRectF box(r.left(), r.top(), r.width(), r.height() - len);
        // The box is extended one pixel into the tip and the tip starts one pixel inside the box,
        // so the union has no seam.
        body.addRoundedRect(box.adjusted(0, 0, 0, 1), 2, 2);
        tip << QPointF(r.left(), box.bottom() - 1) << QPointF(r.right(), box.bottom() - 1) << QPointF(r.center().x(), r.bottom());
    } else {
        const qreal len = std::floor(r.height() / 2);
        const QRectF box(r.left(), r.top(), r.width() - len, r.height());
        body.addRoundedRect(box.adjusted(0, 0, 1, 0), 2, 2);
        tip << QPointF(box.right() - 1, r.top()) << QPointF(box.right() - 1, r.bottom()) << QPointF(r.right(), r.center().y());
    }
    point.addPolygon(tip);
    point.closeSubpath();
    return body.united(point);
}

}  // namespace

QImage checkBoxPicture(const Picture& pic, const Style& s)
{
    const int fw = pic.frameWidth();
    // The box is the smaller side, less 2 once the frame is wider than 13. A 15 × 15 frame gives a
    // 13-pixel box at (1, 1).
    const int box = std::min(fw, pic.height) - (fw > 13 ? 2 : 0);
    const QRect r((fw - box) / 2, (pic.height - box) / 2, box, box);
    return framed(pic, [&](int i) {
        const MarkState st = markState(i);
        QImage f = rgbImage(fw, pic.height, s.form);
        QImage layer = layerImage(fw, pic.height);
        {
            LayerPainter p(&layer);
            paintFace(p, r, s.boxRadius, boxFace(s, st));
            if (st.checked)
                drawCheck(p, r.adjusted(3, 3, -3, -3), st.disabled ? s.markDisabled : s.mark);
        }
        stamp(f, layer, {0, 0}, s.form);
        return f;
    });
}

QImage radioPicture(const Picture& pic, const Style& s)
{
    const int fw = pic.frameWidth();
    const int d = std::min(fw, pic.height) - (fw > 13 ? 2 : 0);
    // The offsets are divided as integers before becoming QRectF, so the circle starts on a whole
    // pixel.
    const QRectF r((fw - d) / 2, (pic.height - d) / 2, d, d);
    return framed(pic, [&](int i) {
        const MarkState st = markState(i);
        QImage f = rgbImage(fw, pic.height, kMagenta);
        QImage layer = layerImage(fw, pic.height);
        {
            LayerPainter p(&layer);
            paintFace(p, r, d / 2.0, boxFace(s, st));
            if (st.checked) {
                // The dot is 6 pixels in a circle of 14 or more, otherwise 5. It is shaded from a
                // darker tone of the mark colour at its top to the mark colour at its bottom.
                const qreal dot = d >= 14 ? 6 : 5;
                const QRectF dr(r.center().x() - dot / 2, r.center().y() - dot / 2, dot, dot);
                const QColor c = st.disabled ? s.markDisabled : s.mark;
                p.setBrush(vertical(dr.top(), dr.bottom(), {{0, shade(c, 0.35)}, {1, c}}));
                p.drawEllipse(dr);
            }
        }
        stamp(f, layer, {0, 0}, s.form);
        return f;
    });
}

QImage checkListPicture(const Picture& pic, const Style& s)
{
    const int fw = pic.frameWidth();
    // The box is one pixel smaller than the smaller side, its radius is capped at 1.5 and the mark
    // is inset only one pixel. The base is the list colour.
    const int box = std::min(fw, pic.height) - 1;
    const QRect r((fw - box) / 2, (pic.height - box) / 2, box, box);
    return framed(pic, [&](int i) {
        const MarkState st = markState(i);
        QImage f = rgbImage(fw, pic.height, s.list);
        QImage layer = layerImage(fw, pic.height);
        {
            LayerPainter p(&layer);
            paintFace(p, r, std::min<qreal>(s.boxRadius, 1.5), boxFace(s, st));
            if (st.checked)
                drawCheck(p, r.adjusted(1, 1, -1, -1), st.disabled ? s.markDisabled : s.mark);
        }
        stamp(f, layer, {0, 0}, s.list);
        return f;
    });
}

QImage scrollBarButtonPicture(const Picture& pic, const Style& s, qreal radius)
{
    const int fw = pic.frameWidth();
    return framed(pic, [&](int i) {
        // Frames 0 to 2 show the up arrow and 3 to 5 the down arrow, each as normal, hover and
        // pressed. In the pressed state the arrow moves one pixel right and down.
        const int state = i % 3;
        const bool down = i >= 3;
        QImage f = rgbImage(fw, pic.height, s.scrollTrack);
        QImage layer = layerImage(fw, pic.height);
        {
            LayerPainter p(&layer);
            const Face& face = state == 0 ? s.normal : state == 1 ? s.hover : s.pressed;
            paintFace(p, QRectF(0, 0, fw, pic.height), radius, face);
            const QRect box = QRect(0, 0, fw, pic.height).translated(state == 2 ? QPoint(1, 1) : QPoint(0, 0));
            drawGlyph(p, down ? Glyph::ArrowDown : Glyph::ArrowUp, box, 7, 1, s.arrow.isValid() ? s.arrow : s.mark);
        }
        stamp(f, layer, {0, 0}, s.scrollTrack);
        return f;
    });
}

QImage scrollThumbPicture(const Picture& pic, const Style& s)
{
    const int fw = pic.frameWidth();
    return framed(pic, [&](int i) {
        QImage f = rgbImage(fw, pic.height, kMagenta);
        // Frame 0 is normal and 1 hover; any other index is pressed. The radius, half the smaller
        // side less half a pixel, rounds both ends fully.
        const Face& face = i == 0 ? s.thumb : i == 1 ? s.thumbHover : s.thumbPressed;
        stampFace(f, QRectF(0, 0, fw, pic.height), std::min(fw, pic.height) / 2.0 - 0.5, face, s.scrollTrack);
        return f;
    });
}

QImage menuScrollButtonPicture(const Picture& pic, const Style& s)
{
    const int fw = pic.frameWidth();
    return framed(pic, [&](int i) {
        // Odd frames are hot and frames from 2 on show the down arrow. Painted straight onto the
        // base, with no layer or stamp.
        const bool hot = i % 2 == 1;
        const bool down = i >= 2;
        QImage f = rgbImage(fw, pic.height, s.list);
        QPainter p(&f);
        if (hot) {
            p.fillRect(0, 0, fw, pic.height, s.menuHoverBorder);
            p.fillRect(1, 1, fw - 2, pic.height - 2, s.menuHover);
        }
        drawGlyph(p, down ? Glyph::ArrowDown : Glyph::ArrowUp, QRect(0, 0, fw, pic.height), 7, 1, s.menuMark);
        return f;
    });
}

QImage trackBarPicture(const Picture& pic, const Style& s)
{
    QImage f = rgbImage(pic.width, pic.height, kMagenta);
    // A radius of half the height makes both ends of the groove round.
    stampFace(f, QRectF(0, 0, pic.width, pic.height), pic.height / 2.0, s.groove, s.form);
    return f;
}

QImage sliderPicture(const Picture& pic, const Style& s, bool sideways)
{
    QImage f = rgbImage(pic.width, pic.height, kMagenta);
    QImage layer = layerImage(pic.width, pic.height);
    {
        LayerPainter p(&layer);
        const QRectF r(0, 0, pic.width, pic.height);
        p.setBrush(s.slider.border);
        p.drawPath(pointerPath(r, sideways));
        // The inner shape is inset one pixel, and one and a half on the side the tip points to, so
        // the border shows thicker there.
        const QRectF in = sideways ? r.adjusted(1, 1, -1.5, -1) : r.adjusted(1, 1, -1, -1.5);
        p.setBrush(vertical(in.top(), in.bottom(), {{0, s.slider.top}, {1, s.slider.bottom}}));
        p.drawPath(pointerPath(in, sideways));
        // When sideways, the light line is shortened by half the height so it stays off the tip.
        if (s.slider.innerLight.isValid())
            p.fillRect(QRectF(in.left() + 1, in.top(), in.width() - 2 - (sideways ? in.height() / 2 : 0), 1),
                       s.slider.innerLight);
    }
    stamp(f, layer, {0, 0}, s.form);
    // The engine keys on the top-left pixel: keep it the background.
    f.setPixel(0, 0, kMagenta.rgb());
    return f;
}

QImage tabPicture(const Picture& pic, const Style& s)
{
    QImage f = rgbImage(pic.width, pic.height, kMagenta);
    // Taller than the picture so that the bottom stays open towards the page.
    stampFace(f, QRectF(0, 0, pic.width, pic.height + 4), 3, s.tab, s.form);
    return f;
}

QImage tabLinePicture(const Picture& pic, const Style& s)
{
    return columnPicture(pic.width, pic.height, [&](int y) {
        if (y == 0)
            return s.tabLine;
        if (y == 1)
            return s.tabLineLight;
        // After the line and its light row, the rows blend from the light colour to the form
        // colour. A picture 6 high gives 0.25 at row 2 and 1.0 at row 5; the max covers heights of
        // 2 or less.
        return mix(s.tabLineLight, s.form, (y - 1.0) / std::max(1, pic.height - 2));
    });
}

QImage handlePicture(const Picture& pic, const Style& s)
{
    QImage f = rgbImage(pic.width, pic.height, s.form);
    stampFace(f, QRectF(0, 0, pic.width, pic.height), 2, s.handle, s.form);
    // The painter is opened only after stampFace has finished writing the image.
    QPainter p(&f);
    const int x = pic.width / 2 - 1;
    const int count = 6;
    // Six dots three pixels apart, centred: a height of 30 starts them at row 6. Each dark dot has
    // a light one below it and one pixel to the right.
    const int top = pic.height / 2 - count * 3 / 2;
    for (int k = 0; k < count; ++k) {
        p.fillRect(x + 1, top + k * 3 + 1, 1, 1, s.gripLight);
        p.fillRect(x, top + k * 3, 1, 1, s.grip);
    }
    return f;
}

QImage drawGeneric(const Picture& pic, const Style& s)
{
    const std::string& e = pic.element;
    if (e == "CHECKBOX")
        return checkBoxPicture(pic, s);
    if (e == "RADIOBUTTON")
        return radioPicture(pic, s);
    if (e == "CHECKLIST")
        return checkListPicture(pic, s);
    if (e == "SCROLLBAR_BUTTON")
        return scrollBarButtonPicture(pic, s, 2);
    if (e == "SCROLLBAR_TRACK")
        return scrollThumbPicture(pic, s);
    if (e == "SCROLLBUTTON")
        return menuScrollButtonPicture(pic, s);
    if (e == "TRACKBAR_BAR")
        return trackBarPicture(pic, s);
    if (e == "TRACKBAR_SLIDER")
        return sliderPicture(pic, s, false);
    if (e == "TRACKBAR_SLIDER_V")
        return sliderPicture(pic, s, true);
    if (e == "TAB")
        return tabPicture(pic, s);
    if (e == "TAB_LINE")
        return tabLinePicture(pic, s);
    if (e == "SIDECHENNEL_HANDLE")
        return handlePicture(pic, s);
    // An element not named here gives a null QImage.
    return {};
}

QImage mainIcon(int size)
{
    // Designed at 16 and at 32 pixels; other sizes scale the nearest design at or below.
    const int design = size >= 32 ? 32 : 16;
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // After the scale, every coordinate below is in design pixels. A size of 48 draws the 32
    // design at 1.5 times.
    const bool scaled = size != design;
    if (scaled)
        p.scale(qreal(size) / design, qreal(size) / design);
    size = design;
    const qreal k = size / 32.0;
    const QRectF body = size >= 32 ? QRectF(2, 1, 28, 28) : QRectF(0, 0, 16, 16);
    const qreal radius = size >= 32 ? 6 : 3.5;
    // The shadow, two pixels lower, is drawn only in the 32 design.
    if (size >= 32) {
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawPath(rounded(body.translated(0, 2), radius));
    }
    p.setBrush(QColor(0x0E, 0x2F, 0x78));
    p.drawPath(rounded(body, radius));
    const QRectF in = body.adjusted(1, 1, -1, -1);
    p.setBrush(vertical(in.top(), in.bottom(), {{0, QColor(0x4C, 0xA8, 0xFF)}, {0.55, QColor(0x1F, 0x68, 0xD8)}, {1, QColor(0x14, 0x45, 0xA8)}}));
    p.drawPath(rounded(in, radius - 1));
    const QRectF sheen(in.left() + 1, in.top() + 1, in.width() - 2, std::round(in.height() * 0.45));
    p.setBrush(vertical(sheen.top(), sheen.bottom(), {{0, QColor(255, 255, 255, 150)}, {1, QColor(255, 255, 255, 25)}}));
    p.drawPath(rounded(sheen, radius - 2));
    // The play mark: a video, going somewhere.
    QPolygonF play;
    if (size >= 32)
        play << QPointF(11, 7.5) << QPointF(11, 22.5) << QPointF(23, 15);
    else
        play << QPointF(5, 3.5) << QPointF(5, 12.5) << QPointF(12.5, 8);
    if (size >= 32) {
        p.setBrush(QColor(0, 0x20, 0x60, 90));
        p.drawPolygon(play.translated(0, 1));
    }
    p.setBrush(Qt::white);
    p.drawPolygon(play);
    if (size >= 32) {
        // A small orange badge with an arrow: converted for the pocket screen.
        const QRectF badge(19 * k, 18 * k, 12 * k, 12 * k);
        p.setBrush(QColor(0x8A, 0x3A, 0x00));
        p.drawEllipse(badge);
        p.setBrush(vertical(badge.top(), badge.bottom(), {{0, QColor(0xFF, 0xC4, 0x4A)}, {1, QColor(0xF0, 0x78, 0x10)}}));
        p.drawEllipse(badge.adjusted(1, 1, -1, -1));
        // At exactly 32 the arrow's rectangles are drawn without antialiasing so they stay
        // pixel-sharp. When the design is scaled, antialiasing stays on.
        p.setRenderHint(QPainter::Antialiasing, scaled);
        // A stem two wide and four tall, then rows of 6, 4 and 2 pixels, narrowing downward.
        p.fillRect(QRect(24, 21, 2, 4), Qt::white);
        p.fillRect(QRect(22, 24, 6, 1), Qt::white);
        p.fillRect(QRect(23, 25, 4, 1), Qt::white);
        p.fillRect(QRect(24, 26, 2, 1), Qt::white);
    }
    return icon;
}

}  // namespace artgen
