// Find and replace: the matcher for one paragraph, and the editor's search
// engine that walks the paragraphs with it.

#include "editor/TedSearch.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "editor/TedEdit.h"

namespace {

bool Before(TParaPos a, TParaPos b) { return std::pair(a.Para, a.Offset) < std::pair(b.Para, b.Offset); }

} // namespace

// --- The matcher -----------------------------------------------------------------

TTedSearch::TTedSearch(std::string_view pattern, bool matchCase)
    : pattern_(pattern.substr(0, MaxSearchLength)), matchCase_(matchCase) {
    for (char& ch : pattern_) ch = static_cast<char>(Fold(static_cast<unsigned char>(ch)));
    const int n = Length();
    std::array<std::uint8_t, 256> table;
    std::array<std::uint8_t, 256> backTable;
    table.fill(static_cast<std::uint8_t>(n));
    backTable.fill(static_cast<std::uint8_t>(n));
    // A later occurrence of a character overrides an earlier one; the last
    // character itself keeps the full length unless it occurs before.
    for (int i = 0; i + 1 < n; ++i) table[Byte(i)] = static_cast<std::uint8_t>(n - 1 - i);
    // Backward the roles swap: the nearest occurrence after the first
    // character counts.
    for (int i = n - 1; i >= 1; --i) backTable[Byte(i)] = static_cast<std::uint8_t>(i);
    for (std::size_t b = 0; b < 256; ++b) {
        const std::size_t key = Fold(static_cast<unsigned char>(b));
        skip_[b] = table[key];
        backSkip_[b] = backTable[key];
    }
    if (n >= 2) BuildPairHop();
}

void TTedSearch::BuildPairHop() {
    const int n = Length();
    pairHop_.assign(65536, static_cast<std::uint8_t>(n));
    auto matches = [this](unsigned raw, int index) { return Fold(static_cast<unsigned char>(raw)) == Byte(index); };
    // An occurrence moved by s puts its character n - 1 - s under the
    // window's last byte and the one before it under the byte before. Going
    // up through the search text, later characters give smaller moves and
    // override earlier ones.
    for (unsigned second = 0; second < 256; ++second)
        if (matches(second, 0))
            for (unsigned first = 0; first < 256; ++first)
                pairHop_[first | second << 8] = static_cast<std::uint8_t>(n - 1);
    for (int j = 1; j < n; ++j)
        for (unsigned second = 0; second < 256; ++second)
            if (matches(second, j))
                for (unsigned first = 0; first < 256; ++first)
                    if (matches(first, j - 1)) pairHop_[first | second << 8] = static_cast<std::uint8_t>(n - 1 - j);
}

namespace {
// Fold with the choice made at compile time, so that the scan loops test
// nothing about the case.
template <bool Fold>
unsigned char Folded(unsigned char c) {
    if constexpr (Fold)
        return Cp1252UpperMap[c];
    else
        return c;
}
} // namespace

// The hop stops only at a window that ends in the search text's last two
// characters; the window is then compared from there right to left, and
// after a mismatch it moves on by the skip entry of the byte under the
// search text's last position.
template <bool Fold>
int TTedSearch::Horspool(const unsigned char* text, int length) const {
    const int n = Length();
    const auto* pat = reinterpret_cast<const unsigned char*>(pattern_.data());
    const std::uint8_t* hop = pairHop_.data();
    const int end = length - n;
    for (int pos = 0; pos <= end;) {
        int move;
        while ((move = hop[text[pos + n - 2] | text[pos + n - 1] << 8]) == n) {
            pos += n;
            if (pos > end) return -1;
        }
        if (move != 0) {
            pos += move;
            continue;
        }
        int j = n - 3;
        while (j >= 0 && Folded<Fold>(text[pos + j]) == pat[j]) --j;
        if (j < 0) return pos;
        pos += skip_[text[pos + n - 1]];
    }
    return -1;
}

// The mirror image, from the end of the text: the first occurrence it meets
// is the last one. Repeating forward searches would give the same answer,
// but a paragraph searched backward again and again (whole-word misses)
// would then be read from its start every time.
template <bool Fold>
int TTedSearch::HorspoolBack(const unsigned char* text, int length) const {
    const int n = Length();
    const auto* pat = reinterpret_cast<const unsigned char*>(pattern_.data());
    const unsigned char first = pat[0];
    for (int pos = length - n; pos >= 0;) {
        const unsigned char c = text[pos];
        if (Folded<Fold>(c) == first) {
            int j = 1;
            while (j < n && Folded<Fold>(text[pos + j]) == pat[j]) ++j;
            if (j == n) return pos;
        }
        pos -= backSkip_[c];
    }
    return -1;
}

int TTedSearch::FindByte(const unsigned char* text, int length) const {
    const auto wanted = static_cast<unsigned char>(pattern_[0]);
    if (matchCase_) {
        const void* hit = std::memchr(text, wanted, static_cast<std::size_t>(length));
        return hit ? static_cast<int>(static_cast<const unsigned char*>(hit) - text) : -1;
    }
    for (int i = 0; i < length; ++i)
        if (Fold(text[i]) == wanted) return i;
    return -1;
}

int TTedSearch::FindFirst(const char* text, int length) const {
    const int n = this->Length();
    if (n == 0 || length < n) return -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (n == 1) return FindByte(bytes, length);
    return matchCase_ ? Horspool<false>(bytes, length) : Horspool<true>(bytes, length);
}

int TTedSearch::FindLast(const char* text, int length) const {
    const int n = this->Length();
    if (n == 0 || length < n) return -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    return matchCase_ ? HorspoolBack<false>(bytes, length) : HorspoolBack<true>(bytes, length);
}

bool TTedSearch::Equals(const char* text, int length) const {
    if (length != this->Length()) return false;
    for (int i = 0; i < length; ++i)
        if (Fold(static_cast<unsigned char>(text[i])) != Byte(i)) return false;
    return true;
}

// --- The editor's entry points ----------------------------------------------------

bool TTedCustomEditor::LocateText(const std::string& text, TEditorFindOptions options) {
    // Finding never replaces: with a replacement flag the engine would
    // return at once and the caller would be told a match was selected.
    const auto findOnly = static_cast<TEditorFindOptions>(options & ~(foReplace | foReplaceAll));
    return RunSearch(text, {}, findOnly) == 0;
}

int TTedCustomEditor::FindAndReplace(const std::string& findWhat, const std::string& replaceWith,
                                     TEditorFindOptions options) {
    return RunSearch(findWhat, std::string_view(replaceWith).substr(0, MaxSearchLength), options);
}

int TTedCustomEditor::ReplaceOrDelete(const std::string& findWhat, const std::string& replaceWith,
                                      TEditorFindOptions options) {
    return RunSearch(findWhat, std::string_view(replaceWith).substr(0, MaxSearchLength), options,
                     TSearchMode::ReplaceOrDelete);
}

int TTedCustomEditor::CountReplacements(const std::string& findWhat, TEditorFindOptions options, int most) {
    const auto all = static_cast<TEditorFindOptions>((options & ~foReplace) | foReplaceAll);
    return std::max(RunSearch(findWhat, {}, all, TSearchMode::Count, most), 0);
}

int TTedCustomEditor::UndoableReplacements(int findLength, int replaceLength) const {
    // Each replacement of the scan is one record; the selected occurrence,
    // replaced first, takes one more for its deletion.
    const int each = TUndoNode::ReplaceCost(findLength, replaceLength);
    int count = std::max(list_->UndoBufferSize() / each, 0);
    while (count > 0 && !list_->UndoBuffer().Holds(static_cast<long long>(count) * each + TUndoNode::HeaderSize))
        --count;
    return count;
}

void TTedCustomEditor::SelectParaRange(TParaPos from, TParaPos to, bool caretAtEnd) {
    TLinePos start = list_->ParaToLine(from.Para, from.Offset);
    TLinePos end = list_->ParaToLine(to.Para, to.Offset);
    SelectRange(start.Line, start.Column, end.Line, end.Column, caretAtEnd);
}

bool TTedCustomEditor::SelectionIs(const TTedSearch& search) const {
    if (sel_.Start.Para != sel_.End.Para || sel_.End.Offset - sel_.Start.Offset != search.Length()) return false;
    TParaNode* node = list_->GetPara(sel_.Start.Para);
    if (!node || sel_.End.Offset > node->Length() + 1) return false;
    return search.Equals(node->Text() + sel_.Start.Offset - 1, search.Length());
}

// One run of the search engine: what it looks for, where, and what it has
// done so far.
struct TTedCustomEditor::TSearchRun {
    const TTedSearch& Search;
    std::string_view Replacement;
    bool Backward = false;
    bool ReplaceAll = false;
    bool WholeWord = false;
    // Only counting: nothing is replaced or selected, and the scan stops
    // once the count passes CountLimit.
    bool Counting = false;
    int CountLimit = 0;
    // Where the scan begins, and the part of the text a match must lie in;
    // replacements move the ends behind them with the text.
    TParaPos Start{};
    TParaPos ScopeStart{1, 1};
    TParaPos ScopeEnd{};
    int Count = 0; // replacements made
    int Error = 0; // the code of the replacement that failed
    bool Found = false;
};

int TTedCustomEditor::RunSearch(std::string_view findWhat, std::string_view replaceWith, TEditorFindOptions options,
                                TSearchMode mode, int most) {
    if (findWhat.empty()) return 0;
    // A paragraph never holds a line break or a NUL, and the replace-all
    // path puts the replacement straight into one: the replacement ends
    // before the first of them.
    replaceWith = replaceWith.substr(0, replaceWith.find_first_of(std::string_view("\r\n\0", 3)));
    const bool replacing = (options & (foReplace | foReplaceAll)) != 0;
    const bool counting = mode == TSearchMode::Count;
    // Read-only text is never changed, so there is nothing to replace.
    if (replacing && !counting && ((replaceWith.empty() && mode == TSearchMode::Replace) || ReadOnly())) return 0;
    const TTedSearch search(findWhat, (options & foMatchCase) != 0);
    TSearchRun run{search, replaceWith};
    run.Backward = (options & foBackward) != 0;
    run.ReplaceAll = (options & foReplaceAll) != 0;
    run.WholeWord = (options & foWholeWord) != 0;
    run.Counting = counting;
    run.CountLimit = most;

    // The occurrence is already selected: replace it first.
    TParaPos replacedAt{};
    if (replacing && SelectionIs(search)) {
        replacedAt = sel_.Start;
        // Checked here, before the selection goes: a replacement the limits
        // refuse must leave the occurrence in place.
        int code = counting
                       ? 0
                       : list_->CheckLimits(sel_.Start.Para, 0, static_cast<int>(replaceWith.size()) - search.Length());
        if (code == 0 && !counting) {
            if (replaceWith.empty())
                DeleteSelected();
            else
                code = InsertAtCaret(std::string(replaceWith));
        }
        if (code != 0) {
            ErrorNotify(code);
            return code;
        }
        run.Count = 1;
    }

    const bool selectedText = (options & foSelectedText) != 0;
    SetSearchScope(run, options, replacedAt);
    const bool caretWasAtEnd = sel_.CaretEnd == sel_.End;
    {
        TTedBusy busy(Window());
        if (run.Backward)
            ScanBackward(run);
        else
            ScanForward(run);
        if (run.ReplaceAll && run.Count > 0 && !counting) FinishReplaceAll(run, selectedText, caretWasAtEnd);
    }

    if (run.Error != 0) {
        ErrorNotify(run.Error);
        return run.Error;
    }
    if (run.Count != 0) return run.Count;
    return run.Found ? 0 : -1;
}

// Where the scan begins and the part of the text it may match in: the
// selection, the whole text, or from the start position to the end the scan
// goes towards.
void TTedCustomEditor::SetSearchScope(TSearchRun& run, TEditorFindOptions options, TParaPos replacedAt) const {
    const int paraCount = CountParas();
    const TParaPos textEnd{paraCount, list_->ParaLength(paraCount) + 1};
    const bool selectedText = (options & foSelectedText) != 0;
    if (selectedText)
        run.Start = run.Backward ? sel_.End : sel_.Start;
    else if (options & foEntireScope)
        run.Start = run.Backward ? textEnd : TParaPos{1, 1};
    else if (run.Backward && replacedAt.Para != 0)
        // Searching upward goes on before the text just put in, not inside it.
        run.Start = replacedAt;
    else if (run.Counting && replacedAt.Para != 0)
        // Where the caret would stand after the replacement.
        run.Start = sel_.End;
    else
        run.Start = ClampToPara(CaretPos());

    run.ScopeStart = {1, 1};
    run.ScopeEnd = {paraCount + 1, 1};
    if (selectedText) {
        run.ScopeStart = sel_.Start;
        run.ScopeEnd = sel_.End;
    } else if (!(options & foEntireScope)) {
        (run.Backward ? run.ScopeEnd : run.ScopeStart) = run.Start;
    }
}

// Whether the match at offset m of the paragraph counts: inside the scope
// and, when asked, a whole word.
bool TTedCustomEditor::SearchFits(const TSearchRun& run, TParaNode* node, int para, int m) const {
    const int n = run.Search.Length();
    if (run.WholeWord) {
        const char* text = node->Text();
        const int length = node->Length();
        if (!((m == 1 || IsWordDelimiter(text[m - 2])) && (m + n - 1 == length || IsWordDelimiter(text[m + n - 1]))))
            return false;
    }
    return !Before({para, m}, run.ScopeStart) && !Before(run.ScopeEnd, {para, m + n});
}

// One replacement during the scan: one undo record of its own, and the
// scope's ends behind it move with the text.
int TTedCustomEditor::ReplaceInScan(TSearchRun& run, int para, int m) {
    if (run.Counting) {
        // Counted far enough: the scan ends as it does at a match found.
        if (++run.Count > run.CountLimit) run.Found = true;
        return 0;
    }
    const int n = run.Search.Length();
    const int replacementLength = static_cast<int>(run.Replacement.size());
    const int growth = replacementLength - n;
    int code = growth > 0 ? list_->CheckLimits(para, 0, growth) : 0;
    if (code == 0) code = list_->ReplaceText(this, para, m, n, run.Replacement.data(), replacementLength);
    if (code != 0) return code;
    ++run.Count;
    for (TParaPos* end : {&run.ScopeStart, &run.ScopeEnd})
        if (end->Para == para && end->Offset >= m + n) end->Offset += growth;
    return 0;
}

// Towards the end of the text: selects the first match, or with Replace All
// replaces every one and goes on after the replacement.
void TTedCustomEditor::ScanForward(TSearchRun& run) {
    const int n = run.Search.Length();
    // Counting, the text stays: the scan goes on after the occurrence.
    const int replacementLength = run.Counting ? n : static_cast<int>(run.Replacement.size());
    int para = run.Start.Para;
    TParaNode* node = list_->GetPara(para);
    int offset = run.Start.Offset;
    while (!run.Found && run.Error == 0 && node && para <= run.ScopeEnd.Para) {
        const int length = node->Length();
        const int at =
            length - offset + 1 < n ? -1 : run.Search.FindFirst(node->Text() + offset - 1, length - offset + 1);
        if (at < 0) {
            node = node->Next();
            ++para;
            offset = 1;
            continue;
        }
        const int m = offset + at;
        if (!SearchFits(run, node, para, m)) {
            offset = m + 1;
        } else if (run.ReplaceAll) {
            run.Error = ReplaceInScan(run, para, m);
            offset = m + replacementLength;
        } else {
            run.Found = true;
            SelectParaRange({para, m}, {para, m + n}, true);
        }
    }
}

// Towards the start of the text, the mirror image; the caret of a match
// found goes to its start.
void TTedCustomEditor::ScanBackward(TSearchRun& run) {
    const int n = run.Search.Length();
    int para = run.Start.Para;
    TParaNode* node = list_->GetPara(para);
    // The searched part is the paragraph's first `offset` characters, so a
    // match must end before the start position.
    int offset = node ? std::min(run.Start.Offset - 1, node->Length()) : 0;
    while (!run.Found && run.Error == 0 && node && para >= run.ScopeStart.Para) {
        const int at = offset < n ? -1 : run.Search.FindLast(node->Text(), offset);
        if (at < 0) {
            node = node->Prev();
            --para;
            offset = node ? node->Length() : 0;
            continue;
        }
        const int m = at + 1;
        if (!SearchFits(run, node, para, m)) {
            offset = m - 1;
        } else if (run.ReplaceAll) {
            run.Error = ReplaceInScan(run, para, m);
            offset = m - 1;
        } else {
            run.Found = true;
            SelectParaRange({para, m}, {para, m + n}, false);
        }
    }
}

// After Replace All: the selection searched in is selected again, grown or
// shrunk with its replacements, or else the caret stays where it was.
void TTedCustomEditor::FinishReplaceAll(const TSearchRun& run, bool selectedText, bool caretWasAtEnd) {
    UpdateVerticalScrollBar();
    if (selectedText) {
        SelectParaRange(run.ScopeStart, run.ScopeEnd, caretWasAtEnd);
    } else {
        // The caret keeps its paragraph position; the text around it may
        // have moved its line.
        RederiveCaret(ClampToPara(CaretPos()));
        CollapseSelection(false);
    }
    InvalidateText(true);
}
