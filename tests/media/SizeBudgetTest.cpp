// The size budget as a table: limits x profiles x durations give the video rate, the frame
// rate, the sound and where the size cuts the run; and the sums hold what they promise.
#include "media/engine/SizeBudget.h"

#include <gtest/gtest.h>

namespace {

using namespace media;

Profile Standard()  // 160 kbit/s of video at 15 pictures a second, 32 kbit/s of stereo
{
    Profile p;
    p.name = "standard";
    p.video = {"WMV2", 208, 160, 15, 1, 160000, 3000, 5000, 75};
    p.audio = AudioProfile{"WMA2", 32000, 2, 32000};
    return p;
}

Profile Vga()  // 1200 kbit/s of video at 25 pictures a second, 128 kbit/s of stereo
{
    Profile p;
    p.name = "vga";
    p.video = {"WMV2", 640, 480, 25, 1, 1200000, 3000, 4000, 75};
    p.audio = AudioProfile{"WMA2", 44100, 2, 128000};
    return p;
}

constexpr std::int64_t KB = 1024;
constexpr std::int64_t MINUTE = 60000;

TEST(SizeBudget, TheFitLadderGivesUpRateThenSoundThenPictures)
{
    struct Case {
        const char* what;
        Profile profile;
        std::int64_t maxBytes, ms;
        double coarsest;  // bytes a picture at the coarsest; 0: not measured
        int lowRate, highRate;
        AVRational frameRate;
        bool mono;
        bool cut;  // the file made at the plan's rate would pass the limit
    } cases[] = {
        {"no limit", Standard(), 0, MINUTE, 300, 160000, 160000, {15, 1}, false, false},
        {"no known length", Standard(), 2000 * KB, 0, 300, 160000, 160000, {15, 1}, false, false},
        {"room to spare", Vga(), 100 * 1024 * KB, MINUTE, 2500, 1200000, 1200000, {25, 1}, false, false},
        {"a tight limit: the rate alone comes down", Standard(), 1000 * KB, MINUTE, 300, 60000, 100000, {15, 1},
         false, false},
        {"not measured: a third of the rate at least", Standard(), 100 * KB, MINUTE, 0, 53333, 53334, {15, 1}, false,
         true},
        {"tighter: mono, and fewer pictures", Vga(), 3000 * KB, MINUTE, 2500, 250000, 400000, {25, 2}, true, false},
        {"impossible: the lowest rung, and the size cuts", Standard(), 100 * KB, 10 * MINUTE, 300, 20000, 30000,
         {10, 1}, true, true},
        {"an hour into a small card", Vga(), 50 * 1024 * KB, 60 * MINUTE, 2500, 50000, 200000, {10, 1}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FitPlan plan = PlanFit(c.profile, c.profile.video.frameRateNum > 0
                                                    ? AVRational{c.profile.video.frameRateNum, 1}
                                                    : AVRational{15, 1},
                                     true, c.maxBytes, c.ms, c.coarsest);
        EXPECT_GE(plan.videoBitrate, c.lowRate);
        EXPECT_LE(plan.videoBitrate, c.highRate);
        EXPECT_EQ(av_cmp_q(plan.frameRate, c.frameRate), 0) << plan.frameRate.num << "/" << plan.frameRate.den;
        EXPECT_EQ(plan.frameRateLowered, av_cmp_q(c.frameRate, {c.profile.video.frameRateNum, 1}) != 0);
        ASSERT_TRUE(plan.audio.has_value());
        EXPECT_EQ(plan.audio->channels, c.mono ? 1 : 2);
        EXPECT_EQ(plan.soundLowered, c.mono);
        // The file the plan makes, its pictures at the planned rate: kept whole, or cut
        // where it is full.
        Profile made = c.profile;
        made.audio = plan.audio;
        const double picture = plan.videoBitrate / 8.0 / av_q2d(plan.frameRate);
        const std::int64_t bytes = ExpectedFileBytes(made, plan.frameRate, picture, c.ms);
        const std::int64_t kept = LengthWithin(bytes, c.maxBytes, c.ms);
        EXPECT_EQ(kept < c.ms, c.cut) << bytes << " bytes";
        if (c.maxBytes > 0 && c.ms > 0 && !c.cut && plan.videoBitrate < c.profile.video.bitrate) {
            EXPECT_GT(bytes, c.maxBytes * 8 / 10) << "the limit is used, not left idle";
        }
    }
}

TEST(SizeBudget, WithoutSoundThePicturesGetItsShare)
{
    Profile p = Standard();
    const AVRational fps{15, 1};
    const int rate = FittedVideoBitrate(p, fps, 1000 * KB, MINUTE);
    // What it aims at, with the sound and every overhead, stays under the limit.
    const double bytes = (rate + 32000) / 8.0 * 60;
    EXPECT_LT(bytes, 1000 * KB * 0.95);
    EXPECT_GT(bytes, 1000 * KB * 0.85);
    p.audio.reset();
    EXPECT_GT(FittedVideoBitrate(p, fps, 1000 * KB, MINUTE), rate + 30000);
    const FitPlan silent = PlanFit(Standard(), fps, false, 1000 * KB, MINUTE, 300);
    EXPECT_FALSE(silent.audio.has_value());
    EXPECT_FALSE(silent.soundLowered);
}

TEST(SizeBudget, TheProjectionCountsPacketsAsTheMuxerPacksThem)
{
    // A sound frame that does not fit closes the packet; a picture runs on into the next.
    DataPackets sound;
    for (int i = 0; i < 10; ++i)
        sound.Add(1000, true);
    EXPECT_EQ(sound.count, 4) << "three sound frames a packet";
    DataPackets picture;
    picture.Add(10000, false);
    EXPECT_EQ(picture.count, 4) << "split over four packets";
    // The index grows with the length.
    EXPECT_LT(IndexBytes(1000), IndexBytes(3600 * 1000));
    EXPECT_EQ(LengthWithin(2000, 1000, MINUTE), MINUTE / 2);
    EXPECT_EQ(LengthWithin(500, 1000, MINUTE), MINUTE);
    EXPECT_EQ(LengthWithin(5000, 0, MINUTE), MINUTE) << "no limit";
}

}  // namespace
