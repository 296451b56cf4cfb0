#pragma once

// The page painter: lays a document out on printed pages, with a header
// line at the top and a footer line at the bottom of each page, and draws
// the pages on a printer. A job works on a copy of the document's text
// taken when it starts, so it needs no document window: the print command,
// the preview, the PDF export and the tests all drive it the same way.

#include <QFont>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/qt/TedCellFont.h"

class QPainter;
class QPrinter;
struct TTSSettings;

enum class THeadingAlignment { Left, Centre, Right };

// A header or footer with its codes expanded. The page number goes between
// each two pieces: it is never a character of the text, so neither "&&"
// followed by a P nor an "&P" inside a file name can pass for one.
struct THeading {
    QStringList Pieces{QString()};
    THeadingAlignment Alignment = THeadingAlignment::Centre;

    bool IsEmpty() const { return Pieces.size() == 1 && Pieces.front().isEmpty(); }
};

// What the codes &F, &D and &T stand for, taken once when a job starts.
struct THeadingTexts {
    QString FileText;
    QString DateText;
    QString TimeText;
};

// Codes, in either case: && one "&"; &F file; &D date; &T time; &P page
// number; &L, &C, &R alignment (centre when none is given, the last one
// counts). An "&" before any other character drops both; a final "&" is
// dropped.
THeading ExpandHeaderCodes(const QString& Text, const THeadingTexts& texts);

// The heading as printed on page Page.
QString InsertPageNumber(const THeading& heading, int Page);

// Breaks one paragraph into the lines that fit the width of the page, one
// line per call. Text is Windows-1252 bytes; widths are in printer dots.
class TPrintLines {
public:
    // Width of each byte of the code page in the printer font.
    using TAdvances = std::array<double, 256>;

    TPrintLines(const TAdvances& advances, double printWidth, int tabSize);

    // Starts on a paragraph; the text must outlive the calls that read it.
    void Start(std::string_view paragraph);
    // The next line of the paragraph, false when it is done. An empty
    // paragraph gives one empty line. A line that overflows is broken after
    // its last blank; a line without one is cut before the byte that did
    // not fit, and a blank that overflows is consumed. Each line takes at
    // least one byte, so a paragraph always comes to an end. Tabs are
    // expanded to blanks at the tab size, counted from the line's start,
    // since a printer font draws a tab as a wide empty glyph.
    bool NextPrintLine(std::string& LineText);

private:
    static bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }
    void BreakLine(std::string& LineText);

    const TAdvances& advances_;
    double PrintWidth;
    int tabSize_;
    std::string_view paragraph_;
    // Index of the next byte of the paragraph; -1 when it is done.
    std::ptrdiff_t Pos = -1;
    // Where each byte of the line being built starts in LineText (a tab
    // takes several characters there).
    std::vector<std::size_t> starts_;
};

// What a job prints: a copy of the document taken when the job starts, so
// edits, a closed window or a second job cannot move the text under it.
struct TPrintSource {
    // Paragraphs as Windows-1252 bytes.
    std::vector<std::string> Paragraphs;
    int TabSize = 8;
    // The editor's font, sized in points.
    QFont Font;
    // The file-name part of the document's path, or its caption.
    QString FileText;
};

// The layout of a page in printer dots, with the origin at the paper's
// top left corner. Each margin is at least the printer's unprintable strip.
struct TPageGeometry {
    int PhysW = 0;
    int PhysH = 0;
    int MarginLeft = 0;
    int MarginTop = 0;
    int MarginRight = 0;
    int MarginBottom = 0;
    int LineHeight = 0;
    int Ascent = 0;
    int LinesPerPage = 0;
    // Width between the left and right margins.
    int PrintWidth = 0;

    int X0() const { return MarginLeft; }
    int Y0() const { return MarginTop; }
};

enum class TPrintOutcome { Done, Cancelled, Refused, Failed };

// Called after every printed line with the page it is on; returning false
// cancels the job after that line.
using TPrintProgress = std::function<bool(int Page)>;

class TPrintJob {
public:
    TPrintJob(TPrintSource source, const TTSSettings& settings, const THeadingTexts& texts);

    // Reads the paper, the unprintable strips and the font from the printer
    // (which has not begun) and lays the page out; false, with the reason
    // in ErrorText, when a page has no room for one character across, or
    // for the header, a line of text and the footer down.
    bool MeasurePage(QPrinter& printer);

    // Prints every page. Refused: the page is too small, nothing was
    // started. Failed: the printer could not start or reported an error;
    // ErrorText says which. A PDF file of a job that was cancelled or
    // failed is removed, so no partial file looks like a finished one.
    TPrintOutcome PrintDocument(QPrinter& printer, const TPrintProgress& progress);

    const TPageGeometry& Geometry() const { return geometry_; }
    // Line positions of the first and last body line of every page.
    int FirstBodyLine() const { return header_.IsEmpty() ? 1 : 4; }
    int LastBodyLine() const { return geometry_.LinesPerPage - (footer_.IsEmpty() ? 0 : 3); }
    // Pages begun so far.
    int PageCount() const { return Page; }
    const QString& ErrorText() const { return errorText_; }

private:
    TPrintOutcome PrintPages(QPrinter& printer, const TPrintProgress& progress);
    void PrintHeader();
    void PrintFooter();
    void DrawHeading(const THeading& heading, int line);
    int LineTop(int line) const { return geometry_.Y0() + (line - 1) * geometry_.LineHeight; }

    TPrintSource source_;
    THeading header_;
    THeading footer_;
    // The margins as set, in inches.
    QMarginsF marginInches_;
    // The body is drawn on the grid of cells the editor shows it on.
    TTedCellFont cells_;
    TPageGeometry geometry_;
    TPrintLines::TAdvances advances_{};
    QString errorText_;

    QPainter* painter_ = nullptr;
    int Page = 0;
    int Line = 1;
    bool FooterDone = false;
};

// Prints in portrait or landscape; a printer that refuses landscape prints
// in portrait.
void SetPrinterOrientation(QPrinter& printer, bool Portrait);
