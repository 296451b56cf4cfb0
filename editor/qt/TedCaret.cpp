/*
 * Turns a caret's settings into a blinking mark drawn in a character cell. A setter stores its
 * value and emits Changed; the driver connected to that object answers with Rebuild, which works
 * out size and offset from the cell, writes the size back and, while active, asks for a repaint of
 * the old and the new rectangle. Blinking only flips a flag and asks for a repaint; Paint does the
 * drawing. The pair swaps which of two caret objects the driver is connected to.
 */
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
    if (value == shape_) return;
    // Each shape brings the alignment and the size that suit it; one
    // notification covers them all.
    shape_ = value;
    switch (value) {
    case csBlock: align_ = caLeft; break;
    case csHalfBlock: align_ = caBottom; break;
    case csVertLine:
        align_ = caLeft;
        // Set afresh because StoreSize overwrites the width under other shapes: after a block in
        // an 8 by 16 cell it is 8, and the line would come out as wide as the block.
        caretWidth_ = 2;
        break;
    case csHorzLine:
        align_ = caBottom;
        caretHeight_ = 2;
        break;
    case csCustom: break;
    case csBitmap:
        if (!bitmap_.isNull()) {
            caretHeight_ = bitmap_.height();
            caretWidth_ = bitmap_.width();
        }
        break;
    }
    emit Changed();
}

void TTedCaret::SetAlign(TTedCaretAlign value) { Change(align_, value); }

// Lasts only for shapes whose height is free, csHorzLine and csCustom: for a vertical line in a 16
// pixel cell, a height of 5 is back at 16 once a connected driver has rebuilt. Values below 1 are
// ignored.
void TTedCaret::SetCaretHeight(int value) {
    if (value >= 1) Change(caretHeight_, value);
}

void TTedCaret::SetCaretWidth(int value) {
    if (value >= 1) Change(caretWidth_, value);
}

void TTedCaret::SetBlinkTime(int value) {
    if (value >= 0 && value <= 65535) Change(blinkTime_, value);
}

void TTedCaret::SetIsGray(bool value) { Change(isGray_, value); }

void TTedCaret::SetBitmap(const QImage& value) {
    if (value == bitmap_) return;
    bitmap_ = value;
    emit Changed();
}

void TTedCaret::SetBitmapHotSpotX(int value) {
    if (value == hotSpotX_) return;
    hotSpotX_ = value;
    // The hot spot matters only to a bitmap caret.
    if (shape_ == csBitmap) emit Changed();
}

void TTedCaret::SetBitmapHotSpotY(int value) {
    if (value == hotSpotY_) return;
    hotSpotY_ = value;
    if (shape_ == csBitmap) emit Changed();
}

// The bitmap comes first because SetShape reads its size; alignment and size follow the shape
// because SetShape resets them. Each setter that changes something notifies on its own.
void TTedCaret::Assign(const TTedCaret& source) {
    SetBitmap(source.bitmap_);
    SetShape(source.shape_);
    SetAlign(source.align_);
    SetCaretHeight(source.caretHeight_);
    SetCaretWidth(source.caretWidth_);
    SetBlinkTime(source.blinkTime_);
    SetIsGray(source.isGray_);
    SetBitmapHotSpotX(source.hotSpotX_);
    SetBitmapHotSpotY(source.hotSpotY_);
}

void TTedCaret::StoreSize(int width, int height) {
    caretWidth_ = width;
    caretHeight_ = height;
}

// --- TTedSingleCaret -------------------------------------------------------------

TTedSingleCaret::TTedSingleCaret(std::function<void(const QRect&)> invalidate) : invalidate_(std::move(invalidate)) {
    connect(&blinkTimer_, &QTimer::timeout, this, &TTedSingleCaret::Blink);
    SetCaret(std::make_shared<TTedCaret>());
}

TTedSingleCaret::~TTedSingleCaret() {
    // A caret object shared with another owner outlives this one: it must
    // not call back into a driver that is gone.
    disconnect(caretConnection_);
}

// Null is ignored, so caret_ stays valid for Rebuild and Paint, which use it unchecked. Dropping
// the old connection keeps a replaced object's changes from rebuilding this driver.
void TTedSingleCaret::SetCaret(std::shared_ptr<TTedCaret> value) {
    if (!value || value == caret_) return;
    disconnect(caretConnection_);
    caret_ = std::move(value);
    caretConnection_ = connect(caret_.get(), &TTedCaret::Changed, this, &TTedSingleCaret::Rebuild);
    Rebuild();
}

void TTedSingleCaret::SetCell(QSize value) {
    if (value == cell_) return;
    cell_ = value;
    Rebuild();
}

void TTedSingleCaret::Rebuild() {
    QRect before = Rect();
    int cw = cell_.width();
    int ch = cell_.height();
    switch (caret_->Shape()) {
    case csBlock: size_ = {cw, ch}; break;
    case csHalfBlock: size_ = {cw, ch / 2}; break;
    case csVertLine: size_ = {caret_->CaretWidth(), ch}; break;
    case csHorzLine: size_ = {cw, caret_->CaretHeight()}; break;
    case csCustom: size_ = {caret_->CaretWidth(), caret_->CaretHeight()}; break;
    case csBitmap: size_ = caret_->Bitmap().size(); break;
    }
    caret_->StoreSize(size_.width(), size_.height());
    // Kept beside the size rather than read from the caret object, which
    // has already changed when this runs: the rectangle to repaint is the
    // one the old shape covered.
    TTedCaretShape shape = caret_->Shape();
    thin_ = shape != csBlock && shape != csHalfBlock && shape != csHorzLine && size_.width() <= 4;
    int w = size_.width();
    int h = size_.height();
    switch (caret_->Align()) {
    case caLeft: offset_ = {0, (ch - h) / 2}; break;
    case caTop: offset_ = {(cw - w) / 2, 0}; break;
    case caRight: offset_ = {cw - w, (ch - h) / 2}; break;
    case caBottom: offset_ = {(cw - w) / 2, ch - h}; break;
    case caCenter: offset_ = {(cw - w) / 2, (ch - h) / 2}; break;
    }
    if (caret_->Shape() == csBitmap) offset_ -= QPoint(caret_->BitmapHotSpotX(), caret_->BitmapHotSpotY());
    if (active_) {
        invalidate_(before);
        RestartBlink();
    }
}

void TTedSingleCaret::Activate() {
    active_ = true;
    RestartBlink();
}

void TTedSingleCaret::Deactivate() {
    if (!active_) return;
    // Read while active_ is still true; afterwards Rect is empty and the lit caret would stay on
    // the screen.
    QRect before = Rect();
    active_ = false;
    lit_ = false;
    blinkTimer_.stop();
    invalidate_(before);
}

void TTedSingleCaret::MoveTo(int x, int y) {
    QPoint where{x, y};
    if (where == cellPos_) return;
    QRect before = Rect();
    cellPos_ = where;
    // The position is kept even while inactive, so a later Activate shows the caret there.
    if (!active_) return;
    invalidate_(before);
    // A caret that just moved shows at once, so the eye can follow it.
    RestartBlink();
}

QRect TTedSingleCaret::Rect() const {
    if (!active_ || cellPos_.x() < 0 || cellPos_.y() < 0) return {};
    // A thin caret straddles the boundary before the character instead of
    // covering the character's first pixel column.
    QPoint corner = cellPos_ + offset_ - QPoint(thin_ ? 1 : 0, 0);
    // With no offset, a 2 pixel line for a cell at x = 80 covers the columns 79 and 80.
    return {corner, size_};
}

void TTedSingleCaret::Paint(QPainter& painter) const {
    if (!Lit()) return;
    QRect rect = Rect();
    if (rect.isEmpty()) return;
    painter.save();
    // Difference with white turns a channel value v into 255 - v; with gray 128, black becomes 128
    // and white 127. Nothing here undoes the inversion: the dark phase relies on the area being
    // repainted without the caret.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    if (caret_->Shape() == csBitmap)
        painter.drawImage(rect.topLeft(), caret_->Bitmap());
    else
        painter.fillRect(rect, caret_->IsGray() ? QColor(128, 128, 128) : QColor(Qt::white));
    painter.restore();
}

void TTedSingleCaret::RestartBlink() {
    lit_ = true;
    invalidate_(Rect());
    int interval = caret_->BlinkTime();
    // The platform's flash time spans one lit and one dark phase, so 1000 ms gives a timer
    // interval of 500.
    if (interval == 0) interval = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    // A flash time of 0 means a caret that does not blink.
    if (interval > 0)
        blinkTimer_.start(interval);
    else
        blinkTimer_.stop();
}

void TTedSingleCaret::Blink() {
    lit_ = !lit_;
    invalidate_(Rect());
}

// --- TTedCaretPair ---------------------------------------------------------------

TTedCaretPair::TTedCaretPair(std::function<void(const QRect&)> invalidate)
    : TTedSingleCaret(std::move(invalidate)), caretIns_(Caret()), caretOvr_(std::make_shared<TTedCaret>()) {
    caretOvr_->SetShape(csBlock);
}

void TTedCaretPair::SetCaretIns(std::shared_ptr<TTedCaret> value) {
    if (!value) return;
    caretIns_ = std::move(value);
    // In overwrite mode the object is only stored, without a connection; SetInsertMode brings it
    // in later through SetCaret, which rebuilds from its values at that time.
    if (insertMode_) SetCaret(caretIns_);
}

void TTedCaretPair::SetCaretOvr(std::shared_ptr<TTedCaret> value) {
    if (!value) return;
    caretOvr_ = std::move(value);
    if (!insertMode_) SetCaret(caretOvr_);
}

void TTedCaretPair::SetInsertMode(bool value) {
    if (value == insertMode_) return;
    insertMode_ = value;
    SetCaret(insertMode_ ? caretIns_ : caretOvr_);
}
