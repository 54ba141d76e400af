/*
 * Checks the pack readers on fuzz input one 2048-byte window at a time. QxFuzzDiscPack cuts the
 * input into windows, and CheckPack copies each window onto the heap and records what the readers
 * report for it. It then runs DropSoundBefore and ShiftTimes on fresh copies and compares the
 * results with what it recorded. TimeBytes gives the bytes a shift may write, and ClockBase,
 * ClockExtension and StampsOf read the times back so that they can be compared with the wrapped
 * values expected. Every broken expectation goes through Require into the shared result.
 */
#include "DiscPackFuzz.h"

#include "FuzzCheck.h"
#include "media/source/disc/DiscPacks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using namespace media::disc;
using qxfuzz::Require;

namespace {

using Pack = std::unique_ptr<std::uint8_t[]>;

// A pack of its own on the heap, exactly kPackBytes long, so that a sanitizer sees any
// read past its end.
Pack Copy(const std::uint8_t* from)
{
    Pack pack(new std::uint8_t[kPackBytes]);
    std::memcpy(pack.get(), from, kPackBytes);
    return pack;
}

bool Mpeg2Pack(const std::uint8_t* p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0xBA && (p[4] & 0xC0) == 0x40;
}

// The pack clock's 33-bit base and its extension, as the pack header lays them out.
std::int64_t ClockBase(const std::uint8_t* p)
{
    // Collects the 33 bits from where they lie: bits 32-30 from bits 5-3 of p[4], bits 29-28 from
    // its low two bits, then all of p[5], the top five bits of p[6], its low two bits, all of p[7]
    // and the top five bits of p[8].
    return (std::int64_t(p[4] >> 3 & 7) << 30) | (std::int64_t(p[4] & 3) << 28) | (std::int64_t(p[5]) << 20) |
           (std::int64_t(p[6] >> 3) << 15) | (std::int64_t(p[6] & 3) << 13) | (std::int64_t(p[7]) << 5) | (p[8] >> 3);
}
int ClockExtension(const std::uint8_t* p)
{
    // A 9-bit value: the low two bits of p[8] above the top seven bits of p[9].
    return (p[8] & 3) << 7 | p[9] >> 1;
}

using Stamps = std::vector<std::tuple<int, std::int64_t, bool>>;

Stamps StampsOf(const std::uint8_t* p)
{
    Stamps stamps;
    ForEachTimeStamp(p, [&](int id, std::int64_t stamp, bool decode) { stamps.emplace_back(id, stamp, decode); });
    return stamps;
}

// The bytes a time shift may write: the pack clock and the PES time stamps.
std::vector<bool> TimeBytes(const std::uint8_t* p)
{
    std::vector<bool> mask(kPackBytes, false);
    const auto mark = [&](int from, int count) {
        for (int i = from; i < from + count; ++i)
            mask[std::size_t(i)] = true;
    };
    // A pack that ForEachPacket refuses keeps an all-false mask, so a shift may change none of its
    // bytes.
    if (!ForEachPacket(p, [&](int id, int length) {
            const int h = id + 3;
            // The header three bytes past the packet's id byte must have 10 as its top two bits,
            // and its declared header length p[h + 2] plus 3 must fit in the packet; otherwise
            // nothing in it is marked.
            if (!CarriesTimes(p[id]) || length < 3 || (p[h] & 0xC0) != 0x80 || p[h + 2] + 3 > length)
                return;
            const int flags = p[h + 1] >> 6;
            // Flags 2 or 3 with at least 5 header bytes mark the first stamp's five bytes; flags 3
            // with at least 10 also mark the five that follow.
            if (flags >= 2 && p[h + 2] >= 5)
                mark(h + 3, 5);
            if (flags == 3 && p[h + 2] >= 10)
                mark(h + 8, 5);
        }))
        return mask;
    // Only bytes 4 to 8 are marked, so byte 9, which ClockExtension also reads, must stay as it
    // was.
    mark(4, 5);
    return mask;
}

std::int64_t Wrap(std::int64_t t)
{
    // Brings any time into [0, kTimeWrap): with W = kTimeWrap, Wrap(-1) = (-1 % W + W) % W = W -
    // 1, and Wrap(2W) = 0.
    return (t % kTimeWrap + kTimeWrap) % kTimeWrap;
}

void CheckPack(const std::uint8_t* window)
{
    const Pack original = Copy(window);
    const std::uint8_t* p = original.get();

    bool walked = false;
    // Each packet reported must start at offset 17 or later and end inside the pack, and a pack
    // that Mpeg2Pack rejects must report no packet at all.
    const bool mpeg2 = ForEachPacket(p, [&](int id, int length) {
        walked = true;
        Require(id >= 14 + 3 && length >= 0 && id + 3 + length <= kPackBytes);
    });
    Require(mpeg2 == Mpeg2Pack(p) && (mpeg2 || !walked));
    const Stamps stamps = StampsOf(p);
    for (const auto& [id, stamp, decode] : stamps)
        Require(stamp >= 0 && stamp < kTimeWrap && CarriesTimes(std::uint8_t(id)));
    const std::optional<NavTimes> nav = ReadNavPack(p);
    const bool scrambled = Scrambled(p);
    const std::vector<bool> timeBytes = TimeBytes(p);

    // Dropping sound turns whole packets into padding and touches nothing else: the walk
    // over the packets is the same after it.
    std::vector<std::pair<int, int>> packets;
    ForEachPacket(p, [&](int id, int length) { packets.emplace_back(id, length); });
    // Each start time works on a fresh copy, so the drops never build on one another.
    for (const std::int64_t from : {std::int64_t(0), std::int64_t(48600), kTimeWrap - 1}) {
        const Pack dropped = Copy(p);
        DropSoundBefore(dropped.get(), from, 2 * kTicksPerSecond);
        std::vector<std::pair<int, int>> after;
        ForEachPacket(dropped.get(), [&](int id, int length) { after.emplace_back(id, length); });
        Require(after == packets);
        for (int i = 0; i < kPackBytes; ++i)
            Require(dropped[std::size_t(i)] == p[i] ||
                    (dropped[std::size_t(i)] == 0xBE && CarriesTimes(p[i]) &&
                     std::find_if(packets.begin(), packets.end(), [&](const auto& k) { return k.first == i; }) !=
                         packets.end()));
    }

    // The shifts take both signs, values past the wrap and far below zero, and 0 and 2 *
    // kTimeWrap, both of which wrap to 0.
    static constexpr std::int64_t kShifts[] = {1, -1, 90000, -90000LL * 3600, kTimeWrap - 1, kTimeWrap + 12345,
                                               -3 * kTimeWrap - 7, 0, 2 * kTimeWrap};
    for (const std::int64_t shift : kShifts) {
        const Pack shifted = Copy(p);
        std::uint8_t* a = shifted.get();
        ShiftTimes(a, shift);
        for (int i = 0; i < kPackBytes; ++i)
            Require(a[i] == p[i] || timeBytes[std::size_t(i)]);
        // A pack that is not MPEG-2, or a shift that wraps to 0, must leave every byte as it was.
        if (!mpeg2 || Wrap(shift) == 0) {
            Require(std::memcmp(a, p, kPackBytes) == 0);
            continue;
        }
        // Every time moves by the shift; nothing else the readers see changes.
        Stamps moved = stamps;
        for (auto& [id, stamp, decode] : moved)
            stamp = Wrap(stamp + shift);
        Require(StampsOf(a) == moved);
        // The clock base moves by the wrapped shift, while the extension keeps its value.
        Require(ClockBase(a) == Wrap(ClockBase(p) + shift) && ClockExtension(a) == ClockExtension(p));
        Require(Scrambled(a) == scrambled);
        const std::optional<NavTimes> navAfter = ReadNavPack(a);
        Require(navAfter.has_value() == nav.has_value());
        if (nav && navAfter)
            Require(navAfter->start == nav->start && navAfter->end == nav->end && navAfter->lastPack == nav->lastPack);
        // Shifted once, the marker bits are set: back and forth again gives the same bytes.
        const Pack back = Copy(a);
        // After the way back only the stamps are compared, not the bytes, because the original
        // bytes need not equal those a shift writes; shifting forward again must then give the
        // once-shifted bytes exactly.
        ShiftTimes(back.get(), -shift);
        Require(StampsOf(back.get()) == stamps);
        ShiftTimes(back.get(), shift);
        Require(std::memcmp(back.get(), a, kPackBytes) == 0);
    }
}

}  // namespace

int QxFuzzDiscPack(const std::uint8_t* data, std::size_t size)
{
    // The at == 0 clause checks one all-zero window for empty input, and a short last window keeps
    // zeros past the bytes copied into it.
    for (std::size_t at = 0; at < size || at == 0; at += kPackBytes) {
        std::uint8_t window[kPackBytes] = {};
        if (at < size)
            std::memcpy(window, data + at, std::min<std::size_t>(kPackBytes, size - at));
        CheckPack(window);
    }
    return qxfuzz::Result();
}
