#pragma once
// The media core's failures: what kind of thing went wrong, for a caller that must answer
// in its own terms (the encoder objects turn it into their codes), and a readable text
// that says it to the user.

#include <string>

namespace media {

enum class Fault {
    None,
    SourceUnreadable,  // missing, or nothing of it can be decoded
    NoVideo,           // the source holds no video
    CropTooLarge,      // cropping leaves less than 16 x 16
    OutputUnwritable,  // its folder is missing or cannot be written
    OutputIsSource,    // the output would overwrite the source
    InvalidProfile,    // the profile cannot be read or asks for what cannot be made
    NotConfigured,     // no source, output or profile
    WrongState,        // the call is not allowed in the run's state
    EncodeFailed,      // the run broke off
    Failed,            // anything else (memory, a set-up step of FFmpeg)
};

struct Failure {
    Fault fault = Fault::None;
    std::string text;

    bool Failed() const { return fault != Fault::None; }
};

}  // namespace media
