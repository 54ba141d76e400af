#pragma once
#include <cstddef>
#include <cstdint>

// One fuzz input through the readers of a disc's 2048-byte packs, a pack at a time (a
// short last one filled with zeros); returns 1 when a reader goes outside its pack, a
// time shift touches more than the times or cannot be undone, the readers' answers
// change with the times, or dropping sound changes more than whole packets into padding.
// Shared by the libFuzzer target and the seed test.
int QxFuzzDiscPack(const std::uint8_t* data, std::size_t size);
