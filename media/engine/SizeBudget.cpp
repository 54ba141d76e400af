#include "SizeBudget.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace media {
namespace {

// Each data packet: a packet header, a header for every payload (a frame, or each piece
// of a frame that runs on into the next packet), and padding: a packet closes when too
// little room is left for another payload, and sound is never split, so a sound frame
// that does not fit pads the packet out.
constexpr double kPacketUse = kPacketSize - 16 - 30;  // less the header and the closing slack
constexpr double kPayloadHeader = 18;
// The header before the data, for the fit (its real size is known once written).
constexpr std::int64_t kHeaderAllowance = 1500;
// What the fitted rate aims at: the rate control misses by a few per cent either way,
// and the stop at the size is only the guard.
constexpr double kFitShare = 0.93;

// A packet of this size as it lands in the data packets, on average: a picture starts
// anywhere in a packet, so it runs into size / room more packets than the one it starts in.
double Framed(std::int64_t size, bool sound)
{
    if (sound)
        return double(size) + kPayloadHeader + double(size) * double(size) / (2.0 * kPacketUse);
    return double(size) + kPayloadHeader * (1.0 + double(size) / kPacketUse);
}

double FramesPerSecond(AVRational frameRate)
{
    return frameRate.num > 0 && frameRate.den > 0 ? av_q2d(frameRate) : 30.0;
}

// The profile's sound in bytes a second as it lands in the data packets.
double FramedSound(const Profile& profile)
{
    if (!profile.audio || profile.audio->sampleRate <= 0 || profile.audio->bitrate <= 0)
        return 0;
    // The sound encoder's frame: 512 samples up to 16 kHz, 1024 up to 22.05 kHz, else 2048.
    const int rate = profile.audio->sampleRate;
    const double frames = rate / (rate <= 16000 ? 512.0 : rate <= 22050 ? 1024.0 : 2048.0);
    return frames * Framed(std::int64_t(profile.audio->bitrate / 8.0 / frames), true);
}

// The bits a second the pictures may take when the whole run of expectedMs must fit
// maxBytes with the profile's sound, header, framing and index.
double PictureRoom(const Profile& profile, AVRational frameRate, std::int64_t maxBytes, std::int64_t expectedMs)
{
    const double seconds = double(expectedMs) / 1000.0;
    const double fps = FramesPerSecond(frameRate);
    const double sound = FramedSound(profile);  // bytes a second
    const double room = double(maxBytes) * kFitShare - double(kHeaderAllowance + IndexBytes(expectedMs));
    // What the data packets may hold in a second, less the framed sound and a payload
    // header for every picture, is what the pictures may take with their split headers.
    const double perSecond = room / seconds * kPacketUse / double(kPacketSize);
    const double pictures = (perSecond - sound - fps * kPayloadHeader) / (1.0 + kPayloadHeader / kPacketUse);
    return pictures * 8.0;
}

}  // namespace

void DataPackets::Add(std::int64_t size, bool sound)
{
    const double closing = kPayloadHeader + 30;
    if (sound) {
        if (room < double(size) + kPayloadHeader) {
            ++count;
            room = kPacketSize - 16;
        }
        room -= double(size) + kPayloadHeader;
        return;
    }
    for (double left = double(size); left > 0;) {
        if (room < closing) {
            ++count;
            room = kPacketSize - 16;
        }
        const double piece = std::min(left, room - kPayloadHeader);
        room -= piece + kPayloadHeader;
        left -= piece;
    }
}

std::int64_t IndexBytes(std::int64_t ms)
{
    // One small entry a second.
    return 128 + 6 * (ms / 1000 + 4);
}

std::int64_t ExpectedFileBytes(const Profile& profile, AVRational frameRate, double pictureBytes, std::int64_t ms)
{
    const double seconds = double(std::max<std::int64_t>(ms, 0)) / 1000.0;
    // The payloads of a second with their headers, packed into data packets.
    const double perSecond = FramesPerSecond(frameRate) * Framed(std::llround(pictureBytes), false) + FramedSound(profile);
    const double packets = std::ceil(perSecond * seconds / kPacketUse);
    return kHeaderAllowance + IndexBytes(ms) + std::int64_t(packets) * kPacketSize;
}

int FittedVideoBitrate(const Profile& profile, AVRational frameRate, std::int64_t maxBytes, std::int64_t expectedMs)
{
    const int full = profile.video.bitrate;
    if (maxBytes <= 0 || expectedMs <= 0 || full <= 0)
        return full;
    return int(std::clamp(PictureRoom(profile, frameRate, maxBytes, expectedMs), std::max(1.0, full / 3.0), double(full)));
}

FitPlan PlanFit(const Profile& profile, AVRational frameRate, bool withSound, std::int64_t maxBytes,
                std::int64_t expectedMs, double coarsestBytes)
{
    Profile fitting = profile;
    if (!withSound)
        fitting.audio.reset();
    FitPlan plan{frameRate, FittedVideoBitrate(fitting, frameRate, maxBytes, expectedMs), fitting.audio};
    if (maxBytes <= 0 || expectedMs <= 0 || coarsestBytes <= 0 || profile.video.bitrate <= 0)
        return plan;
    // The rate control lands a little above its coarsest pictures' size.
    const auto least = [&](AVRational rate) { return coarsestBytes * 8.0 * av_q2d(rate) * 1.2; };
    const auto holds = [&](const Profile& p, AVRational rate) {
        return PictureRoom(p, rate, maxBytes, expectedMs) >= least(rate);
    };
    if (holds(fitting, frameRate))
        return plan;
    Profile lowered = fitting;
    if (lowered.audio && (lowered.audio->channels > 1 || lowered.audio->bitrate > 32000)) {
        lowered.audio->channels = 1;
        lowered.audio->bitrate = std::min(lowered.audio->bitrate, 32000);
        lowered.audio->sampleRate = std::min(lowered.audio->sampleRate, 32000);
        plan.soundLowered = true;
    }
    std::vector<AVRational> rates{frameRate};
    for (const AVRational step : {AVRational{25, 1}, AVRational{20, 1}, AVRational{15, 1}, AVRational{25, 2},
                                  AVRational{10, 1}})
        if (av_cmp_q(step, frameRate) < 0)
            rates.push_back(step);
    for (const AVRational rate : rates) {
        plan.frameRate = rate;
        if (holds(lowered, rate))
            break;
    }
    plan.frameRateLowered = av_cmp_q(plan.frameRate, frameRate) != 0;
    plan.audio = lowered.audio;
    const double room = PictureRoom(lowered, plan.frameRate, maxBytes, expectedMs);
    plan.videoBitrate = int(std::clamp(room, std::max(1.0, least(plan.frameRate) / 1.2), double(profile.video.bitrate)));
    return plan;
}

std::int64_t LengthWithin(std::int64_t bytes, std::int64_t maxBytes, std::int64_t ms)
{
    return maxBytes > 0 && bytes > maxBytes ? ms * maxBytes / bytes : ms;
}

}  // namespace media
