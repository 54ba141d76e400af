// bench_wizard SOURCE OUTPUT: converts SOURCE to OUTPUT through the wizard's windows
// (offscreen) as a user would: page 1 with the VGA screen (the source checked), page 2
// with High quality, Start on page 3, Pause, Start again, Stop (answered Yes), and Start
// once more, until page 4. Prints the wall time from the last Start to the finished page,
// and over the whole flow, from the choice of the source to the finished page: the
// longest time the user-interface thread did not come back to its event loop (its stall),
// the most of such a time it spent working itself (its busiest), the longest single event
// and the longest stall of an idle event loop beside it (what the machine alone costs).
#include "app/TfmMain.h"
#include "app/TfmStep1.h"
#include "app/TfmStep2.h"
#include "app/TfmStep3.h"
#include "platform/MessageBox.h"
#include "platform/media/MediaModule.h"
#include "skin/SuiApplication.h"
#include "skin/controls/TsuiButton.h"
#include "skin/controls/TsuiEdit.h"
#include "skin/controls/TsuiRadioButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <cstdio>

namespace {

std::int64_t ThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The longest time an event loop did not come round: a precise timer ticks every
// millisecond, and the longest gap between ticks, less the tick, is the longest stall.
// It sees every kind of event loop alike. Of each gap it also counts how long the thread
// itself was on a core (its busy time): the rest it waited for one, which on a shared
// virtual machine includes the moments the host runs something else.
class StallMeter {
public:
    StallMeter()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const std::int64_t cpu = ThreadCpuNs();
            if (m_last.isValid()) {
                const qint64 gap = m_last.nsecsElapsed() - 1000000;
                if (gap > m_longestNs) {
                    m_longestNs = gap;
                    m_longestWhere = m_where;
                }
                if (cpu - m_lastCpu > m_busiestNs) {
                    m_busiestNs = cpu - m_lastCpu;
                    m_busiestWhere = m_where;
                }
            }
            m_last.start();
            m_lastCpu = cpu;
        });
    }
    void Start()
    {
        m_longestNs = m_busiestNs = 0;
        m_last.invalidate();
        m_ticker.start();
    }
    void Stop() { m_ticker.stop(); }
    double LongestMs() const { return double(std::max<qint64>(m_longestNs, 0)) / 1e6; }
    double BusiestMs() const { return double(m_busiestNs) / 1e6; }
    // Which step of the flow the longest stall and the busiest one came in.
    void At(const char* where) { m_where = where; }
    const char* LongestWhere() const { return m_longestWhere; }
    const char* BusiestWhere() const { return m_busiestWhere; }

private:
    QTimer m_ticker;
    QElapsedTimer m_last;
    std::int64_t m_lastCpu = 0;
    qint64 m_longestNs = 0;
    std::int64_t m_busiestNs = 0;
    const char* m_where = "";
    const char* m_longestWhere = "";
    const char* m_busiestWhere = "";
};

// The peer: an event loop with nothing to do, on a thread of the same process at the
// same priority as the window's, measured the same way over the same flow. Its longest
// stall is what the machine alone costs an event loop meanwhile.
class IdleLoop {
public:
    IdleLoop()
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
                &m_context, [this] { m_meter = std::make_unique<StallMeter>(); }, Qt::BlockingQueuedConnection);
    }
    ~IdleLoop()
    {
        QMetaObject::invokeMethod(
                &m_context,
                [this] {
                    m_meter.reset();
                    m_context.moveToThread(qApp->thread());
                },
                Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    void Start() { QMetaObject::invokeMethod(&m_context, [this] { m_meter->Start(); }, Qt::BlockingQueuedConnection); }
    double Stop()
    {
        double ms = 0;
        QMetaObject::invokeMethod(
                &m_context,
                [this, &ms] {
                    m_meter->Stop();
                    ms = m_meter->LongestMs();
                },
                Qt::BlockingQueuedConnection);
        return ms;
    }

private:
    QObject m_context;
    QThread m_thread;
    std::unique_ptr<StallMeter> m_meter;
};

// The longest single delivery of an event, and to what: tells a stall in our own code
// from a thread that was only waiting for a core.
class TimedApplication : public TsuiApplication {
public:
    using TsuiApplication::TsuiApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth > 0 || QThread::currentThread() != thread())
            return TsuiApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer timer;
        timer.start();
        const int type = event->type();
        const char* receiverClass = receiver->metaObject()->className();
        const bool result = TsuiApplication::notify(receiver, event);
        --m_depth;
        if (timer.nsecsElapsed() > m_longestNs) {
            m_longestNs = timer.nsecsElapsed();
            std::snprintf(m_longest, sizeof m_longest, "event %d to %s", type, receiverClass);
        }
        return result;
    }
    void Reset() { m_longestNs = 0; }
    double LongestMs() const { return double(m_longestNs) / 1e6; }
    const char* Longest() const { return m_longest; }

private:
    int m_depth = 0;
    qint64 m_longestNs = 0;
    char m_longest[160] = "";
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_wizard SOURCE OUTPUT\n");
        return 2;
    }
    platform::media::RegisterEncoderServer();
    QTemporaryDir work;
    TfmMain main((work.path() + "/norvane.ini").toStdString());
    main.show();
    StallMeter stalls;
    IdleLoop idle;
    double idleMs = 0;

    // The Stop question is answered Yes, as the user would.
    platform::SetMessageBoxHandler([](platform::HWND, const std::string&, const std::string&, platform::UINT) {
        return platform::IDYES;
    });
    TfmStep3& page3 = *main.fmStep3;
    // The user's steps, one after the other, each once the window shows the last one done.
    enum Step { ChooseSource, Options, FirstStart, Pause, Resume, Stop, LastStart, Converting, Done };
    Step step = ChooseSource;
    QElapsedTimer clock, inStep;
    double seconds = 0;
    bool ok = false;
    static const char* const kSteps[] = {"choosing the source", "the options", "Start", "Pause", "resuming",
                                         "Stop", "the last Start", "converting", "the end"};
    const auto go = [&](Step next) {
        step = next;
        stalls.At(kSteps[next]);
        inStep.start();
    };
    // The window is up and the media module loaded, as in the program a moment after its
    // start; from then on every moment counts, the choice of the source among them.
    platform::media::Preload();
    platform::media::Available();
    QTimer::singleShot(100, &main, [&] {
        stalls.Start();
        idle.Start();
        app.Reset();
        stalls.At(kSteps[ChooseSource]);
    });
    QTimer::singleShot(200, &main, [&] {
        main.fmStep1->UseSource(QString::fromLocal8Bit(argv[1]));
        main.fmStep1->edtOutput->setText(QString::fromLocal8Bit(argv[2]));
        main.fmStep1->rbtnPPCVGA->SetChecked(true);
        main.sbtnNext->Click();  // waits for the check of the source
        go(Options);
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool settled = !main.fmStep1->Checking() && !page3.Busy();
        switch (step) {
        case ChooseSource:
            break;
        case Options:
            if (main.CurrentPage() == 1) {
                main.fmStep2->rbtnH->SetChecked(true);
                main.sbtnNext->Click();
                page3.sbtnPause->Click();  // Start
                go(FirstStart);
            } else if (settled && inStep.elapsed() > 10000) {
                QApplication::exit(1);
            }
            break;
        case FirstStart:
            if (page3.PageState() == TfmStep3::Running && inStep.elapsed() > 1500) {
                page3.sbtnPause->Click();
                go(Pause);
            } else if (page3.PageState() == TfmStep3::Stopped || main.CurrentPage() == 3) {
                QApplication::exit(1);
            }
            break;
        case Pause:
            if (inStep.elapsed() > 300) {
                page3.sbtnPause->Click();  // Start again: resumes
                go(Resume);
            }
            break;
        case Resume:
            if (inStep.elapsed() > 1000) {
                page3.sbtnStop->Click();
                go(Stop);
            }
            break;
        case Stop:
            if (settled && page3.PageState() == TfmStep3::Stopped) {
                // The whole conversion, from the press of Start: its set-up is part of the wait.
                clock.start();
                page3.sbtnPause->Click();
                go(LastStart);
            }
            break;
        case LastStart:
        case Converting:
            if (step == LastStart && page3.PageState() == TfmStep3::Running && settled)
                go(Converting);
            if (main.CurrentPage() == 3) {
                seconds = double(clock.nsecsElapsed()) / 1e9;
                stalls.Stop();
                idleMs = idle.Stop();
                ok = true;
                go(Done);
                QApplication::exit(0);
            } else if (settled && page3.PageState() == TfmStep3::Stopped) {
                QApplication::exit(1);
            }
            break;
        case Done:
            break;
        }
    });
    watch.start(5);
    const int rc = app.exec();
    if (rc != 0 || !ok) {
        std::fprintf(stderr, "bench_wizard: the conversion did not finish\n");
        return 1;
    }
    std::printf("wizard %.3f s, longest stall %.1f ms (at %s), busiest %.1f ms (at %s; longest event %.1f ms, %s), "
                "idle event loop beside it %.1f ms\n",
                seconds, stalls.LongestMs(), stalls.LongestWhere(), stalls.BusiestMs(), stalls.BusiestWhere(),
                app.LongestMs(), app.Longest(), idleMs);
    return 0;
}
