#pragma once

// The undo history of one paragraph store: records packed one after the other
// in a single fixed-size byte buffer, so recording costs no allocation.
//
// Record layout (16 bytes of header, then the data):
//   PrevSize u16  bytes taken by the previous record (0 for the first)
//   Kind     u8   the kind
//   Group    u8   the group the record belongs to
//   Para     i32
//   Offset   i32
//   DataLen  u16
//   (2 bytes unused)
//   Data     DataLen bytes
// The records that can be undone are the first UndoCount of the buffer; the
// RedoCount records after them can be redone. A record that refers to a
// paragraph object holds a 4-byte handle into a side table of held
// paragraphs (TUndoNode::Held).
//
// The saved point is the place in the history of the text last loaded or
// saved: undoing or redoing back to it gives that text, so the store is not
// modified there. A change made after undoing past it leaves it behind in
// the redo side that the change discards, and so unreachable.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TParaNode;

enum TUndoKind : std::uint8_t {
    ukPosition = 0,
    ukInsert = 1,
    ukParaBefore = 2,
    ukParaAfter = 3,
    ukDelete = 4,
    ukDeletePara = 5,
    ukReplace = 6,
};

class TUndoBuffer;

// Reads and writes one record in place, given its byte position.
class TUndoNode {
public:
    static constexpr int HeaderSize = 16;

    explicit TUndoNode(TUndoBuffer& buffer) : buffer_(buffer) {}

    int PrevSize(int pos) const;
    TUndoKind Kind(int pos) const;
    int Group(int pos) const;
    int Para(int pos) const;
    int Offset(int pos) const;
    int DataLen(int pos) const;
    const char* Data(int pos) const;
    // DataLen + the header: what the record costs.
    int Cost(int pos) const { return DataLen(pos) + HeaderSize; }
    // What a record of kind ukReplace costs.
    static constexpr int ReplaceCost(int oldCount, int newCount) { return HeaderSize + oldCount + newCount + 2; }
    // The paragraph held by a record of kind ukParaBefore, ukParaAfter or
    // ukDeletePara.
    TParaNode* Held(int pos) const;
    void SetHeld(int pos, TParaNode* node);

    void Fill(int pos, int prevSize, TUndoKind kind, int group, int para, int offset, const char* data, int n);
    void FillReplace(int pos, int prevSize, int group, int para, int offset, const char* oldBytes, int oldCount,
                     const char* newBytes, int newCount);
    // Frees what the record owns: the paragraph of an ukDeletePara record that
    // can be undone, or of an ukParaBefore/ukParaAfter record that can be
    // redone.
    void Release(int pos, bool undoable);

private:
    TUndoBuffer& buffer_;
};

class TUndoBuffer {
public:
    // Asks for size bytes (at most 65535), halving the request on failure; Size
    // is 0 when no buffer could be had, and then nothing is ever recorded.
    explicit TUndoBuffer(int size);
    ~TUndoBuffer();
    TUndoBuffer(const TUndoBuffer&) = delete;
    TUndoBuffer& operator=(const TUndoBuffer&) = delete;

    int Size() const { return size_; }
    // Making room for a record frees at least this part of the buffer
    // (1 / RoomDivisor), so that typing does not move the buffer every time.
    static constexpr int RoomDivisor = 16;
    // Whether changes whose records cost this many bytes in all, recorded
    // one after another, all stay undoable: making room drops the older
    // records first, and the newest ones only when the room it frees would
    // be less than its share of the buffer.
    bool Holds(long long bytes) const { return bytes <= size_ - size_ / RoomDivisor; }
    int Free() const { return free_; }
    int UndoCount() const { return undoCount_; }
    int RedoCount() const { return redoCount_; }
    int GroupId() const { return groupId_; }
    bool GroupOpen() const { return groupOpen_; }
    bool Suspended() const { return suspended_; }
    // Position of the newest record that can be undone (0 when none can).
    int Current() const { return current_; }
    TUndoNode& Accessor() { return accessor_; }
    const TUndoNode& Accessor() const { return accessor_; }

    // Returns the previous GroupOpen, to hand back to EndGroup; nested groups
    // join the outermost one.
    bool BeginGroup();
    void EndGroup(bool previous);

    // Best effort: false when the change could not be recorded (then the
    // history is shorter, nothing else happens). A paragraph record's node is
    // owned by the record from then on when the record says so.
    bool Record(TUndoKind kind, int para, int offset, const char* data, int n);
    bool RecordPara(TUndoKind kind, int para, TParaNode* node);
    bool RecordReplace(int para, int offset, const char* oldBytes, int oldCount, const char* newBytes, int newCount);

    // Empties the history; no saved point is left in it.
    void Clear();

    // The saved point as the number of records that can be undone there, or
    // NoSavedPoint when no undo or redo leads back to the saved text.
    static constexpr int NoSavedPoint = -1;
    int SavedPoint() const { return savedPoint_; }
    bool AtSavedPoint() const { return savedPoint_ == undoCount_; }
    // The text as it is now was loaded or saved.
    void MarkSaved() { savedPoint_ = undoCount_; }
    // The saved text is not one the history leads to (the text changed
    // without a record, or the history was started over on a changed text).
    void ForgetSaved() { savedPoint_ = NoSavedPoint; }

    // Empty when the buffer keeps its rules: every record inside the buffer
    // with a known kind, linked both ways (each PrevSize is the cost of the
    // record before), Current the newest record that can be undone, Free
    // what the undoable records leave, the undo and redo sides split between
    // two groups, each held paragraph referred to by exactly one record, and
    // the saved point none or one of the history's places.
    // Else the first rule found broken.
    std::string CheckInvariants() const;

    // Replay steps used by the store's Undo and Redo. TakeUndo moves Current's
    // record to the redo side and returns its position; TakeRedo moves the next
    // record to redo back and returns its position.
    int TakeUndo();
    int NextRedo() const;
    int TakeRedo();

private:
    friend class TUndoNode;

    enum class TRoom { Made, Failed, WouldDropCurrent };

    void NewGroupId();
    int UsedEnd() const;
    TRoom MakeRoom(int m, bool keepCurrent);
    bool TryMerge(TUndoKind kind, int para, int offset, const char* data, int n, const char* data2, int n2);
    int Append(int cost);
    void Appended(int pos);
    void DiscardRedo();
    // The first count records went to make room.
    void DroppedFront(int count);
    std::uint32_t HoldPara(TParaNode* node);

    std::unique_ptr<std::uint8_t[]> buffer_;
    int size_ = 0;
    int free_ = 0;
    int current_ = 0;
    int undoCount_ = 0;
    int redoCount_ = 0;
    // A new buffer belongs to a new, unmodified store.
    int savedPoint_ = 0;
    int groupId_ = 0;
    bool groupOpen_ = false;
    bool suspended_ = false;
    // Paragraphs referred to by records; records store an index here. Freed
    // slots are reused.
    std::vector<TParaNode*> held_;
    std::vector<std::uint32_t> freeHeld_;
    TUndoNode accessor_{*this};
};
