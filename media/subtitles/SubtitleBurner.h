#pragma once
// Burns subtitles into a source's decoded pictures, before they are cropped and scaled:
// a disc's subtitle pictures (decoded by FFmpeg in the title's palette, shown exactly
// when the disc shows them) or a subtitle file's lines (drawn by libass). Both are laid
// inside what the cropping keeps, and sized for the screen the output is made for, so
// that a line stays readable on the smallest one. The engine and the preview use the
// same burner, so the preview shows what the output will hold.
//
// Feed and Burn may be called on different threads.

#include "media/Margins.h"
#include "media/ffmpeg/AvPointers.h"
#include "media/subtitles/Overlay.h"
#include "media/subtitles/SubtitleChoice.h"
#include "media/subtitles/SubtitleText.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media::subtitles {

// Where the burnt subtitles go and how big they are drawn.
struct BurnLayout {
    int storedWidth = 0, storedHeight = 0;  // the decoded picture
    int rotation = 0;                       // clockwise degrees that set it upright
    AVRational sar{1, 1};                   // of the stored pixels
    Margins crop;                           // on the upright picture
    int outputHeight = 0;  // the kept picture's height on the output frame; 0: as the source
    int frameHeight = 0;   // the output frame's: the screen the text is sized for
    std::int64_t startUs = 0;  // where the source starts: a subtitle file's times count from it

    bool operator==(const BurnLayout& o) const
    {
        return storedWidth == o.storedWidth && storedHeight == o.storedHeight && rotation == o.rotation &&
               av_cmp_q(sar, o.sar) == 0 && crop == o.crop && outputHeight == o.outputHeight &&
               frameHeight == o.frameHeight && startUs == o.startUs;
    }
};

// The layout for a conversion's picture: crop on the upright picture of the stored size,
// fitted into the screen's frame.
BurnLayout LayoutFor(int storedWidth, int storedHeight, AVRational sar, int rotation, const Margins& crop,
                     int frameWidth, int frameHeight, std::int64_t startUs);

class Burner {
public:
    ~Burner();

    // The burner for a plan; null with nothing to burn, or with the reason in error when
    // the plan's file or track cannot be used.
    static std::unique_ptr<Burner> ForPlan(const SubtitlePlan& plan, const DiscTitle* title, std::string& error);
    static std::unique_ptr<Burner> ForDiscTrack(const DiscSubtitle& track, bool forcedOnly, std::string& error);
    static std::unique_ptr<Burner> ForFile(const SubtitleFile& file, std::string& error);

    // The stream id of the disc's packets it takes (0x20 + n); 0 for a file.
    int StreamId() const;
    // Whether a demuxed stream is the one whose packets go to Feed.
    bool Takes(const AVStream* stream) const;

    void SetLayout(const BurnLayout& layout);
    BurnLayout Layout() const;

    // A packet of the disc's subtitle stream, in the stream's time base. A damaged one is
    // skipped.
    void Feed(const AVPacket* packet, AVRational timeBase);
    // Forgets the disc's pictures, as after a seek.
    void Flush();

    // What shows at timeUs (a stored picture's time), on the stored picture.
    std::vector<Overlay> At(std::int64_t timeUs);
    // Draws what shows at timeUs into the frame, made writable first when anything shows.
    // A picture in a format overlays cannot take (RGB, more than 8 bits) is first made
    // 8-bit YUV 4:2:0, every picture alike, so that the chain after sees one format.
    // False only when memory runs out.
    bool Burn(FramePtr& frame, std::int64_t timeUs);

    struct Impl;

private:
    explicit Burner(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace media::subtitles
