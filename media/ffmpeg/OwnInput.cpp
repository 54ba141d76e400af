/*
 * Opens a container through the caller's read and seek callbacks. A 64 KiB buffer from av_malloc
 * backs a read-only AVIOContext. That context is put into a format context marked as custom I/O,
 * with nested opens refused, before avformat_open_input probes or uses the given format.
 */
#include "OwnInput.h"

#include <cerrno>

namespace media {
namespace {

// Installed as io_open, so any further file the demuxer tries to open fails with EPERM.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

}  // namespace

int OpenOwnInput(void* opaque, ReadBytes read, SeekBytes seek, const char* name, const AVInputFormat* format,
                 AVIOInterruptCB interrupt, IoContextPtr& io, InputPtr& input)
{
    constexpr int kBuffer = 64 * 1024;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBuffer));
    if (!buffer)
        return AVERROR(ENOMEM);
    io.reset(avio_alloc_context(buffer, kBuffer, 0, opaque, read, nullptr, seek));
    if (!io) {
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return AVERROR(ENOMEM);
    context->pb = io.get();
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->interrupt_callback = interrupt;
    context->io_open = RefuseNestedOpen;
    // FFmpeg frees the context when opening fails; the I/O is the caller's.
    const int rc = avformat_open_input(&context, name, format, nullptr);
    // On failure, input stays empty and io still holds the I/O context, which the caller frees.
    if (rc < 0)
        return rc;
    input.reset(context);
    return 0;
}

}  // namespace media
