#pragma once

// The printing commands of a document window: Print, Print Preview, Export
// as PDF and Print Setup. The frame window holds one TPrinting for the run
// (the printer and its setup are shared by every document); a document
// window hands it a copy of its text and the frame's settings.

#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>

#include "app/PrintJob.h"

class QWidget;
class TTedWidget;
struct TTSSettings;

class TPrinting {
public:
    // The printer, made when first asked for: making one asks the print
    // system for its printers and their paper, which would hold up the
    // frame's first paint although most runs never print.
    QPrinter& Printer();
    // True while a job runs. A document window must not close meanwhile;
    // a second job, the preview and the printer setup, which would change
    // the printer under the job, are refused until it is done.
    bool Busy() const { return busy_; }

    // "&Print": prints on the current printer with a progress window;
    // with no printer installed, writes a PDF file that the user names.
    void Print1Click(QWidget* window, const TPrintSource& source, const TTSSettings& settings);
    // "Print Pre&view...": the pages as the job draws them. The toolbar's
    // Print hands the previewed copy of the document to print (the document
    // window's Print command) in the orientation shown, then closes the
    // preview; Portrait takes the orientation the preview ends with.
    void PrintPreview1Click(QWidget* window, const TPrintSource& source, TTSSettings& settings,
                            const std::function<void(const TPrintSource&)>& print);
    // "Export as P&DF...": the same pages into a file that the user names.
    void ExportPdf1Click(QWidget* window, const TPrintSource& source, const TTSSettings& settings);
    // Prints to the PDF file FileName, with the progress window; false when
    // it was not written (refused, failed, cancelled or another job runs).
    bool PrintToPdf(QWidget* window, const QString& FileName, const TPrintSource& source, const TTSSettings& settings);

    // "Prin&t Setup...": the printer's page dialog, starting from
    // Portrait; Portrait then takes the printer's orientation, also when
    // the dialog was cancelled.
    void PrintSetup1Click(QWidget* window, TTSSettings& settings);
    // The same dialog from the page setup's Printer button, which leaves
    // Portrait alone.
    void ShowPrinterSetup(QWidget* window);
    // "Page Setup...": header, footer and margins; the settings change only
    // when the dialog ends with OK.
    void PageSetup1Click(QWidget* window, TTSSettings& settings);

    // How a refusal or an error reaches the user; a message box unless a
    // test puts something else here.
    static std::function<void(QWidget* window, const QString& Text)> ShowMessage;

private:
    void AskPdfAndPrint(QWidget* window, const QString& title, const TPrintSource& source, const TTSSettings& settings);
    bool PrintWithProgress(QWidget* window, QPrinter& printer, const TPrintSource& source, const TTSSettings& settings);
    // Tells the user that a job runs; true when one does.
    bool RefuseWhileBusy(QWidget* window);

    std::unique_ptr<QPrinter> printer_;
    bool busy_ = false;
};

// A copy of the document in Widget, as a job prints it: its paragraphs, tab
// size and font, and the name for the header (the file-name part of
// DocPath, or Caption for a document without a file).
TPrintSource PrintSourceOf(TTedWidget& Widget, const QString& DocPath, const QString& Caption);

// The date in the locale's short format and the time in its long format,
// as the header and footer codes print them.
THeadingTexts HeadingTextsNow(const QString& FileText);
