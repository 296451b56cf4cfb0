/*
 * Keeps undo and redo records packed in one byte array, undoable ones first and redoable ones
 * right behind them. A recorded change first discards the redo side, then either extends the
 * newest record through TryMerge or goes through Append, a fill and Appended. TakeUndo and
 * TakeRedo copy no bytes and only move the border between the two sides. free_ counts redo bytes
 * as free, so writing a record or making room relies on an empty redo side. When space runs out,
 * MakeRoom drops whole groups from the front and slides the rest down, so byte positions may not
 * outlast a recording call.
 */
#include "text/UndoBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "text/ParaNode.h"

namespace {

// Byte positions of the record header's fields.
constexpr int AtPrevSize = 0;
constexpr int AtKind = 2;
constexpr int AtGroup = 3;
constexpr int AtPara = 4;
constexpr int AtOffset = 8;
constexpr int AtDataLen = 12;

constexpr int MaxSize = 65535;

// Goes through memcpy because data of any length precedes a record, so its fields can sit at
// unaligned addresses.
template <class T>
T Load(const std::uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <class T>
void Store(std::uint8_t* p, T value) {
    std::memcpy(p, &value, sizeof value);
}

// The kinds whose data is a 4-byte index into held_ rather than text. Held, SetHeld and Release
// may read that index only for these.
bool HoldsPara(TUndoKind kind) { return kind == ukParaBefore || kind == ukParaAfter || kind == ukDeletePara; }

} // namespace

// --- TUndoNode ---------------------------------------------------------------

int TUndoNode::PrevSize(int pos) const { return Load<std::uint16_t>(&buffer_.buffer_[pos + AtPrevSize]); }
TUndoKind TUndoNode::Kind(int pos) const { return static_cast<TUndoKind>(buffer_.buffer_[pos + AtKind]); }
int TUndoNode::Group(int pos) const { return buffer_.buffer_[pos + AtGroup]; }
int TUndoNode::Para(int pos) const { return Load<std::int32_t>(&buffer_.buffer_[pos + AtPara]); }
int TUndoNode::Offset(int pos) const { return Load<std::int32_t>(&buffer_.buffer_[pos + AtOffset]); }
int TUndoNode::DataLen(int pos) const { return Load<std::uint16_t>(&buffer_.buffer_[pos + AtDataLen]); }
const char* TUndoNode::Data(int pos) const { return reinterpret_cast<const char*>(&buffer_.buffer_[pos + HeaderSize]); }

TParaNode* TUndoNode::Held(int pos) const {
    return buffer_.held_[Load<std::uint32_t>(&buffer_.buffer_[pos + HeaderSize])];
}

void TUndoNode::SetHeld(int pos, TParaNode* node) {
    buffer_.held_[Load<std::uint32_t>(&buffer_.buffer_[pos + HeaderSize])] = node;
}

// Writes the bytes only: the caller has already made room for n + HeaderSize bytes, and the
// counters follow in Appended.
void TUndoNode::Fill(int pos, int prevSize, TUndoKind kind, int group, int para, int offset, const char* data, int n) {
    std::uint8_t* p = &buffer_.buffer_[pos];
    Store<std::uint16_t>(p + AtPrevSize, static_cast<std::uint16_t>(prevSize));
    p[AtKind] = kind;
    p[AtGroup] = static_cast<std::uint8_t>(group);
    Store<std::int32_t>(p + AtPara, para);
    Store<std::int32_t>(p + AtOffset, offset);
    Store<std::uint16_t>(p + AtDataLen, static_cast<std::uint16_t>(n));
    Store<std::uint16_t>(p + AtDataLen + 2, 0);
    if (n > 0) std::memcpy(p + HeaderSize, data, static_cast<std::size_t>(n));
}

// Stores both texts with a NUL after each. Replacing "ab" by "xyz" gives ab NUL xyz NUL, so
// DataLen is 7 and the record costs 23 bytes. The inner Fill writes a DataLen of 0, which the last
// line replaces.
void TUndoNode::FillReplace(int pos, int prevSize, int group, int para, int offset, const char* oldBytes, int oldCount,
                            const char* newBytes, int newCount) {
    Fill(pos, prevSize, ukReplace, group, para, offset, nullptr, 0);
    std::uint8_t* p = &buffer_.buffer_[pos];
    char* data = reinterpret_cast<char*>(p + HeaderSize);
    std::memcpy(data, oldBytes, static_cast<std::size_t>(oldCount));
    data[oldCount] = '\0';
    std::memcpy(data + oldCount + 1, newBytes, static_cast<std::size_t>(newCount));
    data[oldCount + 1 + newCount] = '\0';
    Store<std::uint16_t>(p + AtDataLen, static_cast<std::uint16_t>(oldCount + newCount + 2));
}

// Call it once per record, with the side the record is on. A second call would put the slot on the
// free list twice, and two later records could then share it.
void TUndoNode::Release(int pos, bool undoable) {
    const TUndoKind kind = Kind(pos);
    if (!HoldsPara(kind)) return;
    const auto slot = Load<std::uint32_t>(&buffer_.buffer_[pos + HeaderSize]);
    // A removed paragraph belongs to the record that can bring it back.
    const bool owns = kind == ukDeletePara ? undoable : !undoable;
    if (owns) TParaNode::Destroy(buffer_.held_[slot]);
    buffer_.held_[slot] = nullptr;
    buffer_.freeHeld_.push_back(slot);
}

// --- TUndoBuffer -------------------------------------------------------------

TUndoBuffer::TUndoBuffer(int size) {
    // PrevSize and DataLen are 16-bit fields, so no record may outgrow what they can express.
    size = std::clamp(size, 0, MaxSize);
    while (size > 0) {
        buffer_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
        if (buffer_) break;
        // Rounds the half up, so a failing request for 100 goes on to 50, 25 and 13. At 16 or
        // below it becomes 0, which ends the loop without a buffer.
        size = size > 16 ? size - size / 2 : 0;
    }
    size_ = size;
    free_ = size;
}

// held_ has plain pointers, so the paragraphs that records own are destroyed only by releasing
// each record.
TUndoBuffer::~TUndoBuffer() { Clear(); }

bool TUndoBuffer::BeginGroup() {
    const bool previous = groupOpen_;
    if (!groupOpen_) {
        groupOpen_ = true;
        NewGroupId();
    }
    return previous;
}

// A nested call hands back true and changes nothing. Only the outermost one closes the group and
// lets recording resume after a suspension.
void TUndoBuffer::EndGroup(bool previous) {
    groupOpen_ = previous;
    if (!previous) suspended_ = false;
}

// Group numbers are a byte and wrap, and Undo takes back records while their
// number stays the same: a new group's number must differ from that of the
// record it will follow, or after 255 undos one Undo would take back two.
void TUndoBuffer::NewGroupId() {
    // With groupId_ at 255 the next number is 0. If Current already carries that number, 1 is
    // taken instead.
    groupId_ = (groupId_ + 1) & 0xFF;
    if (undoCount_ > 0 && accessor_.Group(current_) == groupId_) groupId_ = (groupId_ + 1) & 0xFF;
}

// Serves both as the place for the next record and as the start of the redo side, which begins
// right behind Current.
int TUndoBuffer::UsedEnd() const { return undoCount_ > 0 ? current_ + accessor_.Cost(current_) : 0; }

int TUndoBuffer::NextRedo() const { return UsedEnd(); }

void TUndoBuffer::DiscardRedo() {
    if (redoCount_ == 0) return;
    // With 3 records left to undo, a saved point of 5 lies on the redo side and is lost, while one
    // of 3 is the present state and stays.
    if (savedPoint_ > undoCount_) savedPoint_ = NoSavedPoint;
    int pos = UsedEnd();
    // free_ is left alone here, since TakeUndo already added the cost of these records to it.
    for (; redoCount_ > 0; --redoCount_) {
        const int cost = accessor_.Cost(pos);
        accessor_.Release(pos, false);
        pos += cost;
    }
}

void TUndoBuffer::Clear() {
    // Must come before the resets below, because the redo side is located through undoCount_ and
    // current_.
    DiscardRedo();
    int pos = 0;
    for (int i = 0; i < undoCount_; ++i) {
        const int cost = accessor_.Cost(pos);
        accessor_.Release(pos, true);
        pos += cost;
    }
    free_ = size_;
    undoCount_ = 0;
    current_ = 0;
    groupId_ = 0;
    savedPoint_ = NoSavedPoint;
}

void TUndoBuffer::DroppedFront(int count) {
    // The saved point counts records from the front. After dropping 3, a saved point of 5 becomes
    // 2 and one of 3 becomes 0, but one of 2 can no longer be reached.
    if (savedPoint_ != NoSavedPoint) savedPoint_ = savedPoint_ >= count ? savedPoint_ - count : NoSavedPoint;
}

std::string TUndoBuffer::CheckInvariants() const {
    if (size_ < 0 || size_ > MaxSize || free_ < 0 || free_ > size_) return "Size or Free out of range";
    if (undoCount_ < 0 || redoCount_ < 0) return "a negative count";
    if (undoCount_ == 0 && current_ != 0) return "Current is not the buffer's start with nothing to undo";
    if (size_ == 0 && undoCount_ + redoCount_ > 0) return "records without a buffer";
    std::vector<bool> referred(held_.size(), false);
    int pos = 0;
    int prevCost = 0;
    int used = 0;
    for (int i = 0; i < undoCount_ + redoCount_; ++i) {
        const std::string which = "record " + std::to_string(i);
        // The header has to fit before Cost may read DataLen from it, so the order of the two
        // tests matters.
        if (pos + TUndoNode::HeaderSize > size_ || pos + accessor_.Cost(pos) > size_)
            return which + " runs past the buffer";
        if (accessor_.PrevSize(pos) != prevCost) return which + " is not linked back to the one before";
        const TUndoKind kind = accessor_.Kind(pos);
        if (kind > ukReplace) return which + " has no known kind";
        if (HoldsPara(kind)) {
            const auto slot = Load<std::uint32_t>(&buffer_[pos + TUndoNode::HeaderSize]);
            if (accessor_.DataLen(pos) != 4 || slot >= held_.size() || !held_[slot] || referred[slot])
                return which + " holds no paragraph of its own";
            referred[slot] = true;
        }
        if (kind == ukReplace) {
            const int n = accessor_.DataLen(pos);
            const char* data = accessor_.Data(pos);
            // The search leaves out the last byte, so it finds the NUL that ends the old text and
            // not the closing one.
            if (n < 2 || data[n - 1] != '\0' || !std::memchr(data, '\0', static_cast<std::size_t>(n - 1)))
                return which + " is a replacement without its two parts";
        }
        if (i == undoCount_ - 1 && pos != current_) return "Current is not the newest record that can be undone";
        if (i == undoCount_ && undoCount_ > 0 && accessor_.Group(pos) == accessor_.Group(current_))
            return "the undo and redo sides split a group";
        if (i < undoCount_) used += accessor_.Cost(pos);
        prevCost = accessor_.Cost(pos);
        pos += prevCost;
    }
    if (free_ != size_ - used) return "Free is not what the records leave";
    if (savedPoint_ < NoSavedPoint || savedPoint_ > undoCount_ + redoCount_)
        return "the saved point is out of the history";
    for (std::size_t slot = 0; slot < held_.size(); ++slot)
        if (held_[slot] && !referred[slot]) return "a held paragraph no record refers to";
    for (const std::uint32_t slot : freeHeld_)
        if (slot >= held_.size() || held_[slot]) return "a free slot that holds a paragraph";
    return {};
}

TUndoBuffer::TRoom TUndoBuffer::MakeRoom(int m, bool keepCurrent) {
    // Part of the open group has gone unrecorded, so the rest of it is refused too; otherwise Undo
    // would take back only a piece of the group.
    if (suspended_) return TRoom::Failed;
    // No amount of dropping can fit this change. The older records go as well, because their
    // offsets describe the text without it.
    if (m > size_) {
        Clear();
        suspended_ = groupOpen_;
        return TRoom::Failed;
    }
    if (free_ >= m) return TRoom::Made;
    // Frees more than asked so that the move below is rare: in a buffer of 1600 bytes, a request
    // for 20 aims for 100.
    const int target = std::max(size_ / RoomDivisor, m);
    int pos = 0;
    int dropped = 0;
    bool reachedCurrent = false;
    while (free_ < target && dropped < undoCount_) {
        const int group = accessor_.Group(pos);
        int end = pos;
        int count = 0;
        // Finds the end of the oldest group first, so that a group is dropped whole or not at all.
        while (dropped + count < undoCount_ && accessor_.Group(end) == group) {
            end += accessor_.Cost(end);
            ++count;
        }
        // current_ is where the newest record starts, so a group ending beyond it contains the
        // record that TryMerge wants to extend.
        if (keepCurrent && end > current_) {
            reachedCurrent = true;
            break;
        }
        for (int at = pos; at < end;) {
            const int cost = accessor_.Cost(at);
            accessor_.Release(at, true);
            free_ += cost;
            at += cost;
        }
        dropped += count;
        pos = end;
    }
    if (dropped == undoCount_) {
        // The text is still the saved one when the saved point was here,
        // unless the change under way belongs to a group that just went.
        const bool saved = AtSavedPoint() && !groupOpen_;
        // Every record is released already; Clear must not release them again.
        undoCount_ = 0;
        Clear();
        if (saved) MarkSaved();
        suspended_ = groupOpen_;
        return groupOpen_ ? TRoom::Failed : TRoom::Made;
    }
    if (dropped > 0) {
        // Taken while current_ still has its old value; pos is now the first byte to keep. The
        // ranges can overlap, hence memmove.
        const int used = UsedEnd();
        std::memmove(&buffer_[0], &buffer_[pos], static_cast<std::size_t>(used - pos));
        // The new first record has nothing before it. The other links are sizes rather than
        // positions, so the move leaves them valid.
        Store<std::uint16_t>(&buffer_[AtPrevSize], 0);
        undoCount_ -= dropped;
        current_ -= pos;
        DroppedFront(dropped);
    }
    if (free_ >= m) return TRoom::Made;
    return reachedCurrent ? TRoom::WouldDropCurrent : TRoom::Failed;
}

// Records keep an index, not a pointer into held_, so it stays valid when the vector grows or the
// record bytes move.
std::uint32_t TUndoBuffer::HoldPara(TParaNode* node) {
    if (!freeHeld_.empty()) {
        const std::uint32_t slot = freeHeld_.back();
        freeHeld_.pop_back();
        held_[slot] = node;
        return slot;
    }
    held_.push_back(node);
    return static_cast<std::uint32_t>(held_.size() - 1);
}

// Puts a record of `cost` bytes after Current, opening a group of its own
// for an ungrouped change; returns its position, or -1 when it does not fit.
int TUndoBuffer::Append(int cost) {
    // Picked while Current is still there to compare with. If MakeRoom then empties the history,
    // the number becomes 0, which no remaining record can share.
    if (!groupOpen_) NewGroupId();
    if (MakeRoom(cost, false) != TRoom::Made) return -1;
    // Asked for only after MakeRoom, which may have moved the records.
    const int pos = UsedEnd();
    return pos;
}

// Runs after the record is filled, because its cost is read from the stored DataLen. The fill in
// turn needs the old current_ for PrevSize.
void TUndoBuffer::Appended(int pos) {
    current_ = pos;
    ++undoCount_;
    free_ -= accessor_.Cost(pos);
}

bool TUndoBuffer::Record(TUndoKind kind, int para, int offset, const char* data, int n) {
    // The new bytes go where the redo records lie, so those must be released before they are
    // overwritten.
    DiscardRedo();
    if (size_ == 0) return false;
    n = std::max(n, 0);
    if (!groupOpen_ && TryMerge(kind, para, offset, data, n, nullptr, 0)) return true;
    const int pos = Append(n + TUndoNode::HeaderSize);
    if (pos < 0) return false;
    accessor_.Fill(pos, undoCount_ > 0 ? accessor_.Cost(current_) : 0, kind, groupId_, para, offset, data, n);
    Appended(pos);
    return true;
}

bool TUndoBuffer::RecordPara(TUndoKind kind, int para, TParaNode* node) {
    DiscardRedo();
    if (size_ == 0 || !HoldsPara(kind)) return false;
    const int pos = Append(4 + TUndoNode::HeaderSize);
    if (pos < 0) return false;
    // The slot is taken only once there is room, so a refused record leaves no entry behind in
    // held_.
    const std::uint32_t slot = HoldPara(node);
    accessor_.Fill(pos, undoCount_ > 0 ? accessor_.Cost(current_) : 0, kind, groupId_, para, 1,
                   reinterpret_cast<const char*>(&slot), 4);
    Appended(pos);
    return true;
}

bool TUndoBuffer::RecordReplace(int para, int offset, const char* oldBytes, int oldCount, const char* newBytes,
                                int newCount) {
    DiscardRedo();
    if (size_ == 0) return false;
    oldCount = std::max(oldCount, 0);
    newCount = std::max(newCount, 0);
    if (!groupOpen_ && TryMerge(ukReplace, para, offset, oldBytes, oldCount, newBytes, newCount)) return true;
    const int pos = Append(TUndoNode::ReplaceCost(oldCount, newCount));
    if (pos < 0) return false;
    accessor_.FillReplace(pos, undoCount_ > 0 ? accessor_.Cost(current_) : 0, groupId_, para, offset, oldBytes,
                          oldCount, newBytes, newCount);
    Appended(pos);
    return true;
}

// Extends Current when the change continues it (typing, Delete, Backspace or
// overwriting at the place where Current ended). True when the change is
// taken care of, recorded or not; false when it needs a record of its own.
bool TUndoBuffer::TryMerge(TUndoKind kind, int para, int offset, const char* data, int n, const char* data2, int n2) {
    // A change right after the saved point takes a record of its own, so
    // that Undo comes back to the saved text.
    if (undoCount_ == 0 || AtSavedPoint()) return false;
    // Read in place rather than through the accessor, which would fetch the
    // buffer's address again for every field: this runs on every keystroke.
    std::uint8_t* record = &buffer_[current_];
    if (record[AtKind] != kind || Load<std::int32_t>(record + AtPara) != para) return false;
    const int curOffset = Load<std::int32_t>(record + AtOffset);
    const int curLen = Load<std::uint16_t>(record + AtDataLen);
    int oldPart = 0; // ukReplace: length of Current's old bytes
    bool prepend = false;
    switch (kind) {
    case ukInsert:
        // Typing goes on at the end of the run: a record at offset 3 with 4 bytes takes an
        // insertion at 7.
        if (offset != curOffset + curLen) return false;
        break;
    case ukDelete:
        // Delete removes again at the same offset, so its bytes are appended. Backspace ends where
        // the record starts, as with 1 byte at 4 before a record at 5, so its bytes go in front.
        if (offset == curOffset) break;
        if (offset + n != curOffset) return false;
        prepend = true;
        break;
    case ukReplace:
        // Continues where the previous replacement's new bytes end. (Measuring
        // from its old bytes would merge changes that are not adjacent whenever
        // the two lengths differ, and Undo would then restore the wrong bytes.)
        oldPart = static_cast<int>(std::strlen(reinterpret_cast<const char*>(record + TUndoNode::HeaderSize)));
        // With "ab" replaced by "xyz" at 5, curLen is 7 and oldPart 2, leaving 3 new bytes; the
        // next replacement must start at 8.
        if (offset != curOffset + (curLen - oldPart - 2)) return false;
        break;
    default: return false;
    }
    const int added = n + n2;
    if (added == 0) return true;
    // Typing mostly finds the room there already.
    switch (!suspended_ && free_ >= added ? TRoom::Made : MakeRoom(added, true)) {
    case TRoom::Failed: return true;
    // Older groups may be gone by now. The caller then appends a separate record, and that attempt
    // may drop Current too.
    case TRoom::WouldDropCurrent: return false;
    case TRoom::Made: break;
    }
    // Making room may have moved Current.
    record = &buffer_[current_];
    char* d = reinterpret_cast<char*>(record + TUndoNode::HeaderSize);
    if (kind == ukReplace) {
        // old1 NUL new1 NUL  ->  old1 old2 NUL new1 new2 NUL
        std::memmove(d + oldPart + n, d + oldPart, static_cast<std::size_t>(curLen - oldPart));
        std::memcpy(d + oldPart, data, static_cast<std::size_t>(n));
        char* newEnd = d + curLen + n - 1; // the trailing NUL of new1
        std::memcpy(newEnd, data2, static_cast<std::size_t>(n2));
        newEnd[n2] = '\0';
    } else if (prepend) {
        std::memmove(d + n, d, static_cast<std::size_t>(curLen));
        std::memcpy(d, data, static_cast<std::size_t>(n));
        // The record now starts at the earlier offset, where Undo has to put the joined bytes
        // back.
        Store<std::int32_t>(record + AtOffset, offset);
    } else if (n == 1) {
        // A keystroke's byte is stored without a call.
        d[curLen] = *data;
    } else {
        std::memcpy(d + curLen, data, static_cast<std::size_t>(n));
    }
    Store<std::uint16_t>(record + AtDataLen, static_cast<std::uint16_t>(curLen + added));
    // Only the added bytes are charged, since the header was paid for when the record was made.
    free_ -= added;
    return true;
}

// Needs at least one record to undo. The record stays where it is, and savedPoint_ is not touched,
// so AtSavedPoint turns true by itself when the count gets back to it.
int TUndoBuffer::TakeUndo() {
    const int pos = current_;
    --undoCount_;
    ++redoCount_;
    free_ += accessor_.Cost(pos);
    // Without a record left, pos was the first one and current_ is already 0, as the empty state
    // requires.
    if (undoCount_ > 0) current_ = pos - accessor_.PrevSize(pos);
    return pos;
}

int TUndoBuffer::TakeRedo() {
    // Must be read before the counts change: with nothing to undo it is 0, but after the increment
    // UsedEnd would skip past this record.
    const int pos = NextRedo();
    ++undoCount_;
    --redoCount_;
    free_ -= accessor_.Cost(pos);
    current_ = pos;
    return pos;
}
