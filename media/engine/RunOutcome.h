#pragma once
// How a run ended, for the caller to tell the user. Plain values: the encoder objects
// hand them on as they are.

namespace media {

enum class RunOutcome {
    None,           // still going, never run, or failed (see the error)
    Complete,       // the whole source
    Stopped,        // stopped by the caller before the source ended
    TimeLimit,      // ended at the time limit
    CutAtSize,      // ended at the size limit before the source or the time limit did
    SourceDamaged,  // the source ended early or could not be read further; the output is kept
};

}  // namespace media
