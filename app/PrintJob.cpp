#include "app/PrintJob.h"

#include "app/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <utility>

namespace {

// Whether a PDF file ends as a PDF file does; true for anything that is not
// a regular file, such as a device, which cannot be read back.
bool PdfIsComplete(const QString& FileName) {
    QFile file(FileName);
    if (!QFileInfo(file).isFile()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    // The end-of-file marker and a line end or two after it.
    const qint64 tail = 16;
    if (file.size() < tail || !file.seek(file.size() - tail)) return false;
    return file.read(tail).contains("%%EOF");
}

} // namespace

THeading ExpandHeaderCodes(const QString& Text, const THeadingTexts& texts) {
    THeading heading;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'&') {
            heading.Pieces.back().append(Text[i]);
            continue;
        }
        if (++i == Text.size()) break;
        switch (Text[i].toUpper().unicode()) {
        case u'&': heading.Pieces.back().append(u'&'); break;
        case u'F': heading.Pieces.back().append(texts.FileText); break;
        case u'D': heading.Pieces.back().append(texts.DateText); break;
        case u'T': heading.Pieces.back().append(texts.TimeText); break;
        case u'P': heading.Pieces.append(QString()); break;
        case u'L': heading.Alignment = THeadingAlignment::Left; break;
        case u'C': heading.Alignment = THeadingAlignment::Centre; break;
        case u'R': heading.Alignment = THeadingAlignment::Right; break;
        default: break;
        }
    }
    return heading;
}

QString InsertPageNumber(const THeading& heading, int Page) { return heading.Pieces.join(QString::number(Page)); }

TPrintLines::TPrintLines(const TAdvances& advances, double printWidth, int tabSize)
    : advances_(advances), PrintWidth(printWidth), tabSize_(std::max(tabSize, 1)) {}

void TPrintLines::Start(std::string_view paragraph) {
    paragraph_ = paragraph;
    Pos = 0;
}

bool TPrintLines::NextPrintLine(std::string& LineText) {
    LineText.clear();
    if (Pos < 0) return false;
    const auto size = static_cast<std::ptrdiff_t>(paragraph_.size());
    if (Pos == size) {
        const bool emptyParagraph = Pos == 0;
        Pos = -1;
        return emptyParagraph;
    }
    starts_.clear();
    double width = 0;
    while (Pos < size) {
        const char byte = paragraph_[static_cast<std::size_t>(Pos++)];
        starts_.push_back(LineText.size());
        if (byte == '\t') {
            const auto blanks =
                static_cast<std::size_t>(tabSize_) - LineText.size() % static_cast<std::size_t>(tabSize_);
            LineText.append(blanks, ' ');
            width += static_cast<double>(blanks) * advances_[' '];
        } else {
            LineText.push_back(byte);
            width += advances_[static_cast<unsigned char>(byte)];
        }
        if (width > PrintWidth) {
            BreakLine(LineText);
            break;
        }
    }
    return true;
}

void TPrintLines::BreakLine(std::string& LineText) {
    const std::size_t last = starts_.size() - 1; // the byte that did not fit
    const std::ptrdiff_t lineStart = Pos - static_cast<std::ptrdiff_t>(starts_.size());
    const auto byteAt = [&](std::size_t i) { return paragraph_[static_cast<std::size_t>(lineStart) + i]; };
    if (IsBlank(byteAt(last))) {
        LineText.resize(starts_[last]);
        return;
    }
    // A single byte wider than the page stays, so that the job moves on.
    if (last == 0) return;
    std::size_t keep = last;
    for (std::size_t i = last; i-- > 0;) {
        if (IsBlank(byteAt(i))) {
            keep = i + 1;
            break;
        }
    }
    LineText.resize(starts_[keep]);
    Pos = lineStart + static_cast<std::ptrdiff_t>(keep);
}

TPrintJob::TPrintJob(TPrintSource source, const TTSSettings& settings, const THeadingTexts& texts)
    : source_(std::move(source)), header_(ExpandHeaderCodes(settings.HeaderText, texts)),
      footer_(ExpandHeaderCodes(settings.FooterText, texts)),
      marginInches_(settings.MarginLeft, settings.MarginTop, settings.MarginRight, settings.MarginBottom) {}

bool TPrintJob::MeasurePage(QPrinter& printer) {
    TPageGeometry& g = geometry_;
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    g.PhysW = paper.width();
    g.PhysH = paper.height();

    QPageLayout unprintable = printer.pageLayout();
    unprintable.setMargins(unprintable.minimumMargins());
    const QMargins strips = unprintable.marginsPixels(printer.resolution());
    const auto dots = [](int dpi, double inches) { return static_cast<int>(dpi * inches); };
    g.MarginLeft = std::max(dots(printer.logicalDpiX(), marginInches_.left()), strips.left());
    g.MarginRight = std::max(dots(printer.logicalDpiX(), marginInches_.right()), strips.right());
    g.MarginTop = std::max(dots(printer.logicalDpiY(), marginInches_.top()), strips.top());
    g.MarginBottom = std::max(dots(printer.logicalDpiY(), marginInches_.bottom()), strips.bottom());

    // Paper shows the text as the screen does: every byte in a cell of its
    // own, so control characters, the soft hyphen and tabs take the columns
    // they take there, and a line's width is its count of cells.
    cells_.SetFont(source_.Font, &printer);
    const QFontMetrics metrics(cells_.Font(), &printer);
    g.LineHeight = std::max(metrics.lineSpacing(), 1);
    g.Ascent = metrics.ascent();
    g.PrintWidth = g.PhysW - g.MarginLeft - g.MarginRight;
    g.LinesPerPage = std::max(g.PhysH - g.MarginTop - g.MarginBottom, 0) / g.LineHeight;
    advances_.fill(cells_.CellWidth());

    if (g.PrintWidth < cells_.CellWidth()) {
        errorText_ = QStringLiteral("The page is too small for its margins: there is no room for one character "
                                    "across. Make the left and right margins smaller, or the font.");
        return false;
    }
    if (FirstBodyLine() > LastBodyLine()) {
        errorText_ = QStringLiteral("The page is too small for its margins: there is no room for the header, one "
                                    "line of text and the footer. Make the top and bottom margins smaller, or the "
                                    "font.");
        return false;
    }
    return true;
}

TPrintOutcome TPrintJob::PrintDocument(QPrinter& printer, const TPrintProgress& progress) {
    Page = 0;
    errorText_.clear();
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("Tessaly - ") + source_.FileText);
    if (!MeasurePage(printer)) return TPrintOutcome::Refused;

    const bool toPdf = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    const QString fileName = printer.outputFileName();
    QPainter painter;
    if (!painter.begin(&printer)) {
        errorText_ = toPdf ? QStringLiteral("Could not write the file %1.").arg(fileName)
                           : QStringLiteral("Could not start printing on %1.").arg(printer.printerName());
        return TPrintOutcome::Failed;
    }
    painter_ = &painter;
    TPrintOutcome outcome = PrintPages(printer, progress);
    painter_ = nullptr;
    const bool ended = painter.end();
    if (outcome == TPrintOutcome::Done && (!ended || printer.printerState() == QPrinter::Error)) {
        errorText_ = QStringLiteral("The printer could not finish the job.");
        outcome = TPrintOutcome::Failed;
    }
    // The PDF writer does not report a failed write, a full disk say: a
    // file that does not end as a PDF ends is taken for one that failed.
    if (outcome == TPrintOutcome::Done && toPdf && !PdfIsComplete(fileName)) {
        errorText_ = QStringLiteral("Could not write the whole file %1; the disk may be full.").arg(fileName);
        outcome = TPrintOutcome::Failed;
    }
    // No partial file may pass for a finished one. Only a file this job
    // wrote is removed, never a device such as /dev/null.
    if (outcome != TPrintOutcome::Done && toPdf && QFileInfo(fileName).isFile()) QFile::remove(fileName);
    return outcome;
}

TPrintOutcome TPrintJob::PrintPages(QPrinter& printer, const TPrintProgress& progress) {
    painter_->setFont(cells_.Font());
    PrintHeader();

    TPrintLines lines(advances_, geometry_.PrintWidth, source_.TabSize);
    std::string lineText;
    TPrintOutcome outcome = TPrintOutcome::Done;
    for (const std::string& paragraph : source_.Paragraphs) {
        lines.Start(paragraph);
        while (outcome == TPrintOutcome::Done && lines.NextPrintLine(lineText)) {
            // A new page starts only when a line needs one, so a text that
            // fills its last page exactly leaves no blank page behind.
            if (Line > LastBodyLine()) {
                PrintFooter();
                if (!printer.newPage()) {
                    errorText_ =
                        QStringLiteral("The printer reported an error on page %1; printing stopped.").arg(Page + 1);
                    return TPrintOutcome::Failed;
                }
                PrintHeader();
            }
            cells_.Draw(*painter_, lineText, geometry_.X0(), LineTop(Line), geometry_.LineHeight,
                        LineTop(Line) + geometry_.Ascent);
            ++Line;
            if (progress && !progress(Page)) outcome = TPrintOutcome::Cancelled;
        }
        if (outcome != TPrintOutcome::Done) break;
    }

    if (outcome == TPrintOutcome::Cancelled) {
        // A printer that can take the job back does so; the footer of the
        // page is not printed.
        printer.abort();
    } else if (!FooterDone) {
        PrintFooter();
    }
    return outcome;
}

void TPrintJob::PrintHeader() {
    FooterDone = false;
    Line = 1;
    ++Page;
    // Nothing is drawn past the margins, also by a header or footer too long
    // for the line; the clip is set on every page, as a new page may start
    // the painter's state afresh.
    painter_->setClipRect(QRect(geometry_.MarginLeft, geometry_.MarginTop, geometry_.PrintWidth,
                                geometry_.PhysH - geometry_.MarginTop - geometry_.MarginBottom));
    if (header_.IsEmpty()) return;
    DrawHeading(header_, 1);
    Line = FirstBodyLine();
}

void TPrintJob::PrintFooter() {
    FooterDone = true;
    if (!footer_.IsEmpty()) DrawHeading(footer_, geometry_.LinesPerPage);
}

void TPrintJob::DrawHeading(const THeading& heading, int line) {
    const QString text = InsertPageNumber(heading, Page);
    const double width = QFontMetricsF(cells_.Font(), painter_->device()).horizontalAdvance(text);
    double x = geometry_.X0();
    if (heading.Alignment == THeadingAlignment::Centre)
        x += (geometry_.PrintWidth - width) / 2;
    else if (heading.Alignment == THeadingAlignment::Right)
        x += geometry_.PrintWidth - width;
    painter_->drawText(QPointF(x, LineTop(line) + geometry_.Ascent), text);
}

void SetPrinterOrientation(QPrinter& printer, bool Portrait) {
    if (!printer.setPageOrientation(Portrait ? QPageLayout::Portrait : QPageLayout::Landscape))
        printer.setPageOrientation(QPageLayout::Portrait);
}
