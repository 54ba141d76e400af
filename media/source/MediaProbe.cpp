#include "MediaProbe.h"

#include "media/subtitles/SubtitleText.h"

#include "media/FrameFit.h"
#include "media/source/MediaSource.h"
#include "media/source/NextPicture.h"
#include "media/source/VideoRotation.h"

#include <chrono>

namespace media {
namespace {

// A damaged file may hide its first picture deep inside; the probe gives up after this.
constexpr auto kBudget = std::chrono::seconds(2);
constexpr auto kDiscBudget = std::chrono::seconds(15);
constexpr int kMaxPackets = 2000;

// The picture as the engine crops it: turned upright, in stored pixels (the decoded
// picture's size, which may differ from what the container says).
SourceFacts FactsOf(const MediaSource& source, const AVFrame* picture)
{
    SourceFacts f;
    const AVStream* video = source.Video();
    f.rotation = ClockwiseRotation(video);
    AVRational sar = picture->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0)
        sar = av_guess_sample_aspect_ratio(source.Format(), const_cast<AVStream*>(video), nullptr);
    const Upright upright = Turn(picture->width, picture->height, sar.num, sar.den, f.rotation);
    f.width = upright.width;
    f.height = upright.height;
    f.sarNum = upright.sarNum;
    f.sarDen = upright.sarDen;
    const AVFormatContext* format = source.Format();
    f.durationMs = format->duration > 0 ? format->duration / 1000 : 0;
    f.hasAudio = source.AudioIndex() >= 0;
    if (const disc::DiscSource* d = source.Disc()) {
        f.isDisc = true;
        f.disc = d->Layout();
        f.discChoice = d->Choice();
        f.skippedPacks = d->Stream().SkippedPacks();
    }
    return f;
}

}  // namespace

bool ProbeSource(const std::string& path, SourceFacts* facts, const DiscChoice& disc)
{
    MediaSource source;
    MediaSource::Options options;
    options.disc = disc;
    options.deadline = std::chrono::duration_cast<std::chrono::milliseconds>(kBudget);
    // A disc in a drive spins up first, and its information files come before any picture.
    if (disc::DiscPlace place; disc::FindDisc(path, place))
        options.deadline = std::chrono::duration_cast<std::chrono::milliseconds>(kDiscBudget);
    const OpenStatus status = source.Open(path, options);
    if (status != OpenStatus::Opened) {
        // A disc that cannot be read says why; a file that is no video needs no more words.
        if (facts && status == OpenStatus::DiscFault)
            facts->problem = source.Error();
        return false;
    }
    std::string error;
    const CodecContextPtr decoder = OpenDecoder(source.Video(), 1, error);
    if (!decoder)
        return false;
    source.DiscardUnchosen();
    const FramePtr picture = NextPicture(source.Format(), decoder.get(), source.VideoIndex(), kMaxPackets,
                                         [&source] { return source.DeadlinePassed(); });
    if (!picture)
        return false;
    if (facts) {
        *facts = FactsOf(source, picture.get());
        facts->subtitleFiles = subtitles::SubtitlesBeside(path);
    }
    return true;
}

}  // namespace media
