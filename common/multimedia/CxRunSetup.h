#pragma once
// Setting up a run: the encoder wrapper's calls in the designed order, from one
// conversion, the first failing step ending it with the encoder's own reason. Used by
// the encoding page (on a thread of its own, so the window keeps drawing) and by
// qxconvert, so both convert alike.

#include "CxWMEncoder.h"
#include "media/Conversion.h"

#include <functional>
#include <memory>
#include <string>

// The steps, in their order.
enum class CxRunStep {
    Create,          // the encoder's objects
    LoadProfiles,    // the encoder's installed profiles
    AddGroup,
    SetSource,
    SetOutput,
    LoadProfile,     // the program's profile for the screen and quality
    SetCropping,
    SetLimits,
    Prepare,
    Start,
    Done,
};

// The wrapper's screen code for a screen number (1 to 3), 0 for none.
int CxScreenCode(int screenType);

// The program's profile file for the conversion's screen and quality, as the run loads
// it (and the estimate reads it); empty for an unknown screen.
std::string CxProfileFile(const media::Conversion& conversion);

// What a failed step of the wrapper says: the encoder's text (may be empty) and code.
struct CxFailure {
    std::string text;
    platform::HRESULT code = 0;
};
CxFailure CxReadFailure(CxWMEncoder& encoder);
// The failure as one line: the encoder's text, else what failed with the code.
std::string CxFailureLine(const CxFailure& failure, const char* what);

struct CxRunSetup {
    std::unique_ptr<CxWMEncoder> encoder;  // running when step is Done, else null
    CxRunStep step = CxRunStep::Create;    // Done, or the step that failed
    CxFailure failure;
    bool Ok() const { return step == CxRunStep::Done; }
};

// What went wrong at a step, in the page's words ("The output file cannot be used.").
const char* CxStepText(CxRunStep step);

// Makes the calls for the conversion; before tells which step comes next (on the
// calling thread).
CxRunSetup CxSetUpRun(const media::Conversion& conversion, const std::function<void(CxRunStep)>& before = {});
