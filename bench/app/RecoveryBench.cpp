// How long the copy kept against a crash holds up the window of a 100 MB
// document: the longest time the event loop waits between two turns while
// the copy is made in slices and written, beside the one-frame limit and
// beside a copy made in one go (what WriteNow does before a long operation).
// Runs offscreen, with its state directory in a temporary directory.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/Recovery.h"
#include "app/TSChild.h"
#include "app/TSParent.h"
#include "editor/qt/TedWidget.h"
#include "text/ParaList.h"

namespace {

constexpr int Lines = 1'250'000;
constexpr int LineLength = 80;
constexpr double FrameMilliseconds = 16.0;

bool Kept(const QString& directory) { return !QDir(directory).entryList({QStringLiteral("*.rec")}).isEmpty(); }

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

    for (int run = 1; run <= 3; ++run) {
        // A change, then the event loop turning as it does while the user
        // waits between keys; the longest gap between turns is what a key
        // pressed meanwhile would wait.
        for (const QString& name : QDir(directory).entryList({QStringLiteral("*.rec")})) QDir(directory).remove(name);
        QTest::keyClick(&child->EditorWidget(), Qt::Key_A);
        double longest = 0;
        QElapsedTimer gap;
        QElapsedTimer total;
        total.start();
        gap.start();
        while (!Kept(directory) && total.elapsed() < 60'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            longest = std::max(longest, static_cast<double>(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        }
        frame.Recovery().Wait();

        QTest::keyClick(&child->EditorWidget(), Qt::Key_B);
        QElapsedTimer once;
        once.start();
        child->WriteRecoveryNow();
        const double oneGo = static_cast<double>(once.nsecsElapsed()) / 1e6;
        frame.Recovery().Wait();
        std::printf("run %d: longest wait between events while kept in slices %.1f ms (limit %.0f ms); "
                    "copy in one go %.1f ms\n",
                    run, longest, FrameMilliseconds, oneGo);
    }
    // The frame is torn down without its close: no prompt for the changes.
    return 0;
}
