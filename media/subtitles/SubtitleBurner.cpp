/*
 * Turns a subtitle source into overlays on the stored picture and burns them into frames. Disc
 * tracks are decoded from fed packets by FFmpeg's DVD subtitle decoder and kept as timed pictures.
 * Subtitle files are drawn by libass into the crop's kept area on the upright picture, then moved
 * and turned into stored coordinates. BurnLayout carries the stored size, sample aspect, rotation,
 * crop and output size that placement and text size depend on. One mutex guards the Impl state
 * shared by SetLayout, Feed, Flush, At and Burn's scaler.
 */
#include "SubtitleBurner.h"

#include "media/FrameFit.h"
#include "media/ffmpeg/AvError.h"
#include "media/ffmpeg/AvPointers.h"

extern "C" {
#include <ass/ass.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <mutex>

namespace media::subtitles {
namespace {

// Marks a disc picture whose end the decoder did not give.
constexpr std::int64_t kUnknownEnd = INT64_MAX;
// A disc picture without an end shows until the next one, but not for ever.
constexpr std::int64_t kLongestShowUs = 10 * 1000000LL;
// Disc pictures that ended more than this before the asked time are dropped.
constexpr std::int64_t kKeptUs = 60 * 1000000LL;
// Below this scale from the source to the output, a disc's lines would be too small to
// read; they are drawn larger, up to kMostEnlarged.
constexpr double kLeastScale = 0.4;
constexpr double kMostEnlarged = 1.5;

// The text size on the output frame, in its pixels: a line stays readable on the
// 160-line screen and keeps in proportion on the larger ones.
int TextPixels(int frameHeight)
{
    // Example: 160 lines gives 8.8, raised to 13; 1080 lines gives 59.
    return std::max(13, int(std::lround(frameHeight * 0.055)));
}

struct KeptArea {
    int left, top, width, height;  // on the upright picture
};

KeptArea Kept(const BurnLayout& l)
{
    // The stored size turned upright with its sample aspect; a crop that fails LeavePicture is
    // ignored, so the whole picture is kept.
    const Upright up = Turn(l.storedWidth, l.storedHeight, l.sar.num, l.sar.den, l.rotation);
    Margins crop = l.crop.Cropping();
    if (!crop.LeavePicture(up.width, up.height))
        crop = {};
    return {crop.left, crop.top, int(crop.KeptWidth(up.width)), int(crop.KeptHeight(up.height))};
}

// How much the source's picture is scaled down on its way to the output.
double OutputScale(const BurnLayout& l)
{
    const KeptArea k = Kept(l);
    // Output height over kept height; example: 432 output lines from 1080 kept gives 0.4. It is
    // 1.0 when either size is unknown.
    return l.outputHeight > 0 && k.height > 0 ? double(l.outputHeight) / k.height : 1.0;
}

// A disc's picture (from the decoder) as an overlay on the stored picture.
bool FromRect(const AVSubtitleRect* r, Overlay& out)
{
    // Accepts only bitmaps of 1 to 4096 pixels each way, with pixel and palette data, rows at
    // least as long as the width, and 1 to 256 colours.
    if (r->type != SUBTITLE_BITMAP || r->w <= 0 || r->h <= 0 || r->w > 4096 || r->h > 4096 || !r->data[0] ||
        !r->data[1] || r->linesize[0] < r->w || r->nb_colors <= 0 || r->nb_colors > 256)
        return false;
    out.x = r->x;
    out.y = r->y;
    out.width = r->w;
    out.height = r->h;
    out.rgba.assign(std::size_t(r->w) * r->h * 4, 0);
    // Palette entries are 32-bit ARGB, and each colour is premultiplied by its alpha. Example: red
    // 255 at alpha 128 becomes 128.
    const auto* palette = reinterpret_cast<const std::uint32_t*>(r->data[1]);
    for (int y = 0; y < r->h; ++y)
        for (int x = 0; x < r->w; ++x) {
            const int index = r->data[0][std::size_t(y) * r->linesize[0] + x];
            // An index past the palette stays transparent.
            if (index >= r->nb_colors)
                continue;
            const std::uint32_t argb = palette[index];
            const unsigned a = argb >> 24;
            std::uint8_t* p = &out.rgba[(std::size_t(y) * r->w + x) * 4];
            p[0] = std::uint8_t(((argb >> 16) & 0xFF) * a / 255);
            p[1] = std::uint8_t(((argb >> 8) & 0xFF) * a / 255);
            p[2] = std::uint8_t((argb & 0xFF) * a / 255);
            p[3] = std::uint8_t(a);
        }
    out.Trim();
    return true;
}

// Keeps an overlay inside the kept area, moving it in from the edge it passes.
void KeepInside(Overlay& ov, const KeptArea& k)
{
    // Pinned to the left or top edge when wider or taller than the area. Example: area 0 to 720,
    // overlay width 200 at x 600 moves to 520.
    ov.x = std::clamp(ov.x, k.left, std::max(k.left, k.left + k.width - ov.width));
    ov.y = std::clamp(ov.y, k.top, std::max(k.top, k.top + k.height - ov.height));
}

// Discards libass's messages.
void Quiet(int, const char*, va_list, void*) {}

}  // namespace

BurnLayout LayoutFor(int storedWidth, int storedHeight, AVRational sar, int rotation, const Margins& crop,
                     int frameWidth, int frameHeight, std::int64_t startUs)
{
    BurnLayout l;
    l.storedWidth = storedWidth;
    l.storedHeight = storedHeight;
    l.rotation = rotation;
    // A missing or invalid sample aspect counts as square.
    l.sar = sar.num > 0 && sar.den > 0 ? sar : AVRational{1, 1};
    l.crop = crop.Cropping();
    l.frameHeight = frameHeight;
    l.startUs = startUs;
    const Upright up = Turn(storedWidth, storedHeight, l.sar.num, l.sar.den, rotation);
    const KeptArea k = Kept(l);
    // outputHeight is left at BurnLayout's default when the frame or the kept area is empty, and
    // OutputScale then gives 1.0.
    if (frameWidth > 0 && frameHeight > 0 && k.width > 0 && k.height > 0)
        l.outputHeight = FitInto(k.width, k.height, up.sarNum, up.sarDen, frameWidth, frameHeight).height;
    return l;
}

// One Impl serves either a disc track (decoder set) or a file (track set); At chooses by whether
// track is set.
struct Burner::Impl {
    std::mutex mutex;
    BurnLayout layout;

    // A disc's track.
    int streamId = 0;
    CodecContextPtr decoder;
    struct Picture {
        std::int64_t startUs, endUs;
        std::vector<Overlay> overlays;  // as the disc places them on the stored picture
    };
    std::deque<Picture> pictures;

    // A subtitle file.
    ASS_Library* library = nullptr;
    ASS_Renderer* renderer = nullptr;
    ASS_Track* track = nullptr;
    bool rendererSet = false;
    bool redraw = false;  // the layout changed: what libass drew before is no good
    std::vector<Overlay> drawn;  // what libass drew last, on the stored picture

    ScalerPtr scaler;  // for pictures overlays cannot be blended into as they are

    ~Impl()
    {
        if (track)
            ass_free_track(track);
        if (renderer)
            ass_renderer_done(renderer);
        if (library)
            ass_library_done(library);
    }

    // A picture with no overlays clears the screen: it still ends the earlier ones, but it is not
    // stored. At most 64 are kept, and the oldest goes first.
    void AddPicture(Picture p)
    {
        // The disc shows one picture at a time: a new one ends the one before.
        for (Picture& earlier : pictures)
            earlier.endUs = std::min(earlier.endUs, p.startUs);
        if (pictures.size() >= 64)
            pictures.pop_front();
        if (!p.overlays.empty())
            pictures.push_back(std::move(p));
    }

    std::vector<Overlay> DiscAt(std::int64_t t)
    {
        // Long past: the preview seeks back with a flush, so only a jump far back needs them.
        while (!pictures.empty() && pictures.front().endUs != kUnknownEnd && pictures.front().endUs < t - kKeptUs)
            pictures.pop_front();
        const KeptArea kept = Kept(layout);
        // Enlarged just enough to undo output scaling below kLeastScale. Example: scale 0.25 gives
        // 1.6, clamped to 1.5; scale 0.5 gives 0.8, raised to 1.0.
        const double enlarge = std::clamp(kLeastScale / OutputScale(layout), 1.0, kMostEnlarged);
        std::vector<Overlay> out;
        for (const Picture& p : pictures) {
            // A picture without an end shows for at most kLongestShowUs after its start.
            const std::int64_t end = p.endUs == kUnknownEnd ? p.startUs + kLongestShowUs : p.endUs;
            if (t < p.startUs || t >= end)
                continue;
            for (const Overlay& ov : p.overlays) {
                Overlay placed = Scaled(ov, enlarge);
                KeepInside(placed, kept);
                out.push_back(std::move(placed));
            }
        }
        return out;
    }

    void SetUpRenderer()
    {
        const KeptArea kept = Kept(layout);
        const Upright up = Turn(layout.storedWidth, layout.storedHeight, layout.sar.num, layout.sar.den, layout.rotation);
        // libass draws into the kept area, so its coordinates start at the crop's top left.
        ass_set_frame_size(renderer, kept.width, kept.height);
        ass_set_storage_size(renderer, kept.width, kept.height);
        ass_set_pixel_aspect(renderer, double(up.sarNum) / up.sarDen);
        // The file's own size, as its main style gives it, brought up to what the screen
        // needs; a file whose lines are larger keeps them.
        double size = 16;
        if (track->n_styles > 0 && track->default_style >= 0 && track->default_style < track->n_styles &&
            track->styles[track->default_style].FontSize > 0)
            size = track->styles[track->default_style].FontSize;
        // 288 stands in when the file gives no PlayResY, and 16 when its default style gives no
        // size.
        const double playHeight = track->PlayResY > 0 ? track->PlayResY : 288;
        const double outputHeight = layout.outputHeight > 0 ? layout.outputHeight : kept.height;
        const double onScreen = size * outputHeight / playHeight;
        const double wanted = layout.frameHeight > 0 ? TextPixels(layout.frameHeight) : onScreen;
        // Example: size 20 on 288 lines shown at 432 output lines is 30 pixels; a 1080-line frame
        // wants 59, so the font scale is about 1.97. The clamp keeps the scale between 1 and 8.
        ass_set_font_scale(renderer, std::clamp(wanted / onScreen, 1.0, 8.0));
        rendererSet = true;
    }

    std::vector<Overlay> FileAt(std::int64_t t)
    {
        if (layout.storedWidth <= 0 || layout.storedHeight <= 0)
            return {};
        if (!rendererSet) {
            SetUpRenderer();
            redraw = true;
        }
        int change = 0;
        // libass time is in milliseconds from the layout's start.
        const long long ms = (t - layout.startUs) / 1000;
        ASS_Image* images = ass_render_frame(renderer, track, ms, &change);
        // When libass reports no change and no redraw is due, the cached overlay is returned
        // without recompositing.
        if (change == 0 && rendererSet && !redraw)
            return drawn;
        redraw = false;
        drawn.clear();
        // All of libass's images go into one overlay that spans their union.
        int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
        for (ASS_Image* i = images; i; i = i->next)
            if (i->w > 0 && i->h > 0) {
                left = std::min(left, i->dst_x);
                top = std::min(top, i->dst_y);
                right = std::max(right, i->dst_x + i->w);
                bottom = std::max(bottom, i->dst_y + i->h);
            }
        // Nothing was drawn, so drawn stays empty.
        if (right <= left || bottom <= top)
            return drawn;
        Overlay ov;
        ov.x = left;
        ov.y = top;
        ov.width = right - left;
        ov.height = bottom - top;
        ov.rgba.assign(std::size_t(ov.width) * ov.height * 4, 0);
        for (ASS_Image* i = images; i; i = i->next) {
            const unsigned r = i->color >> 24, g = (i->color >> 16) & 0xFF, b = (i->color >> 8) & 0xFF;
            // libass stores transparency in the colour's low byte, so opacity is its complement.
            const unsigned opacity = 255 - (i->color & 0xFF);
            for (int y = 0; y < i->h; ++y)
                for (int x = 0; x < i->w; ++x) {
                    // Each glyph bitmap's coverage times the colour's opacity is composited over
                    // what lies below in premultiplied form.
                    const unsigned a = i->bitmap[std::size_t(y) * i->stride + x] * opacity / 255;
                    if (!a)
                        continue;
                    std::uint8_t* p = &ov.rgba[(std::size_t(i->dst_y - top + y) * ov.width + (i->dst_x - left + x)) * 4];
                    p[0] = std::uint8_t((r * a + p[0] * (255 - a)) / 255);
                    p[1] = std::uint8_t((g * a + p[1] * (255 - a)) / 255);
                    p[2] = std::uint8_t((b * a + p[2] * (255 - a)) / 255);
                    p[3] = std::uint8_t(a + p[3] * (255 - a) / 255);
                }
        }
        const KeptArea kept = Kept(layout);
        // The overlay moves from kept-area coordinates to the upright picture, then into stored
        // coordinates.
        ov.x += kept.left;
        ov.y += kept.top;
        drawn.push_back(ToStored(ov, layout.storedWidth, layout.storedHeight, layout.rotation));
        return drawn;
    }
};

Burner::Burner(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Burner::~Burner() = default;

std::unique_ptr<Burner> Burner::ForPlan(const SubtitlePlan& plan, const DiscTitle* title, std::string& error)
{
    switch (plan.kind) {
    case SubtitlePlan::Kind::None: return nullptr;
    case SubtitlePlan::Kind::DiscTrack:
        if (!title || plan.track < 0 || plan.track >= int(title->subtitles.size())) {
            // The track number in the text counts from 1.
            error = "The disc's title has no subtitle track " + std::to_string(plan.track + 1) + ".";
            return nullptr;
        }
        return ForDiscTrack(title->subtitles[std::size_t(plan.track)], plan.forcedOnly, error);
    case SubtitlePlan::Kind::File: {
        SubtitleFile file;
        if (!ReadSubtitleFile(plan.file, file, error))
            return nullptr;
        return ForFile(file, error);
    }
    }
    return nullptr;
}

std::unique_ptr<Burner> Burner::ForDiscTrack(const DiscSubtitle& track, bool forcedOnly, std::string& error)
{
    auto impl = std::make_unique<Impl>();
    impl->streamId = track.streamId;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
    impl->decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!impl->decoder) {
        error = "This system's FFmpeg cannot decode a disc's subtitles.";
        return nullptr;
    }
    std::string palette;
    // Each colour's low 24 bits become six hex digits joined by commas; for example 0x00FF8000
    // becomes ff8000.
    for (std::uint32_t colour : track.colours) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06x", unsigned(colour & 0xFFFFFF));
        palette += (palette.empty() ? "" : ",") + std::string(hex);
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "palette", palette.c_str(), 0);
    av_dict_set(&options, "forced_subs_only", forcedOnly ? "1" : "0", 0);
    const int rc = avcodec_open2(impl->decoder.get(), codec, &options);
    av_dict_free(&options);
    if (rc < 0) {
        error = "The disc's subtitles cannot be decoded: " + AvErrorText(rc) + ".";
        return nullptr;
    }
    return std::unique_ptr<Burner>(new Burner(std::move(impl)));
}

std::unique_ptr<Burner> Burner::ForFile(const SubtitleFile& file, std::string& error)
{
    auto impl = std::make_unique<Impl>();
    impl->library = ass_library_init();
    if (impl->library)
        ass_set_message_cb(impl->library, Quiet, nullptr);
    impl->renderer = impl->library ? ass_renderer_init(impl->library) : nullptr;
    impl->track = impl->library ? ass_new_track(impl->library) : nullptr;
    if (!impl->renderer || !impl->track) {
        error = "The subtitles cannot be drawn: the text renderer does not start.";
        return nullptr;
    }
    // Fontconfig finds a face with each script's letters when the style's lacks them.
    ass_set_fonts(impl->renderer, nullptr, "DejaVu Sans", ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
    std::string header = file.header;
    // The header is fed as codec private data, then each event as a chunk with its start and its
    // duration in milliseconds.
    ass_process_codec_private(impl->track, header.data(), int(header.size()));
    for (const SubtitleEvent& e : file.events) {
        std::string line = e.line;
        ass_process_chunk(impl->track, line.data(), int(line.size()), e.startMs, e.endMs - e.startMs);
    }
    return std::unique_ptr<Burner>(new Burner(std::move(impl)));
}

int Burner::StreamId() const
{
    return m_impl->streamId;
}

bool Burner::Takes(const AVStream* stream) const
{
    // Only a disc-track burner takes a stream, and only when both its id and its codec match.
    return m_impl->decoder && stream && stream->id == m_impl->streamId &&
           stream->codecpar->codec_id == AV_CODEC_ID_DVD_SUBTITLE;
}

void Burner::SetLayout(const BurnLayout& layout)
{
    std::lock_guard lock(m_impl->mutex);
    // An unchanged layout keeps the renderer setup and cached drawing.
    if (layout == m_impl->layout)
        return;
    m_impl->layout = layout;
    // Makes the next FileAt redo the renderer setup and force a redraw.
    m_impl->rendererSet = false;
    m_impl->drawn.clear();
}

BurnLayout Burner::Layout() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->layout;
}

void Burner::Feed(const AVPacket* packet, AVRational timeBase)
{
    // Packets without a time stamp are ignored, because a picture's times count from it.
    if (!m_impl->decoder || !packet || packet->pts == AV_NOPTS_VALUE)
        return;
    AVSubtitle sub{};
    int got = 0;
    // The lock covers decoding because Flush resets the same decoder.
    std::lock_guard lock(m_impl->mutex);
    if (avcodec_decode_subtitle2(m_impl->decoder.get(), &sub, &got, const_cast<AVPacket*>(packet)) < 0 || !got)
        return;  // damaged, or a part of a picture still to come
    Impl::Picture p;
    const std::int64_t at = av_rescale_q(packet->pts, timeBase, AV_TIME_BASE_Q);
    // Display times are milliseconds after the packet. Example: pts 90000 at 1/90000 is 1000000
    // µs, and a start of 500 gives 1500000.
    p.startUs = at + std::int64_t(sub.start_display_time) * 1000;
    // An end that is not after the start, or that is UINT32_MAX, counts as unknown.
    p.endUs = sub.end_display_time > sub.start_display_time && sub.end_display_time != UINT32_MAX
                  ? at + std::int64_t(sub.end_display_time) * 1000
                  : kUnknownEnd;
    for (unsigned i = 0; i < sub.num_rects; ++i) {
        Overlay ov;
        if (FromRect(sub.rects[i], ov) && !ov.Empty())
            p.overlays.push_back(std::move(ov));
    }
    avsubtitle_free(&sub);
    m_impl->AddPicture(std::move(p));
}

void Burner::Flush()
{
    std::lock_guard lock(m_impl->mutex);
    // Drops stored pictures and the decoder's partial state, so nothing from before a seek shows
    // after it.
    m_impl->pictures.clear();
    if (m_impl->decoder)
        avcodec_flush_buffers(m_impl->decoder.get());
}

std::vector<Overlay> Burner::At(std::int64_t timeUs)
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->track ? m_impl->FileAt(timeUs) : m_impl->DiscAt(timeUs);
}

bool Burner::Burn(FramePtr& frame, std::int64_t timeUs)
{
    // A frame that is not Blendable is converted to limited-range YUV420P with a cached scaler, so
    // the caller's frame may be replaced.
    if (!Blendable(frame->format)) {
        FramePtr yuv(av_frame_alloc());
        if (!yuv)
            return false;
        yuv->format = AV_PIX_FMT_YUV420P;
        yuv->width = frame->width;
        yuv->height = frame->height;
        if (av_frame_get_buffer(yuv.get(), 0) < 0 || av_frame_copy_props(yuv.get(), frame.get()) < 0)
            return false;
        yuv->color_range = AVCOL_RANGE_MPEG;
        {
            // The lock guards only the scaler, because At takes it again below.
            std::lock_guard lock(m_impl->mutex);
            m_impl->scaler.reset(sws_getCachedContext(m_impl->scaler.release(), frame->width, frame->height,
                                                      AVPixelFormat(frame->format), yuv->width, yuv->height,
                                                      AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
            // Returns true with the frame unchanged when no scaler can be made.
            if (!m_impl->scaler)
                return true;  // a picture nothing can convert: left as it is
            sws_scale(m_impl->scaler.get(), frame->data, frame->linesize, 0, frame->height, yuv->data, yuv->linesize);
        }
        frame = std::move(yuv);
    }
    const std::vector<Overlay> overlays = At(timeUs);
    if (overlays.empty())
        return true;
    // The frame is made writable only when there is something to blend.
    if (av_frame_make_writable(frame.get()) < 0)
        return false;
    Blend(frame.get(), overlays);
    return true;
}

}  // namespace media::subtitles
