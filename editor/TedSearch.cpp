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

void TTedCustomEditor::SelectParaRange(TParaPos from, TParaPos to, bool caretAtEnd) {
    TLinePos start = list_->ParaToLine(from.Para, from.Offset);
    TLinePos end = list_->ParaToLine(to.Para, to.Offset);
    SelectRange(start.Line, start.Column, end.Line, end.Column, caretAtEnd);
}

bool TTedCustomEditor::SelectionIs(const TTedSearch& search) const {
    if (selStart_.Para != selEnd_.Para || selEnd_.Offset - selStart_.Offset != search.Length()) return false;
    TParaNode* node = list_->GetPara(selStart_.Para);
    if (!node || selEnd_.Offset > node->Length() + 1) return false;
    return search.Equals(node->Text() + selStart_.Offset - 1, search.Length());
}

int TTedCustomEditor::RunSearch(std::string_view findWhat, std::string_view replaceWith, TEditorFindOptions options) {
    if (findWhat.empty()) return 0;
    // A paragraph never holds a line break or a NUL, and the replace-all
    // path puts the replacement straight into one: the replacement ends
    // before the first of them.
    replaceWith = replaceWith.substr(0, replaceWith.find_first_of(std::string_view("\r\n\0", 3)));
    const bool replacing = (options & (foReplace | foReplaceAll)) != 0;
    // Read-only text is never changed, so there is nothing to replace.
    if (replacing && (replaceWith.empty() || ReadOnly())) return 0;
    const bool backward = (options & foBackward) != 0;
    const bool replaceAll = (options & foReplaceAll) != 0;
    const bool wholeWord = (options & foWholeWord) != 0;
    const bool selectedText = (options & foSelectedText) != 0;
    const TTedSearch search(findWhat, (options & foMatchCase) != 0);
    const int n = search.Length();
    const int replacementLength = static_cast<int>(replaceWith.size());
    int count = 0;

    // The occurrence is already selected: replace it first.
    TParaPos replacedAt{};
    if (replacing && SelectionIs(search)) {
        replacedAt = selStart_;
        // Checked here, before the selection goes: a replacement the limits
        // refuse must leave the occurrence in place.
        int code = list_->CheckLimits(selStart_.Para, 0, replacementLength - n);
        if (code == 0) code = InsertAtCaret(std::string(replaceWith));
        if (code != 0) {
            ErrorNotify(code);
            return code;
        }
        count = 1;
    }

    const int paraCount = CountParas();
    const TParaPos textEnd{paraCount, list_->ParaLength(paraCount) + 1};
    TParaPos start;
    if (selectedText)
        start = backward ? selEnd_ : selStart_;
    else if (options & foEntireScope)
        start = backward ? textEnd : TParaPos{1, 1};
    else if (backward && replacedAt.Para != 0)
        // Searching upward goes on before the text just put in, not inside it.
        start = replacedAt;
    else
        start = ClampToPara(CaretPos());

    TParaPos scopeStart{1, 1};
    TParaPos scopeEnd{paraCount + 1, 1};
    if (selectedText) {
        scopeStart = selStart_;
        scopeEnd = selEnd_;
    } else if (!(options & foEntireScope)) {
        (backward ? scopeEnd : scopeStart) = start;
    }
    const bool caretWasAtEnd = caretEnd_ == selEnd_;

    auto isWholeWord = [n](const char* text, int length, int m) {
        return (m == 1 || IsWordDelimiter(text[m - 2])) && (m + n - 1 == length || IsWordDelimiter(text[m + n - 1]));
    };
    auto fits = [&](TParaNode* node, int para, int m) {
        if (wholeWord && !isWholeWord(node->Text(), node->Length(), m)) return false;
        return !Before({para, m}, scopeStart) && !Before(scopeEnd, {para, m + n});
    };
    // One replacement during the scan: one undo record of its own, and the
    // scope's ends behind it move with the text.
    auto replace = [&](int para, int m) {
        const int growth = replacementLength - n;
        int code = growth > 0 ? list_->CheckLimits(para, 0, growth) : 0;
        if (code == 0) code = list_->ReplaceText(this, para, m, n, replaceWith.data(), replacementLength);
        if (code != 0) return code;
        ++count;
        for (TParaPos* end : {&scopeStart, &scopeEnd})
            if (end->Para == para && end->Offset >= m + n) end->Offset += growth;
        return 0;
    };

    int error = 0;
    bool found = false;
    {
        TTedBusy busy(Window());
        int para = start.Para;
        TParaNode* node = list_->GetPara(para);
        if (!backward) {
            int offset = start.Offset;
            while (!found && error == 0 && node && para <= scopeEnd.Para) {
                const int length = node->Length();
                const int at =
                    length - offset + 1 < n ? -1 : search.FindFirst(node->Text() + offset - 1, length - offset + 1);
                if (at < 0) {
                    node = node->Next();
                    ++para;
                    offset = 1;
                    continue;
                }
                const int m = offset + at;
                if (!fits(node, para, m)) {
                    offset = m + 1;
                } else if (replaceAll) {
                    error = replace(para, m);
                    offset = m + replacementLength;
                } else {
                    found = true;
                    SelectParaRange({para, m}, {para, m + n}, true);
                }
            }
        } else {
            // The searched part is the paragraph's first `offset` characters,
            // so a match must end before the start position.
            int offset = node ? std::min(start.Offset - 1, node->Length()) : 0;
            while (!found && error == 0 && node && para >= scopeStart.Para) {
                const int at = offset < n ? -1 : search.FindLast(node->Text(), offset);
                if (at < 0) {
                    node = node->Prev();
                    --para;
                    offset = node ? node->Length() : 0;
                    continue;
                }
                const int m = at + 1;
                if (!fits(node, para, m)) {
                    offset = m - 1;
                } else if (replaceAll) {
                    error = replace(para, m);
                    offset = m - 1;
                } else {
                    found = true;
                    SelectParaRange({para, m}, {para, m + n}, false);
                }
            }
        }

        if (replaceAll && count > 0) {
            UpdateVerticalScrollBar();
            if (selectedText) {
                SelectParaRange(scopeStart, scopeEnd, caretWasAtEnd);
            } else {
                // The caret keeps its paragraph position; the text around it
                // may have moved its line.
                RederiveCaret(ClampToPara(CaretPos()));
                CollapseSelection(false);
            }
            InvalidateText(true);
        }
    }

    if (error != 0) {
        ErrorNotify(error);
        return error;
    }
    if (count != 0) return count;
    return found ? 0 : -1;
}
