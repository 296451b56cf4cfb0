// The program's entry: the options a terminal asks for, then the frame
// window with the files named on the command line.

#include <QApplication>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <cstring>

#include "app/Recovery.h"
#include "app/TSParent.h"
#include "app/Version.h"

namespace {

constexpr const char Usage[] = "Usage: tessaly [OPTION]... [--] [FILE]...\n"
                               "Edit text files, each in a window of its own, with built-in spell checking.\n"
                               "\n"
                               "  --help     show this help and exit\n"
                               "  --version  show the version and exit\n"
                               "  --         every argument after it is a file, also one that starts with -\n"
                               "\n"
                               "Qt's own options (such as -platform or -style) are also understood.\n";

} // namespace

int main(int argc, char* argv[]) {
    // Answered before Qt starts, so that they work without a display.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tessaly %s\n", ProgramVersion);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion));
    // Desktops match the running program to its entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tessaly"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tessaly.svg")));

    // What Qt left of the arguments: files, and options it does not know.
    QStringList files;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!optionsEnd && std::strcmp(arg, "--") == 0) {
            optionsEnd = true;
        } else if (!optionsEnd && arg[0] == '-' && arg[1] != '\0') {
            std::fprintf(stderr, "tessaly: unknown option %s\nTry 'tessaly --help'.\n", arg);
            return 2;
        } else {
            files.append(QFile::decodeName(arg));
        }
    }

    TTSParent frame;
    frame.SetCommandLineFiles(files);
    frame.show();
    // After the files of the command line, which open once the frame shows.
    QMetaObject::invokeMethod(
        &frame, [&frame] { OfferRecovery(frame); }, Qt::QueuedConnection);
    return app.exec();
}
