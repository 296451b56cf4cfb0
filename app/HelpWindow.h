#pragma once

// The manual, tessaly.hlp (HTML), in a window of our own. Topics are named
// anchors of the file: "INDEX" is the contents, "TS_HEADFOOT" the header and
// footer codes of the page setup.

#include <QString>
#include <QWidget>

class QTextBrowser;

// Where the manual is: beside the executable when it is there (the build
// copies it there), else in ../share/tessaly/ beside it (an installed copy).
QString HelpFileName(const QString& executableDir);

class THelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit THelpWindow(QWidget* parent);

    // Opens fileName, or brings it back into view, at the anchor.
    void ShowTopic(const QString& fileName, const QString& anchor);
    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};

// Shows the manual at the anchor in the one help window of parent, made on
// first use; the window stays open beside the program's other windows.
THelpWindow* ShowHelp(QWidget* parent, const QString& anchor);
