#include "text/ParaNode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "text/LineWrap.h"
#include "text/ParaNodePool.h"
#include "text/TextTypes.h"

// A paragraph's bytes as the two runs around its gap, held in locals while
// lines are computed: storing a 16-bit line start would otherwise make the
// node's 16-bit counters be read again.
struct TParaRuns {
    char* Text;        // the bytes before the gap, from offset 0, then the gap
    const char* After; // the bytes after the gap, indexed by their offsets
    int Gap;           // offset of the gap
    int GapLength;
    int Length;
    // Where the byte at `offset` sits in the buffer: line starts are kept so.
    int Placed(int offset) const { return offset < Gap ? offset : offset + GapLength; }
    char At(int offset) const { return offset < Gap ? Text[offset] : After[offset]; }
};

namespace {

// flags_ bits.
// The text lives outside the node's own allocation.
constexpr std::uint8_t TextOnHeap = 1;

constexpr int MaxCapacity = 65535;

int RoundUp(int n, int step) { return (n + step - 1) / step * step; }

bool HasTab(const char* bytes, int n) { return LocateByte(bytes, n, '\t') != nullptr; }

// Reads the line from `start`, which runs into the gap, from a copy that
// reaches as far as finding its break needs: the bytes after the gap are
// copied into the gap when it has room for them, else the line goes to a
// scratch buffer.
int NextAcrossGap(const TParaRuns runs, int start, int wrapLimit, int tabSize, bool hasTab) {
    thread_local std::vector<char> line;
    for (std::int64_t reach = std::int64_t{wrapLimit} + 16;; reach *= 2) {
        const int end =
            static_cast<int>(std::min<std::int64_t>(runs.Length, std::max<std::int64_t>(start + reach, runs.Gap)));
        const int after = end - runs.Gap;
        const char* text = runs.Text + start;
        if (after <= runs.GapLength) {
            std::memcpy(runs.Text + runs.Gap, runs.After + runs.Gap, static_cast<std::size_t>(after));
        } else {
            if (line.size() < static_cast<std::size_t>(end - start)) line.resize(static_cast<std::size_t>(end - start));
            std::memcpy(line.data(), text, static_cast<std::size_t>(runs.Gap - start));
            std::memcpy(line.data() + runs.Gap - start, runs.After + runs.Gap, static_cast<std::size_t>(after));
            text = line.data();
        }
        const int found = start + NextLineStart(text, end - start, 0, wrapLimit, tabSize, hasTab);
        if (found < end || end == runs.Length) return found;
    }
}

// Start of the line after the one at `start`, read where the bytes lie. A
// line that ends well before the gap is read up to the gap: a break found
// short of the end of what was read does not depend on the bytes further on.
// A line from the gap on is read after it. A line that runs into the gap is
// read across it when the text holds no tab, else from a copy. wrapLimit must
// ask for wrapping.
inline int NextStart(const TParaRuns& runs, int start, int wrapLimit, int tabSize, bool hasTab) {
    if (!hasTab) {
        if (start >= runs.Gap) return NextPlainLineStart(runs.After, runs.Length, start, wrapLimit);
        if (wrapLimit >= runs.Length - start) return runs.Length;
        if (start + wrapLimit < runs.Gap) {
            const int next = FindBreak(runs.Text, runs.Gap, start, wrapLimit);
            if (next < runs.Gap) return next;
        }
        return FindBreakIn([&runs](int p) { return runs.At(p); }, runs.Length, start, wrapLimit);
    }
    if (start >= runs.Gap) return NextLineStart(runs.After, runs.Length, start, wrapLimit, tabSize, hasTab);
    if (runs.Gap == runs.Length || runs.Gap - start > wrapLimit) {
        const int next = NextLineStart(runs.Text, runs.Gap, start, wrapLimit, tabSize, hasTab);
        if (next < runs.Gap || runs.Gap == runs.Length) return next;
    }
    return NextAcrossGap(runs, start, wrapLimit, tabSize, hasTab);
}

} // namespace

static_assert(sizeof(TParaNode) % 8 == 0, "inline text must stay 8-byte aligned");

TParaNode* TParaNode::Create(const char* bytes, int count, TParaNodePool* pool) noexcept {
    count = std::clamp(count, 0, MaxCapacity - 1);
    const int capacity = count > 0 ? std::min(RoundUp(count + 1, 8), MaxCapacity) : 0;
    const std::size_t size = sizeof(TParaNode) + static_cast<std::size_t>(capacity);
    void* block = nullptr;
    void* memory = pool ? pool->Carve(size, block) : nullptr;
    if (!memory) {
        block = nullptr;
        memory = std::malloc(size);
        if (!memory) return nullptr;
    }
    auto* node = new (memory) TParaNode;
    node->block_ = block;
    node->lineStarts_ = node->inlineStarts_;
    // Until RecalcLines looks.
    node->mayHoldTab_ = true;
    if (capacity > 0) {
        node->text_ = node->InlineText();
        node->capacity_ = static_cast<std::uint16_t>(capacity);
        std::memcpy(node->text_, bytes, static_cast<std::size_t>(count));
        node->text_[count] = '\0';
        node->length_ = static_cast<std::uint16_t>(count);
        node->gapStart_ = static_cast<std::uint16_t>(count);
    }
    return node;
}

void TParaNode::Destroy(TParaNode* node) noexcept {
    if (!node) return;
    if (node->flags_ & TextOnHeap) std::free(node->text_);
    if (node->lineStarts_ != node->inlineStarts_) delete[](node->lineStarts_ - 1);
    void* block = node->block_;
    node->~TParaNode();
    if (block)
        TParaNodePool::Release(block);
    else
        std::free(node);
}

void TParaNode::MoveGap(int to) {
    const int from = gapStart_;
    const int gap = GapLength();
    int i = GapLine();
    gapLine_ = static_cast<std::uint16_t>(i);
    if (to == from) return;
    // The starts that change sides are the ones next to the gap's line.
    if (to < from) {
        if (gap > 0) std::memmove(text_ + to + gap, text_ + to, static_cast<std::size_t>(from - to));
        for (; i > 1 && lineStarts_[i - 1] >= to; --i)
            lineStarts_[i - 1] = static_cast<std::uint16_t>(lineStarts_[i - 1] + gap);
    } else {
        if (gap > 0) std::memmove(text_ + from, text_ + from + gap, static_cast<std::size_t>(to - from));
        for (; i < lineCount_ && lineStarts_[i] < to + gap; ++i)
            lineStarts_[i] = static_cast<std::uint16_t>(lineStarts_[i] - gap);
    }
    gapStart_ = static_cast<std::uint16_t>(to);
    gapLine_ = static_cast<std::uint16_t>(i);
}

int TParaNode::LineOfOffset(int offset) const {
    if (lineCount_ == 1) return 0;
    const std::uint16_t* begin = lineStarts_;
    const std::uint16_t* end = begin + lineCount_;
    // The first start at or past offset, less one: the last start below it.
    const auto* it = std::lower_bound(begin, end, Runs().Placed(std::max(offset, 1)));
    return static_cast<int>(it - lineStarts_) - 1;
}

int TParaNode::LineLength(int index) const {
    return (index + 1 < lineCount_ ? LineStart(index + 1) : length_) - LineStart(index);
}

bool TParaNode::GrowText(int needed) noexcept {
    if (needed + 1 > MaxCapacity) return false;
    const int capacity = std::min(RoundUp(needed + 1, 16), MaxCapacity);
    // The gap stays where it is and takes the new room: the bytes after it
    // and their line starts move up by as much. A buffer of its own grows in
    // place when the allocator can.
    const int after = length_ - gapStart_;
    char* text;
    if (flags_ & TextOnHeap) {
        text = static_cast<char*>(std::realloc(text_, static_cast<std::size_t>(capacity)));
        if (!text) return false;
        std::memmove(text + capacity - 1 - after, text + capacity_ - 1 - after, static_cast<std::size_t>(after));
    } else {
        text = static_cast<char*>(std::malloc(static_cast<std::size_t>(capacity)));
        if (!text) return false;
        if (text_) {
            std::memcpy(text, text_, gapStart_);
            std::memcpy(text + capacity - 1 - after, GapEnd(), static_cast<std::size_t>(after));
        }
    }
    for (int i = GapLine(); i < lineCount_; ++i)
        lineStarts_[i] = static_cast<std::uint16_t>(lineStarts_[i] + capacity - capacity_);
    text_ = text;
    capacity_ = static_cast<std::uint16_t>(capacity);
    flags_ |= TextOnHeap;
    return true;
}

bool TParaNode::ReplaceBytes(int pos, int oldCount, const char* bytes, int newCount) noexcept {
    if (oldCount <= 0 && newCount <= 0) return true;
    if (!Reserve(length_ - oldCount + newCount)) return false;
    // The old bytes join the gap; the new ones fill it from its start. Typing
    // finds the gap in place already: then only its line is recorded, without
    // the call.
    if (pos != gapStart_)
        MoveGap(pos);
    else
        gapLine_ = static_cast<std::uint16_t>(GapLine());
    if (newCount > 0) {
        // A keystroke's byte is stored without a call.
        if (newCount == 1)
            text_[pos] = *bytes;
        else
            std::memcpy(text_ + pos, bytes, static_cast<std::size_t>(newCount));
        if (!mayHoldTab_ && HasTab(bytes, newCount)) mayHoldTab_ = true;
    }
    length_ = static_cast<std::uint16_t>(length_ - oldCount + newCount);
    gapStart_ = static_cast<std::uint16_t>(pos + newCount);
    return true;
}

bool TParaNode::AppendBlanks(int n) noexcept {
    if (n <= 0) return true;
    if (!Reserve(length_ + n)) return false;
    MoveGap(length_);
    std::memset(text_ + length_, ' ', static_cast<std::size_t>(n));
    length_ = static_cast<std::uint16_t>(length_ + n);
    gapStart_ = length_;
    return true;
}

int TParaNode::TrimTrailingBlanks() noexcept {
    const char* text = Text();
    int n = length_;
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
    const int cut = length_ - n;
    if (cut > 0) {
        length_ = static_cast<std::uint16_t>(n);
        gapStart_ = length_;
        text_[n] = '\0';
    }
    return cut;
}

std::string TParaNode::Bytes() const {
    std::string bytes(Head());
    bytes += Tail();
    return bytes;
}

std::string TParaNode::CheckInvariants(int wrapLimit, int tabSize) const {
    if (!text_ && (length_ != 0 || capacity_ != 0)) return "bytes without a buffer";
    if (text_ && length_ + 1 > capacity_) return "length " + std::to_string(length_) + " past the buffer";
    if (text_ && !(flags_ & TextOnHeap) && text_ != reinterpret_cast<const char*>(this + 1))
        return "text neither inline nor on the heap";
    if (gapStart_ > length_) return "gap past the end";
    if (lineCount_ < 1 || lineCount_ > LineStartsRoom()) return "line count outside the line-start array";
    if (lineStarts_[0] != 0) return "first line start not 0";
    const int gapLine = GapLine();
    for (int i = 1; i < lineCount_; ++i) {
        const bool beforeGap = lineStarts_[i] < gapStart_;
        if (beforeGap != (i < gapLine) || (!beforeGap && lineStarts_[i] < gapStart_ + GapLength()))
            return "line start " + std::to_string(i) + " on the wrong side of the gap";
        if (LineStart(i) <= LineStart(i - 1) || LineStart(i) >= length_)
            return "line start " + std::to_string(i) + " out of order";
    }
    const std::string bytes = Bytes();
    if (bytes.find('\0') != std::string::npos) return "a NUL byte";
    if (!mayHoldTab_ && bytes.find('\t') != std::string::npos) return "a tab where none may be";
    const std::vector<std::uint16_t> fresh = ComputeLineStarts(bytes.data(), length_, wrapLimit, tabSize);
    if (static_cast<int>(fresh.size()) != lineCount_)
        return std::to_string(lineCount_) + " lines where a fresh computation gives " + std::to_string(fresh.size());
    for (int i = 0; i < lineCount_; ++i)
        if (LineStart(i) != fresh[static_cast<std::size_t>(i)])
            return "line start " + std::to_string(i) + " differs from a fresh computation";
    return {};
}

TParaRuns TParaNode::Runs() const { return {text_, GapEnd() - gapStart_, gapStart_, GapLength(), length_}; }

bool TParaNode::HoldsTab() const {
    if (gapStart_ == length_) return HasTab(text_, length_);
    return HasTab(text_, gapStart_) || HasTab(GapEnd(), length_ - gapStart_);
}

// Room in the line-start array: the inline pair, or what the array of its
// own says in the entry before its first.
int TParaNode::LineStartsRoom() const { return lineStarts_ == inlineStarts_ ? 2 : lineStarts_[-1]; }

// Makes room for `count` line starts, at least as many as a paragraph of
// this length is likely to need, keeping the present ones.
void TParaNode::EnsureLineStarts(int count, int wrapLimit) {
    const int room = LineStartsRoom();
    if (count <= room) return;
    const int capacity = std::min(std::max(RoundUp(count, 8), EstimateLineStarts(length_, wrapLimit)), MaxCapacity);
    auto* array = new std::uint16_t[static_cast<std::size_t>(capacity) + 1]();
    array[0] = static_cast<std::uint16_t>(capacity);
    std::memcpy(array + 1, lineStarts_, sizeof(std::uint16_t) * static_cast<std::size_t>(room));
    if (lineStarts_ != inlineStarts_) delete[](lineStarts_ - 1);
    lineStarts_ = array + 1;
}

// A paragraph known to hold no tab is not searched for one.
void TParaNode::RecalcLines(int wrapLimit, int tabSize) { RecalcLines(wrapLimit, tabSize, mayHoldTab_ && HoldsTab()); }

void TParaNode::RecalcLines(int wrapLimit, int tabSize, bool hasTab) {
    mayHoldTab_ = hasTab;
    lineCount_ = 1;
    lineStarts_[0] = 0;
    if (NoWrapping(wrapLimit) || length_ == 0 || (!hasTab && length_ <= wrapLimit)) return;
    if (gapStart_ != length_) {
        RecalcAroundGap(wrapLimit, tabSize, hasTab);
        return;
    }
    // The usual case, the gap at the end: the text is one run.
    const auto next = [&](int s) {
        return hasTab ? NextLineStart(text_, length_, s, wrapLimit, tabSize, true)
                      : NextPlainLineStart(text_, length_, s, wrapLimit);
    };
    int count = 1;
    for (int s = next(0); s < length_; s = next(s)) {
        if (count == LineStartsRoom()) EnsureLineStarts(count + 1, wrapLimit);
        lineStarts_[count++] = static_cast<std::uint16_t>(s);
    }
    lineCount_ = static_cast<std::uint16_t>(count);
}

void TParaNode::RecalcAroundGap(int wrapLimit, int tabSize, bool hasTab) {
    const TParaRuns runs = Runs();
    int count = 1;
    int gapLine = 1;
    for (int s = NextStart(runs, 0, wrapLimit, tabSize, hasTab); s < runs.Length;
         s = NextStart(runs, s, wrapLimit, tabSize, hasTab)) {
        if (count == LineStartsRoom()) EnsureLineStarts(count + 1, wrapLimit);
        lineStarts_[count++] = static_cast<std::uint16_t>(runs.Placed(s));
        if (s < runs.Gap) gapLine = count;
    }
    lineCount_ = static_cast<std::uint16_t>(count);
    gapLine_ = static_cast<std::uint16_t>(gapLine);
}

// Bytes put inside a line that ends with a break byte within the wrap column
// (and no tab to widen it) leave that break where it was, moved along:
// looking back from the column meets the same byte first, as the bytes
// between it and the column were no break before, and the new bytes lie
// before it. Nothing else changes then, when the line before is out of
// reach; most keystrokes end here. `nextStart` is where the line after the
// changed one starts now, `lineStart` where the changed line starts.
bool TParaNode::BreakStaysAfterInsert(const TParaRuns& runs, const TLineEdit& edit, int lineStart, int nextStart,
                                      int wrapLimit) const {
    return edit.OldCount == 0 && !edit.PullUp && !mayHoldTab_ && edit.TailLine == edit.ChangedLine + 1 &&
           edit.TailLine < lineCount_ && nextStart - 1 - lineStart <= wrapLimit &&
           IsBreakByte(runs.After[nextStart - 1]);
}

TParaNode::TLineRange TParaNode::UpdateLines(int oldCount, int newCount, int wrapLimit, int tabSize) {
    if (NoWrapping(wrapLimit)) {
        lineCount_ = 1;
        return {0, 0};
    }
    const TParaRuns runs = Runs();
    const int gap = runs.GapLength;
    // ReplaceBytes(pos, oldCount, ..., newCount) left the gap right after the
    // new bytes, and every old start p from pos on where its byte was: it
    // reads p + newCount - oldCount + gap. So the starts of the unchanged tail
    // lie from the gap's end on, as their new offsets plus the gap, and those
    // of the replaced bytes below it.
    const int pos = runs.Gap - newCount;
    const int gapEnd = runs.Gap + gap;
    int lines = lineCount_;
    std::uint16_t* starts = lineStarts_;
    TLineEdit edit;
    edit.OldCount = oldCount;
    // The line that held the first changed byte (the last old start at or
    // before pos), and the one before it: a deletion or a new break byte can
    // pull the first word of the changed line up to the line before.
    // Inserted bytes without a break byte cannot: the line before reads no
    // byte from pos on but the first of a run without a break, which stays
    // one, so its lines are not computed again. Nor can a change out of the
    // line before's reach: that line reads at most wrapLimit + 1 bytes from
    // its start, and past its break only the blanks up to the next start, so
    // bytes changed past both read as before. The starts below gapLine_ are
    // those below pos; the next one is at pos or past it (the changed line's
    // entry then reads as after the new bytes).
    const int firstPastGap = gapLine_;
    edit.ChangedLine = firstPastGap - 1 + (firstPastGap < lines && starts[firstPastGap] <= gapEnd - oldCount);
    const int lineBefore = std::max(edit.ChangedLine - 1, 0);
    edit.PullUp = edit.ChangedLine > 0 && (pos - starts[lineBefore] <= wrapLimit || starts[edit.ChangedLine] >= pos) &&
                  (oldCount > 0 || std::any_of(runs.Text + pos, runs.Text + runs.Gap, IsBreakByte));
    const int from = edit.PullUp ? lineBefore : edit.ChangedLine;
    // The first old start in the unchanged tail; a new start equal to it
    // means every later line is the old one moved, since a line's breaks
    // depend only on the bytes from its start on.
    edit.TailLine = std::max(edit.ChangedLine, 1);
    while (edit.TailLine < lines && starts[edit.TailLine] < gapEnd) ++edit.TailLine;

    // The start of line `from` lies at or before pos; the changed line may
    // start at pos itself, where its entry reads as after the new bytes. New
    // starts go in after it, over the entries already passed; when there are
    // more lines than before, room is opened in front of the tail.
    const int first = from == 0 ? 0 : std::min<int>(starts[from], pos);
    if (from > 0) starts[from] = static_cast<std::uint16_t>(runs.Placed(first));
    const bool hasTab = mayHoldTab_;
    // The offset the old start at index i now reads, or the text's length
    // (past every new start) when the old starts are used up.
    const auto oldAt = [&](int i) { return i < lines ? starts[i] - gap : runs.Length; };
    int tailLine = edit.TailLine;
    int oldStart = oldAt(tailLine);
    if (BreakStaysAfterInsert(runs, edit, first, oldStart, wrapLimit)) {
        gapLine_ = static_cast<std::uint16_t>(tailLine);
        return {lineBefore, edit.ChangedLine};
    }
    // The index the next new start goes to.
    int newLine = from + 1;
    bool realigned = false;
    bool grown = false;
    for (int s = first;;) {
        const int next = NextStart(runs, s, wrapLimit, tabSize, hasTab);
        if (next >= runs.Length) break;
        while (oldStart < next) oldStart = oldAt(++tailLine);
        if (oldStart == next) {
            realigned = true;
            break;
        }
        if (newLine == tailLine) {
            // Most edits that add lines add one: room for one first leaves the
            // tail where it then belongs; more lines get room several at a time.
            const int room = grown ? std::max(8, newLine - from) : 1;
            grown = true;
            EnsureLineStarts(lines + room, wrapLimit);
            starts = lineStarts_;
            std::memmove(starts + tailLine + room, starts + tailLine,
                         sizeof(std::uint16_t) * static_cast<std::size_t>(lines - tailLine));
            tailLine += room;
            lines += room;
        }
        starts[newLine++] = static_cast<std::uint16_t>(runs.Placed(next));
        s = next;
    }
    // The tail's entries stay as they are; they only move along the array
    // when the line count changed.
    const int tail = realigned ? lines - tailLine : 0;
    if (tail > 0 && newLine != tailLine)
        std::memmove(starts + newLine, starts + tailLine, sizeof(std::uint16_t) * static_cast<std::size_t>(tail));
    const int count = newLine + tail;
    lineCount_ = static_cast<std::uint16_t>(count);
    int gapLine = std::max(from, 1);
    while (gapLine < count && starts[gapLine] < runs.Gap) ++gapLine;
    gapLine_ = static_cast<std::uint16_t>(gapLine);
    return {lineBefore, std::max(realigned ? newLine - 1 : count - 1, edit.ChangedLine)};
}
