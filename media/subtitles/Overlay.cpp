/*
 * Handles subtitle overlays as premultiplied RGBA rectangles. Trim cuts one to its visible pixels,
 * and Scaled resizes it bilinearly about the middle of its bottom edge. ToStored maps its position
 * on the upright picture to the stored, rotated one. Blend converts each overlay pixel into the
 * frame's own YUV matrix and range, composites luma and any alpha plane per pixel, and composites
 * chroma once per subsampled sample.
 */
#include "Overlay.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>

namespace media::subtitles {

void Overlay::Trim()
{
    // Bounds start inverted, so a fully transparent overlay leaves right at -1.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rgba[(std::size_t(y) * width + x) * 4 + 3]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) {
        *this = {};
        return;
    }
    // An overlay that is already tight is kept as it is, without a copy.
    if (left == 0 && top == 0 && right == width - 1 && bottom == height - 1)
        return;
    Overlay cut;
    // Example: a 10x4 overlay whose visible pixels lie in columns 2 to 5 and rows 1 to 2 becomes
    // 4x2, moved by 2 and 1.
    cut.x = x + left;
    cut.y = y + top;
    cut.width = right - left + 1;
    cut.height = bottom - top + 1;
    cut.rgba.resize(std::size_t(cut.width) * cut.height * 4);
    for (int row = 0; row < cut.height; ++row)
        std::copy_n(&rgba[(std::size_t(top + row) * width + left) * 4], std::size_t(cut.width) * 4,
                    &cut.rgba[std::size_t(row) * cut.width * 4]);
    *this = std::move(cut);
}

bool Blendable(int pixelFormat)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(pixelFormat));
    // The format must be planar YUV with plain bytes in memory, not RGB, hardware, bitstream or
    // paletted.
    if (!d || !(d->flags & AV_PIX_FMT_FLAG_PLANAR) || (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_HWACCEL |
                                                                   AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL)))
        return false;
    // At least Y, U and V, with chroma subsampled by at most 4 each way, since BlendOne averages
    // over these blocks.
    if (d->nb_components < 3 || d->log2_chroma_w > 2 || d->log2_chroma_h > 2)
        return false;
    // Each component must be 8-bit and alone in its own plane in order, which is what BlendOne
    // indexes: data[0] luma, 1 and 2 chroma, 3 alpha.
    for (int c = 0; c < d->nb_components; ++c)
        if (d->comp[c].depth != 8 || d->comp[c].step != 1 || d->comp[c].shift != 0 || d->comp[c].plane != c)
            return false;
    return true;
}

Overlay Scaled(const Overlay& in, double factor)
{
    // A factor within 0.01 of 1 returns a copy unscaled.
    if (in.Empty() || std::abs(factor - 1.0) < 0.01)
        return in;
    Overlay out;
    out.width = std::max(1, int(std::lround(in.width * factor)));
    out.height = std::max(1, int(std::lround(in.height * factor)));
    // The bottom edge stays put and the middle stays centred. Example: x 100, width 200, height 40
    // at factor 1.5 gives width 300 and height 60, x 50, and y moved up by 20.
    out.x = in.x + in.width / 2 - out.width / 2;
    out.y = in.y + in.height - out.height;
    out.rgba.resize(std::size_t(out.width) * out.height * 4);
    const double sx = double(in.width) / out.width, sy = double(in.height) / out.height;
    for (int y = 0; y < out.height; ++y) {
        // Output pixel centres map back to source centres, clamped to the edge. Because the pixels
        // are premultiplied, interpolating the four channels independently leaves no dark fringes.
        const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(in.height - 1));
        const int y0 = int(fy), y1 = std::min(y0 + 1, in.height - 1);
        const double wy = fy - y0;
        for (int x = 0; x < out.width; ++x) {
            const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(in.width - 1));
            const int x0 = int(fx), x1 = std::min(x0 + 1, in.width - 1);
            const double wx = fx - x0;
            const auto at = [&](int px, int py, int c) { return double(in.rgba[(std::size_t(py) * in.width + px) * 4 + c]); };
            for (int c = 0; c < 4; ++c) {
                const double top = at(x0, y0, c) * (1 - wx) + at(x1, y0, c) * wx;
                const double bottom = at(x0, y1, c) * (1 - wx) + at(x1, y1, c) * wx;
                out.rgba[(std::size_t(y) * out.width + x) * 4 + c] =
                    std::uint8_t(std::clamp(std::lround(top * (1 - wy) + bottom * wy), 0L, 255L));
            }
        }
    }
    return out;
}

Overlay ToStored(const Overlay& up, int storedW, int storedH, int rotation)
{
    // Any angle other than 90, 180 or 270 returns the overlay unchanged.
    if (rotation != 90 && rotation != 180 && rotation != 270)
        return up;
    Overlay out;
    // A quarter turn either way swaps width and height, and the pixel count stays the same.
    const bool across = rotation != 180;
    out.width = across ? up.height : up.width;
    out.height = across ? up.width : up.height;
    switch (rotation) {
    case 90:
        out.x = up.y;
        out.y = storedH - up.x - up.width;
        break;
    case 270:
        out.x = storedW - up.y - up.height;
        out.y = up.x;
        break;
    default:
        out.x = storedW - up.x - up.width;
        out.y = storedH - up.y - up.height;
        break;
    }
    out.rgba.resize(up.rgba.size());
    // Each stored pixel fetches its upright source pixel through the inverse mapping. Example for
    // 180 on a 640x480 picture: an overlay at x 10 with width 100 lands at x 530.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const int sx = out.x + x, sy = out.y + y;
            int ox = 0, oy = 0;  // where this stored pixel lies on the upright overlay
            switch (rotation) {
            case 90:
                ox = storedH - 1 - sy - up.x;
                oy = sx - up.y;
                break;
            case 270:
                ox = sy - up.x;
                oy = storedW - 1 - sx - up.y;
                break;
            default:
                ox = storedW - 1 - sx - up.x;
                oy = storedH - 1 - sy - up.y;
                break;
            }
            std::copy_n(&up.rgba[(std::size_t(oy) * up.width + ox) * 4], 4,
                        &out.rgba[(std::size_t(y) * out.width + x) * 4]);
        }
    return out;
}

namespace {

// An overlay pixel in the picture's terms: its cover, and Y, U, V premultiplied by it.
struct Mix {
    float a = 0, y = 0, u = 0, v = 0;
};

struct Matrix {
    float kr, kb;
    bool full;
};

// Uses the BT.709 weights when the frame says so, or when it says nothing and is at least 720
// lines high; otherwise the BT.601 weights. The range is full for JPEG range and for the J
// formats.
Matrix MatrixOf(const AVFrame* frame)
{
    const bool hd = frame->colorspace == AVCOL_SPC_BT709 ||
                    (frame->colorspace == AVCOL_SPC_UNSPECIFIED && frame->height >= 720);
    const AVPixelFormat f = AVPixelFormat(frame->format);
    const bool full = frame->color_range == AVCOL_RANGE_JPEG || f == AV_PIX_FMT_YUVJ420P ||
                      f == AV_PIX_FMT_YUVJ422P || f == AV_PIX_FMT_YUVJ444P || f == AV_PIX_FMT_YUVJ440P ||
                      f == AV_PIX_FMT_YUVJ411P;
    return hd ? Matrix{0.2126f, 0.0722f, full} : Matrix{0.299f, 0.114f, full};
}

// The RGB is already premultiplied, so luma and colour difference are premultiplied too. The 16
// and 128 offsets are scaled by alpha to stay that way. Example: opaque white in limited range
// gives Y 16 + 219 = 235 and U = V = 128.
Mix MixOf(const std::uint8_t* p, const Matrix& m)
{
    Mix mix;
    mix.a = p[3] / 255.0f;
    if (mix.a <= 0)
        return {};
    const float r = p[0], g = p[1], b = p[2];
    const float luma = m.kr * r + (1 - m.kr - m.kb) * g + m.kb * b;
    const float cb = (b - luma) / (2 * (1 - m.kb)), cr = (r - luma) / (2 * (1 - m.kr));
    mix.y = m.full ? luma : 16 * mix.a + luma * (219.0f / 255);
    mix.u = 128 * mix.a + cb * (m.full ? 1.0f : 224.0f / 255);
    mix.v = 128 * mix.a + cr * (m.full ? 1.0f : 224.0f / 255);
    return mix;
}

// Source-over compositing with a premultiplied source: the destination keeps its share 1 - a.
std::uint8_t Over(std::uint8_t dst, float a, float premultiplied)
{
    return std::uint8_t(std::clamp(std::lround(dst * (1 - a) + premultiplied), 0L, 255L));
}

void BlendOne(AVFrame* frame, const Overlay& ov, const AVPixFmtDescriptor* d, const Matrix& m)
{
    // The overlay is clipped to the frame; nothing is drawn when no part overlaps.
    const int x0 = std::max(0, ov.x), y0 = std::max(0, ov.y);
    const int x1 = std::min(frame->width, ov.x + ov.width), y1 = std::min(frame->height, ov.y + ov.height);
    if (x0 >= x1 || y0 >= y1)
        return;
    const int w = x1 - x0, h = y1 - y0;
    // Each covered pixel's mix is computed once, then used by both the luma pass and the chroma
    // pass.
    std::vector<Mix> mix(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mix[std::size_t(y) * w + x] =
                MixOf(&ov.rgba[(std::size_t(y0 - ov.y + y) * ov.width + (x0 - ov.x + x)) * 4], m);

    for (int y = 0; y < h; ++y) {
        std::uint8_t* luma = frame->data[0] + std::ptrdiff_t(y0 + y) * frame->linesize[0] + x0;
        std::uint8_t* alpha =
            d->nb_components == 4 ? frame->data[3] + std::ptrdiff_t(y0 + y) * frame->linesize[3] + x0 : nullptr;
        for (int x = 0; x < w; ++x) {
            const Mix& p = mix[std::size_t(y) * w + x];
            if (p.a <= 0)
                continue;
            luma[x] = Over(luma[x], p.a, p.y);
            if (alpha)
                alpha[x] = Over(alpha[x], p.a, 255 * p.a);
        }
    }

    // Each chroma sample takes the mean of the luma pixels it covers.
    const int sw = d->log2_chroma_w, sh = d->log2_chroma_h;
    // The ceiling shift counts a partial block at an odd edge as a chroma sample.
    const int chromaW = AV_CEIL_RSHIFT(frame->width, sw), chromaH = AV_CEIL_RSHIFT(frame->height, sh);
    for (int cy = y0 >> sh; cy <= (y1 - 1) >> sh && cy < chromaH; ++cy) {
        std::uint8_t* u = frame->data[1] + std::ptrdiff_t(cy) * frame->linesize[1];
        std::uint8_t* v = frame->data[2] + std::ptrdiff_t(cy) * frame->linesize[2];
        // covered counts the frame's luma pixels under the sample; overlay pixels outside the clip
        // add nothing. Example in 4:2:0: a 2x2 block with two opaque overlay pixels blends at
        // cover 0.5.
        for (int cx = x0 >> sw; cx <= (x1 - 1) >> sw && cx < chromaW; ++cx) {
            float a = 0, pu = 0, pv = 0;
            int covered = 0;
            for (int ly = cy << sh; ly < std::min(frame->height, (cy + 1) << sh); ++ly)
                for (int lx = cx << sw; lx < std::min(frame->width, (cx + 1) << sw); ++lx) {
                    ++covered;
                    if (lx < x0 || lx >= x1 || ly < y0 || ly >= y1)
                        continue;
                    const Mix& p = mix[std::size_t(ly - y0) * w + (lx - x0)];
                    a += p.a;
                    pu += p.u;
                    pv += p.v;
                }
            if (a <= 0 || covered == 0)
                continue;
            u[cx] = Over(u[cx], a / covered, pu / covered);
            v[cx] = Over(v[cx], a / covered, pv / covered);
        }
    }
}

}  // namespace

void Blend(AVFrame* frame, const std::vector<Overlay>& overlays)
{
    // Frames of any format that is not Blendable are left untouched.
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    if (!d || !Blendable(frame->format))
        return;
    const Matrix m = MatrixOf(frame);
    // An overlay whose pixel buffer does not match its width and height is skipped.
    for (const Overlay& ov : overlays)
        if (!ov.Empty() && ov.rgba.size() == std::size_t(ov.width) * ov.height * 4)
            BlendOne(frame, ov, d, m);
}

}  // namespace media::subtitles
