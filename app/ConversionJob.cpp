#include "ConversionJob.h"

media::Conversion ConversionOf(const ConversionJob& job)
{
    media::Conversion conversion;
    conversion.source = job.sourceFile;
    conversion.disc = DiscChoiceOf(job);
    conversion.output = job.outputFile;
    conversion.screen = job.screenType;
    conversion.quality = job.quality;
    conversion.crop = {job.cropLeft, job.cropTop, job.cropRight, job.cropBottom};
    conversion.limits = media::OutputLimits::Restriction(job.maxSizeKB, job.maxMinutes);
    return conversion;
}

media::DiscChoice DiscChoiceOf(const ConversionJob& job)
{
    return {job.discTitle, job.discFirstChapter, job.discLastChapter, job.discAudio - 1};
}

void StoreDiscChoice(ConversionJob& job, const media::DiscChoice& choice)
{
    job.discTitle = choice.title;
    job.discFirstChapter = choice.firstChapter;
    job.discLastChapter = choice.lastChapter;
    job.discAudio = choice.audio + 1;
}
