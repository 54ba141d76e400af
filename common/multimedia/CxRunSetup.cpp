/*
 * Takes the encoder wrapper through one conversion's set-up and turns its failures into text.
 * CxSetUpRun creates the encoder and chains the steps with &&, so the first false skips the rest.
 * The step that failed and the encoder's reason come back in CxRunSetup. On success the running
 * encoder is handed over in the result; on failure it is stopped and destroyed here.
 */
#include "CxRunSetup.h"

#include <cstdio>
#include <cstdlib>

int CxScreenCode(int screenType)
{
    // Screens 1 to 3 count up from kScreenStandard, so screen 2 gives kScreenStandard + 1. Any
    // other number gives 0, which means no profile.
    return screenType >= 1 && screenType <= 3 ? CxWMEncoder::kScreenStandard + screenType - 1 : 0;
}

std::string CxProfileFile(const media::Conversion& conversion)
{
    return CxWMEncoder::OutputProfilePath(CxScreenCode(conversion.screen), conversion.quality);
}

CxFailure CxReadFailure(CxWMEncoder& encoder)
{
    CxFailure failure;
    char text[1024] = "";
    encoder.GetErrorText(text, sizeof text);
    failure.text = text;
    failure.code = encoder.GetErrorState();
    // An error state that reports success tells nothing, so GetLastResult's value is taken
    // instead.
    if (platform::SUCCEEDED(failure.code))
        failure.code = encoder.GetLastResult();
    return failure;
}

std::string CxFailureLine(const CxFailure& failure, const char* what)
{
    // The encoder's own text wins; otherwise the line is what failed followed by the code in eight
    // hex digits, as "(error 0x80004005)".
    if (!failure.text.empty())
        return failure.text;
    char line[512];
    std::snprintf(line, sizeof line, "%s (error 0x%08X)", what, unsigned(failure.code));
    return line;
}

const char* CxStepText(CxRunStep step)
{
    switch (step) {
    case CxRunStep::Create: return "The encoder cannot be created.";
    case CxRunStep::LoadProfiles: return "The encoder's profiles cannot be loaded.";
    case CxRunStep::AddGroup: return "The source group cannot be made.";
    case CxRunStep::SetSource: return "The source video cannot be used.";
    case CxRunStep::SetOutput: return "The output file cannot be used.";
    case CxRunStep::LoadProfile: return "The output profile cannot be loaded.";
    case CxRunStep::SetCropping: return "The cropping margins cannot be used.";
    case CxRunStep::SetLimits: return "The output restriction cannot be used.";
    case CxRunStep::Prepare: return "The conversion cannot be prepared.";
    case CxRunStep::Start: return "The conversion cannot be started.";
    case CxRunStep::Done: break;
    }
    // Done and any value outside the list give an empty text.
    return "";
}

CxRunSetup CxSetUpRun(const media::Conversion& job, const std::function<void(CxRunStep)>& before)
{
    CxRunSetup setup;
    auto encoder = std::make_unique<CxWMEncoder>();
    CxWMEncGroup* group = nullptr;
    // Each step first tells the caller it comes next, then records itself in setup.step. A false
    // result therefore leaves step naming the one that failed.
    const auto call = [&](CxRunStep step, const std::function<bool()>& make) {
        if (before)
            before(step);
        setup.step = step;
        return make();
    };
    const bool ok =
        call(CxRunStep::Create, [&] { return encoder->IsInitialized(); }) &&
        call(CxRunStep::LoadProfiles, [&] { return encoder->LoadSystemProfiles(); }) &&
        call(CxRunStep::AddGroup,
             [&] {
                 // The wrapper owns the zero-filled record once it took it.
                 group = static_cast<CxWMEncGroup*>(std::calloc(1, sizeof(CxWMEncGroup)));
                 // Once AddSourceGroup has taken the record, the encoder frees it when the group
                 // is removed. Otherwise it is freed here, and free of null does nothing.
                 if (group && encoder->AddSourceGroup(group))
                     return true;
                 std::free(group);
                 return false;
             }) &&
        call(CxRunStep::SetSource,
             [&] {
                 return encoder->SetupSourceGroup(group, job.source.c_str(), job.source.c_str(),
                                                  media::SourceChoiceText(job.disc, job.subtitles).c_str());
             }) &&
        call(CxRunStep::SetOutput, [&] { return encoder->SetOutputFile(job.output.c_str()); }) &&
        call(CxRunStep::LoadProfile,
             [&] {
                 const int screen = CxScreenCode(job.screen);
                 // Screen 0 loads no profile, and the step passes.
                 return !screen || encoder->LoadOutputProfile(group, screen, job.quality);
             }) &&
        call(CxRunStep::SetCropping,
             [&] { return encoder->SetCropping(group, job.crop.left, job.crop.top, job.crop.right, job.crop.bottom); }) &&
        call(CxRunStep::SetLimits,
             [&] { return encoder->SetOutputLimits(job.limits.maxBytes, job.limits.maxMilliseconds); }) &&
        call(CxRunStep::Prepare, [&] { return encoder->Prepare(true); }) &&
        call(CxRunStep::Start, [&] { return encoder->Start(); });
    if (!ok) {
        // The failure is read before Stop, because Stop's call writes the wrapper's status anew.
        setup.failure = CxReadFailure(*encoder);
        encoder->Stop();  // whatever was prepared is let go, the temporary file with it
        // The local encoder is destroyed on return, with its groups and profiles, and
        // setup.encoder stays null.
        return setup;
    }
    setup.step = CxRunStep::Done;
    setup.encoder = std::move(encoder);
    return setup;
}
