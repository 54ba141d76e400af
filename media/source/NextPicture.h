#pragma once
// The next decoded picture of a source's stream, read packet by packet as the decoder
// needs them: what sampling a source (the size fit's measurements, the estimate's
// trial), the search for black bars and page 1's check of a source all read pictures with.

#include "media/ffmpeg/AvPointers.h"

#include <functional>

namespace media {

// The decoder's next picture of stream index in format, or null: at the end of the
// stream, when stop() says so, or once maxPackets packets have been read without one (a
// damaged stretch may hide its next picture deep inside). Packets of other streams are
// passed over; a packet the decoder refuses is skipped, as the engine skips it.
FramePtr NextPicture(AVFormatContext* format, AVCodecContext* decoder, int index, int maxPackets,
                     const std::function<bool()>& stop = {});

}  // namespace media
