#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Tessaly"));
    frame.resize(800, 600);
    frame.show();
    return app.exec();
}
