#include "ConversionJob.h"

media::Conversion ConversionOf(const ConversionJob& job)
{
    media::Conversion conversion;
    conversion.source = job.sourceFile;
    conversion.output = job.outputFile;
    conversion.screen = job.screenType;
    conversion.quality = job.quality;
    conversion.crop = {job.cropLeft, job.cropTop, job.cropRight, job.cropBottom};
    conversion.limits = media::OutputLimits::Restriction(job.maxSizeKB, job.maxMinutes);
    return conversion;
}
