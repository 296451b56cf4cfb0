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

TTedCustomEditor::~TTedCustomEditor() { LeaveRing(); }

void TTedCustomEditor::MakeStore(bool wordWrap, int undoSize) {
    list = std::make_shared<TParaList>(wordWrap, undoSize);
    list->Attach(this);
    list->SetBusyCursor([this](bool busy) { Window().SetBusy(busy); });
}

void TTedCustomEditor::LeaveRing() {
    list->Detach(this);
    if (ringNext != this) {
        // The store stays with the rest of the ring: its busy cursor now
        // shows in a window that is still there.
        TTedCustomEditor* next = ringNext;
        list->SetBusyCursor([next](bool busy) { next->Window().SetBusy(busy); });
    }
    ringPrev->ringNext = ringNext;
    ringNext->ringPrev = ringPrev;
    ringPrev = ringNext = this;
    // The store goes with the last editor that shows it.
    list.reset();
}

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
    if (Controller()) insertMode = Controller()->InsertMode();
    Window().CreateCaret(charWidth, lineHeight, insertMode);
    PlaceCaret();
    if (hideSelection && HasSelection()) InvalidateText(false);
}

void TTedCustomEditor::FocusLost() {
    Window().DestroyCaret();
    if (hideSelection && HasSelection()) InvalidateText(false);
    if (Controller()) Controller()->SetInsertMode(insertMode);
}

void TTedCustomEditor::Resized() {
    RecalcMetrics();
    ApplyWrapToWindow();
    if (Window().HasFocus()) Window().CreateCaret(charWidth, lineHeight, insertMode);
    PlaceCaret();
}

// --- Settings ----------------------------------------------------------------

void TTedCustomEditor::SetBorderStyle(TBorderStyle value) {
    if (value == borderStyle) return;
    borderStyle = value;
    Window().FrameChanged();
    Relayout(false);
}

void TTedCustomEditor::SetByteLimit(int value) {
    if (value >= 0) list->SetByteLimit(value);
}

void TTedCustomEditor::SetHideSelection(bool value) {
    if (value == hideSelection) return;
    hideSelection = value;
    InvalidateText(false);
}

void TTedCustomEditor::SetInsertMode(bool value) {
    if (value == insertMode) return;
    insertMode = value;
    if (Window().HasFocus()) Window().CreateCaret(charWidth, lineHeight, insertMode);
    PlaceCaret();
}

void TTedCustomEditor::SetLeftMargin(int value) {
    if (value < 0 || value == leftMargin) return;
    leftMargin = value;
    RecalcMetrics();
    ApplyWrapToWindow();
    InvalidateText(false);
}

void TTedCustomEditor::SetRightMargin(int value) {
    if (value < 0 || value == rightMargin) return;
    rightMargin = value;
    RecalcMetrics();
    ApplyWrapToWindow();
    InvalidateText(false);
}

void TTedCustomEditor::SetParaLengthLimit(int value) {
    if (value < 1 || value > MaxParaLength) return;
    list->SetParaLengthLimit(value);
    UpdateHorizontalScrollBar();
}

void TTedCustomEditor::SetParaLimit(int value) {
    if (value > 0) list->SetParaLimit(value);
}

void TTedCustomEditor::SetScrollBars(TScrollStyle value) {
    if (value == scrollBars) return;
    scrollBars = value;
    if (value == ssNone) scrollBarsAlways = false;
    Window().FrameChanged();
    Relayout(false);
}

void TTedCustomEditor::SetScrollBarsAlways(bool value) {
    if (value && scrollBars == ssNone) return;
    if (value == scrollBarsAlways) return;
    scrollBarsAlways = value;
    Window().FrameChanged();
    Relayout(false);
}

void TTedCustomEditor::SetScrollPastEnd(bool value) {
    if (value == scrollPastEnd) return;
    if (value) SetWordWrap(false);
    scrollPastEnd = value;
    // A caret left standing beyond the end of its line would be a place the
    // editor no longer allows: bring it back to the line's end.
    if (!value && caretCol > MaxColumn(caretLine)) MoveCaretTo(caretLine, caretCol, false);
}

void TTedCustomEditor::SetShowBookmarks(bool value) {
    if (value == showBookmarks) return;
    showBookmarks = value;
    InvalidateText(false);
}

void TTedCustomEditor::SetTabSize(int value) {
    if (value < 1 || value > 255) return;
    list->SetTabSize(value);
    InvalidateText(false);
}

void TTedCustomEditor::SetTabType(TTabType value) {
    if (value == tabType) return;
    tabType = value;
    InvalidateText(false);
}

void TTedCustomEditor::SetUndoBufferSize(int value) {
    if (value < 0 || value > 65535) return;
    list->SetUndoBufferSize(value);
}

void TTedCustomEditor::SetWordWrap(bool value) {
    if (value) {
        wrapAtLeft = true;
        scrollPastEnd = false;
    }
    list->SetWordWrap(value);
}

void TTedCustomEditor::SetWrapAtLeft(bool value) { wrapAtLeft = value || list->WordWrap(); }

void TTedCustomEditor::SetWrapColumn(int value) {
    if (value >= 1) list->SetWrapColumn(value);
}

void TTedCustomEditor::SetWrapToWindow(bool value) {
    if (value == wrapToWindow) return;
    wrapToWindow = value;
    ApplyWrapToWindow();
}

void TTedCustomEditor::ApplyWrapToWindow() {
    if (wrapToWindow && list->WordWrap()) SetWrapColumn(columnsInView - 2);
}

// --- Reading -------------------------------------------------------------------

int TTedCustomEditor::LengthOfLine(int Line) const {
    if (Line < 1 || Line > CountLines()) throw EInvalidLineOrPara();
    return list->LineLength(Line);
}

std::string TTedCustomEditor::LineText(int Line) const {
    if (Line < 1 || Line > CountLines()) throw EInvalidLineOrPara();
    TLineText text = list->GetLine(Line);
    return std::string(text.Text, static_cast<std::size_t>(text.Length));
}

int TTedCustomEditor::CopyLineText(int Line, char* Buffer, int MaxLen) const {
    if (Line < 1 || Line > CountLines()) throw EInvalidLineOrPara();
    std::string text = ExpandedLine(Line);
    int copied = std::clamp(static_cast<int>(text.size()), 0, std::max(MaxLen, 0));
    std::memcpy(Buffer, text.data(), static_cast<std::size_t>(copied));
    Buffer[copied] = '\0';
    return copied;
}

const char* TTedCustomEditor::ParaText(int Para) const {
    TParaNode* node = list->GetPara(Para);
    if (!node) throw EInvalidLineOrPara();
    return node->Text();
}

int TTedCustomEditor::GetCaretLineCol(int& Column) const {
    Column = caretCol;
    return caretLine;
}

bool TTedCustomEditor::GetSelectionBounds(int& Line1, int& Col1, int& Line2, int& Col2) const {
    if (!HasSelection()) return false;
    Line1 = selStartLine.Line;
    Col1 = selStartLine.Column;
    Line2 = selEndLine.Line;
    Col2 = selEndLine.Column;
    return true;
}

// --- Shared text, emptying, layout -------------------------------------------

void TTedCustomEditor::AttachTo(TTedCustomEditor& Editor) {
    if (Editor.list == list) return;
    LeaveRing();
    list = Editor.list;
    list->Attach(this);
    ringPrev = &Editor;
    ringNext = Editor.ringNext;
    Editor.ringNext->ringPrev = this;
    Editor.ringNext = this;
    ResetPositions();
    Relayout(true);
}

void TTedCustomEditor::ResetPositions() {
    int oldTop = topLine;
    topLine = 1;
    topPara = 1;
    topOffset = 0;
    caretLine = caretCol = caretPara = 1;
    lineStart = 0;
    horizontalOffset = 0;
    repaintPending = refreshVRange = refreshVThumb = refreshHThumb = false;
    selStart = selEnd = caretEnd = {1, 1};
    UpdateSelectionLines();
    if (oldTop != 1) TopLineNotify(1);
}

void TTedCustomEditor::ClearAll(bool Repaint) {
    const TParaList& old = *list;
    int byteLimit = old.ByteLimit();
    int paraLimit = old.ParaLimit();
    int paraLengthLimit = old.ParaLengthLimit();
    bool wordWrap = old.WordWrap();
    int wrapColumn = old.WrapColumn();
    int tabSize = old.TabSize();
    int undoSize = old.UndoBufferSize();
    LeaveRing();
    MakeStore(wordWrap, undoSize);
    list->SetByteLimit(byteLimit);
    list->SetParaLimit(paraLimit);
    list->SetParaLengthLimit(paraLengthLimit);
    list->SetWrapColumn(wrapColumn);
    list->SetTabSize(tabSize);
    ResetPositions();
    if (Repaint) Relayout(true);
}

void TTedCustomEditor::Relayout(bool Repaint) {
    RecalcMetrics();
    UpdateHorizontalScrollBar();
    UpdateVerticalScrollBar();
    ApplyWrapToWindow();
    repaintPending = false;
    InvalidateText(Repaint);
}

void TTedCustomEditor::SetDirty(bool Value) {
    if (Value == list->Modified()) return;
    list->SetModified(Value);
    TTedCustomEditor* editor = this;
    do {
        editor->InvalidateText(false);
        editor = editor->ringNext;
    } while (editor != this);
    if (!Value) list->MarkAllModified();
}

// --- Notifications -------------------------------------------------------------

void TTedCustomEditor::ChangeNotify() {
    if (OnChange) OnChange(*this);
}

void TTedCustomEditor::ErrorNotify(int Code) {
    if (Code == 0) return;
    if (OnError) {
        int code = Code;
        OnError(*this, code);
        return;
    }
    throw EEditorError(Code);
}

void TTedCustomEditor::StatusNotify(int LineNum, int ColNum) {
    if (OnShowStatus) OnShowStatus(*this, LineNum, ColNum);
}

void TTedCustomEditor::TopLineNotify(int Line) {
    if (OnTopLineChanged) OnTopLineChanged(*this, Line);
}

void TTedCustomEditor::UserCommandNotify(TTedCommand Command) {
    if (OnUserCommand) OnUserCommand(*this, Command);
}
