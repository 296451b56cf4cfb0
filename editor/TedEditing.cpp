// The text-changing operations: typing, Enter, the tabs, the deletions,
// inserting at the caret, undo and redo, and the clipboard.

#include <algorithm>
#include <optional>
#include <string>

#include "editor/TedEdit.h"
#include "text/LineWrap.h"

namespace {
// Clipboard texts longer than this go in as several insertions, so that no
// single undo group has to hold all of a huge paste.
constexpr std::size_t PasteChunk = 61440;
// How far a chunk may reach past PasteChunk to keep a line break whole.
constexpr std::size_t PasteChunkSlack = 4080;

bool IsWhite(char ch) { return ch == ' ' || ch == '\t'; }

// Keeps an undo group open for the lifetime of the object.
class TUndoGroup {
public:
    explicit TUndoGroup(TParaList& list) : list_(list), previous_(list.BeginGroup()) {}
    ~TUndoGroup() { list_.EndGroup(previous_); }
    TUndoGroup(const TUndoGroup&) = delete;
    TUndoGroup& operator=(const TUndoGroup&) = delete;

private:
    TParaList& list_;
    bool previous_;
};
} // namespace

void TTedCustomEditor::RepaintChanged() {
    int last = list_->ChangedLastLine();
    if (last == ChangedToEnd) UpdateVerticalScrollBar();
    RepaintLines(list_->ChangedFirstLine(), last);
}

void TTedCustomEditor::PaintUnlessGrouped() {
    // Inside a group the caller paints once the group is closed.
    if (!list_->UndoBuffer().GroupOpen()) Window().UpdateNow();
}

void TTedCustomEditor::TypeChar(char ch) {
    if (ReadOnly()) return;
    int para;
    int offset;
    int code;
    int oldLine;
    {
        std::optional<TUndoGroup> group;
        bool insert = insertMode_;
        if (HasSelection()) {
            // Typing over a selection replaces it, whatever the mode.
            group.emplace(*list_);
            DeleteForward();
            insert = true;
        }
        oldLine = caret_.Line;
        para = caret_.Para;
        offset = CaretOffset();
        if (insert || offset > list_->ParaLength(para))
            code = list_->InsertText(this, para, offset, &ch, 1);
        else
            code = list_->ReplaceText(this, para, offset, 1, &ch, 1);
    }
    if (code != 0) {
        ErrorNotify(code);
        return;
    }
    RepaintChanged();
    MoveCaretToPara(para, offset + 1, false);
    // The word wrapped onto the next line: show that line from its start.
    if (caret_.Line > oldLine && view_.HorizontalOffset != 0 && CaretDisplayColumn() <= view_.ColumnsInView)
        ScrollBy(-view_.HorizontalOffset, 0);
    Window().UpdateNow();
}

int TTedCustomEditor::AutoIndentWidth() const {
    // Only the white space left of the caret counts: Enter inside the
    // indentation must not indent the new line further than the caret stood.
    TLineText text = list_->GetLine(caret_.Line);
    int most = std::min(caret_.Col - 1, text.Length);
    int n = 0;
    while (n < most && IsWhite(text.Text[n])) ++n;
    return TextWidth(text.Text, n, list_->TabSize());
}

void TTedCustomEditor::BreakParagraph(bool split, bool moveCaret) {
    if (HasSelection()) {
        {
            TUndoGroup group(*list_);
            DeleteForward();
        }
        Window().UpdateNow();
    }
    int indent = 0;
    bool splitMade = false;
    if (split) {
        if (autoIndent_) indent = AutoIndentWidth();
        int code = list_->CheckLimits(0, 1, indent + 2);
        if (code == 0)
            code = list_->SplitPara(this, caret_.Para, CaretOffset(), true, indent,
                                    tabType_ == ttReal ? list_->TabSize() : 0);
        if (code != 0) {
            ErrorNotify(code);
            return;
        }
        splitMade = true;
        UpdateVerticalScrollBar();
        InvalidateText(false);
    }
    if (!moveCaret) return;
    if (splitMade || caret_.Para != CountParas())
        MoveCaretToPara(caret_.Para + 1, indent + 1, false);
    else
        MoveCaretTo(CountLines(), list_->LineLength(CountLines()) + 1, false);
}

void TTedCustomEditor::InsertTab() {
    if (ReadOnly()) return;
    if (HasSelection()) DeleteForward();
    switch (tabType_) {
    case ttReal: TypeChar('\t'); break;
    case ttFixed: FixedTab(); break;
    case ttSmart: SmartTab(); break;
    }
}

void TTedCustomEditor::FixedTab() {
    // Measured in characters, not display columns, as the tab stops of the
    // fixed tab have always been.
    int tabSize = list_->TabSize();
    InsertSpaces(tabSize * ((caret_.Col - 1) / tabSize + 1) - caret_.Col + 1);
}

int TTedCustomEditor::SmartTabTarget(int line) const {
    std::string text = ExpandedLine(line);
    int width = static_cast<int>(text.size());
    int column = caret_.Col;
    if (width == 0) return 0;
    if (width < column) return column;
    int p = column;
    if (text[static_cast<std::size_t>(p - 1)] != ' ')
        while (p <= width && text[static_cast<std::size_t>(p - 1)] != ' ') ++p;
    while (p <= width && text[static_cast<std::size_t>(p - 1)] == ' ') ++p;
    return p;
}

void TTedCustomEditor::SmartTab() {
    int target = 0;
    if (caret_.Line != 1) target = SmartTabTarget(caret_.Line - 1);
    if (target == 0 && caret_.Line != CountLines()) target = SmartTabTarget(caret_.Line + 1);
    if (target > caret_.Col)
        InsertSpaces(target - caret_.Col);
    else
        FixedTab();
}

void TTedCustomEditor::InsertSpaces(int count) {
    if (ReadOnly() || count <= 0) return;
    int code;
    int para;
    int offset;
    {
        std::optional<TUndoGroup> group;
        if (HasSelection()) {
            group.emplace(*list_);
            DeleteForward();
        } else if (!insertMode_) {
            // Overwriting: the blanks take the place of the characters under them.
            group.emplace(*list_);
            int length = list_->ParaLength(caret_.Para);
            int offsetNow = CaretOffset();
            if (offsetNow <= length) {
                list_->DeleteText(this, caret_.Para, offsetNow, std::min(count, length - offsetNow + 1));
                RepaintChanged();
            }
        }
        para = caret_.Para;
        offset = CaretOffset();
        std::string blanks(static_cast<std::size_t>(count), ' ');
        code = list_->InsertText(this, para, offset, blanks.data(), count);
    }
    if (code != 0) {
        ErrorNotify(code);
        return;
    }
    RepaintChanged();
    MoveCaretToPara(para, offset + count, false);
    Window().UpdateNow();
}

void TTedCustomEditor::Backspace() {
    if (ReadOnly()) return;
    if (!HasSelection()) {
        if (caret_.Line == 1 && caret_.Col == 1) return;
        int offset = CaretOffset();
        int length = list_->ParaLength(caret_.Para);
        // Beyond the end of the line there is nothing to delete: only move,
        // rather than pull the next paragraph up to the caret.
        if (offset > length + 1) {
            MoveLeft(false);
            return;
        }
        // At the start of a paragraph without WrapAtLeft the caret cannot
        // go back, and deleting what lies right of it is not what the key
        // means.
        if (offset == 1 && !wrapAtLeft_) return;
        TParaPos before{caret_.Para, offset};
        MoveLeft(false);
        if (TParaPos{caret_.Para, CaretOffset()} == before) return;
    }
    DeleteForward();
}

void TTedCustomEditor::DeleteForward() {
    if (ReadOnly()) return;
    int code = 0;
    TParaPos target;
    if (HasSelection()) {
        TParaPos from = sel_.Start;
        TParaPos to = sel_.End;
        if (from.Para == to.Para) {
            code = list_->DeleteText(this, from.Para, from.Offset, to.Offset - from.Offset);
            RepaintChanged();
        } else {
            code = list_->DeleteRange(this, from.Para, from.Offset, to.Para, to.Offset);
            UpdateVerticalScrollBar();
            InvalidateText(false);
        }
        target = from;
    } else {
        target = {caret_.Para, CaretOffset()};
        if (target.Offset > list_->ParaLength(target.Para)) {
            code = list_->JoinWithNext(this, target.Para, target.Offset);
            if (code != 0) {
                ErrorNotify(code);
                return;
            }
            UpdateVerticalScrollBar();
            InvalidateText(false);
        } else {
            code = list_->DeleteText(this, target.Para, target.Offset, 1);
            RepaintChanged();
        }
    }
    MoveCaretToPara(target.Para, target.Offset, false);
    PaintUnlessGrouped();
    ErrorNotify(code);
}

void TTedCustomEditor::DeleteToLineEnd() {
    if (ReadOnly()) return;
    int length = list_->LineLength(caret_.Line);
    if (length > 0 && length >= caret_.Col) {
        SetSelectionDirect({caret_.Para, CaretOffset()}, {caret_.Para, caret_.LineStart + length + 1});
        DeleteForward();
    } else {
        CollapseSelection(true);
    }
}

void TTedCustomEditor::DeleteCaretLine() {
    if (ReadOnly()) return;
    int length = list_->LineLength(caret_.Line);
    if (caret_.Line == CountLines()) {
        if (length == 0) return;
        SetSelectionDirect({caret_.Para, caret_.LineStart + 1}, {caret_.Para, caret_.LineStart + length + 1});
    } else {
        TLineStart next = list_->LineToPara(caret_.Line + 1);
        SetSelectionDirect({caret_.Para, caret_.LineStart + 1}, {next.Para, next.Start + 1});
    }
    {
        TUndoGroup group(*list_);
        DeleteForward();
    }
    Window().UpdateNow();
}

void TTedCustomEditor::DeleteWord() {
    if (ReadOnly()) return;
    if (!HasSelection()) {
        TParaNode* para = list_->GetPara(caret_.Para);
        const char* text = para->Text();
        int n = para->Length();
        int a = CaretOffset();
        int p = a;
        while (p <= n && !IsWordDelimiter(text[p - 1])) ++p;
        while (p <= n && IsWhite(text[p - 1])) ++p;
        if (p > a) SetSelectionDirect({caret_.Para, a}, {caret_.Para, p});
    }
    DeleteForward();
}

void TTedCustomEditor::DeleteSelected() {
    if (HasSelection()) DeleteForward();
}

int TTedCustomEditor::InsertAtCaret(const std::string& text) {
    if (ReadOnly() || text.empty()) return 0;
    int para;
    int offset;
    int code;
    {
        std::optional<TUndoGroup> group;
        if (HasSelection()) {
            group.emplace(*list_);
            DeleteForward();
        }
        para = caret_.Para;
        offset = CaretOffset();
        code = list_->InsertMultiLine(this, para, offset, text.c_str());
    }
    UpdateVerticalScrollBar();
    RepaintChanged();
    MoveCaretToPara(para, offset, false);
    Window().UpdateNow();
    return code;
}

void TTedCustomEditor::UndoLast() {
    if (!UndoAvailable()) {
        Window().Beep();
        return;
    }
    TUndoResult result = list_->Undo(this);
    RederiveCaret({result.Para, result.Offset});
    SetCaretDirect(caret_.Line, caret_.Col);
    CollapseSelection(true);
    UpdateVerticalScrollBar();
    InvalidateText(false);
    MoveCaretTo(caret_.Line, caret_.Col, false);
}

void TTedCustomEditor::RedoNext() {
    if (!RedoAvailable()) {
        Window().Beep();
        return;
    }
    TParaPos result = list_->Redo(this);
    RederiveCaret(result);
    SetCaretDirect(caret_.Line, caret_.Col);
    CollapseSelection(true);
    UpdateVerticalScrollBar();
    InvalidateText(false);
    MoveCaretTo(caret_.Line, caret_.Col, false);
}

// --- Clipboard -------------------------------------------------------------------

void TTedCustomEditor::ClipboardCopy() {
    if (!HasSelection()) return;
    std::string text;
    for (int para = sel_.Start.Para; para <= sel_.End.Para; ++para) {
        TParaNode* node = list_->GetPara(para);
        int from = para == sel_.Start.Para ? sel_.Start.Offset : 1;
        int to = para == sel_.End.Para ? sel_.End.Offset : node->Length() + 1;
        to = std::min(to, node->Length() + 1);
        if (to > from) text.append(node->Text() + from - 1, static_cast<std::size_t>(to - from));
        if (para != sel_.End.Para) text += "\r\n";
    }
    Window().SetClipboardText(text);
}

void TTedCustomEditor::ClipboardCut() {
    if (HasSelection() && !ReadOnly()) {
        ClipboardCopy();
        DeleteForward();
    }
    UpdateVerticalScrollBar();
    ScrollBy(0, 0);
}

void TTedCustomEditor::UnfitText(int count, bool pasted) {
    if (count <= 0) return;
    if (!pasted) Window().Beep();
    if (OnUnfitText) OnUnfitText(*this, count, pasted);
}

void TTedCustomEditor::ClipboardPaste() {
    if (ReadOnly()) return;
    std::optional<std::string> clip = Window().ClipboardText();
    int code = 0;
    if (clip) {
        // The clipboard holds NUL-terminated text: nothing after a NUL counts.
        std::string text = clip->substr(0, clip->find('\0'));
        std::size_t start = 0;
        while (start < text.size() && code == 0) {
            std::size_t end = std::min(text.size(), start + PasteChunk);
            std::size_t most = std::min(text.size(), end + PasteChunkSlack);
            while (end < most && (text[end] == '\r' || text[end] == '\n')) ++end;
            // A group of its own, so that a chunk never merges into the
            // record of the chunk (or the typing) before it.
            TUndoGroup group(*list_);
            code = InsertAtCaret(text.substr(start, end - start));
            start = end;
        }
    }
    ErrorNotify(code);
    UpdateVerticalScrollBar();
    ScrollBy(0, 0);
}
