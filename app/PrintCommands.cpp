/*
 * Ties a document window's print actions to the printing object and settings that its frame holds.
 * The handlers keep references to both, so the frame must outlive the window's connections.
 */
#include "app/PrintCommands.h"

#include <QAction>
#include <QMenu>

#include "app/Print.h"
#include "app/TSChild.h"
#include "app/TSParent.h"

void ConnectPrintCommands(TTSChild& child) {
    TTSParent& frame = child.Frame();
    TPrinting& printing = frame.Printing;
    const auto source = [&child] { return PrintSourceOf(child.EditorWidget(), child.DocPath(), child.Caption()); };
    const auto connect = [&child](QAction* action, auto handler) {
        // The window is the context object, so the connection ends with it and no handler runs on
        // a destroyed window.
        QObject::connect(action, &QAction::triggered, &child, handler);
        action->setEnabled(true);
    };
    connect(child.PrintSetup1, [&child, &frame, &printing] { printing.PrintSetup1Click(&child, frame); });
    connect(child.PageSetup1, [&child, &frame, &printing] { printing.PageSetup1Click(&child, frame); });
    // File > Print, also run by the preview's own Print button.
    const auto print = [&child, &frame, &printing](const TPrintSource& copy) {
        // Printing holds the window up for as long as the printer takes.
        child.WriteRecoveryNow();
        printing.Print1Click(&child, copy, frame);
    };
    connect(child.Print1, [print, source] { print(source()); });

    // The two commands of our own follow Print in the File menu.
    QMenu* menu = child.File1;
    // With New, Print, Exit, Print is at 1 and before is Exit. If Print is last, value() gives
    // null and insertAction appends. Both new commands go in front of the same action, so they
    // keep their order.
    const qsizetype afterPrint = menu->actions().indexOf(child.Print1) + 1;
    QAction* before = menu->actions().value(afterPrint);
    const auto insert = [&](const char* name, const QString& caption) {
        auto* action = new QAction(caption, menu);
        action->setObjectName(QString::fromLatin1(name));
        menu->insertAction(before, action);
        return action;
    };
    // The helpers source and print are captured by value because they are locals, gone when this
    // function returns.
    connect(insert("PrintPreview1", QObject::tr("Print Pre&view...")), [&child, &frame, &printing, source, print] {
        printing.PrintPreview1Click(&child, source(), frame, print);
    });
    connect(insert("ExportPdf1", QObject::tr("Export as P&DF...")),
            [&child, &frame, &printing, source] { printing.ExportPdf1Click(&child, source(), frame); });
}
