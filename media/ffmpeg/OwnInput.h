#pragma once
// A container opened through read and seek callbacks of our own, as every source and
// subtitle file is: FFmpeg opens no file or address by itself, nor any other file the
// container names.

#include "media/ffmpeg/AvPointers.h"

#include <cstdint>

namespace media {

// 0, or FFmpeg's error code; format, when given, skips the probing of the container.
using ReadBytes = int (*)(void* opaque, std::uint8_t* buffer, int size);
using SeekBytes = std::int64_t (*)(void* opaque, std::int64_t offset, int whence);
int OpenOwnInput(void* opaque, ReadBytes read, SeekBytes seek, const char* name, const AVInputFormat* format,
                 AVIOInterruptCB interrupt, IoContextPtr& io, InputPtr& input);

}  // namespace media
