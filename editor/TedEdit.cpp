/*
 * Ties each editor to a text store that several editors may share, and keeps the view in step with
 * it. Editors on one store form a circular list through ringPrev_ and ringNext_; an editor alone
 * points to itself. Text limits, wrapping, tab size, undo size and the modified flag live in the
 * store, so changing them affects the whole ring, while margins, caret, selection and scroll
 * position belong to one editor. Setters ignore values out of range, and those that alter the
 * layout recompute the metrics before anything that depends on them.
 */
#include "editor/TedEdit.h"

#include <algorithm>
#include <cstring>

#include "editor/TedExcept.h"
#include "text/LineWrap.h"

namespace {
constexpr int InitialUndoBufferSize = 8192;
} // namespace

TTedCustomEditor::TTedCustomEditor() {
    // A new control shows one empty paragraph, unwrapped.
    MakeStore(false, InitialUndoBufferSize);
}

// The store may outlive this editor in the ring, so it must lose its pointer to the editor and the
// busy callback first.
TTedCustomEditor::~TTedCustomEditor() { LeaveRing(); }

// Replaces list_ without detaching from an earlier store, so an editor that already has one must
// call LeaveRing first, as ClearAll does.
void TTedCustomEditor::MakeStore(bool wordWrap, int undoSize) {
    list_ = std::make_shared<TParaList>(wordWrap, undoSize);
    list_->Attach(this);
    // The callback holds a bare this, which is why LeaveRing has to redirect it when the store
    // lives on.
    list_->SetBusyCursor([this](bool busy) { Window().SetBusy(busy); });
}

void TTedCustomEditor::LeaveRing() {
    list_->Detach(this);
    if (ringNext_ != this) {
        // The store stays with the rest of the ring: its busy cursor now
        // shows in a window that is still there.
        TTedCustomEditor* next = ringNext_;
        list_->SetBusyCursor([next](bool busy) { next->Window().SetBusy(busy); });
    }
    // With A, B, C in the ring and B leaving, A and C now point to each other. For a lone editor
    // these assignments change nothing.
    ringPrev_->ringNext_ = ringNext_;
    ringNext_->ringPrev_ = ringPrev_;
    ringPrev_ = ringNext_ = this;
    // The store goes with the last editor that shows it.
    list_.reset();
}

// A null window gets only the base class handling, since everything below needs a window to work
// on.
void TTedCustomEditor::SetWindow(TTedWindow* value) {
    TTedEditBase::SetWindow(value);
    if (!value) return;
    Window().FrameChanged();
    RecalcMetrics();
    ApplyWrapToWindow();
    UpdateHorizontalScrollBar();
    UpdateVerticalScrollBar();
}

void TTedCustomEditor::FocusGained() {
    // Insert mode travels between editors through the controller: it is picked up here and handed
    // back in FocusLost.
    if (Controller()) insertMode_ = Controller()->InsertMode();
    Window().CreateCaret(view_.CharWidth, view_.LineHeight, insertMode_);
    PlaceCaret();
    if (hideSelection_ && HasSelection()) InvalidateText(false);
}

void TTedCustomEditor::FocusLost() {
    Window().DestroyCaret();
    if (hideSelection_ && HasSelection()) InvalidateText(false);
    if (Controller()) Controller()->SetInsertMode(insertMode_);
}

void TTedCustomEditor::Resized() {
    RecalcMetrics();
    ApplyWrapToWindow();
    // The caret's size comes from the character metrics just recomputed, so it is created anew
    // before being placed.
    if (Window().HasFocus()) Window().CreateCaret(view_.CharWidth, view_.LineHeight, insertMode_);
    PlaceCaret();
}

// --- Settings ----------------------------------------------------------------

void TTedCustomEditor::SetBorderStyle(TBorderStyle value) {
    if (value == borderStyle_) return;
    borderStyle_ = value;
    Window().FrameChanged();
    Relayout(false);
}

void TTedCustomEditor::SetByteLimit(int value) {
    if (value >= 0) list_->SetByteLimit(value);
}

void TTedCustomEditor::SetHideSelection(bool value) {
    if (value == hideSelection_) return;
    hideSelection_ = value;
    InvalidateText(false);
}

void TTedCustomEditor::SetInsertMode(bool value) {
    if (value == insertMode_) return;
    insertMode_ = value;
    if (Window().HasFocus()) Window().CreateCaret(view_.CharWidth, view_.LineHeight, insertMode_);
    PlaceCaret();
}

void TTedCustomEditor::SetLeftMargin(int value) {
    if (value < 0 || value == leftMargin_) return;
    leftMargin_ = value;
    RecalcMetrics();
    ApplyWrapToWindow();
    InvalidateText(false);
}

void TTedCustomEditor::SetRightMargin(int value) {
    if (value < 0 || value == rightMargin_) return;
    rightMargin_ = value;
    RecalcMetrics();
    ApplyWrapToWindow();
    InvalidateText(false);
}

void TTedCustomEditor::SetParaLengthLimit(int value) {
    if (value < 1 || value > MaxParaLength) return;
    list_->SetParaLengthLimit(value);
    UpdateHorizontalScrollBar();
}

void TTedCustomEditor::SetParaLimit(int value) {
    if (value > 0) list_->SetParaLimit(value);
}

void TTedCustomEditor::SetScrollBars(TScrollStyle value) {
    if (value == scrollBars_) return;
    scrollBars_ = value;
    // Together with the check in SetScrollBarsAlways this keeps a rule: scrollBarsAlways_ is never
    // set while the style is ssNone.
    if (value == ssNone) scrollBarsAlways_ = false;
    Window().FrameChanged();
    Relayout(false);
}

void TTedCustomEditor::SetScrollBarsAlways(bool value) {
    if (value && scrollBars_ == ssNone) return;
    if (value == scrollBarsAlways_) return;
    scrollBarsAlways_ = value;
    Window().FrameChanged();
    Relayout(false);
}

void TTedCustomEditor::SetScrollPastEnd(bool value) {
    if (value == scrollPastEnd_) return;
    // Scrolling past the line end and word wrap exclude each other; SetWordWrap clears
    // scrollPastEnd_ in return.
    if (value) SetWordWrap(false);
    scrollPastEnd_ = value;
    // A caret left standing beyond the end of its line would be a place the
    // editor no longer allows: bring it back to the line's end.
    if (!value && caret_.Col > MaxColumn(caret_.Line)) MoveCaretTo(caret_.Line, caret_.Col, false);
}

void TTedCustomEditor::SetShowBookmarks(bool value) {
    if (value == showBookmarks_) return;
    showBookmarks_ = value;
    InvalidateText(false);
}

void TTedCustomEditor::SetTabSize(int value) {
    if (value < 1 || value > 255) return;
    list_->SetTabSize(value);
    InvalidateText(false);
}

void TTedCustomEditor::SetTabType(TTabType value) {
    if (value == tabType_) return;
    tabType_ = value;
    InvalidateText(false);
}

void TTedCustomEditor::SetUndoBufferSize(int value) {
    if (value < 0 || value > 65535) return;
    list_->SetUndoBufferSize(value);
}

void TTedCustomEditor::SetWordWrap(bool value) {
    if (value) {
        wrapAtLeft_ = true;
        scrollPastEnd_ = false;
    }
    list_->SetWordWrap(value);
}

// While word wrap is on the flag stays true, whatever value is passed.
void TTedCustomEditor::SetWrapAtLeft(bool value) { wrapAtLeft_ = value || list_->WordWrap(); }

void TTedCustomEditor::SetWrapColumn(int value) {
    if (value >= 1) list_->SetWrapColumn(value);
}

void TTedCustomEditor::SetWrapToWindow(bool value) {
    if (value == wrapToWindow_) return;
    wrapToWindow_ = value;
    ApplyWrapToWindow();
}

void TTedCustomEditor::ApplyWrapToWindow() {
    // A view 80 columns wide wraps at 78. With two columns or fewer the result is below 1, which
    // SetWrapColumn ignores, so the old wrap column stays.
    if (wrapToWindow_ && list_->WordWrap()) SetWrapColumn(view_.ColumnsInView - 2);
}

// --- Reading -------------------------------------------------------------------

int TTedCustomEditor::LengthOfLine(int line) const {
    if (line < 1 || line > CountLines()) throw EInvalidLineOrPara();
    return list_->LineLength(line);
}

std::string TTedCustomEditor::LineText(int line) const {
    if (line < 1 || line > CountLines()) throw EInvalidLineOrPara();
    TLineText text = list_->GetLine(line);
    return std::string(text.Text, static_cast<std::size_t>(text.Length));
}

// The buffer must hold maxLen + 1 bytes. An expanded line of 10 bytes with maxLen 4 copies 4, puts
// the terminator in buffer[4] and returns 4; a negative maxLen counts as 0 and still writes the
// terminator.
int TTedCustomEditor::CopyLineText(int line, char* buffer, int maxLen) const {
    if (line < 1 || line > CountLines()) throw EInvalidLineOrPara();
    std::string text = ExpandedLine(line);
    int copied = std::clamp(static_cast<int>(text.size()), 0, std::max(maxLen, 0));
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}

const char* TTedCustomEditor::ParaText(int para) const {
    TParaNode* node = list_->GetPara(para);
    if (!node) throw EInvalidLineOrPara();
    return node->Text();
}

int TTedCustomEditor::GetCaretLineCol(int& column) const {
    column = caret_.Col;
    return caret_.Line;
}

// Without a selection the four output arguments are left untouched.
bool TTedCustomEditor::GetSelectionBounds(int& line1, int& col1, int& line2, int& col2) const {
    if (!HasSelection()) return false;
    line1 = sel_.StartLine.Line;
    col1 = sel_.StartLine.Column;
    line2 = sel_.EndLine.Line;
    col2 = sel_.EndLine.Column;
    return true;
}

// --- Shared text, emptying, layout -------------------------------------------

void TTedCustomEditor::AttachTo(TTedCustomEditor& editor) {
    // Also covers attaching an editor to itself, where LeaveRing would drop the very store about
    // to be shared.
    if (editor.list_ == list_) return;
    LeaveRing();
    list_ = editor.list_;
    list_->Attach(this);
    ringPrev_ = &editor;
    ringNext_ = editor.ringNext_;
    // Must come before the next line, which overwrites editor.ringNext_ and with it the way to the
    // old neighbour.
    editor.ringNext_->ringPrev_ = this;
    editor.ringNext_ = this;
    // The old caret, selection and scroll position refer to the previous text and may not exist in
    // this one.
    ResetPositions();
    Relayout(true);
}

void TTedCustomEditor::ResetPositions() {
    int oldTop = view_.TopLine;
    view_.TopLine = 1;
    view_.TopPara = 1;
    view_.TopOffset = 0;
    caret_.Line = caret_.Col = caret_.Para = 1;
    caret_.LineStart = 0;
    view_.HorizontalOffset = 0;
    pending_.Repaint = pending_.VRange = pending_.VThumb = pending_.HThumb = false;
    sel_.Start = sel_.End = sel_.CaretEnd = {1, 1};
    UpdateSelectionLines();
    if (oldTop != 1) TopLineNotify(1);
}

// Empties only this editor: it moves to a fresh store with the same settings, and others in the
// ring keep the old text.
void TTedCustomEditor::ClearAll(bool repaint) {
    // Only a reference, and LeaveRing may destroy the store, so every setting is copied out before
    // that call.
    const TParaList& old = *list_;
    int byteLimit = old.ByteLimit();
    int paraLimit = old.ParaLimit();
    int paraLengthLimit = old.ParaLengthLimit();
    bool wordWrap = old.WordWrap();
    int wrapColumn = old.WrapColumn();
    int tabSize = old.TabSize();
    int undoSize = old.UndoBufferSize();
    LeaveRing();
    MakeStore(wordWrap, undoSize);
    list_->SetByteLimit(byteLimit);
    list_->SetParaLimit(paraLimit);
    list_->SetParaLengthLimit(paraLengthLimit);
    list_->SetWrapColumn(wrapColumn);
    list_->SetTabSize(tabSize);
    ResetPositions();
    if (repaint) Relayout(true);
}

void TTedCustomEditor::Relayout(bool repaint) {
    RecalcMetrics();
    UpdateHorizontalScrollBar();
    UpdateVerticalScrollBar();
    ApplyWrapToWindow();
    pending_.Repaint = false;
    InvalidateText(repaint);
}

void TTedCustomEditor::SetDirty(bool value) {
    // Compared before SetModified, which would make the two values equal.
    const bool changed = value != list_->Modified();
    // Even when the flag stays, the store learns where the saved text is,
    // or that no undo leads back to it any more.
    list_->SetModified(value);
    if (!changed) return;
    // The flag is shared, so every editor in the ring is redrawn, starting with this one; a ring
    // of one ends after a single pass.
    TTedCustomEditor* editor = this;
    do {
        editor->InvalidateText(false);
        editor = editor->ringNext_;
    } while (editor != this);
}

// --- Notifications -------------------------------------------------------------

void TTedCustomEditor::ChangeNotify() {
    if (OnChange) OnChange(*this);
}

// Code 0 means no error. With a handler the call returns and the caller carries on; without one it
// throws, so callers must be ready for both.
void TTedCustomEditor::ErrorNotify(int code) {
    if (code == 0) return;
    if (OnError) {
        int reported = code;
        OnError(*this, reported);
        return;
    }
    throw EEditorError(code);
}

void TTedCustomEditor::StatusNotify(int lineNum, int colNum) {
    if (OnShowStatus) OnShowStatus(*this, lineNum, colNum);
}

void TTedCustomEditor::TopLineNotify(int line) {
    if (OnTopLineChanged) OnTopLineChanged(*this, line);
}

// Without a handler the command is dropped, yet RunCommand still reports the key as handled.
void TTedCustomEditor::UserCommandNotify(TTedCommand command) {
    if (OnUserCommand) OnUserCommand(*this, command);
}
