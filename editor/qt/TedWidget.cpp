#include "editor/qt/TedWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QInputMethodEvent>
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
#include "text/LineWrap.h"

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
    : QAbstractScrollArea(parent), carets_([this](const QRect& r) {
          caretDirty_ += r;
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
    // Dead keys and the Compose key work through the input method: it hands
    // over the finished character, not the keys that made it.
    setAttribute(Qt::WA_InputMethodEnabled);
    dragTimer_.setInterval(DragRepeatInterval);
    connect(&dragTimer_, &QTimer::timeout, this, [this] { DragStep(); });

    fixedFont_.OnChange = [this] { FontChanged(); };
    highlightColors_.OnChange = [this] { editor_.InvalidateText(false); };
    MeasureFont();

    for (TTedScrollBar bar : {TTedScrollBar::Horizontal, TTedScrollBar::Vertical}) {
        QScrollBar* scrollBar = bar == TTedScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        connect(scrollBar, &QAbstractSlider::actionTriggered, this,
                [this, bar](int action) { ScrollAction(bar, action); });
    }

    editor_.SetController(&controller_);
    editor_.SetWindow(this);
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
    cells_.SetFont(fixedFont_.Font(logicalDpiY()), nullptr);
    charWidth_ = static_cast<int>(cells_.CellWidth());
    QFontMetrics metrics(cells_.Font());
    fontHeight_ = metrics.height();
    fontAscent_ = metrics.ascent();
    fontLeading_ = std::max(0, metrics.leading());
}

void TTedWidget::FontChanged() {
    MeasureFont();
    waveTile_ = QPixmap();
    Guarded([this] { editor_.Resized(); });
}

TTedFontMetrics TTedWidget::FontMetrics() const { return {charWidth_, fontHeight_, fontLeading_}; }

// --- Painting --------------------------------------------------------------------

void TTedWidget::paintEvent(QPaintEvent* event) {
    const QRegion region = event->region();
    // A paint of nothing but the caret is its blink: the editor's view did
    // not change.
    const bool caretOnly = (region - caretDirty_).isEmpty();
    caretDirty_ = QRegion();
    pendingDirty_ -= region;

    QPainter painter(viewport());
    painter.setFont(cells_.Font());
    const QPalette& pal = palette();
    const bool enabled = isEnabled();
    const QColor back = pal.color(QPalette::Active, QPalette::Base);
    QColor text = fixedFont_.Color().isValid() ? fixedFont_.Color() : pal.color(QPalette::Active, QPalette::Text);
    if (!enabled) text = pal.color(QPalette::Disabled, QPalette::Text);
    const QColor hiText = highlightColors_.ActualTextColor(pal, QPalette::Active);
    const QColor hiBack = highlightColors_.ActualBackColor(pal, QPalette::Active);

    const QRect clip = event->rect();
    const int lineHeight = editor_.LineHeight();
    const int lines = editor_.LinesInView();
    const int left = editor_.LeftMargin();
    const int textRight = left + editor_.ColumnsInView() * charWidth_;
    const int width = viewport()->width();
    const int height = viewport()->height();
    int firstRow = clip.top() / lineHeight + 1;
    int lastRow = (clip.top() + clip.height() + lineHeight - 1) / lineHeight;
    if (lastRow == lines) lastRow = lines + 1;

    // The strips beside the text area.
    painter.fillRect(QRect(0, clip.top(), left, clip.height()), back);
    if (textRight < width) painter.fillRect(QRect(textRight, clip.top(), width - textRight, clip.height()), back);

    painting_ = true;
    Guarded([&] {
        if (rowMarker_) rowMarker_->BeginRows();
        TTedCanvas canvas(painter);
        const QImage& glyphs = MarkerGlyphImage();
        const int glyphWidth = glyphs.width() / 10;
        for (int row = std::max(firstRow, 1); row <= std::min(lastRow, lines); ++row) {
            TTedRowInfo info = editor_.DescribeRow(row);
            if (info.Marker >= 0 && editor_.ShowBookmarks())
                painter.drawImage(QPoint(1, info.MarkerTop), glyphs,
                                  QRect(info.Marker * glyphWidth, 0, glyphWidth, glyphs.height()));
            if (editor_.DrawLineHook(&canvas, info)) continue;
            PaintRow(painter, info, text, back, hiText, hiBack);
        }
        // The partial row below the last whole one shows no text.
        if (lastRow > lines && lines * lineHeight < height)
            painter.fillRect(QRect(left, lines * lineHeight, textRight - left, height - lines * lineHeight), back);
        carets_.Paint(painter);
        if (!caretOnly) editor_.FinishPaint();
    });
    painting_ = false;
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
    if (row.Hi > 0) painter.fillRect(QRect(x + row.Pre * charWidth_, top, row.Hi * charWidth_, rect.height()), hiBack);
    DrawSegment(painter, row.Visible, 0, row.Pre, x, top, text);
    DrawSegment(painter, row.Visible, row.Pre, row.Hi, x, top, hiText);
    DrawSegment(painter, row.Visible, row.Pre + row.Hi, row.Post, x, top, text);
    DrawMarks(painter, row);
}

// --- Wavy underlines -------------------------------------------------------------

void TTedWidget::SetRowMarker(TTedRowMarker* marker) {
    rowMarker_ = marker;
    Remark();
}

void TTedWidget::Remark() { editor_.InvalidateText(false); }

void TTedWidget::SetMarkColor(const QColor& color) {
    markColor_ = color;
    waveTile_ = QPixmap();
    Remark();
}

QColor TTedWidget::MarkColor() const {
    if (markColor_.isValid()) return markColor_;
    // The palette has no colour for a fault in the text; red is what users
    // know such a wave by, lighter on a dark base so that it shows there too.
    const bool darkBase = palette().color(QPalette::Active, QPalette::Base).lightness() < 128;
    return darkBase ? QColor(255, 110, 110) : QColor(220, 30, 30);
}

const QPixmap& TTedWidget::WaveTile() {
    if (!waveTile_.isNull()) return waveTile_;
    // One pixel wide, in whole pixels, so that the wave keeps its colour
    // and stays sharp; it grows with the font from 3 pixels high, with
    // slopes of 45 degrees, so one period is twice as wide as it is high
    // less one.
    const int height = std::clamp((editor_.LineHeight() + 2) / 6, 3, 6);
    const int period = 2 * (height - 1);
    QImage tile(period, height, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    const QColor color = MarkColor();
    for (int x = 0; x < period; ++x) tile.setPixelColor(x, std::abs(x - (height - 1)), color);
    waveTile_ = QPixmap::fromImage(tile);
    return waveTile_;
}

void TTedWidget::DrawMarks(QPainter& painter, const TTedRowInfo& row) {
    if (!rowMarker_ || row.Visible.empty()) return;
    const int first = editor_.HorizontalOffset() + 1;
    const int last = editor_.HorizontalOffset() + static_cast<int>(row.Visible.size());
    const QPixmap& tile = WaveTile();
    const QRect rect = ToQRect(row.Rect);
    // Along the bottom of the row: below the baseline, where the wave
    // crosses no more than the descenders, and clear of the next row.
    const int top = rect.top() + editor_.LineHeight() - tile.height();
    for (const TTedRowMarker::TSpan& span : rowMarker_->MarkRow(row.Expanded, first, last)) {
        const int from = std::max(span.Start, first) - first;
        const int to = std::min(span.End, last + 1) - first;
        if (to <= from) continue;
        const QRect band(rect.left() + from * charWidth_, top, (to - from) * charWidth_, tile.height());
        // Every wave of the window keeps one phase, as if drawn in one go.
        painter.drawTiledPixmap(band, tile, QPoint(band.left() % tile.width(), 0));
    }
}

std::optional<TTedMarkedSpan> TTedWidget::MarkedAt(const QPoint& point) const {
    const int lineHeight = editor_.LineHeight();
    const int left = editor_.LeftMargin();
    if (!rowMarker_ || lineHeight <= 0 || point.y() < 0 || point.x() < left ||
        point.x() >= left + editor_.ColumnsInView() * charWidth_)
        return std::nullopt;
    const int row = point.y() / lineHeight + 1;
    if (row > editor_.LinesInView() + 1) return std::nullopt;
    const TTedRowInfo info = editor_.DescribeRow(row);
    if (info.Line == 0) return std::nullopt;
    const int column = editor_.HorizontalOffset() + (point.x() - left) / charWidth_ + 1;
    rowMarker_->BeginRows();
    for (const TTedRowMarker::TSpan& span : rowMarker_->MarkRow(info.Expanded, column, column)) {
        if (span.Start > column || span.End <= column) continue;
        const std::string text = editor_.LineText(info.Line);
        TTedMarkedSpan marked;
        marked.Line = info.Line;
        marked.Start = span.Start;
        marked.End = span.End;
        marked.Column = OffsetOfColumn(text.c_str(), static_cast<int>(text.size()), span.Start, editor_.TabSize());
        marked.Text = info.Expanded.substr(static_cast<std::size_t>(span.Start - 1),
                                           static_cast<std::size_t>(span.End - span.Start));
        marked.RowRect = ToQRect(info.Rect);
        return marked;
    }
    return std::nullopt;
}

void TTedWidget::DrawSegment(QPainter& painter, const std::string& text, int from, int count, int x, int top,
                             const QColor& color) {
    if (count <= 0) return;
    painter.setPen(color);
    // The text starts one pixel below the row's top.
    cells_.Draw(painter, std::string_view(text).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count)),
                x + from * charWidth_, top, editor_.LineHeight(), top + 1 + fontAscent_);
}

// --- Invalidation and scrolling ------------------------------------------------

void TTedWidget::MarkDirty(const QRegion& region) {
    pendingDirty_ += region;
    viewport()->update(region);
}

void TTedWidget::Invalidate(const TTedRect& area) { MarkDirty(ToQRect(area)); }

void TTedWidget::InvalidateAll() { MarkDirty(viewport()->rect()); }

void TTedWidget::UpdateNow() {
    if (pendingDirty_.isEmpty() || painting_) return;
    QRegion region = pendingDirty_;
    viewport()->repaint(region);
}

void TTedWidget::ScrollPixels(const TTedRect& clip, int dx, int dy) {
    const QRect area = ToQRect(clip);
    // What is already marked moves with the pixels; mark it where it lands
    // as well, since painting there shows the new state anyway.
    QRegion moved = (pendingDirty_ & area).translated(dx, dy) & area;
    // The caret is drawn into the pixels: its moved copy must go.
    QRect caret = carets_.Rect();
    viewport()->scroll(dx, dy, area);
    QRegion uncovered = QRegion(area) - QRegion(area.translated(dx, dy));
    MarkDirty(uncovered + moved);
    if (!caret.isEmpty()) MarkDirty(QRegion(caret) + QRegion(caret.translated(dx, dy)));
}

void TTedWidget::scrollContentsBy(int, int) {
    // The editor scrolls the view itself, from the scroll-bar actions.
}

void TTedWidget::SetScrollRange(TTedScrollBar bar, int min, int max) {
    QScrollBar* scrollBar = bar == TTedScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    (bar == TTedScrollBar::Horizontal ? hMin_ : vMin_) = min;
    (bar == TTedScrollBar::Horizontal ? hMax_ : vMax_) = max;
    const QSignalBlocker blocker(scrollBar);
    scrollBar->setRange(min, std::max(min, max));
    // The thumb's length shows how much of the whole the window holds.
    if (bar == TTedScrollBar::Horizontal)
        scrollBar->setPageStep(std::max(1, editor_.ColumnsInView()));
    else
        scrollBar->setPageStep(std::max(1, editor_.LinesInView() / std::max(1, editor_.VerticalDivisor())));
    // Showing or hiding a bar resizes the viewport; that may not happen in
    // the middle of painting.
    if (painting_)
        QMetaObject::invokeMethod(
            this, [this] { ApplyBarPolicies(); }, Qt::QueuedConnection);
    else
        ApplyBarPolicies();
}

void TTedWidget::ApplyBarPolicies() {
    settingBars_ = true;
    setHorizontalScrollBarPolicy(hasHBar_ && hMax_ > hMin_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(hasVBar_ && vMax_ > vMin_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    settingBars_ = false;
}

void TTedWidget::SetScrollPos(TTedScrollBar bar, int pos) {
    QScrollBar* scrollBar = bar == TTedScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    const QSignalBlocker blocker(scrollBar);
    scrollBar->setValue(pos);
    scrollBar->setSliderPosition(scrollBar->value());
}

void TTedWidget::ScrollAction(TTedScrollBar bar, int action) {
    QScrollBar* scrollBar = bar == TTedScrollBar::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // The slider has already moved its thumb; the editor decides where it
    // really goes, and sets it through SetScrollPos.
    const int thumb = scrollBar->sliderPosition();
    std::optional<TTedScrollAction> editorAction;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: editorAction = TTedScrollAction::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: editorAction = TTedScrollAction::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: editorAction = TTedScrollAction::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: editorAction = TTedScrollAction::PageDown; break;
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
    case QAbstractSlider::SliderMove: editorAction = TTedScrollAction::Thumb; break;
    default: break;
    }
    const int before = scrollBar->value();
    {
        const QSignalBlocker blocker(scrollBar);
        scrollBar->setSliderPosition(before);
    }
    if (!editorAction) return;
    Guarded([&] {
        if (bar == TTedScrollBar::Horizontal)
            editor_.HorizontalScrollAction(*editorAction, thumb);
        else
            editor_.VerticalScrollAction(*editorAction, thumb);
    });
}

void TTedWidget::FrameChanged() {
    setFrameStyle(editor_.BorderStyle() == bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    TScrollStyle bars = editor_.ScrollBars();
    hasHBar_ = bars == ssHorizontal || bars == ssBoth;
    hasVBar_ = bars == ssVertical || bars == ssBoth;
    ApplyBarPolicies();
}

void TTedWidget::wheelEvent(QWheelEvent* event) {
    // A touchpad sends small steps; they add up to whole notches.
    wheelDelta_ += event->angleDelta();
    // Whole notches only (QPoint's own division rounds).
    const int step = QWheelEvent::DefaultDeltasPerStep;
    const QPoint notches(wheelDelta_.x() / step, wheelDelta_.y() / step);
    wheelDelta_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    const int lines = QApplication::wheelScrollLines();
    Guarded([&] {
        if (notches.y() != 0)
            editor_.ScrollBy(0, -notches.y() * lines);
        else if (notches.x() != 0)
            editor_.ScrollBy(-notches.x() * lines, 0);
    });
    event->accept();
}

// --- Size, focus, state ----------------------------------------------------------

int TTedWidget::ClientWidth() const { return viewport()->width(); }

int TTedWidget::ClientHeight() const { return viewport()->height(); }

void TTedWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (viewport()->size() == lastViewportSize_) return;
    lastViewportSize_ = viewport()->size();
    // A bar shown or hidden by the editor resizes the viewport while the
    // editor is busy measuring; it re-reads the size itself, and measures
    // once more afterwards in case the change came from elsewhere.
    if (settingBars_) {
        if (!resizeQueued_) {
            resizeQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    resizeQueued_ = false;
                    Guarded([this] { editor_.Resized(); });
                },
                Qt::QueuedConnection);
        }
        return;
    }
    Guarded([this] { editor_.Resized(); });
}

bool TTedWidget::HasFocus() const { return hasFocus(); }

bool TTedWidget::IsEnabled() const { return isEnabled(); }

void TTedWidget::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    Guarded([this] { editor_.FocusGained(); });
}

void TTedWidget::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    Guarded([this] { editor_.FocusLost(); });
}

bool TTedWidget::focusNextPrevChild(bool next) {
    // With WantTab the Tab key is the editor's, not the dialog's.
    if (editor_.WantTab()) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TTedWidget::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // Disabled text, the selection colours and the wave's come from the
    // palette.
    if (event->type() == QEvent::PaletteChange) waveTile_ = QPixmap();
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) editor_.InvalidateText(false);
}

// --- Caret -------------------------------------------------------------------------

void TTedWidget::CreateCaret(int cellWidth, int cellHeight, bool insertMode) {
    carets_.SetCell({cellWidth, cellHeight});
    carets_.SetInsertMode(insertMode);
    carets_.Activate();
}

void TTedWidget::DestroyCaret() { carets_.Deactivate(); }

void TTedWidget::MoveCaret(int x, int y) { carets_.MoveTo(x, y); }

// --- Keys ------------------------------------------------------------------------

void TTedWidget::keyPressEvent(QKeyEvent* event) {
    const TKeyStroke stroke = KeyStrokeFromQt(*event);
    Guarded([&] {
        // With Alt held the key is a system key and types nothing.
        if (stroke.Shift & ShiftFlag::Alt) {
            editor_.SysKeyDown(stroke);
            return;
        }
        // A key that ran a command has done its work: its text (Qt gives
        // Delete "\x7f", Tab "\t") is not typed as well.
        if (stroke.Key != VirtualKey::None && editor_.KeyDown(stroke)) return;
        int unfit = 0;
        const std::string typed = TypedCharacters(*event, unfit);
        TypeText(typed, unfit);
    });
    event->accept();
}

void TTedWidget::inputMethodEvent(QInputMethodEvent* event) {
    // Only the finished text counts; a sequence still being composed shows
    // nowhere and changes nothing.
    if (!event->commitString().isEmpty())
        Guarded([&] {
            int unfit = 0;
            const std::string typed = Cp1252FromTyped(event->commitString(), &unfit);
            TypeText(typed, unfit);
        });
    event->accept();
}

QVariant TTedWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled: return true;
    // The input method places its window by the caret (widget coordinates).
    case Qt::ImCursorRectangle: return carets_.Rect().translated(viewport()->pos());
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// Typed characters, each through KeyPress like a key's: the document
// window's key handler sees them, and control characters are refused there.
void TTedWidget::TypeText(const std::string& bytes, int unfit) {
    for (char ch : bytes) editor_.KeyPress(ch);
    editor_.UnfitText(unfit, false);
}

// --- Mouse -----------------------------------------------------------------------

void TTedWidget::mousePressEvent(QMouseEvent* event) {
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (!hasFocus() && focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    Guarded([&] { editor_.MouseDown(pos.x(), pos.y(), shift); });
}

void TTedWidget::mouseMoveEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton) || !editor_.MouseCaptured()) {
        static const QCursor margin = MarginCursor();
        const bool inMargin = editor_.CursorAt(pos.x()) == TTedCursorKind::Margin;
        viewport()->setCursor(inMargin ? margin : QCursor(Qt::IBeamCursor));
        return;
    }
    dragPos_ = pos;
    DragStep();
}

void TTedWidget::DragStep() {
    bool outside = false;
    Guarded([&] { outside = editor_.MouseMove(dragPos_.x(), dragPos_.y()); });
    // Held outside the window, the drag goes on scrolling a line at a time
    // although the mouse does not move.
    if (outside && editor_.MouseCaptured()) {
        if (!dragTimer_.isActive()) dragTimer_.start();
    } else {
        dragTimer_.stop();
    }
}

void TTedWidget::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    dragTimer_.stop();
    Guarded([this] { editor_.MouseUp(); });
}

void TTedWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    Guarded([&] { editor_.MouseDoubleClick(pos.x(), pos.y(), shift); });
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
    editor_.UnfitText(unfit, true);
    return text;
}

void TTedWidget::SetClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QStringFromCp1252(text));
}

void TTedWidget::PostCall(std::function<void()> call) {
    QMetaObject::invokeMethod(
        this, [this, call = std::move(call)] { Guarded(call); }, Qt::QueuedConnection);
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
    if (event->type() == QEvent::DeferredDelete && editor_.Loading()) {
        deleteWhenLoaded_ = true;
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TTedWidget::Beep() { SystemBeep(); }

void TTedWidget::SetBusy(bool busy) {
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}
