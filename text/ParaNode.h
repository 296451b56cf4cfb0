#pragma once

// One paragraph of a store: its bytes and its display-line starts, linked to
// its neighbours.
//
// Memory: a paragraph is one allocation. The header is followed by the text
// buffer it was created with, and a paragraph of one display line keeps its
// line start inline, so a loaded line costs its bytes plus one small header.
// Nodes made by the loader are carved from large blocks (TParaNodePool);
// nodes made by edits are allocated one by one. When the text outgrows the
// buffer it was created with, it moves to a buffer of its own (grown to the
// needed size rounded up to 16, never shrunk); the inline space then stays
// unused until the node is released.
//
// The gap: the buffer's spare room (Capacity - 1 - Length bytes) sits where
// the latest edit was, so typing at one place writes one byte into the gap
// and deleting next to it widens it, instead of moving the rest of the
// paragraph each time. Text() closes the gap (it moves the bytes after it
// down); Span() hands out a run of bytes and moves the gap only when the run
// straddles it.
//
// Line starts after the gap are kept where their bytes sit in the buffer, so
// an edit at the gap leaves every later start as it is; LineStart() gives the
// offset in the text. The first start is always 0.

#include <cstdint>
#include <string>
#include <string_view>

class TParaNodePool;
struct TParaRuns;

class TParaNode {
public:
    TParaNode(const TParaNode&) = delete;
    TParaNode& operator=(const TParaNode&) = delete;

    // The bytes followed by a NUL; the empty string when the paragraph never
    // held a byte. Closes the gap, which moves the bytes after it: a pointer
    // that Span() gave out for bytes after the gap no longer points at them.
    // Not const: it moves bytes and writes the NUL.
    const char* Text() {
        if (!text_) return EmptyText;
        if (gapStart_ != length_) MoveGap(length_);
        text_[length_] = '\0';
        return text_;
    }
    // Bytes pos..pos+n-1 (0-based) in one run, not NUL-terminated. A run that
    // straddles the gap makes the gap move to the run's end, which moves only
    // the run's own bytes: pointers given out for other runs stay good.
    const char* Span(int pos, int n) {
        if (!text_) return EmptyText;
        if (pos < gapStart_ && pos + n > gapStart_) MoveGap(pos + n);
        return pos + n <= gapStart_ ? text_ + pos : text_ + pos + GapLength();
    }
    // True when p points into this paragraph's buffer: such bytes move when
    // the paragraph changes.
    bool Holds(const char* p) const {
        return reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(text_) < capacity_;
    }
    int Length() const { return length_; }
    int Capacity() const { return capacity_; }
    int LineCount() const { return lineCount_; }
    // 0-based byte offset of display line `index` (0-based).
    int LineStart(int index) const {
        const int s = lineStarts_[index];
        return s <= gapStart_ ? s : s - GapLength();
    }
    TParaNode* Next() const { return next_; }
    TParaNode* Prev() const { return prev_; }

    // 0-based index of the display line that holds the place before the byte
    // at offset (1-based): the last line whose start is below offset, so an
    // offset on a line start belongs to that later line.
    int LineOfOffset(int offset) const;
    // Bytes of display line `index` (0-based), up to the next line's start.
    int LineLength(int index) const;

    // A new unlinked paragraph holding count bytes with one display line (the
    // caller computes its lines). Carved from pool when one is given; nullptr
    // when no memory could be had.
    static TParaNode* Create(const char* bytes, int count, TParaNodePool* pool = nullptr) noexcept;
    // Releases the node and its buffers; a null node is ignored.
    static void Destroy(TParaNode* node) noexcept;

    // Byte edits; UpdateLines or RecalcLines must follow each before the line
    // starts are read again. Growing fails (false, text unchanged) only for
    // lack of memory. `bytes` must not point into this paragraph.
    bool Reserve(int length) noexcept { return length < capacity_ || GrowText(length); }
    // Replaces oldCount bytes at pos (0-based) with newCount bytes; an
    // insertion has oldCount 0, a deletion newCount 0.
    bool ReplaceBytes(int pos, int oldCount, const char* bytes, int newCount) noexcept;
    bool AppendBlanks(int n) noexcept;
    // Cuts trailing blanks and tabs; returns how many were cut.
    int TrimTrailingBlanks() noexcept;

    // The bytes before and after the gap, which together are the text; for
    // reading it without moving the gap.
    std::string_view Head() const { return {text_ ? text_ : EmptyText, gapStart_}; }
    std::string_view Tail() const {
        return text_ ? std::string_view(GapEnd(), static_cast<std::size_t>(length_ - gapStart_)) : std::string_view();
    }
    // The bytes as they read, copied: leaves the gap where it is.
    std::string Bytes() const;

    // Empty when the paragraph keeps its rules: its length inside its
    // buffer, the gap and its cached line inside the text, the line starts
    // on the right side of the gap and equal to a fresh computation with
    // these settings, no NUL, a tab only where one may be. Else the first
    // rule found broken.
    std::string CheckInvariants(int wrapLimit, int tabSize) const;

    // Recomputes every line start from scratch. The second form is for a
    // caller that already knows whether the text holds a tab.
    void RecalcLines(int wrapLimit, int tabSize);
    void RecalcLines(int wrapLimit, int tabSize, bool hasTab);

    // After a ReplaceBytes that replaced oldCount bytes with newCount bytes
    // (the new ones end at the gap), brings the line starts up to date by
    // recomputing only from the line before the change up to the first line
    // whose start realigns with its old start. Reports the first and last
    // changed lines (0-based) for repainting.
    struct TLineRange {
        int First = 0;
        int Last = 0;
    };
    TLineRange UpdateLines(int oldCount, int newCount, int wrapLimit, int tabSize);

private:
    friend class TParaList;
    friend class TParaNodePool;

    // One address for every empty text, so pointers into it compare equal.
    static constexpr char EmptyText[1] = "";

    TParaNode() = default;
    ~TParaNode() = default;

    // Spare bytes of the buffer. A node without a buffer has no gap; the value
    // is then never used, as no start lies past gapStart_ 0.
    int GapLength() const { return capacity_ - 1 - length_; }
    // Where the bytes after the gap start.
    char* GapEnd() const { return text_ + gapStart_ + GapLength(); }
    // The bytes around the gap, for computing lines (needs a buffer).
    TParaRuns Runs() const;
    // Moves the gap to offset `to`, carrying the line starts between its old
    // and new place along with their bytes.
    void MoveGap(int to);
    bool HoldsTab() const;
    // Where an edit's line update starts from (UpdateLines).
    struct TLineEdit {
        int OldCount = 0;    // bytes the edit replaced
        int ChangedLine = 0; // the line that held the first changed byte
        int TailLine = 0;    // the first old line start in the unchanged tail
        bool PullUp = false; // the changed line's first word may move up a line
    };
    bool BreakStaysAfterInsert(const TParaRuns& runs, const TLineEdit& edit, int lineStart, int nextStart,
                               int wrapLimit) const;
    void RecalcAroundGap(int wrapLimit, int tabSize, bool hasTab);
    int GapLine() const { return gapStart_ == length_ || gapLine_ > lineCount_ ? lineCount_ : gapLine_; }
    bool GrowText(int needed) noexcept;
    int LineStartsRoom() const;
    void EnsureLineStarts(int count, int wrapLimit);
    char* InlineText() { return reinterpret_cast<char*>(this + 1); }

    TParaNode* next_ = nullptr;
    TParaNode* prev_ = nullptr;
    char* text_ = nullptr;
    // lineCount_ entries: offsets below the gap as they are, the others plus
    // the gap's length (where their bytes sit); entry 0 is always 0. Either
    // inlineStarts_ or an array of its own, whose entry before the first holds
    // its room.
    std::uint16_t* lineStarts_ = nullptr;
    void* block_ = nullptr; // the pool block this node was carved from, if any
    std::uint16_t length_ = 0;
    std::uint16_t capacity_ = 0;
    std::uint8_t flags_ = 0;
    // The text may hold a tab: set when one comes in, cleared only by a full
    // recomputation that finds none. Without it, breaks are found without
    // looking for tabs line by line, and a full recomputation does not search
    // the text for one.
    bool mayHoldTab_ = true;
    std::uint16_t lineCount_ = 1;
    // Bytes before the gap; Length when the gap is at the end (closed).
    std::uint16_t gapStart_ = 0;
    // Index of the first line start past the gap (from 1 on; LineCount when
    // none is), so an edit at the gap finds its line without a search. Kept
    // by every move of the gap and every update of the lines with the gap
    // open; with the gap at the end every start lies before it, and with one
    // line there is none past it, which GapLine() says without it.
    std::uint16_t gapLine_ = 1;
    std::uint16_t inlineStarts_[2] = {0, 0};
};
