// bench_wizard SOURCE OUTPUT: converts SOURCE to OUTPUT through the wizard's windows
// (offscreen) as a user would: page 1 with the VGA screen (the source checked), page 2
// with High quality, Start on page 3, Pause, Start again, Stop (answered Yes), and Start
// once more, until page 4. Prints the wall time from the last Start to the finished page,
// and over the whole flow, from the choice of the source to the finished page: the
// longest time the user-interface thread did not come back to its event loop (its stall),
// the longest single event, the longest stall of an idle event loop on a thread beside it
// (what the machine alone costs), and for each step of the flow the longest stretch the
// window's thread spent delivering events without coming round (its own work; run.sh
// keeps, step by step, the least of several runs, since the host of a virtual machine
// stops a virtual core for tens of milliseconds now and then, whatever runs on it).
// With QX_BENCH_VERBOSE set, it names each step and every event over 8 ms on stderr.
#include "app/TfmMain.h"
#include "app/TfmStep1.h"
#include "app/TfmStep2.h"
#include "app/TfmStep3.h"
#include "platform/MessageBox.h"
#include "platform/module/MediaModule.h"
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
#include <chrono>
#include <vector>
#include <cstdint>
#include <map>
#include <string>
#include <memory>
#include <cstdio>

namespace {

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

// The longest time an event loop did not come round: a precise timer ticks every
// millisecond, and the longest gap between ticks, less the tick, is the longest stall.
// It sees every kind of event loop alike. Given the count of the loop's time spent in
// events, it keeps the gaps of more than 2 ms with that work and the step they came in.
class StallMeter {
public:
    struct Gap {
        std::int64_t from, to;  // NowNs
        std::int64_t workNs;    // of it, delivering events
        const char* step;
    };

    explicit StallMeter(const std::int64_t* eventNs = nullptr) : m_eventNs(eventNs)
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const std::int64_t now = NowNs();
            const std::int64_t events = m_eventNs ? *m_eventNs : 0;
            if (m_last > 0) {
                const std::int64_t gap = now - m_last - 1000000;
                if (gap > m_longestNs) {
                    m_longestNs = gap;
                    m_longestWhere = m_where;
                }
                if (m_eventNs && gap > 2000000)
                    m_gaps.push_back({m_last, now, events - m_lastEvents, m_where});
            }
            m_last = now;
            m_lastEvents = events;
        });
    }
    void Start()
    {
        m_longestNs = 0;
        m_last = 0;
        m_gaps.clear();
        m_ticker.start();
    }
    void Stop() { m_ticker.stop(); }
    double LongestMs() const { return double(std::max<std::int64_t>(m_longestNs, 0)) / 1e6; }
    // Which step of the flow the longest stall came in.
    void At(const char* where) { m_where = where; }
    const char* LongestWhere() const { return m_longestWhere; }
    const std::vector<Gap>& Gaps() const { return m_gaps; }

private:
    const std::int64_t* m_eventNs;
    QTimer m_ticker;
    std::int64_t m_last = 0;
    std::int64_t m_lastEvents = 0;
    std::int64_t m_longestNs = 0;
    std::vector<Gap> m_gaps;
    const char* m_where = "";
    const char* m_longestWhere = "";
};

// The window's own work without coming round, step by step: of each gap of its loop, the
// time spent delivering events, the longest of each step, as "step=ms; ...".
std::string WorkByStep(const std::vector<StallMeter::Gap>& gaps)
{
    std::map<std::string, double> steps;
    for (const StallMeter::Gap& g : gaps) {
        double& step = steps[g.step];
        step = std::max(step, double(g.workNs) / 1e6);
    }
    std::string text;
    char line[96];
    for (const auto& [step, ms] : steps) {
        std::snprintf(line, sizeof line, "%s%s=%.1f", text.empty() ? "" : "; ", step.c_str(), ms);
        text += line;
    }
    return text;
}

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
                &m_context,
                [this] { m_meter = std::make_unique<StallMeter>(); },
                Qt::BlockingQueuedConnection);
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
    // Its longest stall.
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

// The window's thread's time in events (the time its loop did not wait), and the longest
// single delivery of an event, and to what.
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
        const qint64 ns = timer.nsecsElapsed();
        m_eventNs += ns;
        if (m_verbose && ns > 8000000)
            std::fprintf(stderr, "%.1f ms: event %d to %s\n", double(ns) / 1e6, type, receiverClass);
        if (ns > m_longestNs) {
            m_longestNs = ns;
            std::snprintf(m_longest, sizeof m_longest, "event %d to %s", type, receiverClass);
        }
        return result;
    }
    void Reset() { m_longestNs = 0; }
    double LongestMs() const { return double(m_longestNs) / 1e6; }
    const char* Longest() const { return m_longest; }
    const std::int64_t* EventNs() const { return &m_eventNs; }

private:
    const bool m_verbose = qEnvironmentVariableIsSet("QX_BENCH_VERBOSE");
    int m_depth = 0;
    std::int64_t m_eventNs = 0;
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
    platform::module::RegisterEncoderServer();
    QTemporaryDir work;
    TfmMain main((work.path() + "/norvane.ini").toStdString());
    main.show();
    StallMeter stalls(app.EventNs());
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
        if (qEnvironmentVariableIsSet("QX_BENCH_VERBOSE"))
            std::fprintf(stderr, "-- %s\n", kSteps[next]);
        step = next;
        stalls.At(kSteps[next]);
        inStep.start();
    };
    // The window is up and the media module loaded, as in the program a moment after its
    // start; from then on every moment counts, the choice of the source among them.
    platform::module::Preload();
    platform::module::Available();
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
    std::printf("wizard %.3f s, longest stall %.1f ms (at %s; longest event %.1f ms, %s), idle event loop beside it "
                "%.1f ms; work: %s\n",
                seconds, stalls.LongestMs(), stalls.LongestWhere(), app.LongestMs(), app.Longest(), idleMs,
                WorkByStep(stalls.Gaps()).c_str());
    return 0;
}
