// The program's own options on a terminal: answered without a display, and
// an option it does not know is an error, not a file to open.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct TRun {
    int Code;
    QString Out;
    QString Err;
};

// Runs the program on the platform given: "xcb" with no display to show
// that an answer needs none.
TRun RunProgram(const QStringList& args, const QString& platform = QStringLiteral("xcb")) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TESSALY_PROGRAM), args);
    EXPECT_TRUE(process.waitForFinished(10000));
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(CommandLineTest, HelpAndVersionAnswerOnTheTerminal) {
    TRun help = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage: tessaly"))) << help.Out.toStdString();
    EXPECT_TRUE(help.Out.contains(QStringLiteral("--version")));
    // Options after a file name count as well.
    TRun version = RunProgram({QStringLiteral("notes.txt"), QStringLiteral("--version")});
    EXPECT_EQ(version.Code, 0);
    EXPECT_EQ(version.Out, QStringLiteral("tessaly 3.0\n"));
}

TEST(CommandLineTest, AnUnknownOptionIsAnError) {
    // Qt reads its own options first, so this one needs a platform.
    TRun run = RunProgram({QStringLiteral("--frobnicate")}, QStringLiteral("offscreen"));
    EXPECT_EQ(run.Code, 2);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("unknown option --frobnicate"))) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
}

} // namespace
