#pragma once

// The Qt window of the editor control: implements the editor's window
// interface on a QAbstractScrollArea, paints the rows the editor describes,
// and turns Qt's key, mouse, focus and scroll-bar events into the editor's
// calls. All decisions (what to scroll, what to repaint, where the caret
// goes) stay in the editor's logic; this class only carries them out.

#include <QAbstractScrollArea>
#include <QFont>
#include <QRegion>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>

#include "editor/TedBase.h"
#include "editor/TedEdit.h"
#include "editor/TedWindow.h"
#include "editor/qt/TedCaret.h"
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

class TTedWidget : public QAbstractScrollArea, private TTedWindow {
    Q_OBJECT
public:
    explicit TTedWidget(QWidget* parent = nullptr);
    ~TTedWidget() override;

    TTedTextFileEditor& Editor() { return editor; }
    const TTedTextFileEditor& Editor() const { return editor; }
    // Each widget holds its own controller, so each document keeps its own
    // insert mode and key tables.
    TTedController& Controller() { return controller; }

    TTedFixedFont& FixedFont() { return fixedFont; }
    TTedColors& HighlightColors() { return highlightColors; }
    TTedCaretPair& Carets() { return carets; }
    TTedCaret& CaretIns() { return carets.CaretIns(); }
    TTedCaret& CaretOvr() { return carets.CaretOvr(); }

    // What an exception escaping an editor operation run by an event ends
    // in; by default a message box naming the error, after which the
    // program goes on.
    static std::function<void(QWidget* Where, const std::exception& Error)> ReportException;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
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
    void Invalidate(const TTedRect& Area) override;
    void InvalidateAll() override;
    void UpdateNow() override;
    void ScrollPixels(const TTedRect& Clip, int Dx, int Dy) override;
    void SetScrollRange(TTedScrollBar Bar, int Min, int Max) override;
    void SetScrollPos(TTedScrollBar Bar, int Pos) override;
    void FrameChanged() override;
    void CreateCaret(int CellWidth, int CellHeight, bool InsertMode) override;
    void DestroyCaret() override;
    void MoveCaret(int X, int Y) override;
    void SetMouseCapture(bool Captured) override;
    std::optional<std::string> ClipboardText() override;
    void SetClipboardText(const std::string& Text) override;
    void PostCall(std::function<void()> Call) override;
    void ProcessEvents() override;
    void LoadEnded() override;
    void Beep() override;
    void SetBusy(bool Busy) override;

    // Runs an editor operation for an event; an exception ends in
    // ReportException instead of unwinding through Qt.
    void Guarded(const std::function<void()>& operation);
    void MarkDirty(const QRegion& region);
    void FontChanged();
    void MeasureFont();
    void ApplyBarPolicies();
    void ScrollAction(TTedScrollBar Bar, int Action);
    void PaintRow(QPainter& painter, const TTedRowInfo& row, const QColor& text, const QColor& back,
                  const QColor& hiText, const QColor& hiBack);
    void DrawSegment(QPainter& painter, const std::string& text, int from, int count, int x, int top,
                     const QColor& color);
    void DragStep();

    TTedController controller;
    TTedFixedFont fixedFont;
    TTedColors highlightColors{QPalette::HighlightedText, QPalette::Highlight};
    TTedCaretPair carets;
    // The font as drawn, and its measures: every character advances by
    // exactly charWidth pixels.
    QFont drawFont;
    int charWidth = 8;
    int fontHeight = 16;
    int fontLeading = 0;
    int fontAscent = 12;

    // What the editor marked and has not yet been painted; UpdateNow
    // paints it at once.
    QRegion pendingDirty;
    // Caret rectangles invalidated since the last paint: a paint of these
    // alone is a blink, which leaves the editor's state alone.
    QRegion caretDirty;

    // Scroll-bar ranges as the editor set them; a bar with an empty range
    // is hidden, a bar the editor does not have never shows.
    int hMin = 0, hMax = 0, vMin = 0, vMax = 0;
    bool hasHBar = true, hasVBar = true;
    bool painting = false;
    bool settingBars = false;
    bool resizeQueued = false;
    // A deletion asked for while the editor was loading, carried out when
    // the load ends.
    bool deleteWhenLoaded_ = false;
    QSize lastViewportSize;
    // The drag's last mouse position, and the repeat while it is held
    // outside the window.
    QPoint dragPos;
    QTimer dragTimer;
    // Wheel turns not yet amounting to a whole notch.
    QPoint wheelDelta;

    // Declared last: destroyed first, while the window it talks to is whole.
    TTedTextFileEditor editor;
};
