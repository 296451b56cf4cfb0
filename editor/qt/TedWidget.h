#pragma once

// The Qt window of the editor control: implements the editor's window
// interface on a QAbstractScrollArea, paints the rows the editor describes,
// and turns Qt's key, mouse, focus and scroll-bar events into the editor's
// calls. All decisions (what to scroll, what to repaint, where the caret
// goes) stay in the editor's logic; this class only carries them out.

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "editor/TedBase.h"
#include "editor/TedEdit.h"
#include "editor/TedWindow.h"
#include "editor/qt/TedCaret.h"
#include "editor/qt/TedCellFont.h"
#include "editor/qt/TedColor.h"
#include "editor/qt/TedFxFnt.h"

class QPainter;

// What an OnDrawLine handler draws a row with: the widget's painter, with
// the editor's font selected and clipped to what is being repainted.
class TTedCanvas {
public:
    explicit TTedCanvas(QPainter& painter) : Painter(painter) {}
    QPainter& Painter;
};

// What marks words of the rows with a wavy underline (the spelling as you
// type does): the widget asks it about every row it paints, so the marks
// always follow the text as it stands.
class TTedRowMarker {
public:
    // Display columns Start up to End (exclusive), 1-based.
    struct TSpan {
        int Start = 0;
        int End = 0;
    };
    virtual ~TTedRowMarker() = default;
    // Called once before the rows of one paint or one hit test are asked
    // about, so that what holds for all of them is found out once.
    virtual void BeginRows() {}
    // The spans to mark among the columns first..last of a display line,
    // given as its text with the tabs expanded (so that its positions are
    // display columns), left to right. A span may reach beyond the range.
    virtual std::vector<TSpan> MarkRow(std::string_view expanded, int first, int last) = 0;
};

// A marked span under a point of the window.
struct TTedMarkedSpan {
    int Line = 0;     // display line
    int Start = 0;    // display columns, the end exclusive
    int End = 0;      //
    int Column = 0;   // character column of the span's start (a tab counts one)
    std::string Text; // the characters marked
    QRect RowRect;    // the row that shows it, in viewport coordinates
};

class TTedWidget : public QAbstractScrollArea, private TTedWindow {
    Q_OBJECT
public:
    explicit TTedWidget(QWidget* parent = nullptr);
    ~TTedWidget() override;

    TTedTextFileEditor& Editor() { return editor_; }
    const TTedTextFileEditor& Editor() const { return editor_; }
    // Each widget holds its own controller, so each document keeps its own
    // insert mode and key tables.
    TTedController& Controller() { return controller_; }

    TTedFixedFont& FixedFont() { return fixedFont_; }
    TTedColors& HighlightColors() { return highlightColors_; }
    TTedCaretPair& Carets() { return carets_; }
    TTedCaret& CaretIns() { return carets_.CaretIns(); }
    TTedCaret& CaretOvr() { return carets_.CaretOvr(); }

    // The marker of the wavy underlines, null for none (the start). Not
    // owned; whoever sets it takes it away again before it goes. Setting it
    // repaints.
    void SetRowMarker(TTedRowMarker* marker);
    TTedRowMarker* RowMarker() const { return rowMarker_; }
    // The marked span under a point of the viewport, if there is one.
    std::optional<TTedMarkedSpan> MarkedAt(const QPoint& point) const;
    // Paints every row again: the marker's verdicts changed.
    void Remark();
    // The colour of the wavy underline; an invalid colour (the start) takes
    // a red that stands out against the palette's base colour.
    void SetMarkColor(const QColor& color);
    QColor MarkColor() const;

    // What an exception escaping an editor operation run by an event ends
    // in; by default a message box naming the error, after which the
    // program goes on.
    static std::function<void(QWidget* where, const std::exception& error)> ReportException;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    // --- TTedWindow --------------------------------------------------------
    int ClientWidth() const override;
    int ClientHeight() const override;
    TTedFontMetrics FontMetrics() const override;
    bool HasFocus() const override;
    bool IsEnabled() const override;
    void Invalidate(const TTedRect& area) override;
    void InvalidateAll() override;
    void UpdateNow() override;
    void ScrollPixels(const TTedRect& clip, int dx, int dy) override;
    void SetScrollRange(TTedScrollBar bar, int min, int max) override;
    void SetScrollPos(TTedScrollBar bar, int pos) override;
    void FrameChanged() override;
    void CreateCaret(int cellWidth, int cellHeight, bool insertMode) override;
    void DestroyCaret() override;
    void MoveCaret(int x, int y) override;
    void SetMouseCapture(bool captured) override;
    std::optional<std::string> ClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    void PostCall(std::function<void()> call) override;
    void ProcessEvents() override;
    void LoadEnded() override;
    void Beep() override;
    void SetBusy(bool busy) override;

    // Runs an editor operation for an event; an exception ends in
    // ReportException instead of unwinding through Qt.
    void Guarded(const std::function<void()>& operation);
    void MarkDirty(const QRegion& region);
    void FontChanged();
    void MeasureFont();
    void ApplyBarPolicies();
    void ScrollAction(TTedScrollBar bar, int action);
    void PaintRow(QPainter& painter, const TTedRowInfo& row, const QColor& text, const QColor& back,
                  const QColor& hiText, const QColor& hiBack);
    void DrawSegment(QPainter& painter, const std::string& text, int from, int count, int x, int top,
                     const QColor& color);
    void DrawMarks(QPainter& painter, const TTedRowInfo& row);
    // One period of the wave, drawn in the mark colour, remade when the
    // colour or the font changes.
    const QPixmap& WaveTile();
    void DragStep();
    void TypeText(const std::string& bytes, int unfit);

    TTedController controller_;
    TTedFixedFont fixedFont_;
    TTedColors highlightColors_{QPalette::HighlightedText, QPalette::Highlight};
    TTedCaretPair carets_;
    // The font as drawn on its grid of cells, and its measures: every
    // character advances by exactly charWidth pixels.
    TTedCellFont cells_;
    int charWidth_ = 8;
    int fontHeight_ = 16;
    int fontLeading_ = 0;
    int fontAscent_ = 12;

    TTedRowMarker* rowMarker_ = nullptr;
    QColor markColor_;
    QPixmap waveTile_;

    // What the editor marked and has not yet been painted; UpdateNow
    // paints it at once.
    QRegion pendingDirty_;
    // Caret rectangles invalidated since the last paint: a paint of these
    // alone is a blink, which leaves the editor's state alone.
    QRegion caretDirty_;

    // Scroll-bar ranges as the editor set them; a bar with an empty range
    // is hidden, a bar the editor does not have never shows.
    int hMin_ = 0, hMax_ = 0, vMin_ = 0, vMax_ = 0;
    bool hasHBar_ = true, hasVBar_ = true;
    bool painting_ = false;
    bool settingBars_ = false;
    bool resizeQueued_ = false;
    // A deletion asked for while the editor was loading, carried out when
    // the load ends.
    bool deleteWhenLoaded_ = false;
    QSize lastViewportSize_;
    // The drag's last mouse position, and the repeat while it is held
    // outside the window.
    QPoint dragPos_;
    QTimer dragTimer_;
    // Wheel turns not yet amounting to a whole notch.
    QPoint wheelDelta_;

    // Declared last: destroyed first, while the window it talks to is whole.
    TTedTextFileEditor editor_;
};
