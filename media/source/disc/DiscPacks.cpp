/*
 * Reads and rewrites one 2048-byte MPEG-2 pack in place, walking its packets with ForEachPacket
 * and ForEachTimedPacket. ReadNavPack and Scrambled only read the pack. ShiftTimes moves every
 * time stamp and the pack's clock by one shift. DropSoundBefore renames early sound packets to
 * padding.
 */
#include "DiscPacks.h"

namespace media::disc {
namespace {

std::uint32_t Big32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Adds shift and brings the sum into 0 to 2^33 - 1 even when it is negative: stamp 100 with shift
// -200 gives 2^33 - 100.
std::int64_t Wrapped(std::int64_t stamp, std::int64_t shift)
{
    return ((stamp + shift) % kTimeWrap + kTimeWrap) % kTimeWrap;
}

// A PES time stamp in place: its four leading bits and the markers stay.
void WriteStamp(std::uint8_t* p, std::int64_t stamp)
{
    // Bits 32 to 30 go to bits 3 to 1 of the first byte, then 29 to 15 and 14 to 0 fill the next
    // byte pairs, each pair ending in a marker bit set to 1.
    p[0] = std::uint8_t((p[0] & 0xF0) | (stamp >> 29 & 0x0E) | 1);
    p[1] = std::uint8_t(stamp >> 22);
    p[2] = std::uint8_t((stamp >> 14 & 0xFE) | 1);
    p[3] = std::uint8_t(stamp >> 7);
    p[4] = std::uint8_t((stamp << 1 & 0xFE) | 1);
}

// The pack's system clock: 33 bits of base among markers, then its 9-bit extension.
std::int64_t ReadClock(const std::uint8_t* p)
{
    // Returns the 33-bit base alone; the extension bits are not read.
    return (std::int64_t(p[0] >> 3 & 7) << 30) | (std::int64_t(p[0] & 3) << 28) | (std::int64_t(p[1]) << 20) |
           (std::int64_t(p[2] >> 3) << 15) | (std::int64_t(p[2] & 3) << 13) | (std::int64_t(p[3]) << 5) | (p[4] >> 3);
}

void WriteClock(std::uint8_t* p, std::int64_t clock)
{
    // Only the base is rewritten: the masks keep the first byte's two top bits and marker, the
    // third byte's marker and the last byte's three low bits, so the extension stays as it was.
    p[0] = std::uint8_t((p[0] & 0xC4) | (clock >> 27 & 0x38) | (clock >> 28 & 3));
    p[1] = std::uint8_t(clock >> 20);
    p[2] = std::uint8_t((clock >> 12 & 0xF8) | (p[2] & 4) | (clock >> 13 & 3));
    p[3] = std::uint8_t(clock >> 5);
    p[4] = std::uint8_t((clock << 3 & 0xF8) | (p[4] & 7));
}

}  // namespace

std::optional<NavTimes> ReadNavPack(const std::uint8_t* pack)
{
    std::optional<NavTimes> times;
    bool timed = false;
    ForEachPacket(pack, [&](int id, int length) {
        if (pack[id] != 0xBF || length < 1)
            return;
        const std::uint8_t* data = pack + id + 3;
        // data skips the id and the two length bytes to the sub-stream byte; each branch's length
        // check keeps its four-byte reads inside the packet.
        if (data[0] == 0x00 && length >= 1 + 20) {  // presentation control: the times
            times = times.value_or(NavTimes{});
            times->start = Big32(data + 1 + 12);
            times->end = Big32(data + 1 + 16);
            timed = true;
        } else if (data[0] == 0x01 && length >= 1 + 12) {  // search information: the unit's end
            times = times.value_or(NavTimes{});
            times->lastPack = Big32(data + 1 + 8);
        }
    });
    // Only the presentation control times make a result: a pack with search information alone
    // gives nothing.
    return timed ? times : std::nullopt;
}

bool Scrambled(const std::uint8_t* pack)
{
    bool scrambled = false;
    ForEachPacket(pack, [&](int id, int length) {
        // The byte after the length must open an MPEG-2 PES header (top bits 10); nonzero
        // scrambling bits mark the packet.
        if (CarriesTimes(pack[id]) && length >= 1 && (pack[id + 3] & 0xC0) == 0x80 && (pack[id + 3] & 0x30))
            scrambled = true;
    });
    return scrambled;
}

void ShiftTimes(std::uint8_t* pack, std::int64_t shift)
{
    // A whole number of wraps changes nothing, so the pack is not touched.
    if (shift % kTimeWrap == 0)
        return;
    if (!ForEachTimedPacket(pack, [&](int id, int, int stamps) {
            for (int s = 0; s < stamps; ++s)
                WriteStamp(pack + id + 6 + 5 * s, Wrapped(ReadStamp(pack + id + 6 + 5 * s), shift));
        }))
        return;
    // The clock is written only when the walk found a valid pack header, whether or not any packet
    // was timed.
    WriteClock(pack + 4, Wrapped(ReadClock(pack + 4), shift));
}

void DropSoundBefore(std::uint8_t* pack, std::int64_t from, std::int64_t window)
{
    ForEachTimedPacket(pack, [&](int id, int length, int) {
        // For private stream 1 the sub-stream byte is the payload's first, after h[2] bytes of
        // header data; h[2] + 3 < length keeps it inside the packet.
        const std::uint8_t* h = pack + id + 3;
        // MPEG sound, or private stream 1's AC-3, DTS and LPCM (sub-streams 0x80 to 0xBF).
        const bool sound = (pack[id] >= 0xC0 && pack[id] <= 0xDF) ||
                           (pack[id] == 0xBD && h[2] + 3 < length && h[3 + h[2]] >= 0x80 && h[3 + h[2]] <= 0xBF);
        // ahead is how far the presentation time lies before from: from 900000 and stamp 873000
        // give 27000; a stamp at or after from gives 0 or a wrapped value near 2^33.
        const std::int64_t ahead = Wrapped(from, -ReadStamp(h + 3));
        // 0xBE is the padding stream; the length field stays, so the walk over the rest of the
        // pack is unchanged.
        if (sound && ahead > 0 && ahead <= window)
            pack[id] = 0xBE;
    });
}

}  // namespace media::disc
