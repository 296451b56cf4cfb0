/*
 * Keeps a text as a doubly linked list of paragraphs with running totals of paragraphs, bytes and
 * lines. An edit finds its paragraph through GetPara, which also leaves lookup_ on it, then
 * changes the bytes, updates lines and totals, records the change for undo and tells markers and
 * observers. Compound edits such as SplitPara and JoinWithNext call the simple ones inside an undo
 * group, silence their notices and send a single one at the end. While replaying_ is set, nothing
 * is recorded and CheckLimits is not asked.
 */
#include "text/ParaList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>

namespace {

// Bytes are taken up to the first NUL: a paragraph never holds one.
int UsableCount(const char* bytes, int count) {
    if (!bytes || count <= 0) return 0;
    const char* nul = LocateByte(bytes, count, '\0');
    return nul ? static_cast<int>(nul - bytes) : count;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Bytes handed in may come from the paragraph being changed; moving its gap
// moves them and growing it frees them, so they are copied first.
const char* Unaliased(const TParaNode& node, const char* bytes, int count, std::string& copy) {
    if (!bytes || !node.Holds(bytes)) return bytes;
    copy.assign(bytes, static_cast<std::size_t>(count));
    return copy.data();
}

// The marker side of the change rules: a marker on removed text is cleared.
void MarkerParaDeleted(TParaPos& m, int para) {
    if (m.Para == para)
        m = {};
    else if (m.Para > para)
        --m.Para;
}

// Deleting 2 bytes at offset 3 clears a marker at 3 or 4 and moves one at 5 to 3.
// AdjustForDeletedText differs in the first case: it keeps the position and puts it at the start
// of the gap.
void MarkerTextDeleted(TParaPos& m, int para, int offset, int count) {
    if (m.Para != para || m.Offset < offset) return;
    if (m.Offset < offset + count)
        m = {};
    else
        m.Offset -= count;
}

} // namespace

TParaList::TParaList(bool wordWrap, int undoBufferSize)
    : wordWrap_(wordWrap), undo_(std::make_unique<TUndoBuffer>(undoBufferSize)) {
    // The list holds at least one paragraph from here on, and the code relies on it: first_, last_
    // and lookup_.Node are used without a null check. That is why a failed allocation throws
    // instead of leaving an empty list.
    TParaNode* node = NewPara(nullptr, 0, false);
    if (!node) throw std::bad_alloc();
    first_ = last_ = node;
    paraCount_ = 1;
    lineCount_ = node->LineCount();
    lookup_ = {first_, 1, 1};
}

TParaList::~TParaList() {
    // The history first: it owns paragraphs that are out of the list.
    undo_.reset();
    for (TParaNode* node = first_; node;) {
        // The link is read before Destroy, since the node is gone afterwards.
        TParaNode* next = node->next_;
        TParaNode::Destroy(node);
        node = next;
    }
}

// --- Observers ---------------------------------------------------------------

void TParaList::Attach(TParaListObserver* observer) {
    // Null and repeated observers are ignored, so the ring holds no null entry and calls each
    // observer once per notice.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void TParaList::Detach(TParaListObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// Markers that were never set need no adjusting, which spares typing the
// walk over them in a text without bookmarks.
template <class Adjust>
void TParaList::ForEachMarker(Adjust adjust) {
    if (!markerSet_) return;
    for (TParaPos& m : markers_) adjust(m);
}

template <class Call>
void TParaList::NotifyRing(TParaListObserver* editor, Call call) {
    // The ring starts after the editor that made the change and ends with it: with A, B, C
    // attached and B editing, the order is C, A, B. An editor that is null or not attached starts
    // the ring at the first observer, and none is flagged as the requester. The count is taken
    // beforehand, so observers attached during a notice are not added to the round, and the size
    // is read again each time, so a Detach from within a call cannot lead past the end.
    const std::size_t n = observers_.size();
    if (n == 0) return;
    const auto it = std::find(observers_.begin(), observers_.end(), editor);
    const std::size_t start = it == observers_.end() ? 0 : static_cast<std::size_t>(it - observers_.begin()) + 1;
    for (std::size_t i = 0; i < n && i < observers_.size(); ++i) {
        TParaListObserver* observer = observers_[(start + i) % observers_.size()];
        call(observer, observer == editor);
    }
}

void TParaList::NotifyParaDeleted(TParaListObserver* editor, int para) {
    // Compound edits clear adjustMarkers_ around their inner steps and send one notice for the net
    // change. The other Notify functions obey the same switch.
    if (!adjustMarkers_) return;
    ForEachMarker([&](TParaPos& m) { MarkerParaDeleted(m, para); });
    NotifyRing(editor, [&](TParaListObserver* o, bool requester) { o->ParaDeleted(para, requester); });
}

void TParaList::NotifyTextDeleted(TParaListObserver* editor, int para, int offset, int count) {
    if (!adjustMarkers_) return;
    ForEachMarker([&](TParaPos& m) { MarkerTextDeleted(m, para, offset, count); });
    NotifyRing(editor, [&](TParaListObserver* o, bool requester) { o->TextDeleted(para, offset, count, requester); });
}

void TParaList::NotifySplit(TParaListObserver* editor, int para, int offset, int indent) {
    if (!adjustMarkers_) return;
    ForEachMarker([&](TParaPos& m) { AdjustForSplit(m, para, offset, indent); });
    NotifyRing(editor, [&](TParaListObserver* o, bool requester) { o->ParaSplit(para, offset, indent, requester); });
}

void TParaList::NotifyTextInserted(TParaListObserver* editor, int para, int offset, int count) {
    if (!adjustMarkers_) return;
    ForEachMarker([&](TParaPos& m) { AdjustForInsertedText(m, para, offset, count); });
    NotifyRing(editor, [&](TParaListObserver* o, bool requester) { o->TextInserted(para, offset, count, requester); });
}

void TParaList::NotifyJoined(TParaListObserver* editor, int para, int offset) {
    if (!adjustMarkers_) return;
    ForEachMarker([&](TParaPos& m) { AdjustForJoin(m, para, offset); });
    NotifyRing(editor, [&](TParaListObserver* o, bool requester) { o->ParasJoined(para, offset, requester); });
}

// --- Fix-up functions --------------------------------------------------------

void TParaList::AdjustForDeletedPara(TParaPos& pos, int para) const {
    // A position on the deleted paragraph goes to the start of the one that takes over its number.
    // If the last paragraph was deleted there is none, and the final clamp moves the position to
    // the new last one. The clamp needs paraCount_ to be lowered already.
    if (pos.Para == para)
        pos.Offset = 1;
    else if (pos.Para > para)
        --pos.Para;
    if (pos.Para > paraCount_) pos.Para = paraCount_;
}

void TParaList::AdjustForDeletedText(TParaPos& pos, int para, int offset, int count) {
    if (pos.Para != para || pos.Offset < offset) return;
    pos.Offset = pos.Offset < offset + count ? offset : pos.Offset - count;
}

// Text from the split point on moves to the next paragraph behind the indent. With a split at 5
// and an indent of 4, offset 5 becomes 5 + 4 - 4 = 5, just after the indent. With offset 1 and
// indent 0 this is the rule for a whole inserted paragraph: everything from para on moves down by
// one.
void TParaList::AdjustForSplit(TParaPos& pos, int para, int offset, int indent) {
    if (pos.Para > para) {
        ++pos.Para;
    } else if (pos.Para == para && pos.Offset >= offset) {
        ++pos.Para;
        pos.Offset += indent - (offset - 1);
    }
}

// A position exactly at the insertion point moves too, so a caret standing there ends up after the
// new text.
void TParaList::AdjustForInsertedText(TParaPos& pos, int para, int offset, int count) {
    if (pos.Para == para && pos.Offset >= offset) pos.Offset += count;
}

// offset is where the second paragraph's first byte lands. Joined at 4, its offset 2 becomes 2 + 4
// - 1 = 5; positions in the first paragraph stay.
void TParaList::AdjustForJoin(TParaPos& pos, int para, int offset) {
    if (pos.Para == para + 1) {
        pos.Para = para;
        pos.Offset += offset - 1;
    } else if (pos.Para > para + 1) {
        --pos.Para;
    }
}

// --- Markers -----------------------------------------------------------------

TParaPos TParaList::Marker(int index) const {
    return index >= 0 && index < MarkerCount ? markers_[static_cast<std::size_t>(index)] : TParaPos{};
}

void TParaList::SetMarker(int index, int para, int offset) {
    if (index < 0 || index >= MarkerCount) return;
    // Zero for both values clears the marker. Otherwise the paragraph must exist, but an offset
    // past its end is accepted.
    const bool clear = para == 0 && offset == 0;
    if (!clear && (para < 1 || para > paraCount_ || offset < 1)) return;
    markers_[static_cast<std::size_t>(index)] = {para, offset};
    markerSet_ = true;
}

void TParaList::SetMarkerAtLine(int index, int line, int lineColumn) {
    if (index < 0 || index >= MarkerCount || line < 1 || line > lineCount_) return;
    const TLineStart start = LineToPara(line);
    SetMarker(index, start.Para, start.Start + lineColumn);
}

// --- Invariants --------------------------------------------------------------

std::string TParaList::CheckInvariants() const {
    if (!first_ || !last_ || first_->prev_ || last_->next_) return "the list's ends are not its ends";
    if (paraLengthLimit_ < 1 || paraLengthLimit_ > MaxParaLength || tabSize_ < 1 || tabSize_ > 255 || wrapColumn_ < 1)
        return "a setting out of its range";
    int paras = 0;
    std::int64_t bytes = 0;
    std::int64_t lines = 0;
    const TParaNode* prev = nullptr;
    for (const TParaNode* node = first_; node; prev = node, node = node->next_) {
        ++paras;
        const std::string where = "paragraph " + std::to_string(paras);
        if (node->prev_ != prev) return where + " is not linked back to the one before";
        if (const std::string broken = node->CheckInvariants(LineBreakLimit(), tabSize_); !broken.empty())
            return where + ": " + broken;
        // lookup_ and spare_ are caches that edits adjust by hand, so both are compared with the
        // node and first line found by counting from the top. A spare with paragraph 0 is unset
        // and matches nothing here.
        for (const TLookup* at : {&lookup_, &spare_})
            if (at->Para == paras && (at->Node != node || at->FirstLine != lines + 1))
                return "a remembered lookup does not stand on " + where;
        bytes += node->Length();
        lines += node->LineCount();
    }
    if (prev != last_) return "Last is not the list's last paragraph";
    if (paras != paraCount_) return "ParaCount " + std::to_string(paraCount_) + " for " + std::to_string(paras);
    // A line break counts as two bytes and stands between paragraphs, so the last one adds none.
    if (bytes + 2 * (paras - 1) != byteCount_) return "ByteCount is not the paragraphs' sum";
    if (lines != lineCount_) return "LineCount is not the paragraphs' sum";
    if (lookup_.Para < 1 || lookup_.Para > paraCount_) return "the lookup stands outside the text";
    if (spare_.Para < 0 || spare_.Para > paraCount_) return "the spare lookup stands outside the text";
    for (std::size_t i = 0; i < markers_.size(); ++i) {
        const TParaPos m = markers_[i];
        if (m != TParaPos{} && (m.Para < 1 || m.Para > paraCount_ || m.Offset < 1))
            return "marker " + std::to_string(i) + " outside the text";
    }
    if (const std::string broken = undo_->CheckInvariants(); !broken.empty()) return "undo buffer: " + broken;
    // The rule runs one way. A text at the saved point may still be modified, because
    // SetModified(true) can mark it without an edit.
    if (!modified_ && !undo_->AtSavedPoint()) return "an unmodified text away from the saved point";
    return {};
}

// --- Settings ----------------------------------------------------------------

void TParaList::SetParaLimit(int limit) {
    // The limit setters ignore a value out of range and keep the old one. The text already held is
    // not measured against the new limit.
    if (limit > 0) paraLimit_ = limit;
}

void TParaList::SetByteLimit(int limit) {
    if (limit >= 0) byteLimit_ = limit;
}

void TParaList::SetParaLengthLimit(int limit) {
    if (limit >= 1 && limit <= MaxParaLength) paraLengthLimit_ = limit;
}

// --- Paragraph list ----------------------------------------------------------

TParaNode* TParaList::NewPara(const char* bytes, int count, bool pooled) {
    // The lines are computed before the node is linked, because Linked adds them to the total.
    // Returns null when the paragraph cannot be created.
    TParaNode* node = TParaNode::Create(bytes, count, pooled ? &pool_ : nullptr);
    if (node) node->RecalcLines(LineBreakLimit(), tabSize_);
    return node;
}

// para is the number the new node takes. lookup_ is not adjusted here, so a caller whose lookup
// stands at or after that number must set it again.
void TParaList::LinkBefore(TParaNode* node, TParaNode* before, int para) {
    node->next_ = before;
    node->prev_ = before->prev_;
    if (before->prev_)
        before->prev_->next_ = node;
    else
        first_ = node;
    before->prev_ = node;
    Linked(node, para);
}

void TParaList::LinkAfter(TParaNode* node, TParaNode* after, int para) {
    node->prev_ = after;
    node->next_ = after->next_;
    if (after->next_)
        after->next_->prev_ = node;
    else
        last_ = node;
    after->next_ = node;
    Linked(node, para);
}

void TParaList::Linked(const TParaNode* node, int para) {
    ++paraCount_;
    // The extra 2 is the line break that one more paragraph brings; Unlink takes off the same
    // amount.
    byteCount_ += node->Length() + 2;
    lineCount_ += node->LineCount();
    ShiftSpare(para, 1, node->LineCount());
}

// The spare lookup follows its paragraph when paragraphs from `para` on move
// by `paras` and their lines by `lines`.
void TParaList::ShiftSpare(int para, int paras, int lines) {
    if (spare_.Para < para) return;
    spare_.Para += paras;
    spare_.FirstLine += lines;
}

void TParaList::Unlink(TParaNode* node, int para) {
    if (node->prev_)
        node->prev_->next_ = node->next_;
    else
        first_ = node->next_;
    if (node->next_)
        node->next_->prev_ = node->prev_;
    else
        last_ = node->prev_;
    // The node leaves with no links, since it may live on in the undo history and be put back
    // elsewhere in the list's chain of pointers.
    node->next_ = node->prev_ = nullptr;
    --paraCount_;
    byteCount_ -= node->Length() + 2;
    lineCount_ -= node->LineCount();
    // A spare on the removed paragraph must be dropped, or it would point at a node outside the
    // list. One further down moves up by a paragraph and by the removed lines. lookup_ is left for
    // the caller to set.
    if (spare_.Para == para) spare_ = {};
    ShiftSpare(para + 1, -1, -node->LineCount());
}

// Besides returning the node, a successful call leaves lookup_ on that paragraph. The edits depend
// on this when they read lookup_.FirstLine right afterwards. A number outside the text gives null
// and leaves the lookups alone.
TParaNode* TParaList::GetPara(int para) {
    if (para < 1 || para > paraCount_) return nullptr;
    if (para == lookup_.Para) return lookup_.Node;
    if (para == spare_.Para) {
        std::swap(lookup_, spare_);
        return lookup_.Node;
    }
    // Walk from the nearest of First, the two remembered paragraphs and Last.
    TLookup at{first_, 1, 1};
    // The walk is as long as the smallest distance: asked for paragraph 45 with a lookup on 40, it
    // takes 5 steps instead of 44 from the top.
    int distance = para - 1;
    for (const TLookup& from : {lookup_, spare_, LastLookup()}) {
        if (from.Node && std::abs(para - from.Para) < distance) {
            at = from;
            distance = std::abs(para - from.Para);
        }
    }
    // Going down, the line count of the paragraph being left is added before the step. Going up,
    // the count of the one just reached is subtracted after it. Swapping either order would give
    // the first line of another paragraph.
    while (at.Para < para) {
        at.FirstLine += at.Node->LineCount();
        at.Node = at.Node->next_;
        ++at.Para;
    }
    while (at.Para > para) {
        at.Node = at.Node->prev_;
        at.FirstLine -= at.Node->LineCount();
        --at.Para;
    }
    Remember(at);
    return at.Node;
}

// The latest lookup becomes the spare one: an edit far from the top of the
// window, followed by the editor asking for its top line, then finds both
// without a walk, so a Replace All costs the same at every paragraph.
void TParaList::Remember(const TLookup& at) {
    // Remembering the same node again would copy it into the spare and lose the other place.
    if (at.Node == lookup_.Node) return;
    spare_ = lookup_;
    lookup_ = at;
}

int TParaList::ParaLength(int para) {
    const TParaNode* node = GetPara(para);
    return node ? node->Length() : 0;
}

// GetPara must run first, since it puts lookup_ on the paragraph. A paragraph that does not exist
// gives 0.
int TParaList::FirstLineOf(int para) { return GetPara(para) ? lookup_.FirstLine : 0; }

// Returns the first limit that the addition would break, or errNone. The length limit is checked
// only for a real paragraph with none added; para 0 skips it. Negative additions count as 0, and
// the sums are made in 64 bits so they cannot overflow.
int TParaList::CheckLimits(int para, int addedParas, int addedBytes) {
    const std::int64_t paras = std::max(addedParas, 0);
    const std::int64_t bytes = std::max(addedBytes, 0);
    // The paragraph count is checked when paragraphs are added, and also when the edited one
    // already lies past the limit. With a limit of 10, ten paragraphs of which the last is empty
    // may become eleven, but text added to paragraph 11 is refused.
    if (paras != 0 || para > paraLimit_) {
        std::int64_t allowed = paraLimit_;
        // An empty last paragraph is the one a text file's final line break
        // leaves behind; it does not count against the limit.
        if (para <= paraLimit_ && last_->Length() == 0 && paraLimit_ != MaxInt32)
            allowed = std::int64_t{paraLimit_} + 1;
        if (paraCount_ + paras > allowed) return errTooManyParas;
    }
    if (byteCount_ + bytes > byteLimit_) return errTextTooLarge;
    if (para != 0 && paras == 0) {
        const TParaNode* node = GetPara(para);
        if (node && node->Length() + bytes > paraLengthLimit_) return errParaTooLong;
    }
    return errNone;
}

// Line count and repaint range after the lines of the paragraph whose first
// line is firstLine were updated in place.
void TParaList::ApplyLineUpdate(TParaNode* node, int firstLine, int oldLineCount, TParaNode::TLineRange range) {
    // With the same number of lines, only the range that changed needs painting. Otherwise every
    // line below has moved, so the range runs to the end.
    lineCount_ += node->LineCount() - oldLineCount;
    // The lookup stands on the changed paragraph.
    ShiftSpare(lookup_.Para + 1, 0, node->LineCount() - oldLineCount);
    changedFirstLine_ = firstLine + range.First;
    changedLastLine_ = node->LineCount() == oldLineCount ? firstLine + range.Last : ChangedToEnd;
}

void TParaList::MarkChangedFrom(int para) {
    const int line = FirstLineOf(para);
    changedFirstLine_ = line > 1 ? line - 1 : 1;
    changedLastLine_ = ChangedToEnd;
}

// --- Edit operations ---------------------------------------------------------

// Every keystroke comes through here: what it calls (the limits, the
// paragraph's bytes and lines, the undo record, the notices) is compiled into
// it, which saves the calls' cost on the path typing takes.
[[gnu::flatten]] int TParaList::InsertText(TParaListObserver* editor, int para, int offset, const char* bytes,
                                           int count) {
    TParaNode* node = GetPara(para);
    if (!node) return errNone;
    count = UsableCount(bytes, count);
    if (count == 0) return errNone;
    offset = std::max(offset, 1);
    const int oldLength = node->Length();
    // The gap up to an offset past the end is filled with blanks; they count
    // against the limits like the bytes themselves.
    const std::int64_t blanks = std::max<std::int64_t>(std::int64_t{offset} - 1 - oldLength, 0);
    // The sum is in 64 bits, so an offset near the largest int is refused here instead of
    // overflowing when the count is narrowed below.
    if (oldLength + blanks + count > MaxParaLength) return errParaTooLong;
    const int added = static_cast<int>(blanks) + count;
    if (!replaying_) {
        if (const int code = CheckLimits(para, 0, added)) return code;
    }
    std::string copy;
    // The copy must come before Reserve, which may free the memory that bytes points into. Up to
    // and including Reserve nothing in the text has changed, so each early return leaves it as it
    // was.
    bytes = Unaliased(*node, bytes, count, copy);
    if (!node->Reserve(oldLength + added)) return errOutOfMemory;
    const int firstLine = lookup_.FirstLine;
    const int oldLines = node->LineCount();
    // The record covers the fill as well. Inserting "x" at offset 5 of "ab" appends 2 blanks, so
    // pos is 2 and the record holds "  x" at offset 3; undoing it leaves "ab" without stray
    // blanks.
    const int pos = blanks > 0 ? oldLength : offset - 1;
    if (blanks > 0) node->AppendBlanks(static_cast<int>(blanks));
    node->ReplaceBytes(offset - 1, 0, bytes, count);
    ApplyLineUpdate(node, firstLine, oldLines, node->UpdateLines(0, added, LineBreakLimit(), tabSize_));
    // The bytes are read from the paragraph after the change, because there the blanks and the new
    // text lie side by side. DeleteText has to record before its change, while the bytes still
    // exist.
    if (!replaying_) undo_->Record(ukInsert, para, pos + 1, node->Span(pos, added), added);
    byteCount_ += added;
    // Observers hear of the given offset and count without the blanks, as those fill places before
    // the offset and move nothing after it.
    NotifyTextInserted(editor, para, offset, count);
    modified_ = true;
    return errNone;
}

int TParaList::DeleteText(TParaListObserver* editor, int para, int offset, int count) {
    TParaNode* node = GetPara(para);
    if (!node || count <= 0) return errNone;
    offset = std::max(offset, 1);
    // The count is cut to what the paragraph holds from offset on, in 64 bits so a huge offset
    // cannot overflow. For 5 bytes, offset 4 and count 9 this gives 2; an offset past the end
    // gives 0 or less, and nothing is deleted.
    count = std::min<std::int64_t>(count, std::int64_t{node->Length()} - offset + 1);
    if (count <= 0) return errNone;
    const int firstLine = lookup_.FirstLine;
    const int oldLines = node->LineCount();
    if (!replaying_) undo_->Record(ukDelete, para, offset, node->Span(offset - 1, count), count);
    node->ReplaceBytes(offset - 1, count, nullptr, 0);
    ApplyLineUpdate(node, firstLine, oldLines, node->UpdateLines(count, 0, LineBreakLimit(), tabSize_));
    byteCount_ -= count;
    NotifyTextDeleted(editor, para, offset, count);
    modified_ = true;
    return errNone;
}

int TParaList::ReplaceText(TParaListObserver* editor, int para, int offset, int oldCount, const char* bytes,
                           int newCount) {
    TParaNode* node = GetPara(para);
    if (!node) return errNone;
    offset = std::max(offset, 1);
    const int length = node->Length();
    if (offset > length + 1) return errNone;
    // Clamped to the bytes that exist from offset on. At length + 1 this is 0 and the call becomes
    // a plain insertion at the end.
    oldCount = std::clamp(oldCount, 0, length - offset + 1);
    newCount = UsableCount(bytes, newCount);
    if (oldCount == 0 && newCount == 0) return errNone;
    const int growth = newCount - oldCount;
    // The caller checks the limits; the paragraph's hard bound holds anyway.
    if (length + growth > MaxParaLength) return errParaTooLong;
    std::string copy;
    bytes = Unaliased(*node, bytes, newCount, copy);
    if (!node->Reserve(length + std::max(growth, 0))) return errOutOfMemory;
    const int firstLine = lookup_.FirstLine;
    const int oldLines = node->LineCount();
    const int pos = offset - 1;
    // Recorded before the bytes change, since the record needs the old ones, but after Reserve, so
    // a failed allocation leaves no record of a change that never happened.
    if (!replaying_) undo_->RecordReplace(para, offset, node->Span(pos, oldCount), oldCount, bytes, newCount);
    node->ReplaceBytes(pos, oldCount, bytes, newCount);
    ApplyLineUpdate(node, firstLine, oldLines, node->UpdateLines(oldCount, newCount, LineBreakLimit(), tabSize_));
    byteCount_ += growth;
    // Replaced bytes keep their positions, so only the difference is reported, at the end of the
    // shorter text. Replacing 3 bytes at offset 2 by 5 is told as 2 inserted at offset 5;
    // replacing 5 by 3 as 2 deleted at offset 5.
    if (growth >= 0)
        NotifyTextInserted(editor, para, offset + oldCount, growth);
    else
        NotifyTextDeleted(editor, para, offset + newCount, -growth);
    modified_ = true;
    return errNone;
}

int TParaList::InsertParaBefore(TParaListObserver* editor, int para, const char* bytes, int count) {
    TParaNode* before = GetPara(para);
    if (!before) return errNone;
    count = UsableCount(bytes, count);
    if (count > MaxParaLength) return errParaTooLong;
    if (!replaying_) {
        if (const int code = CheckLimits(0, 1, count + 2)) return code;
    }
    GetPara(para);
    const TLookup at = lookup_;
    TParaNode* node = NewPara(bytes, count, false);
    if (!node) return errOutOfMemory;
    LinkBefore(node, before, para);
    // The new paragraph takes over the number and first line of the one it pushes down. Left
    // alone, the lookup would name the old node under a number that is no longer its own.
    lookup_ = {node, para, at.FirstLine};
    if (!replaying_) undo_->RecordPara(ukParaBefore, para, node);
    // A whole new paragraph is reported as a split at offset 1 without indent, which moves
    // positions from this paragraph on down by one.
    NotifySplit(editor, para, 1, 0);
    modified_ = true;
    return errNone;
}

int TParaList::InsertParaAfter(TParaListObserver* editor, int para, const char* bytes, int count) {
    TParaNode* after = GetPara(para);
    if (!after) return errNone;
    count = UsableCount(bytes, count);
    if (count > MaxParaLength) return errParaTooLong;
    TParaNode* node = NewPara(bytes, count, false);
    if (!node) return errOutOfMemory;
    // The lookup stands on para, above the new node, and so stays right without an update.
    LinkAfter(node, after, para + 1);
    if (!replaying_) undo_->RecordPara(ukParaAfter, para, node);
    NotifySplit(editor, para + 1, 1, 0);
    modified_ = true;
    return errNone;
}

int TParaList::DeletePara(TParaListObserver* editor, int para) {
    TParaNode* node = GetPara(para);
    // Cleared first, so that a call that deletes nothing does not leave an earlier paragraph in
    // removed_.
    removed_ = nullptr;
    // The store always keeps one paragraph.
    if (!node || paraCount_ == 1) return errNone;
    // The lookup stays on the paragraph before the removed one.
    TParaNode* prev = node->prev_;
    const int firstLine = lookup_.FirstLine;
    Unlink(node, para);
    if (prev)
        lookup_ = {prev, para - 1, firstLine - prev->LineCount()};
    else
        lookup_ = {first_, 1, 1};
    removed_ = node;
    // A record that was taken owns the paragraph, which lets undo put the same object back. If the
    // history takes none, the paragraph is destroyed here. During a replay neither happens, and
    // the detached node is left in removed_.
    if (!replaying_ && !undo_->RecordPara(ukDeletePara, para, node)) TParaNode::Destroy(node);
    NotifyParaDeleted(editor, para);
    modified_ = true;
    return errNone;
}

// Copies the text from offset on into a new paragraph, deletes it from the old one and puts the
// indent in front of the copy. On entry indent is a width in columns; after a split inside the
// text or at its end it is the number of bytes inserted.
int TParaList::SplitPara(TParaListObserver* editor, int para, int offset, bool trimBlanks, int& indent,
                         int indentTabSize) {
    TParaNode* node = GetPara(para);
    if (!node) return errNone;
    const int length = node->Length();
    offset = std::clamp(offset, 1, length + 1);
    if (offset == 1) return InsertParaBefore(editor, para, "", 0);

    const bool outerGroup = undo_->BeginGroup();
    // This position puts the caret back at the split point when the group is undone. The one
    // recorded last in the group serves redo, which leaves the caret after the indent.
    if (!replaying_) undo_->Record(ukPosition, para, offset, nullptr, 0);
    const bool adjust = adjustMarkers_;
    // Reported one by one, the steps would clear the markers on the deleted tail, although that
    // text lives on in the new paragraph. The single split notice below carries them along.
    adjustMarkers_ = false;
    if (const int code = InsertParaAfter(editor, para, node->Text() + offset - 1, length - offset + 1)) {
        adjustMarkers_ = adjust;
        undo_->EndGroup(outerGroup);
        return code;
    }
    // For "ab  cd" split at 5, from goes back to 3 and the 4 bytes from there are deleted, leaving
    // "ab". A split at the very end deletes nothing, so blanks there stay.
    if (offset <= length) {
        int from = offset;
        if (trimBlanks)
            while (from > 1 && IsBlank(node->Text()[from - 2])) --from;
        DeleteText(editor, para, from, length - from + 1);
    }
    if (indent > 0) {
        // Columns become tabs and blanks; an indent that cannot be inserted
        // (no memory, a limit) is left out.
        const int tabs = indentTabSize > 0 ? indent / indentTabSize : 0;
        const int blanks = indentTabSize > 0 ? indent % indentTabSize : indent;
        if (tabs + blanks <= MaxParaLength) {
            std::string bytes(static_cast<std::size_t>(tabs), '\t');
            bytes.append(static_cast<std::size_t>(blanks), ' ');
            indent = InsertText(editor, para + 1, 1, bytes.data(), static_cast<int>(bytes.size())) == errNone
                         ? static_cast<int>(bytes.size())
                         : 0;
        } else {
            indent = 0;
        }
    } else {
        indent = 0;
    }
    if (!replaying_) undo_->Record(ukPosition, para + 1, indent + 1, nullptr, 0);
    adjustMarkers_ = adjust;
    NotifySplit(editor, para, offset, indent);
    MarkChangedFrom(para);
    undo_->EndGroup(outerGroup);
    return errNone;
}

int TParaList::JoinWithNext(TParaListObserver* editor, int para, int offset) {
    TParaNode* node = GetPara(para);
    if (!node || node == last_) return errNone;
    // Joining appends: an offset inside the paragraph would bury the next
    // paragraph's text in the middle of this one.
    const int length = node->Length();
    offset = std::max(offset, length + 1);
    const bool outerGroup = undo_->BeginGroup();
    const bool adjust = adjustMarkers_;
    int result = errNone;
    // This happens only when the paragraph is empty. It is then removed itself, and the next one
    // moves up whole without copying its text.
    if (offset == 1) {
        adjustMarkers_ = false;
        DeletePara(editor, para);
        adjustMarkers_ = adjust;
        NotifyJoined(editor, para, 1);
    } else {
        TParaNode* next = node->next_;
        const int n = next->Length();
        // The growth includes blanks up to offset: 3 bytes joined at offset 6 with 4 more grow by
        // 4 + 6 - 1 - 3 = 6. The hard bound is tested first, so the narrowing to int that follows
        // cannot overflow.
        const std::int64_t gain = std::int64_t{n} + offset - 1 - length;
        if (!replaying_ && (gain > MaxParaLength || CheckLimits(para, 0, static_cast<int>(gain)) != errNone)) {
            undo_->EndGroup(outerGroup);
            return errCannotJoin;
        }
        adjustMarkers_ = false;
        if (n > 0) result = InsertText(editor, para, offset, next->Text(), n);
        // The next paragraph goes only once its text has arrived here; after a failed insertion it
        // stays, so no text is lost.
        if (result == errNone) DeletePara(editor, para + 1);
        adjustMarkers_ = adjust;
        if (!replaying_) undo_->Record(ukPosition, para, offset, nullptr, 0);
        if (result == errNone) NotifyJoined(editor, para, offset);
    }
    MarkChangedFrom(para);
    undo_->EndGroup(outerGroup);
    return result;
}

int TParaList::DeleteRange(TParaListObserver* editor, int startPara, int startOffset, int endPara, int endOffset) {
    // The end is exclusive, and the range must reach into a later paragraph; one within a single
    // paragraph changes nothing.
    if (!GetPara(startPara) || !GetPara(endPara) || startPara >= endPara) return errNone;
    startOffset = std::max(startOffset, 1);
    endOffset = std::max(endOffset, 1);
    const bool outerGroup = undo_->BeginGroup();
    // With both ends at offset 1 whole paragraphs go and nothing needs joining. The same number is
    // deleted each time, because the next paragraph moves up into it.
    if (startOffset == 1 && endOffset == 1) {
        for (int i = startPara; i < endPara; ++i) DeletePara(editor, startPara);
    } else {
        const int startLength = ParaLength(startPara);
        if (startOffset <= startLength) DeleteText(editor, startPara, startOffset, startLength - startOffset + 1);
        // The end paragraph is cut while its number still holds, before those in between are
        // removed. From (1, 3) to (4, 2), paragraph 1 loses its tail and 4 its first byte, number
        // 2 is deleted twice, and the old 4, now 2, is joined to 1.
        if (endOffset > 1) DeleteText(editor, endPara, 1, endOffset - 1);
        for (int i = startPara + 1; i < endPara; ++i) DeletePara(editor, startPara + 1);
        JoinWithNext(editor, startPara, ParaLength(startPara) + 1);
    }
    MarkChangedFrom(startPara);
    undo_->EndGroup(outerGroup);
    return errNone;
}

// para and offset are moved along with the text and end up just behind it. After a failure they
// tell how far the insertion came; what was inserted before that stays and can be undone as one
// group.
int TParaList::InsertMultiLine(TParaListObserver* editor, int& para, int& offset, const char* text) {
    if (!text || !GetPara(para)) return errNone;
    offset = std::max(offset, 1);
    const std::size_t total = std::strlen(text);
    if (total > static_cast<std::size_t>(MaxInt32)) return errTextTooLarge;
    // Segments end just after an LF or at the end of the text; the CR and LF
    // bytes at a segment's end are its line break.
    auto bodyLength = [](const char* segment, std::size_t length) {
        while (length > 0 && (segment[length - 1] == '\r' || segment[length - 1] == '\n')) --length;
        return length;
    };
    // Text without an LF or a closing CR needs no new paragraph and takes a single insertion,
    // without opening a group. A CR in the middle of a segment is kept as a plain byte.
    if (!std::memchr(text, '\n', total) && bodyLength(text, total) == total) {
        const int code = InsertText(editor, para, offset, text, static_cast<int>(total));
        if (code == errNone) offset += static_cast<int>(total);
        return code;
    }
    // The line is taken before the edits, which may wrap the text anew and change its number.
    const int startLine = ParaToLine(para, offset).Line;
    const bool outerGroup = undo_->BeginGroup();
    int code = errNone;
    for (std::size_t at = 0; at < total && code == errNone;) {
        const void* lf = std::memchr(text + at, '\n', total - at);
        const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text) + 1 : total;
        const char* segment = text + at;
        const std::size_t body = bodyLength(segment, end - at);
        const bool hasBreak = body < end - at;
        at = end;
        if (body > MaxParaLength) {
            code = errParaTooLong;
            break;
        }
        const int n = static_cast<int>(body);
        // At the start of a paragraph a complete line becomes a paragraph of its own in front of
        // it, so no split is needed. Inserting "one\ntwo\nx" at the start of "end" gives "one",
        // "two" and "xend", with the position at paragraph 3, offset 2.
        if (hasBreak && offset == 1) {
            code = InsertParaBefore(editor, para, segment, n);
        } else {
            if (n > 0) {
                code = InsertText(editor, para, offset, segment, n);
                if (code == errNone) offset += n;
            }
            if (code == errNone && hasBreak) {
                int indent = 0;
                code = SplitPara(editor, para, offset, true, indent, 0);
            }
        }
        // Either way the rest of the old paragraph now starts the following one, so the next
        // segment goes to its first offset.
        if (code == errNone && hasBreak) {
            ++para;
            offset = 1;
        }
    }
    undo_->EndGroup(outerGroup);
    changedFirstLine_ = startLine > 1 ? startLine - 1 : startLine;
    changedLastLine_ = ChangedToEnd;
    return code;
}

// Adds a paragraph in front of the last one, so repeated calls keep their order while the last
// paragraph stays last. It is meant for loading: no limit setting is checked, nothing is recorded
// or notified, and the modified flag is left alone.
int TParaList::AppendParaText(const char* bytes, int count, bool trim) {
    count = UsableCount(bytes, count);
    if (count > MaxParaLength) return errOutOfMemory;
    // The bytes are searched for a tab before they are copied: searching the
    // fresh copy stalls on the stores still under way, which costs a loaded
    // file more than the copy itself.
    const bool hasTab = count > 0 && std::memchr(bytes, '\t', static_cast<std::size_t>(count)) != nullptr;
    TParaNode* node = TParaNode::Create(bytes, count, &pool_);
    if (!node) return errOutOfMemory;
    // Trimming comes before the lines are computed, since it may shorten them. It can only take
    // tabs away, so hasTab may end up true for a text without one, which costs a check but gives
    // the same lines.
    if (trim) node->TrimTrailingBlanks();
    node->RecalcLines(LineBreakLimit(), tabSize_, hasTab);
    LinkBefore(node, last_, paraCount_);
    // paraCount_ has grown by now, so the new paragraph is the last but one. Its first line is the
    // total less its own lines and the last paragraph's, plus 1: a paragraph of 2 lines before an
    // empty last one gives 3 - 1 - 2 + 1 = 1. The lookup has to be set, as the last paragraph's
    // number has changed.
    lookup_ = {node, paraCount_ - 1, lineCount_ - last_->LineCount() - node->LineCount() + 1};
    return errNone;
}
