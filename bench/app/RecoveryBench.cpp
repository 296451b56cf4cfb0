// How long the copy kept against a crash holds up the window of a 100 MB
// document: the waits between two turns of the event loop while the copy is
// made in slices and written (the longest and the percentiles), beside the
// one-frame limit and beside a copy made in one go (what WriteNow does
// before a long operation), all from the same run.
//
// A wait is long either because our work between two turns ran long or
// because the machine gave the thread no processor meanwhile: each wait is
// also measured in the thread's own processor time, page faults and switches
// away from it (each wait over the limit is listed with them), and the load
// average is printed, so the two can be told apart on a shared machine.
//
// Turning the event loop without rest keeps the thread busy, which a
// scheduler holds against it on a loaded machine. So the benchmark also
// measures what a typist meets: events posted from another thread every few
// milliseconds, as the windowing system's come, to an event loop that sleeps
// when there is nothing to do; a key's wait is the time from its event
// being posted until it is handled.
//
// Runs offscreen, with its state directory in a temporary directory.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "app/Recovery.h"
#include "app/TSChild.h"
#include "app/TSParent.h"
#include "editor/qt/TedWidget.h"
#include "text/ParaList.h"

namespace {

constexpr int Lines = 1'250'000;
constexpr int LineLength = 80;
constexpr double FrameMilliseconds = 16.0;
constexpr int Runs = 5;
constexpr auto KeyInterval = std::chrono::milliseconds(4);

double ThreadMilliseconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// What the kernel counts for this thread: page faults served without the
// disk, and switches away from it because it waited (voluntary) or because
// the scheduler gave the processor to another (involuntary).
struct TThreadCounts {
    long Faults = 0;
    long Waited = 0;
    long Preempted = 0;
};

TThreadCounts ThreadCounts() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_minflt, usage.ru_nvcsw, usage.ru_nivcsw};
}

struct TWait {
    double Wall = 0; // ms
    double Cpu = 0;  // ms of this thread's processor time
    TThreadCounts Counts;
};

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

// Turns the event loop until done() says so or the time is up, and gives
// the waits between turns. done() is asked every few milliseconds, outside
// the waits: listing a directory the worker writes in can spin on its lock.
template <class Done>
std::vector<TWait> Turn(qint64 milliseconds, Done done) {
    std::vector<TWait> waits;
    QElapsedTimer total;
    total.start();
    QElapsedTimer gap;
    gap.start();
    double cpu = ThreadMilliseconds();
    TThreadCounts counts = ThreadCounts();
    qint64 asked = 0;
    while (total.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double now = ThreadMilliseconds();
        const TThreadCounts nowCounts = ThreadCounts();
        waits.push_back({static_cast<double>(gap.nsecsElapsed()) / 1e6,
                         now - cpu,
                         {nowCounts.Faults - counts.Faults, nowCounts.Waited - counts.Waited,
                          nowCounts.Preempted - counts.Preempted}});
        if (total.elapsed() - asked >= 5) {
            asked = total.elapsed();
            if (done()) break;
        }
        gap.restart();
        cpu = ThreadMilliseconds();
        counts = ThreadCounts();
    }
    return waits;
}

void PrintOver(const std::vector<TWait>& waits) {
    for (const TWait& wait : waits)
        if (wait.Wall > FrameMilliseconds)
            std::printf("    over: %6.1f ms, %5.1f ms processor, %ld page faults, switched away %ld times waiting "
                        "and %ld times preempted\n",
                        wait.Wall, wait.Cpu, wait.Counts.Faults, wait.Counts.Waited, wait.Counts.Preempted);
}

void PrintWaits(const char* what, const std::vector<TWait>& waits) {
    std::vector<double> walls;
    double longestCpu = 0;
    for (const TWait& wait : waits) {
        walls.push_back(wait.Wall);
        longestCpu = std::max(longestCpu, wait.Cpu);
    }
    const auto longest =
        std::max_element(waits.begin(), waits.end(), [](const TWait& a, const TWait& b) { return a.Wall < b.Wall; });
    const auto over = std::count_if(walls.begin(), walls.end(), [](double w) { return w > FrameMilliseconds; });
    std::printf("  %-22s longest %6.1f ms (%5.1f ms processor); p50 %5.2f p90 %5.2f p99 %5.2f p99.9 %5.2f ms; "
                "most processor in one %5.1f ms; %3ld of %6zu over %.0f ms\n",
                what, longest == waits.end() ? 0.0 : longest->Wall, longest == waits.end() ? 0.0 : longest->Cpu,
                Percentile(walls, 0.5), Percentile(walls, 0.9), Percentile(walls, 0.99), Percentile(walls, 0.999),
                longestCpu, static_cast<long>(over), waits.size(), FrameMilliseconds);
    PrintOver(waits);
}

// A key's event, stamped when it was posted.
constexpr QEvent::Type KeyEventType = QEvent::User;

struct TPostedKey final : QEvent {
    explicit TPostedKey(std::chrono::steady_clock::time_point posted) : QEvent(KeyEventType), Posted(posted) {}
    std::chrono::steady_clock::time_point Posted;
};

// Takes the keys' events. Beside each key's wait it keeps what the thread
// did since it took the key before, which covers the wait: the processor
// time, faults and switches.
class TKeyTaker final : public QObject {
public:
    std::vector<TWait> Waits;

protected:
    bool event(QEvent* e) override {
        if (e->type() != KeyEventType) return QObject::event(e);
        const auto waited = std::chrono::steady_clock::now() - static_cast<TPostedKey*>(e)->Posted;
        const double cpu = ThreadMilliseconds();
        const TThreadCounts counts = ThreadCounts();
        Waits.push_back(
            {std::chrono::duration<double, std::milli>(waited).count(),
             cpu - cpu_,
             {counts.Faults - counts_.Faults, counts.Waited - counts_.Waited, counts.Preempted - counts_.Preempted}});
        cpu_ = cpu;
        counts_ = counts;
        return true;
    }

private:
    double cpu_ = ThreadMilliseconds();
    TThreadCounts counts_ = ThreadCounts();
};

// Runs the event loop, asleep when idle, while another thread posts a key's
// event every KeyInterval, until done() says so (asked every few
// milliseconds) or the time is up; gives each key's wait, and the
// processor time the thread took meanwhile: asleep when idle, it takes
// little more than what the copy costs it.
struct TKeyWaits {
    std::vector<TWait> Waits;
    double Cpu = 0; // ms
};

template <class Done>
TKeyWaits KeyWaits(int milliseconds, Done done) {
    const double cpu = ThreadMilliseconds();
    TKeyTaker taker;
    std::atomic<bool> stop = false;
    std::thread typist([&] {
        while (!stop) {
            QCoreApplication::postEvent(&taker, new TPostedKey(std::chrono::steady_clock::now()));
            std::this_thread::sleep_for(KeyInterval);
        }
    });
    QEventLoop loop;
    QTimer ask;
    ask.setInterval(5);
    QObject::connect(&ask, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    ask.start();
    QTimer::singleShot(std::max(milliseconds, 0), &loop, &QEventLoop::quit);
    loop.exec();
    stop = true;
    typist.join();
    return {std::move(taker.Waits), ThreadMilliseconds() - cpu};
}

void PrintKeyWaits(const char* what, const TKeyWaits& keys) {
    std::vector<double> waits;
    for (const TWait& wait : keys.Waits) waits.push_back(wait.Wall);
    const auto longest = std::max_element(waits.begin(), waits.end());
    const auto over = std::count_if(waits.begin(), waits.end(), [](double w) { return w > FrameMilliseconds; });
    std::printf("  %-22s longest %6.1f ms; p50 %5.2f p99 %5.2f p99.9 %5.2f ms; %3ld of %6zu over %.0f ms; "
                "processor %5.1f ms\n",
                what, longest == waits.end() ? 0.0 : *longest, Percentile(waits, 0.5), Percentile(waits, 0.99),
                Percentile(waits, 0.999), static_cast<long>(over), waits.size(), FrameMilliseconds, keys.Cpu);
    // Measured since the key before was taken.
    PrintOver(keys.Waits);
}

bool Kept(const QString& directory) { return !QDir(directory).entryList({QStringLiteral("*.rec")}).isEmpty(); }

void PrintLoad() {
    double load[3] = {};
    if (getloadavg(load, 3) == 3) std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath(QStringLiteral("state"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    TTSParent frame;
    frame.show();
    TTSChild* child = frame.NewChild();
    TParaList& store = child->Editor().Store();
    const std::string line(LineLength - 1, 'x');
    for (int k = 0; k < Lines; ++k) store.AppendParaText(line.data(), static_cast<int>(line.size()), false);
    child->Editor().Relayout(true);
    const QString directory = frame.Recovery().Directory();
    std::printf("%d lines of %d bytes; a wait is the time between two turns of the event loop\n", Lines, LineLength);
    PrintLoad();

    const auto forget = [&directory] {
        for (const QString& name : QDir(directory).entryList({QStringLiteral("*.rec")})) QDir(directory).remove(name);
    };
    for (int run = 1; run <= Runs; ++run) {
        forget();
        // A change; the keystroke's own turn (its repaint) is measured
        // apart. Then the event loop turns as it does while the user waits
        // between keys: first with no copy under way, the machine's own
        // waits, then from a little before the copy starts until it is kept.
        QTest::keyClick(&child->EditorWidget(), Qt::Key_A);
        QElapsedTimer sinceKey;
        sinceKey.start();
        const std::vector<TWait> key = Turn(100, [] { return false; });
        const std::vector<TWait> idle =
            Turn(TRecoveryWriter::DelayMilliseconds - 200 - sinceKey.elapsed(), [] { return false; });
        const std::vector<TWait> copy = Turn(60'000, [&] { return Kept(directory); });
        const double kept = static_cast<double>(sinceKey.nsecsElapsed()) / 1e6 - TRecoveryWriter::DelayMilliseconds;
        frame.Recovery().Wait();

        QTest::keyClick(&child->EditorWidget(), Qt::Key_B);
        QElapsedTimer once;
        once.start();
        child->WriteRecoveryNow();
        const double oneGo = static_cast<double>(once.nsecsElapsed()) / 1e6;
        frame.Recovery().Wait();

        // The same change and copy again, met by keys.
        forget();
        QTest::keyClick(&child->EditorWidget(), Qt::Key_C);
        sinceKey.restart();
        const TKeyWaits keysIdle = KeyWaits(
            TRecoveryWriter::DelayMilliseconds - 200 - static_cast<int>(sinceKey.elapsed()), [] { return false; });
        const TKeyWaits keysCopy = KeyWaits(60'000, [&] { return Kept(directory); });
        frame.Recovery().Wait();

        std::printf("run %d: copy in one go %.1f ms (WriteNow); in slices kept %.0f ms after the delay; "
                    "limit %.0f ms\n",
                    run, oneGo, kept, FrameMilliseconds);
        PrintWaits("the keystroke's turn:", key);
        PrintWaits("no copy under way:", idle);
        PrintWaits("copy in slices:", copy);
        PrintKeyWaits("keys, no copy:", keysIdle);
        PrintKeyWaits("keys, copy in slices:", keysCopy);
        PrintLoad();
    }
    // The frame is torn down without its close: no prompt for the changes.
    return 0;
}
