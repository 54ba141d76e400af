/*
 * Translates between the plain job record and the media library's conversion, disc-choice and
 * subtitle-choice types. The job stores track indexes plus one, so its zero fill means "none" or
 * "default", while the media side uses -1 for that. Each Store function is the inverse of the
 * matching Of function.
 */
#include "ConversionJob.h"

#include <cstring>

media::Conversion ConversionOf(const ConversionJob& job)
{
    media::Conversion conversion;
    conversion.source = job.sourceFile;
    conversion.disc = DiscChoiceOf(job);
    conversion.subtitles = SubtitleChoiceOf(job);
    conversion.output = job.outputFile;
    conversion.screen = job.screenType;
    conversion.quality = job.quality;
    conversion.crop = {job.cropLeft, job.cropTop, job.cropRight, job.cropBottom};
    conversion.limits = media::OutputLimits::Restriction(job.maxSizeKB, job.maxMinutes);
    return conversion;
}

media::DiscChoice DiscChoiceOf(const ConversionJob& job)
{
    // A zero-filled discAudio becomes -1, the default sound; a stored 3 becomes index 2.
    return {job.discTitle, job.discFirstChapter, job.discLastChapter, job.discAudio - 1};
}

void StoreDiscChoice(ConversionJob& job, const media::DiscChoice& choice)
{
    job.discTitle = choice.title;
    job.discFirstChapter = choice.firstChapter;
    job.discLastChapter = choice.lastChapter;
    job.discAudio = choice.audio + 1;
}

media::SubtitleChoice SubtitleChoiceOf(const ConversionJob& job)
{
    media::SubtitleChoice choice;
    // strnlen keeps the read inside the array, so even a field with no terminator gives at most
    // MAX_PATH bytes.
    choice.file.assign(job.subtitleFile, strnlen(job.subtitleFile, sizeof job.subtitleFile));
    choice.discTrack = job.subtitleTrack - 1;
    choice.forcedOnly = job.subtitleForcedOnly != 0;
    choice.forced = job.forcedSubtitlesOff == 0;
    return choice;
}

bool StoreSubtitleChoice(ConversionJob& job, const media::SubtitleChoice& choice)
{
    // The path needs room for a terminator: with a 260-byte field, up to 259 bytes fit. Nothing is
    // written when it is refused.
    if (choice.file.size() >= sizeof job.subtitleFile)
        return false;
    // Clearing the whole field first leaves no tail of a longer earlier path after the copy.
    std::memset(job.subtitleFile, 0, sizeof job.subtitleFile);
    std::memcpy(job.subtitleFile, choice.file.data(), choice.file.size());
    job.subtitleTrack = choice.discTrack + 1;
    job.subtitleForcedOnly = choice.forcedOnly ? 1 : 0;
    // Stored inverted, so the job's zero fill means the forced subtitles are on.
    job.forcedSubtitlesOff = choice.forced ? 0 : 1;
    return true;
}
