#include "app/Print.h"

#include "app/PageSetup.h"
#include "app/PrintForm.h"
#include "app/Settings.h"
#include "editor/qt/TedWidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QTime>

std::function<void(QWidget*, const QString&)> TPrinting::ShowMessage = [](QWidget* window, const QString& text) {
    QMessageBox::warning(window, QStringLiteral("Print"), text);
};

QPrinter& TPrinting::Printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool TPrinting::RefuseWhileBusy(QWidget* window) {
    if (busy_) ShowMessage(window, QStringLiteral("A document is being printed. Try again when it is done."));
    return busy_;
}

void TPrinting::Print1Click(QWidget* window, const TPrintSource& source, const TTSSettings& settings) {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        AskPdfAndPrint(window, QStringLiteral("No printer is installed: print to a PDF file"), source, settings);
        return;
    }
    if (RefuseWhileBusy(window)) return;
    QPrinter& printer = Printer();
    printer.setOutputFormat(QPrinter::NativeFormat);
    SetPrinterOrientation(printer, settings.Portrait);
    PrintWithProgress(window, printer, source, settings);
}

void TPrinting::ExportPdf1Click(QWidget* window, const TPrintSource& source, const TTSSettings& settings) {
    AskPdfAndPrint(window, QStringLiteral("Export as PDF"), source, settings);
}

void TPrinting::AskPdfAndPrint(QWidget* window, const QString& title, const TPrintSource& source,
                               const TTSSettings& settings) {
    if (RefuseWhileBusy(window)) return;
    const QString suggested = QFileInfo(source.FileText).completeBaseName() + QStringLiteral(".pdf");
    const QString fileName =
        QFileDialog::getSaveFileName(window, title, suggested, QStringLiteral("PDF files (*.pdf)"));
    if (!fileName.isEmpty()) PrintToPdf(window, fileName, source, settings);
}

bool TPrinting::PrintToPdf(QWidget* window, const QString& FileName, const TPrintSource& source,
                           const TTSSettings& settings) {
    if (RefuseWhileBusy(window)) return false;
    // The pages of the chosen printer's paper, in a file.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setPageLayout(Printer().pageLayout());
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(FileName);
    SetPrinterOrientation(pdf, settings.Portrait);
    return PrintWithProgress(window, pdf, source, settings);
}

bool TPrinting::PrintWithProgress(QWidget* window, QPrinter& printer, const TPrintSource& source,
                                  const TTSSettings& settings) {
    busy_ = true;
    TPrintJob job(source, settings, HeadingTextsNow(source.FileText));
    // The form goes with the document window should that close meanwhile
    // (the frame's Exit reaches it through the other windows); the job then
    // stops as if cancelled, and its message has no window to sit on.
    const QPointer<QWidget> owner = window;
    QPointer<TPrintForm> form = new TPrintForm(window);
    form->Start(source.FileText);
    const TPrintOutcome outcome =
        job.PrintDocument(printer, [&](int page) { return form && form->ShowProgress(page); });
    delete form;
    busy_ = false;
    if (outcome == TPrintOutcome::Refused || outcome == TPrintOutcome::Failed) ShowMessage(owner, job.ErrorText());
    return outcome == TPrintOutcome::Done;
}

void TPrinting::PrintPreview1Click(QWidget* window, const TPrintSource& source, TTSSettings& settings,
                                   const std::function<void(const TPrintSource&)>& print) {
    // The preview shares the printer, which a running job may be using.
    if (RefuseWhileBusy(window)) return;
    SetPrinterOrientation(Printer(), settings.Portrait);
    QPrintPreviewDialog preview(&Printer(), window);
    preview.setWindowTitle(QStringLiteral("Print Preview - ") + source.FileText);
    const THeadingTexts texts = HeadingTextsNow(source.FileText);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* printer) {
        TPrintJob job(source, settings, texts);
        const TPrintOutcome outcome = job.PrintDocument(*printer, {});
        if (outcome == TPrintOutcome::Refused || outcome == TPrintOutcome::Failed)
            ShowMessage(&preview, job.ErrorText());
    });
    // The toolbar's orientation buttons turn the printer; the setting
    // follows it, as after Print Setup.
    const auto keepOrientation = [&] {
        settings.Portrait = Printer().pageLayout().orientation() == QPageLayout::Portrait;
    };
    // The toolbar's Print would print the preview's pages by Qt's own path:
    // no progress window, no guard against a second job, none of our
    // messages, and Qt's print dialog where no printer is installed. Qt
    // offers no hook for it: the action's signal goes to a private slot of
    // the dialog. So the action, which has no object name, is found by the
    // text Qt gives it (in the user's language too), that one connection is
    // cut, and the button, keeping its icon and place, runs File > Print in
    // the orientation shown.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : preview.findChildren<QAction*>()) {
        if (action->text() != printText) continue;
        QObject::disconnect(action, &QAction::triggered, &preview, nullptr);
        QObject::connect(action, &QAction::triggered, &preview, [&] {
            keepOrientation();
            print(source);
            preview.accept();
        });
    }
    preview.exec();
    keepOrientation();
}

void TPrinting::PrintSetup1Click(QWidget* window, TTSSettings& settings) {
    if (RefuseWhileBusy(window)) return;
    SetPrinterOrientation(Printer(), settings.Portrait);
    ShowPrinterSetup(window);
    settings.Portrait = Printer().pageLayout().orientation() == QPageLayout::Portrait;
}

void TPrinting::ShowPrinterSetup(QWidget* window) {
    if (RefuseWhileBusy(window)) return;
    QPageSetupDialog dialog(&Printer(), window);
    // Qt calls it Page Setup, the name of our own window that it may open
    // from; the menu item calls it Print Setup.
    dialog.setWindowTitle(QObject::tr("Print Setup"));
    dialog.exec();
}

void TPrinting::PageSetup1Click(QWidget* window, TTSSettings& settings) {
    TPageSetup dialog(window);
    dialog.ReadFrom(settings);
    dialog.OnPrinter = [this, &dialog] { ShowPrinterSetup(&dialog); };
    if (dialog.exec() == QDialog::Accepted) dialog.WriteTo(settings);
}

TPrintSource PrintSourceOf(TTedWidget& Widget, const QString& DocPath, const QString& Caption) {
    const TTedTextFileEditor& editor = Widget.Editor();
    TPrintSource source;
    source.Paragraphs.reserve(static_cast<std::size_t>(editor.CountParas()));
    for (int para = 1; para <= editor.CountParas(); ++para) source.Paragraphs.emplace_back(editor.ParaText(para));
    source.TabSize = editor.TabSize();
    const TTedFixedFont& fixed = Widget.FixedFont();
    source.Font = QFont(fixed.Name(), fixed.Size());
    source.Font.setBold(fixed.Bold());
    source.Font.setItalic(fixed.Italic());
    source.Font.setUnderline(fixed.Underline());
    source.Font.setStrikeOut(fixed.StrikeOut());
    const QString name = QFileInfo(DocPath).fileName();
    source.FileText = name.isEmpty() ? Caption : name;
    return source;
}

THeadingTexts HeadingTextsNow(const QString& FileText) {
    const QLocale locale;
    return {FileText, locale.toString(QDate::currentDate(), QLocale::ShortFormat),
            locale.toString(QTime::currentTime(), QLocale::LongFormat)};
}
