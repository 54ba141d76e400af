#pragma once
// How the encoders are opened for a profile, shared by the run's writer and the samples
// that measure what the pictures will take, so that both encode alike.

#include "media/engine/ProfileFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <string>

namespace media {

// The encoder of a profile's codec ("WMV1", "WMV2"; "WMA1", "WMA2"); AV_CODEC_ID_NONE
// for others.
AVCodecID VideoCodecId(const std::string& name);
AVCodecID AudioCodecId(const std::string& name);

// Pictures from one key picture to the next at frameRate.
int KeySpacing(const VideoProfile& video, AVRational frameRate);

// The video encoder as a run opens it: the profile's frame and key spacing, the rate
// (held tightly when the file must fit a size limit) and its buffer window.
void SetUpVideoEncoder(AVCodecContext* encoder, const VideoProfile& video, AVRational frameRate, int videoBitrate,
                       bool sizeLimited);

// The sound encoder for the profile's sound.
void SetUpAudioEncoder(AVCodecContext* encoder, const AudioProfile& audio);

}  // namespace media
