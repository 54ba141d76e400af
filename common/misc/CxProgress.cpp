/*
 * Builds the English sentences for a run's progress, its estimate and how it ended, so the wizard
 * and the converter word them alike. CxClockText formats every duration shown here.
 */
#include "CxProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::string Times(int w, int h)
{
    return std::to_string(w) + "\u00D7" + std::to_string(h);  // ×
}

std::string Rate(double framesPerSecond)
{
    char rate[32];
    // The rate is rounded to hundredths, then %g drops trailing zeros: 12.5 gives "12.5", 10 gives
    // "10" and 29.976 gives "29.98".
    std::snprintf(rate, sizeof rate, "%g", std::round(framesPerSecond * 100) / 100);
    return rate;
}

}  // namespace

std::string CxClockText(long long milliseconds)
{
    // Negative times show as 0:00, and parts of a second are dropped: 5999 ms gives "0:05".
    const long long s = std::max(0LL, milliseconds) / 1000;
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

std::string CxProgressText(int permille, long long elapsedMs)
{
    if (permille < 0)
        return {};
    // Anything above 1000 reads as 100%. Whole per cents are shown, so 999 still reads "99% done".
    permille = std::min(permille, 1000);
    std::string text = std::to_string(permille / 10) + "% done";
    // Early figures swing widely: wait for two per cent and two seconds of running.
    if (permille >= 20 && permille < 1000 && elapsedMs >= 2000) {
        // The time so far is scaled by what remains. At 420 permille after 29000 ms, 29000 × 580 /
        // 420 = 40047 ms, and with 999 added that shows as "0:41".
        const long long left = elapsedMs * (1000 - permille) / permille;
        text += ", about " + CxClockText(left + 999) + " left";  // rounded up: never "0:00 left" early
    }
    return text;
}

std::string CxSkippedSourceText(long long bytes)
{
    if (bytes <= 0)
        return {};
    // Bytes round up to whole KB: 1 byte gives 1 KB and 1025 bytes give 2 KB.
    const long long kb = std::max(1LL, (bytes + 1023) / 1024);
    return std::to_string(kb) + " KB of the disc could not be read and were skipped.";
}

std::string CxDamagedSourceText(long long convertedMs, long long sourceMs)
{
    // When the source length is known and longer than what was converted, both lengths are named;
    // otherwise only the converted time is given.
    if (sourceMs > 0 && convertedMs < sourceMs)
        return "Only " + CxClockText(convertedMs) + " of " + CxClockText(sourceMs) +
               " of the source could be read: the source file is damaged or incomplete.";
    return "The source could not be read to its end: the source file is damaged or incomplete. " + CxClockText(convertedMs) +
           " of it was converted.";
}

std::string CxCutAtSizeText(long long convertedMs)
{
    return "The output was cut at the size limit after " + CxClockText(convertedMs) + ".";
}

std::string CxFitText(long long limitKb, double framesPerSecond, bool monoSound)
{
    // Only a lowered frame rate or mono sound is told; a lowered bit rate alone gives nothing.
    if (framesPerSecond <= 0 && !monoSound)
        return {};
    std::string text = "To fit " + std::to_string(limitKb) + " KB the video was made";
    if (framesPerSecond > 0)
        text += " at " + Rate(framesPerSecond) + " frames per second";  // 12.5 stays 12.5, 10 stays 10
    if (monoSound)
        text += " with mono sound";
    return text + ".";
}

std::string CxScreenFitText(int screenW, int screenH, int pictureW, int pictureH)
{
    std::string text = "On the " + Times(screenW, screenH) + " screen: picture " + Times(pictureW, pictureH);
    // A 320×136 picture on a 320×200 screen is smaller only in height, which gives bars above and
    // below.
    if (pictureH < screenH && pictureW < screenW)
        return text + ", bars all round";
    if (pictureH < screenH)
        return text + ", bars above and below";
    if (pictureW < screenW)
        return text + ", bars left and right";
    return text + ", the whole screen";
}

std::string CxNoPictureText(int leftW, int leftH, int pictureW, int pictureH)
{
    // A margin larger than the picture leaves a negative size, which is shown as 0.
    return "The cropping leaves " + Times(std::max(leftW, 0), std::max(leftH, 0)) + " of " + Times(pictureW, pictureH) +
           ": 16\u00D716 must remain";
}

std::string CxEstimateText(const media::OutputEstimate& e, long long limitKb)
{
    char size[32];
    // From 1 MiB up the size is given in MB with one decimal, so 8808038 bytes gives "8.4 MB".
    // Below that it is rounded to the nearest KB, at least 1, so 0 bytes reads "1 KB".
    if (e.bytes >= 1024 * 1024)
        std::snprintf(size, sizeof size, "%.1f MB", double(e.bytes) / (1024.0 * 1024.0));
    else
        std::snprintf(size, sizeof size, "%lld KB", std::max(1LL, (e.bytes + 512) / 1024));
    std::string text = std::string("About ") + size + " for " + CxClockText(e.durationMs);
    const std::string limit = std::to_string(limitKb) + " KB";
    // A size cut wins over fitting. A fitted frame rate or mono sound alone also counts as fitted.
    if (e.cutAtSize)
        text += ", cut at " + limit;
    else if (e.fitted || e.fittedFrameRateMilli > 0 || e.monoSound)
        text += ", fitted to " + limit;
    // The rate comes in thousandths, so 12500 gives "12.5 fps". It is appended after "cut at" as
    // well.
    if (e.fittedFrameRateMilli > 0)
        text += " at " + Rate(e.fittedFrameRateMilli / 1000.0) + " fps";
    if (e.monoSound)
        text += ", mono";
    // A time cut is told only when no size cut already ended the run.
    if (e.cutAtTime && !e.cutAtSize)
        text += ", cut at " + CxClockText(e.durationMs);
    return text;
}
