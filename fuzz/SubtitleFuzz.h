#pragma once
#include <cstddef>
#include <cstdint>

// One fuzz input as the bytes of a subtitle file, read as .srt, .ass, .vtt and as a name
// without a known extension; returns 1 when an answer breaks its promises: a file read
// without lines, lines out of time order, with broken times or not in UTF-8, a refusal
// without its text, an encoding found that does not convert, or a second reading that
// differs.
// Shared by the libFuzzer target and the seed test.
int QxFuzzSubtitle(const std::uint8_t* data, std::size_t size);
