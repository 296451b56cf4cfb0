#include "editor/qt/TedCaret.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>

// --- TTedCaret -------------------------------------------------------------------

template <typename T>
void TTedCaret::Change(T& field, T value) {
    if (field == value) return;
    field = value;
    emit Changed();
}

void TTedCaret::SetShape(TTedCaretShape value) {
    if (value == shape) return;
    // Each shape brings the alignment and the size that suit it; one
    // notification covers them all.
    shape = value;
    switch (value) {
    case csBlock: align = caLeft; break;
    case csHalfBlock: align = caBottom; break;
    case csVertLine:
        align = caLeft;
        caretWidth = 2;
        break;
    case csHorzLine:
        align = caBottom;
        caretHeight = 2;
        break;
    case csCustom: break;
    case csBitmap:
        if (!bitmap.isNull()) {
            caretHeight = bitmap.height();
            caretWidth = bitmap.width();
        }
        break;
    }
    emit Changed();
}

void TTedCaret::SetAlign(TTedCaretAlign value) { Change(align, value); }

void TTedCaret::SetCaretHeight(int value) {
    if (value >= 1) Change(caretHeight, value);
}

void TTedCaret::SetCaretWidth(int value) {
    if (value >= 1) Change(caretWidth, value);
}

void TTedCaret::SetBlinkTime(int value) {
    if (value >= 0 && value <= 65535) Change(blinkTime, value);
}

void TTedCaret::SetIsGray(bool value) { Change(isGray, value); }

void TTedCaret::SetBitmap(const QImage& value) {
    if (value == bitmap) return;
    bitmap = value;
    emit Changed();
}

void TTedCaret::SetBitmapHotSpotX(int value) {
    if (value == hotSpotX) return;
    hotSpotX = value;
    // The hot spot matters only to a bitmap caret.
    if (shape == csBitmap) emit Changed();
}

void TTedCaret::SetBitmapHotSpotY(int value) {
    if (value == hotSpotY) return;
    hotSpotY = value;
    if (shape == csBitmap) emit Changed();
}

void TTedCaret::Assign(const TTedCaret& Source) {
    SetBitmap(Source.bitmap);
    SetShape(Source.shape);
    SetAlign(Source.align);
    SetCaretHeight(Source.caretHeight);
    SetCaretWidth(Source.caretWidth);
    SetBlinkTime(Source.blinkTime);
    SetIsGray(Source.isGray);
    SetBitmapHotSpotX(Source.hotSpotX);
    SetBitmapHotSpotY(Source.hotSpotY);
}

void TTedCaret::StoreSize(int width, int height) {
    caretWidth = width;
    caretHeight = height;
}

// --- TTedSingleCaret -------------------------------------------------------------

TTedSingleCaret::TTedSingleCaret(std::function<void(const QRect&)> invalidate) : invalidate_(std::move(invalidate)) {
    connect(&blinkTimer, &QTimer::timeout, this, &TTedSingleCaret::Blink);
    SetCaret(std::make_shared<TTedCaret>());
}

TTedSingleCaret::~TTedSingleCaret() {
    // A caret object shared with another owner outlives this one: it must
    // not call back into a driver that is gone.
    disconnect(caretConnection);
}

void TTedSingleCaret::SetCaret(std::shared_ptr<TTedCaret> value) {
    if (!value || value == caret) return;
    disconnect(caretConnection);
    caret = std::move(value);
    caretConnection = connect(caret.get(), &TTedCaret::Changed, this, &TTedSingleCaret::Rebuild);
    Rebuild();
}

void TTedSingleCaret::SetCell(QSize value) {
    if (value == cell) return;
    cell = value;
    Rebuild();
}

void TTedSingleCaret::Rebuild() {
    QRect before = Rect();
    int cw = cell.width();
    int ch = cell.height();
    switch (caret->Shape()) {
    case csBlock: size = {cw, ch}; break;
    case csHalfBlock: size = {cw, ch / 2}; break;
    case csVertLine: size = {caret->CaretWidth(), ch}; break;
    case csHorzLine: size = {cw, caret->CaretHeight()}; break;
    case csCustom: size = {caret->CaretWidth(), caret->CaretHeight()}; break;
    case csBitmap: size = caret->Bitmap().size(); break;
    }
    caret->StoreSize(size.width(), size.height());
    int w = size.width();
    int h = size.height();
    switch (caret->Align()) {
    case caLeft: offset = {0, (ch - h) / 2}; break;
    case caTop: offset = {(cw - w) / 2, 0}; break;
    case caRight: offset = {cw - w, (ch - h) / 2}; break;
    case caBottom: offset = {(cw - w) / 2, ch - h}; break;
    case caCenter: offset = {(cw - w) / 2, (ch - h) / 2}; break;
    }
    if (caret->Shape() == csBitmap) offset -= QPoint(caret->BitmapHotSpotX(), caret->BitmapHotSpotY());
    if (active) {
        invalidate_(before);
        RestartBlink();
    }
}

void TTedSingleCaret::Activate() {
    active = true;
    RestartBlink();
}

void TTedSingleCaret::Deactivate() {
    if (!active) return;
    QRect before = Rect();
    active = false;
    lit = false;
    blinkTimer.stop();
    invalidate_(before);
}

void TTedSingleCaret::MoveTo(int X, int Y) {
    QPoint where{X, Y};
    if (where == cellPos) return;
    QRect before = Rect();
    cellPos = where;
    if (!active) return;
    invalidate_(before);
    // A caret that just moved shows at once, so the eye can follow it.
    RestartBlink();
}

bool TTedSingleCaret::Thin() const {
    TTedCaretShape shape = caret->Shape();
    return shape != csBlock && shape != csHalfBlock && shape != csHorzLine && caret->CaretWidth() <= 4;
}

QRect TTedSingleCaret::Rect() const {
    if (!active || cellPos.x() < 0 || cellPos.y() < 0) return {};
    // A thin caret straddles the boundary before the character instead of
    // covering the character's first pixel column.
    QPoint corner = cellPos + offset - QPoint(Thin() ? 1 : 0, 0);
    return {corner, size};
}

void TTedSingleCaret::Paint(QPainter& painter) const {
    if (!Lit()) return;
    QRect rect = Rect();
    if (rect.isEmpty()) return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    if (caret->Shape() == csBitmap)
        painter.drawImage(rect.topLeft(), caret->Bitmap());
    else
        painter.fillRect(rect, caret->IsGray() ? QColor(128, 128, 128) : QColor(Qt::white));
    painter.restore();
}

void TTedSingleCaret::RestartBlink() {
    lit = true;
    invalidate_(Rect());
    int interval = caret->BlinkTime();
    if (interval == 0) interval = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    // A flash time of 0 means a caret that does not blink.
    if (interval > 0)
        blinkTimer.start(interval);
    else
        blinkTimer.stop();
}

void TTedSingleCaret::Blink() {
    lit = !lit;
    invalidate_(Rect());
}

// --- TTedCaretPair ---------------------------------------------------------------

TTedCaretPair::TTedCaretPair(std::function<void(const QRect&)> invalidate)
    : TTedSingleCaret(std::move(invalidate)), caretIns(Caret()), caretOvr(std::make_shared<TTedCaret>()) {
    caretOvr->SetShape(csBlock);
}

void TTedCaretPair::SetCaretIns(std::shared_ptr<TTedCaret> value) {
    if (!value) return;
    caretIns = std::move(value);
    if (insertMode) SetCaret(caretIns);
}

void TTedCaretPair::SetCaretOvr(std::shared_ptr<TTedCaret> value) {
    if (!value) return;
    caretOvr = std::move(value);
    if (!insertMode) SetCaret(caretOvr);
}

void TTedCaretPair::SetInsertMode(bool value) {
    if (value == insertMode) return;
    insertMode = value;
    SetCaret(insertMode ? caretIns : caretOvr);
}
