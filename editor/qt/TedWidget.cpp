#include "editor/qt/TedWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

#include "editor/qt/TedResources.h"
#include "platform/Cp1252.h"
#include "platform/KeyMap.h"
#include "platform/SystemBeep.h"

namespace {

// How often a drag held outside the window scrolls by another line.
constexpr int DragRepeatInterval = 30;

QRect ToQRect(const TTedRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }

// The characters a key types, in the code page; *unfit counts those the
// code page has no byte for. With Ctrl a letter types its control character
// (Ctrl+Y is 25, which the document window deletes a line with) and any
// other key types nothing, whatever text the platform reports for it.
std::string TypedCharacters(const QKeyEvent& event, int& unfit) {
    unfit = 0;
    if (!(event.modifiers() & Qt::ControlModifier)) return Cp1252FromTyped(event.text(), &unfit);
    const int key = event.key();
    if (key >= Qt::Key_At && key <= Qt::Key_Underscore) return std::string(1, static_cast<char>(key & 0x1F));
    return {};
}

} // namespace

std::function<void(QWidget*, const std::exception&)> TTedWidget::ReportException = [](QWidget* where,
                                                                                      const std::exception& error) {
    QMessageBox::critical(where ? where->window() : nullptr, QApplication::applicationName(),
                          QString::fromLocal8Bit(error.what()));
};

TTedWidget::TTedWidget(QWidget* parent)
    : QAbstractScrollArea(parent), carets([this](const QRect& r) {
          caretDirty += r;
          viewport()->update(r);
      }) {
    // Painting covers every pixel, so Qt need not clear anything first, and
    // scrolling can move the pixels that are already there.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_KeyCompression, false);
    dragTimer.setInterval(DragRepeatInterval);
    connect(&dragTimer, &QTimer::timeout, this, [this] { DragStep(); });

    fixedFont.OnChange = [this] { FontChanged(); };
    highlightColors.OnChange = [this] { editor.InvalidateText(false); };
    MeasureFont();

    for (TTedScrollBar bar : {TTedScrollBar::Horizontal, TTedScrollBar::Vertical}) {
        QScrollBar* scrollBar = bar == TTedScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        connect(scrollBar, &QAbstractSlider::actionTriggered, this,
                [this, bar](int action) { ScrollAction(bar, action); });
    }

    editor.SetController(&controller);
    editor.SetWindow(this);
    resize(200, 150);
}

TTedWidget::~TTedWidget() = default;

QSize TTedWidget::sizeHint() const { return {200, 150}; }

void TTedWidget::Guarded(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const std::exception& error) {
        if (ReportException) ReportException(this, error);
    }
}

// --- Font ------------------------------------------------------------------------

void TTedWidget::MeasureFont() {
    drawFont = fixedFont.Font(logicalDpiY());
    QFontMetricsF exact(drawFont);
    qreal advance = exact.horizontalAdvance(QLatin1Char('0'));
    charWidth = std::max(1, static_cast<int>(std::lround(advance)));
    // A fractional advance would let the glyphs drift off the character
    // grid the editor computes with; spacing the letters by the difference
    // keeps every glyph on its cell.
    if (advance != charWidth) drawFont.setLetterSpacing(QFont::AbsoluteSpacing, charWidth - advance);
    QFontMetrics metrics(drawFont);
    fontHeight = metrics.height();
    fontAscent = metrics.ascent();
    fontLeading = std::max(0, metrics.leading());
}

void TTedWidget::FontChanged() {
    MeasureFont();
    Guarded([this] { editor.Resized(); });
}

TTedFontMetrics TTedWidget::FontMetrics() const { return {charWidth, fontHeight, fontLeading}; }

// --- Painting --------------------------------------------------------------------

void TTedWidget::paintEvent(QPaintEvent* event) {
    const QRegion region = event->region();
    // A paint of nothing but the caret is its blink: the editor's view did
    // not change.
    const bool caretOnly = (region - caretDirty).isEmpty();
    caretDirty = QRegion();
    pendingDirty -= region;

    QPainter painter(viewport());
    painter.setFont(drawFont);
    const QPalette& pal = palette();
    const bool enabled = isEnabled();
    const QColor back = pal.color(QPalette::Active, QPalette::Base);
    QColor text = fixedFont.Color().isValid() ? fixedFont.Color() : pal.color(QPalette::Active, QPalette::Text);
    if (!enabled) text = pal.color(QPalette::Disabled, QPalette::Text);
    const QColor hiText = highlightColors.ActualTextColor(pal, QPalette::Active);
    const QColor hiBack = highlightColors.ActualBackColor(pal, QPalette::Active);

    const QRect clip = event->rect();
    const int lineHeight = editor.LineHeight();
    const int lines = editor.LinesInView();
    const int left = editor.LeftMargin();
    const int textRight = left + editor.ColumnsInView() * charWidth;
    const int width = viewport()->width();
    const int height = viewport()->height();
    int firstRow = clip.top() / lineHeight + 1;
    int lastRow = (clip.top() + clip.height() + lineHeight - 1) / lineHeight;
    if (lastRow == lines) lastRow = lines + 1;

    // The strips beside the text area.
    painter.fillRect(QRect(0, clip.top(), left, clip.height()), back);
    if (textRight < width) painter.fillRect(QRect(textRight, clip.top(), width - textRight, clip.height()), back);

    painting = true;
    Guarded([&] {
        TTedCanvas canvas(painter);
        const QImage& glyphs = MarkerGlyphImage();
        const int glyphWidth = glyphs.width() / 10;
        for (int row = std::max(firstRow, 1); row <= std::min(lastRow, lines); ++row) {
            TTedRowInfo info = editor.DescribeRow(row);
            if (info.Marker >= 0 && editor.ShowBookmarks())
                painter.drawImage(QPoint(1, info.MarkerTop), glyphs,
                                  QRect(info.Marker * glyphWidth, 0, glyphWidth, glyphs.height()));
            if (editor.DrawLineHook(&canvas, info)) continue;
            PaintRow(painter, info, text, back, hiText, hiBack);
        }
        // The partial row below the last whole one shows no text.
        if (lastRow > lines && lines * lineHeight < height)
            painter.fillRect(QRect(left, lines * lineHeight, textRight - left, height - lines * lineHeight), back);
        carets.Paint(painter);
        if (!caretOnly) editor.FinishPaint();
    });
    painting = false;
}

void TTedWidget::PaintRow(QPainter& painter, const TTedRowInfo& row, const QColor& text, const QColor& back,
                          const QColor& hiText, const QColor& hiBack) {
    const QRect rect = ToQRect(row.Rect);
    if (rect.isEmpty()) return;
    // Only characters are highlighted: the space after the line's end keeps
    // the normal background.
    painter.fillRect(rect, back);
    if (row.Line == 0) return;
    const int x = rect.left();
    const int top = rect.top();
    if (row.Hi > 0) painter.fillRect(QRect(x + row.Pre * charWidth, top, row.Hi * charWidth, rect.height()), hiBack);
    DrawSegment(painter, row.Visible, 0, row.Pre, x, top, text);
    DrawSegment(painter, row.Visible, row.Pre, row.Hi, x, top, hiText);
    DrawSegment(painter, row.Visible, row.Pre + row.Hi, row.Post, x, top, text);
}

void TTedWidget::DrawSegment(QPainter& painter, const std::string& text, int from, int count, int x, int top,
                             const QColor& color) {
    if (count <= 0) return;
    painter.setPen(color);
    // The text starts one pixel below the row's top.
    painter.drawText(QPoint(x + from * charWidth, top + 1 + fontAscent),
                     QStringFromCp1252(std::string_view(text).substr(static_cast<std::size_t>(from),
                                                                     static_cast<std::size_t>(count))));
}

// --- Invalidation and scrolling ------------------------------------------------

void TTedWidget::MarkDirty(const QRegion& region) {
    pendingDirty += region;
    viewport()->update(region);
}

void TTedWidget::Invalidate(const TTedRect& Area) { MarkDirty(ToQRect(Area)); }

void TTedWidget::InvalidateAll() { MarkDirty(viewport()->rect()); }

void TTedWidget::UpdateNow() {
    if (pendingDirty.isEmpty() || painting) return;
    QRegion region = pendingDirty;
    viewport()->repaint(region);
}

void TTedWidget::ScrollPixels(const TTedRect& Clip, int Dx, int Dy) {
    const QRect clip = ToQRect(Clip);
    // What is already marked moves with the pixels; mark it where it lands
    // as well, since painting there shows the new state anyway.
    QRegion moved = (pendingDirty & clip).translated(Dx, Dy) & clip;
    // The caret is drawn into the pixels: its moved copy must go.
    QRect caret = carets.Rect();
    viewport()->scroll(Dx, Dy, clip);
    QRegion uncovered = QRegion(clip) - QRegion(clip.translated(Dx, Dy));
    MarkDirty(uncovered + moved);
    if (!caret.isEmpty()) MarkDirty(QRegion(caret) + QRegion(caret.translated(Dx, Dy)));
}

void TTedWidget::scrollContentsBy(int, int) {
    // The editor scrolls the view itself, from the scroll-bar actions.
}

void TTedWidget::SetScrollRange(TTedScrollBar Bar, int Min, int Max) {
    QScrollBar* bar = Bar == TTedScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    (Bar == TTedScrollBar::Horizontal ? hMin : vMin) = Min;
    (Bar == TTedScrollBar::Horizontal ? hMax : vMax) = Max;
    const QSignalBlocker blocker(bar);
    bar->setRange(Min, std::max(Min, Max));
    // The thumb's length shows how much of the whole the window holds.
    if (Bar == TTedScrollBar::Horizontal)
        bar->setPageStep(std::max(1, editor.ColumnsInView()));
    else
        bar->setPageStep(std::max(1, editor.LinesInView() / std::max(1, editor.VerticalDivisor())));
    // Showing or hiding a bar resizes the viewport; that may not happen in
    // the middle of painting.
    if (painting)
        QMetaObject::invokeMethod(
            this, [this] { ApplyBarPolicies(); }, Qt::QueuedConnection);
    else
        ApplyBarPolicies();
}

void TTedWidget::ApplyBarPolicies() {
    settingBars = true;
    setHorizontalScrollBarPolicy(hasHBar && hMax > hMin ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(hasVBar && vMax > vMin ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    settingBars = false;
}

void TTedWidget::SetScrollPos(TTedScrollBar Bar, int Pos) {
    QScrollBar* bar = Bar == TTedScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    const QSignalBlocker blocker(bar);
    bar->setValue(Pos);
    bar->setSliderPosition(bar->value());
}

void TTedWidget::ScrollAction(TTedScrollBar Bar, int Action) {
    QScrollBar* bar = Bar == TTedScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // The slider has already moved its thumb; the editor decides where it
    // really goes, and sets it through SetScrollPos.
    const int thumb = bar->sliderPosition();
    std::optional<TTedScrollAction> action;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub: action = TTedScrollAction::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: action = TTedScrollAction::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: action = TTedScrollAction::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: action = TTedScrollAction::PageDown; break;
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
    case QAbstractSlider::SliderMove: action = TTedScrollAction::Thumb; break;
    default: break;
    }
    const int before = bar->value();
    {
        const QSignalBlocker blocker(bar);
        bar->setSliderPosition(before);
    }
    if (!action) return;
    Guarded([&] {
        if (Bar == TTedScrollBar::Horizontal)
            editor.HorizontalScrollAction(*action, thumb);
        else
            editor.VerticalScrollAction(*action, thumb);
    });
}

void TTedWidget::FrameChanged() {
    setFrameStyle(editor.BorderStyle() == bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    TScrollStyle bars = editor.ScrollBars();
    hasHBar = bars == ssHorizontal || bars == ssBoth;
    hasVBar = bars == ssVertical || bars == ssBoth;
    ApplyBarPolicies();
}

void TTedWidget::wheelEvent(QWheelEvent* event) {
    // A touchpad sends small steps; they add up to whole notches.
    wheelDelta += event->angleDelta();
    // Whole notches only (QPoint's own division rounds).
    const int step = QWheelEvent::DefaultDeltasPerStep;
    const QPoint notches(wheelDelta.x() / step, wheelDelta.y() / step);
    wheelDelta -= notches * QWheelEvent::DefaultDeltasPerStep;
    const int lines = QApplication::wheelScrollLines();
    Guarded([&] {
        if (notches.y() != 0)
            editor.ScrollBy(0, -notches.y() * lines);
        else if (notches.x() != 0)
            editor.ScrollBy(-notches.x() * lines, 0);
    });
    event->accept();
}

// --- Size, focus, state ----------------------------------------------------------

int TTedWidget::ClientWidth() const { return viewport()->width(); }

int TTedWidget::ClientHeight() const { return viewport()->height(); }

void TTedWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (viewport()->size() == lastViewportSize) return;
    lastViewportSize = viewport()->size();
    // A bar shown or hidden by the editor resizes the viewport while the
    // editor is busy measuring; it re-reads the size itself, and measures
    // once more afterwards in case the change came from elsewhere.
    if (settingBars) {
        if (!resizeQueued) {
            resizeQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    resizeQueued = false;
                    Guarded([this] { editor.Resized(); });
                },
                Qt::QueuedConnection);
        }
        return;
    }
    Guarded([this] { editor.Resized(); });
}

bool TTedWidget::HasFocus() const { return hasFocus(); }

bool TTedWidget::IsEnabled() const { return isEnabled(); }

void TTedWidget::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    Guarded([this] { editor.FocusGained(); });
}

void TTedWidget::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    Guarded([this] { editor.FocusLost(); });
}

bool TTedWidget::focusNextPrevChild(bool next) {
    // With WantTab the Tab key is the editor's, not the dialog's.
    if (editor.WantTab()) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TTedWidget::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // Disabled text and the selection colours come from the palette.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) editor.InvalidateText(false);
}

// --- Caret -------------------------------------------------------------------------

void TTedWidget::CreateCaret(int CellWidth, int CellHeight, bool InsertMode) {
    carets.SetCell({CellWidth, CellHeight});
    carets.SetInsertMode(InsertMode);
    carets.Activate();
}

void TTedWidget::DestroyCaret() { carets.Deactivate(); }

void TTedWidget::MoveCaret(int X, int Y) { carets.MoveTo(X, Y); }

// --- Keys ------------------------------------------------------------------------

void TTedWidget::keyPressEvent(QKeyEvent* event) {
    const TKeyStroke stroke = KeyStrokeFromQt(*event);
    Guarded([&] {
        // With Alt held the key is a system key and types nothing.
        if (stroke.Shift & ShiftFlag::Alt) {
            editor.SysKeyDown(stroke);
            return;
        }
        if (stroke.Key != VirtualKey::None) editor.KeyDown(stroke);
        int unfit = 0;
        for (char ch : TypedCharacters(*event, unfit)) editor.KeyPress(ch);
        editor.UnfitText(unfit, false);
    });
    event->accept();
}

// --- Mouse -----------------------------------------------------------------------

void TTedWidget::mousePressEvent(QMouseEvent* event) {
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (!hasFocus() && focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    Guarded([&] { editor.MouseDown(pos.x(), pos.y(), shift); });
}

void TTedWidget::mouseMoveEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton) || !editor.MouseCaptured()) {
        static const QCursor margin = MarginCursor();
        const bool inMargin = editor.CursorAt(pos.x()) == TTedCursorKind::Margin;
        viewport()->setCursor(inMargin ? margin : QCursor(Qt::IBeamCursor));
        return;
    }
    dragPos = pos;
    DragStep();
}

void TTedWidget::DragStep() {
    bool outside = false;
    Guarded([&] { outside = editor.MouseMove(dragPos.x(), dragPos.y()); });
    // Held outside the window, the drag goes on scrolling a line at a time
    // although the mouse does not move.
    if (outside && editor.MouseCaptured()) {
        if (!dragTimer.isActive()) dragTimer.start();
    } else {
        dragTimer.stop();
    }
}

void TTedWidget::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    dragTimer.stop();
    Guarded([this] { editor.MouseUp(); });
}

void TTedWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    Guarded([&] { editor.MouseDoubleClick(pos.x(), pos.y(), shift); });
}

void TTedWidget::SetMouseCapture(bool) {
    // Qt keeps sending the mouse to the widget a button went down in until
    // the button is released, which is all the capture is for.
}

// --- Clipboard and the rest --------------------------------------------------------

std::optional<std::string> TTedWidget::ClipboardText() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText()) return std::nullopt;
    int unfit = 0;
    std::string text = Cp1252FromPasted(mime->text(), &unfit);
    editor.UnfitText(unfit, true);
    return text;
}

void TTedWidget::SetClipboardText(const std::string& Text) {
    QGuiApplication::clipboard()->setText(QStringFromCp1252(Text));
}

void TTedWidget::PostCall(std::function<void()> Call) {
    QMetaObject::invokeMethod(
        this, [this, call = std::move(Call)] { Guarded(call); }, Qt::QueuedConnection);
}

// The loader lets events through after each part of a long line. Input
// stays out: a key typed or a close button clicked then would change or
// delete the text under the load.
void TTedWidget::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void TTedWidget::LoadEnded() {
    if (deleteWhenLoaded_) deleteLater();
}

bool TTedWidget::event(QEvent* event) {
    // A deletion that a queued call asks for during a load would free the
    // editor the load is filling: it waits for the load's end.
    if (event->type() == QEvent::DeferredDelete && editor.Loading()) {
        deleteWhenLoaded_ = true;
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TTedWidget::Beep() { SystemBeep(); }

void TTedWidget::SetBusy(bool Busy) {
    if (Busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}
