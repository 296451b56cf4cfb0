#include <QApplication>

#include "app/MainWindow.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    TMainWindow frame;
    frame.show();
    QStringList files = QApplication::arguments().mid(1);
    if (files.isEmpty())
        frame.NewDocument();
    else
        frame.OpenFiles(files);
    if (frame.Tabs()->count() == 0) frame.NewDocument();
    return app.exec();
}
