#pragma once
// What the program reads and changes in a disc's 2048-byte packs: the times in a
// navigation pack, the scrambling marks, and the times of every stream packet, moved so
// that the pieces of a title play end to end. Everything here takes outside bytes and
// stays inside the pack whatever they say.

#include <cstdint>
#include <optional>

namespace media::disc {

inline constexpr int kPackBytes = 2048;
// The time stamps' clock, and their width: they wrap at 2^33.
inline constexpr std::int64_t kTicksPerSecond = 90000;
inline constexpr std::int64_t kTimeWrap = std::int64_t(1) << 33;

// The times a navigation pack gives for its unit of video: when its pictures start and
// end, and where (in packs, from this one) the unit's last pack is.
struct NavTimes {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t lastPack = 0;  // 0: not given
};
std::optional<NavTimes> ReadNavPack(const std::uint8_t* pack);

// A sound, video or subtitle packet of the pack is marked scrambled.
bool Scrambled(const std::uint8_t* pack);

// Adds shift (90 kHz ticks, wrapping at 2^33) to the pack's clock and to the time stamps
// of its packets. A pack of another kind, or a damaged one, is left as it is from where
// it stops making sense.
void ShiftTimes(std::uint8_t* pack, std::int64_t shift);

// Turns the sound packets timed less than window ticks before from (wrapping at 2^33)
// into padding. Discs mux sound ahead of its pictures, so the first unit of a chapter
// carries the end of the one before; a title started there plays from its first picture.
void DropSoundBefore(std::uint8_t* pack, std::int64_t from, std::int64_t window);

// Every time stamp of the pack's packets, for the tests and for the first and last times
// of a piece without navigation packs.
template <typename Visit>
void ForEachTimeStamp(const std::uint8_t* pack, Visit&& visit);

// -- implementation of the walk shared by the readers above --

// Calls visit(offset of the packet's stream id byte, header, length) for every packet
// of an MPEG-2 pack that lies wholly inside it; false when the pack is not one.
template <typename Visit>
bool ForEachPacket(const std::uint8_t* pack, Visit&& visit)
{
    if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA || (pack[4] & 0xC0) != 0x40)
        return false;
    int at = 14 + (pack[13] & 7);
    while (at + 6 <= kPackBytes) {
        if (pack[at] != 0 || pack[at + 1] != 0 || pack[at + 2] != 1 || pack[at + 3] < 0xBB)
            break;
        const int length = (pack[at + 4] << 8) | pack[at + 5];
        if (at + 6 + length > kPackBytes)
            break;
        visit(at + 3, length);
        at += 6 + length;
    }
    return true;
}

// A packet that carries a PES header with time stamps: sound, video, private stream 1.
inline bool CarriesTimes(std::uint8_t streamId)
{
    return streamId == 0xBD || (streamId >= 0xC0 && streamId <= 0xEF);
}

inline std::int64_t ReadStamp(const std::uint8_t* p)
{
    return (std::int64_t(p[0] >> 1 & 7) << 30) | (std::int64_t(p[1]) << 22) | (std::int64_t(p[2] >> 1) << 15) |
           (std::int64_t(p[3]) << 7) | (p[4] >> 1);
}

// Calls visit(offset of the packet's stream id byte, length, stamps) for every packet of
// the pack whose PES header carries time stamps: 1 the presentation time, at offset id + 6,
// 2 also the decoding time, at id + 11; the header lies wholly inside the packet.
template <typename Visit>
bool ForEachTimedPacket(const std::uint8_t* pack, Visit&& visit)
{
    return ForEachPacket(pack, [&](int id, int length) {
        const std::uint8_t* h = pack + id + 3;  // the PES header after the length
        if (!CarriesTimes(pack[id]) || length < 3 || (h[0] & 0xC0) != 0x80 || h[2] + 3 > length)
            return;
        const int flags = h[1] >> 6;
        const int stamps = flags == 3 && h[2] >= 10 ? 2 : flags >= 2 && h[2] >= 5 ? 1 : 0;
        if (stamps > 0)
            visit(id, length, stamps);
    });
}

template <typename Visit>
void ForEachTimeStamp(const std::uint8_t* pack, Visit&& visit)
{
    ForEachTimedPacket(pack, [&](int id, int, int stamps) {
        visit(pack[id], ReadStamp(pack + id + 6), false);
        if (stamps == 2)
            visit(pack[id], ReadStamp(pack + id + 11), true);
    });
}

}  // namespace media::disc
