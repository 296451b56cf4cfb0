/*
 * Finds the manual on disk and shows it in a text browser at a named anchor. ShowHelp is the way
 * in: it reuses or makes the window, works out the file's path and passes both path and anchor to
 * ShowTopic, which loads the file or only scrolls.
 */
#include "app/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString HelpName = QStringLiteral("tessaly.hlp");

} // namespace

// The second place is returned without a look whether the file is there; ShowTopic reports a
// missing one. For /opt/x/bin it gives /opt/x/share/tessaly/tessaly.hlp.
QString HelpFileName(const QString& executableDir) {
    const QDir here(executableDir);
    if (QFileInfo::exists(here.filePath(HelpName))) return here.absoluteFilePath(HelpName);
    return QDir::cleanPath(here.absoluteFilePath(QStringLiteral("../share/tessaly/") + HelpName));
}

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Tessaly Help"));
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(720, 560);
}

void THelpWindow::ShowTopic(const QString& fileName, const QString& anchor) {
    // Shown first, so that the text is laid out at the window's width before
    // the anchor's place is looked up.
    show();
    raise();
    activateWindow();
    if (!QFileInfo::exists(fileName)) {
        browser_->setPlainText(QStringLiteral("The manual %1 was not found.").arg(QDir::toNativeSeparators(fileName)));
        return;
    }
    QUrl url = QUrl::fromLocalFile(fileName);
    // The source keeps the anchor it was opened with, so that is taken off before comparing. The
    // same file is then scrolled, not loaded again.
    if (browser_->source().adjusted(QUrl::RemoveFragment) == url) {
        browser_->scrollToAnchor(anchor);
        return;
    }
    url.setFragment(anchor);
    // The file's name does not say HTML, so the type is given.
    browser_->setSource(url, QTextDocument::HtmlResource);
}

THelpWindow* ShowHelp(QWidget* parent, const QString& anchor) {
    // A closed help window is only hidden, so it is found here and shown again.
    auto* window = parent->findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) window = new THelpWindow(parent);
    window->ShowTopic(HelpFileName(QCoreApplication::applicationDirPath()), anchor);
    return window;
}
