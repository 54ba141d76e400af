// The hand-overs between threads, each on its own: the engine's frame queues and pause
// gate, the player's packet lanes, its clock and its sound FIFO. Every blocking call is
// made on a thread of its own and must come back within seconds, so a lost wake-up
// shows as a failed expectation; `scripts/sanitize thread` runs them under ThreadSanitizer.
#include "media/playback/MediaClock.h"
#include "media/playback/PacketLanes.h"
#include "media/playback/PcmFifo.h"
#include "media/engine/FrameQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
using media::MediaClock;
using media::PacketItem;
using media::PacketLanes;
using media::PcmFifo;
using media::SeekRequest;
using media::FrameQueue;
using media::Item;
using media::PauseGate;

// Runs a call that may block on a thread of its own.
template <typename F>
auto Beside(F f)
{
    // std::launch::async forces a thread of its own, so a blocking call never runs lazily on the
    // thread that waits for it. The future that std::async returns waits in its destructor for the
    // call to finish. Every call left blocked must therefore be freed (by room, a seek or an
    // abort) before its future goes out of scope; otherwise the test hangs instead of failing.
    return std::async(std::launch::async, std::move(f));
}

// A call still unfinished after 100 ms counts as blocked. A merely slow call would also pass, so
// this proves waiting only together with a later Returns once the waiter has been released.
template <typename T>
bool Blocked(std::future<T>& f)
{
    return f.wait_for(100ms) == std::future_status::timeout;
}

// Five seconds is the most a released call may take; a lost wake-up shows here as a timeout rather
// than as a hung test.
template <typename T>
bool Returns(std::future<T>& f)
{
    return f.wait_for(5s) == std::future_status::ready;
}

// Only the pts is set and no picture buffer is allocated; the queue tests tell frames apart by pts
// alone.
Item Frame(std::int64_t pts)
{
    Item item{Item::Video, media::FramePtr(av_frame_alloc())};
    item.frame->pts = pts;
    return item;
}

// A size of zero leaves the packet without payload, and a positive size allocates that many bytes.
// That lets the memory test fill the lanes by bytes rather than by count.
PacketItem Packet(int size, std::int64_t pts = 0)
{
    PacketItem item{PacketItem::Packet, media::PacketPtr(av_packet_alloc())};
    if (size > 0) {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and
        // only compile in functions returning void.
        EXPECT_EQ(av_new_packet(item.packet.get(), size), 0);
    }
    item.packet->pts = pts;
    return item;
}

TEST(FrameQueue, KeepsOrderHoldsTheProducerWhenFullAndAbortFreesEveryone)
{
    // Capacity 2: the two pushes below fill it, so the third must wait.
    FrameQueue queue(2);
    ASSERT_TRUE(queue.Push(Frame(1)));
    ASSERT_TRUE(queue.Push(Frame(2)));
    auto third = Beside([&] { return queue.Push(Frame(3)); });
    EXPECT_TRUE(Blocked(third)) << "full: the producer waits";
    Item item;
    // Popping frame 1 makes room, which must wake the waiting producer; its frame 3 then lands
    // behind frame 2, as the loop below checks.
    ASSERT_TRUE(queue.Pop(item));
    EXPECT_EQ(item.frame->pts, 1);
    ASSERT_TRUE(Returns(third));
    EXPECT_TRUE(third.get());
    for (std::int64_t pts : {2, 3}) {
        ASSERT_TRUE(queue.Pop(item));
        EXPECT_EQ(item.frame->pts, pts);
    }

    // The queue is empty again here, so this Pop can only end through Abort.
    auto consumer = Beside([&] {
        Item got;
        return queue.Pop(got);
    });
    EXPECT_TRUE(Blocked(consumer)) << "empty: the consumer waits";
    queue.Abort();
    ASSERT_TRUE(Returns(consumer));
    EXPECT_FALSE(consumer.get());
    EXPECT_FALSE(queue.Push(Frame(4))) << "for good";

    // A second queue checks that Abort also frees a producer held on a full queue, and that frames
    // still queued are not handed out afterwards.
    FrameQueue full(1);
    ASSERT_TRUE(full.Push(Frame(1)));
    auto producer = Beside([&] { return full.Push(Frame(2)); });
    EXPECT_TRUE(Blocked(producer));
    full.Abort();
    ASSERT_TRUE(Returns(producer));
    EXPECT_FALSE(producer.get());
    EXPECT_FALSE(full.Pop(item)) << "what was queued is dropped";
}

TEST(FrameQueue, ManyFramesBetweenTwoThreadsArriveInOrder)
{
    // A capacity of 3 for 5000 frames makes the two threads pass through the full and empty states
    // thousands of times, which is where a lost wake-up or a reordering would show.
    FrameQueue queue(3);
    constexpr int kFrames = 5000;
    auto producer = Beside([&] {
        for (int i = 0; i < kFrames; ++i)
            if (!queue.Push(Frame(i)))
                return false;
        // An End item with no frame closes the stream; the consumer stops on it, so the count
        // checked below covers pictures only.
        return queue.Push(Item{Item::End, nullptr});
    });
    int expected = 0;
    // The loop stops on End or on a failed Pop; the count check afterwards tells the two apart.
    for (Item item; queue.Pop(item) && item.kind != Item::End; ++expected)
        ASSERT_EQ(item.frame->pts, expected);
    EXPECT_EQ(expected, kFrames);
    EXPECT_TRUE(producer.get());
}

TEST(PauseGate, HoldsWhilePausedAndOpensForEveryone)
{
    // A new gate starts open, so the first Wait returns at once.
    PauseGate gate;
    auto open = Beside([&] { gate.Wait(); });
    ASSERT_TRUE(Returns(open)) << "open: no wait";
    gate.Set(true);
    // Two waiters check that Set(false) wakes all of them, not only one.
    auto first = Beside([&] { gate.Wait(); });
    auto second = Beside([&] { gate.Wait(); });
    EXPECT_TRUE(Blocked(first));
    EXPECT_TRUE(Blocked(second));
    gate.Set(false);
    EXPECT_TRUE(Returns(first));
    EXPECT_TRUE(Returns(second));
}

TEST(PacketLanes, EachLaneKeepsOrderAndAFullOneWaitsOnlyWhileTheOtherHasWork)
{
    PacketLanes lanes;
    EXPECT_TRUE(lanes.Push(PacketLanes::kVideo, Packet(10))) << "an inactive lane takes nothing, holds nothing";
    // From here the video lane keeps what it is given; with the audio lane inactive, 64 packets
    // fill it.
    lanes.SetActive(PacketLanes::kVideo, true);
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(lanes.Push(PacketLanes::kVideo, Packet(10, i)));
    auto over = Beside([&] { return lanes.Push(PacketLanes::kVideo, Packet(10, 64)); });
    EXPECT_TRUE(Blocked(over)) << "64 pictures waiting are enough";
    PacketItem item;
    // Popping pts 0 frees one place, so the held push adds pts 64 and the loop below reads 1
    // through 64 in order.
    ASSERT_TRUE(lanes.Pop(PacketLanes::kVideo, item));
    EXPECT_EQ(item.packet->pts, 0);
    ASSERT_TRUE(Returns(over));
    EXPECT_TRUE(over.get());
    for (int i = 1; i <= 64; ++i) {
        ASSERT_TRUE(lanes.Pop(PacketLanes::kVideo, item));
        EXPECT_EQ(item.packet->pts, i);
    }

    // A badly interleaved file: the sound decoder has nothing, so the pictures may pile up.
    lanes.SetActive(PacketLanes::kAudio, true);
    // The audio lane is active but empty, so all 100 pictures must be taken without waiting, well
    // past the 64 that held the producer above.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(lanes.Push(PacketLanes::kVideo, Packet(10, i)));
    // One audio packet gives the other lane work; the video lane is already above 64, so its next
    // push waits.
    ASSERT_TRUE(lanes.Push(PacketLanes::kAudio, Packet(10)));
    auto held = Beside([&] { return lanes.Push(PacketLanes::kVideo, Packet(10)); });
    EXPECT_TRUE(Blocked(held)) << "now the other lane has work: the full one waits";
    // Abort frees the held push with false. Later Pops fail even though packets of both lanes are
    // still queued.
    lanes.Abort();
    ASSERT_TRUE(Returns(held));
    EXPECT_FALSE(held.get());
    EXPECT_FALSE(lanes.Pop(PacketLanes::kAudio, item)) << "aborted for good";
}

TEST(PacketLanes, MemoryHasAHardLimitWhateverTheCounts)
{
    PacketLanes lanes;
    lanes.SetActive(PacketLanes::kVideo, true);
    lanes.SetActive(PacketLanes::kAudio, true);  // empty: counts alone would never hold back
    // Each packet carries 1 << 20 bytes (1 MiB). At 48 the count is still under 64, so only the
    // byte total can hold back the 49th push.
    for (int i = 0; i < 48; ++i)
        ASSERT_TRUE(lanes.Push(PacketLanes::kVideo, Packet(1 << 20)));
    auto over = Beside([&] { return lanes.Push(PacketLanes::kVideo, Packet(1 << 20)); });
    EXPECT_TRUE(Blocked(over)) << "48 MiB queued";
    PacketItem item;
    // One MiB taken out brings the total under the limit again, which must wake the producer.
    ASSERT_TRUE(lanes.Pop(PacketLanes::kVideo, item));
    ASSERT_TRUE(Returns(over));
    EXPECT_TRUE(over.get());
}

TEST(PacketLanes, ASeekFreesTheDemuxAndTheNewestRequestWins)
{
    PacketLanes lanes;
    lanes.SetActive(PacketLanes::kVideo, true);
    // 64 packets with the audio lane inactive fill the video lane, as in the test above, so the
    // next push blocks.
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(lanes.Push(PacketLanes::kVideo, Packet(10)));
    auto blocked = Beside([&] { return lanes.Push(PacketLanes::kVideo, Packet(10)); });
    EXPECT_TRUE(Blocked(blocked));
    // Field order as read further down: serial, targetUs, backoffUs. This is serial 2 with a
    // target of 5 s in microseconds.
    lanes.RequestSeek({2, 5000000, 0});
    ASSERT_TRUE(Returns(blocked));
    EXPECT_FALSE(blocked.get()) << "the packet belongs to the old position: dropped";
    EXPECT_FALSE(lanes.Push(PacketLanes::kVideo, Packet(10))) << "nothing is queued while a seek waits";

    lanes.RequestSeek({1, 1000000, 0});  // an overtaken decoder's request
    lanes.RequestSeek({3, 7000000, 500000});
    // Requests 2, 1 and 3 are all pending at once; TakeSeek gives only the last one asked, serial
    // 3, and the others are gone.
    SeekRequest request;
    ASSERT_TRUE(lanes.TakeSeek(request));
    EXPECT_EQ(request.serial, 3);
    EXPECT_EQ(request.targetUs, 7000000);
    EXPECT_EQ(request.backoffUs, 500000);
    EXPECT_FALSE(lanes.TakeSeek(request)) << "taken once";

    // Flush for serial 3 drops the 64 packets still queued and puts a single Flush item, carrying
    // that serial and target, at the head of the lane.
    lanes.Flush(3, 7000000);
    PacketItem item;
    ASSERT_TRUE(lanes.Pop(PacketLanes::kVideo, item));
    EXPECT_EQ(item.kind, PacketItem::Flush) << "what was queued went with the old position";
    EXPECT_EQ(item.serial, 3);
    EXPECT_EQ(item.targetUs, 7000000);
    // End for the same serial queues an End item behind the Flush.
    lanes.End(3);
    ASSERT_TRUE(lanes.Pop(PacketLanes::kVideo, item));
    EXPECT_EQ(item.kind, PacketItem::End);

    // At the end of the file the demux waits for a seek, or for the end of playback.
    auto waiting = Beside([&] { lanes.WaitForSeek(); });
    EXPECT_TRUE(Blocked(waiting));
    lanes.RequestSeek({4, 0, 0});
    EXPECT_TRUE(Returns(waiting));
    ASSERT_TRUE(lanes.TakeSeek(request));
    // Once the request has been taken, WaitForSeek blocks again, and here only Abort ends it.
    auto ending = Beside([&] { lanes.WaitForSeek(); });
    EXPECT_TRUE(Blocked(ending));
    lanes.Abort();
    EXPECT_TRUE(Returns(ending));
}

TEST(PacketLanes, SeeksFromOneThreadAndTakesFromAnotherLoseNone)
{
    PacketLanes lanes;
    constexpr int kSeeks = 2000;
    std::atomic<bool> done{false};
    auto asker = Beside([&] {
        for (int serial = 1; serial <= kSeeks; ++serial)
            lanes.RequestSeek({serial, serial * 1000LL, 0});
        done = true;
    });
    int last = 0;
    for (;;) {
        // done is read before TakeSeek. If it was already true, every request was made before this
        // take, so an empty take means nothing is left. Reading it afterwards could end the loop
        // while the last request is still pending.
        const bool finished = done.load();
        SeekRequest request;
        if (lanes.TakeSeek(request)) {
            // Requests may be overwritten before they are taken, so serials can skip, but they
            // must only rise.
            EXPECT_GT(request.serial, last) << "never an older request after a newer one";
            EXPECT_EQ(request.targetUs, request.serial * 1000LL);
            last = request.serial;
        } else if (finished) {
            break;
        }
    }
    asker.get();
    EXPECT_EQ(last, kSeeks) << "the newest request is always taken";
}

TEST(MediaClock, StandsRunsHoldsAndJumps)
{
    MediaClock clock;
    // Times are in microseconds: 1000000 is one second, and false leaves the clock standing.
    clock.Set(1000000, false);
    EXPECT_FALSE(clock.Running());
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(clock.Now(), 1000000) << "a clock that is not running stands";
    clock.Run();
    std::this_thread::sleep_for(50ms);
    const std::int64_t ran = clock.Now();
    // 50 ms asleep must advance the clock by at least 45000 µs; the 2 s upper bound only allows
    // for a slow machine.
    EXPECT_GE(ran, 1000000 + 45000);
    EXPECT_LT(ran, 1000000 + 2000000);
    // Hold freezes Now at the moment of the call, so two reads 20 ms apart must be equal.
    clock.Hold();
    const std::int64_t held = clock.Now();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(clock.Now(), held);
    clock.Set(5000000, true);  // a seek
    EXPECT_GE(clock.Now(), 5000000);
    EXPECT_LT(clock.Now(), 5000000 + 2000000);
    clock.Set(0, false);  // back to the start
    EXPECT_EQ(clock.Now(), 0);
}

TEST(MediaClock, FollowsTheSoundLeaningOnSmallDifferencesAndSnappingOnLargeOnes)
{
    MediaClock clock;
    clock.Follow(2000000, false);  // the sound waits for data: the clock stands there
    EXPECT_EQ(clock.Now(), 2000000);
    EXPECT_FALSE(clock.Running());
    clock.Follow(2000000, true);
    EXPECT_TRUE(clock.Running());
    // 39 ms ahead of the clock: only an eighth of it is taken at once.
    const std::int64_t before = clock.Now();
    // An eighth of 39000 is 4875 µs, so a result between 4000 and 30000 above the old value shows
    // a lean and not a snap.
    clock.Follow(before + 39000, true);
    const std::int64_t leaned = clock.Now();
    EXPECT_GE(leaned, before + 4000);
    EXPECT_LT(leaned, before + 30000);
    // A second ahead: taken whole.
    clock.Follow(leaned + 1000000, true);
    EXPECT_GE(clock.Now(), leaned + 1000000);
}

TEST(MediaClock, AWaitEndsAtItsTimeAtItsLimitOrOnAnyChange)
{
    MediaClock clock;
    // Set with true leaves the clock running from 0, so media time 30000 µs arrives after about 30
    // ms of real time.
    clock.Set(0, true);
    auto due = Beside([&] {
        // The second argument is an absolute limit on MediaClock::Time::clock, not a duration.
        clock.WaitUntil(30000, MediaClock::Time::clock::now() + 5s);
        return clock.Now();
    });
    ASSERT_TRUE(Returns(due));
    // The bound of 29000 leaves 1 ms of slack below the 30000 waited for.
    EXPECT_GE(due.get(), 29000) << "not before the picture's time";

    clock.Set(0, false);  // standing: only the limit or a change ends the wait
    auto limited = Beside([&] {
        const auto began = MediaClock::Time::clock::now();
        // The clock stands at 0, so 1000 µs is never reached; only the 50 ms limit can end the
        // wait. The bound of 45 ms leaves timing slack.
        clock.WaitUntil(1000, began + 50ms);
        return MediaClock::Time::clock::now() - began;
    });
    ASSERT_TRUE(Returns(limited));
    EXPECT_GE(limited.get(), 45ms);

    // Each change is tried on its own wait. A target of 60 s of media time with a 60 s limit means
    // neither can end the wait during the test.
    for (const auto& change : std::initializer_list<std::function<void()>>{
             [&] { clock.Set(10000000, false); }, [&] { clock.Run(); }, [&] { clock.Wake(); }}) {
        // Set(10000000, false) jumps to 10 s, still short of the 60 s target, so that wait must
        // end because of the change and not because the time arrived.
        clock.Set(0, false);
        auto waiting = Beside([&] { clock.WaitUntil(60000000, MediaClock::Time::clock::now() + 60s); });
        EXPECT_TRUE(Blocked(waiting));
        change();
        EXPECT_TRUE(Returns(waiting)) << "a jump, a start or a wake ends the wait";
    }
}

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t value)
{
    return std::vector<std::uint8_t>(n, value);
}

TEST(PcmFifo, HandsOutChunksInOrderWithTheTimeOfTheirFirstByte)
{
    // The argument is the fill limit in bytes (the third test shows one chunk going over it); 1
    // MiB keeps every push here from waiting.
    PcmFifo fifo(1 << 20);
    // Reset sets the serial that Push accepts; the next test shows data tagged with another serial
    // being dropped.
    fifo.Reset(1);
    ASSERT_TRUE(fifo.Push(1, 1000000, Bytes(4000, 1)));
    ASSERT_TRUE(fifo.Push(1, 2000000, Bytes(100, 2)));
    EXPECT_EQ(fifo.Size(), 4100u);
    std::uint8_t out[3000];
    std::int64_t pts = 0;
    // The last argument is bytes per second. The first Pop returns the chunk's own time; the next
    // one's time is derived from the bytes already taken: 1000 bytes at 4000 per second put it
    // 250000 µs after 1000000.
    ASSERT_EQ(fifo.Pop(out, 1000, pts, 4000), 1000u);
    EXPECT_EQ(pts, 1000000);
    ASSERT_EQ(fifo.Pop(out, sizeof out, pts, 4000), 3000u) << "the rest of the first chunk only";
    EXPECT_EQ(pts, 1250000) << "a quarter second on at 4000 bytes a second";
    ASSERT_EQ(fifo.Pop(out, sizeof out, pts, 4000), 100u);
    EXPECT_EQ(pts, 2000000);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(fifo.Pop(out, sizeof out, pts, 4000), 0u) << "empty: never blocks";

    EXPECT_FALSE(fifo.Drained());
    // End for the current serial, with nothing left queued, is what makes Drained true.
    fifo.End(1);
    EXPECT_TRUE(fifo.Drained());
}

TEST(PcmFifo, AfterASeekNothingOfTheOldPositionIsHeard)
{
    PcmFifo fifo(1 << 20);
    fifo.Reset(1);
    ASSERT_TRUE(fifo.Push(1, 0, Bytes(100, 1)));
    // Reset to serial 2 empties the fifo at once, without waiting for a reader.
    fifo.Reset(2);
    EXPECT_EQ(fifo.Size(), 0u);
    EXPECT_TRUE(fifo.Push(1, 0, Bytes(100, 1))) << "late data of the old serial is dropped quietly";
    EXPECT_EQ(fifo.Size(), 0u);
    // End carries the old serial, so the fifo stays undrained for serial 2.
    fifo.End(1);
    EXPECT_FALSE(fifo.Drained()) << "the old serial's end is not the new one's";
    ASSERT_TRUE(fifo.Push(2, 5000000, Bytes(10, 2)));
    std::uint8_t out[16];
    std::int64_t pts = 0;
    ASSERT_EQ(fifo.Pop(out, sizeof out, pts, 1000), 10u);
    EXPECT_EQ(pts, 5000000);
}

TEST(PcmFifo, AFullFifoHoldsTheDecoderUntilRoomASeekOrAnAbort)
{
    PcmFifo fifo(1000);
    fifo.Reset(1);
    // The limit is 1000 bytes; this chunk alone is 5000, so from here the fifo is over its limit
    // and the next push waits.
    ASSERT_TRUE(fifo.Push(1, 0, Bytes(5000, 1))) << "one chunk may go over the limit";
    auto held = Beside([&] { return fifo.Push(1, 0, Bytes(10, 1)); });
    EXPECT_TRUE(Blocked(held));
    std::uint8_t out[4500];
    std::int64_t pts = 0;
    // 4500 bytes out leaves 500, under the 1000 limit, which lets the held push in.
    ASSERT_EQ(fifo.Pop(out, sizeof out, pts, 1000), 4500u);
    ASSERT_TRUE(Returns(held)) << "room again";
    EXPECT_TRUE(held.get());

    // 500 plus 5000 is over the limit again, so the next push of serial 1 waits.
    ASSERT_TRUE(fifo.Push(1, 0, Bytes(5000, 1)));
    auto stale = Beside([&] { return fifo.Push(1, 0, Bytes(10, 1)); });
    EXPECT_TRUE(Blocked(stale));
    // Reset(2) frees the old serial's push with true; as the test before shows, its data is
    // dropped.
    fifo.Reset(2);
    ASSERT_TRUE(Returns(stale)) << "a seek frees a decoder of the old position";
    EXPECT_TRUE(stale.get());

    ASSERT_TRUE(fifo.Push(2, 0, Bytes(5000, 1)));
    auto aborted = Beside([&] { return fifo.Push(2, 0, Bytes(10, 1)); });
    EXPECT_TRUE(Blocked(aborted));
    // Abort frees the held push with false, unlike Reset.
    fifo.Abort();
    ASSERT_TRUE(Returns(aborted));
    EXPECT_FALSE(aborted.get());
}

}  // namespace
