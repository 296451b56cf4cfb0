// TParaList: display lines, position mapping and whole-text rewrapping.

#include <algorithm>

#include "text/LineWrap.h"
#include "text/ParaList.h"

namespace {

// Shows the busy cursor for as long as it lives, whatever way the work ends.
class TBusyCursor {
public:
    explicit TBusyCursor(const std::function<void(bool)>& busy) : busy_(busy) {
        if (busy_) busy_(true);
    }
    ~TBusyCursor() {
        if (busy_) busy_(false);
    }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    const std::function<void(bool)>& busy_;
};

} // namespace

// The paragraph holding display line `line` (1..LineCount), found like a
// paragraph lookup: from the nearest of First, the two remembered paragraphs
// and Last, one paragraph's LineCount at a time.
TParaList::TLookup TParaList::FindLine(int line) {
    const auto distance = [line](const TLookup& from) {
        if (line < from.FirstLine) return from.FirstLine - line;
        return std::max(line - (from.FirstLine + from.Node->LineCount() - 1), 0);
    };
    TLookup at{first_, 1, 1};
    for (const TLookup& from : {lookup_, spare_, LastLookup()})
        if (from.Node && distance(from) < distance(at)) at = from;
    while (line >= at.FirstLine + at.Node->LineCount()) {
        at.FirstLine += at.Node->LineCount();
        at.Node = at.Node->next_;
        ++at.Para;
    }
    while (line < at.FirstLine) {
        at.Node = at.Node->prev_;
        at.FirstLine -= at.Node->LineCount();
        --at.Para;
    }
    Remember(at);
    return at;
}

TLineText TParaList::GetLine(int line) {
    if (line < 1 || line > lineCount_) return {};
    const TLookup at = FindLine(line);
    const int index = line - at.FirstLine;
    const int length = at.Node->LineLength(index);
    return {at.Node, at.Node->Span(at.Node->LineStart(index), length), length};
}

// Only the length: the bytes stay where they are.
int TParaList::LineLength(int line) {
    if (line < 1 || line > lineCount_) return 0;
    const TLookup at = FindLine(line);
    return at.Node->LineLength(line - at.FirstLine);
}

int TParaList::LineWidth(int line) {
    const TLineText text = GetLine(line);
    return TextWidth(text.Text, text.Length, tabSize_);
}

TLinePos TParaList::ParaToLine(int para, int offset) {
    para = std::clamp(para, 1, paraCount_);
    offset = std::max(offset, 1);
    const TParaNode* node = GetPara(para);
    const int index = node->LineOfOffset(offset);
    return {lookup_.FirstLine + index, offset - node->LineStart(index)};
}

TLineStart TParaList::LineToPara(int line) {
    if (line < 1 || line > lineCount_) return {};
    const TLookup at = FindLine(line);
    return {at.Para, at.Node->LineStart(line - at.FirstLine)};
}

void TParaList::RecalcWrapping() {
    const TBusyCursor busy(byteCount_ > BusyRewrapBytes ? busyCursor_ : noBusyCursor_);
    int lines = 0;
    for (TParaNode* node = first_; node; node = node->next_) {
        node->RecalcLines(LineBreakLimit(), tabSize_);
        lines += node->LineCount();
    }
    lineCount_ = lines;
    lookup_ = {first_, 1, 1};
    spare_ = {};
}

// Rewraps when asked and tells every editor to relayout.
void TParaList::Rewrap(bool recalc) {
    if (recalc) RecalcWrapping();
    for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->WrappingChanged();
}

void TParaList::SetTabSize(int tabSize) {
    if (tabSize < 1 || tabSize > 255 || tabSize == tabSize_) return;
    tabSize_ = tabSize;
    // Display columns move with the tab size even without wrapping.
    Rewrap(wordWrap_);
}

void TParaList::SetWordWrap(bool wordWrap) {
    if (wordWrap == wordWrap_) return;
    wordWrap_ = wordWrap;
    Rewrap(true);
}

void TParaList::SetWrapColumn(int column) {
    if (column < 1 || column == wrapColumn_) return;
    wrapColumn_ = column;
    if (wordWrap_) Rewrap(true);
}
