#pragma once

// The text of one document: a doubly linked list of paragraphs with their
// display lines, the size limits, the ten markers and the undo history.
// Every change goes through the edit operations below; each returns 0 or an
// error code (TextTypes.h) and never throws. The editors attached as
// observers are told of every change so they can move their own positions
// with the same rules (the Adjust... fix-up functions).
//
// Bad arguments never hurt the store: a paragraph that does not exist makes
// an operation do nothing and return 0; an offset below 1 counts as 1; a
// negative count deletes or inserts nothing; bytes are taken up to the
// first NUL (a paragraph never holds one).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "text/ParaListObserver.h"
#include "text/ParaNode.h"
#include "text/ParaNodePool.h"
#include "text/TextTypes.h"
#include "text/UndoBuffer.h"

struct TUndoResult {
    int Para = 0;
    int Offset = 0;
    // The store's Modified after the undo: false only back at the saved point.
    bool Modified = false;
    friend bool operator==(const TUndoResult&, const TUndoResult&) = default;
};

// A display line: its paragraph and its bytes (a pointer into the
// paragraph, not NUL-terminated at the line's end). The pointer stays good
// until the paragraph changes or its whole Text() is read; fetching other
// lines leaves these bytes where they are.
struct TLineText {
    TParaNode* Para = nullptr;
    const char* Text = "";
    int Length = 0;
};

// Where a display line starts: its paragraph number and the 0-based offset
// of its first byte.
struct TLineStart {
    int Para = 0;
    int Start = 0;
    friend bool operator==(const TLineStart&, const TLineStart&) = default;
};

class TParaList {
public:
    static constexpr int MarkerCount = 10;
    static constexpr int DefaultUndoBufferSize = 8192;
    // A rewrap of more text than this shows the busy cursor.
    static constexpr int BusyRewrapBytes = 10000;

    explicit TParaList(bool wordWrap = true, int undoBufferSize = DefaultUndoBufferSize);
    ~TParaList();
    TParaList(const TParaList&) = delete;
    TParaList& operator=(const TParaList&) = delete;

    // --- Observers -----------------------------------------------------------
    // Attached editors form a ring in the order they were attached. A change
    // asked for by editor E is told to the markers first, then to the ring
    // starting after E and ending with E (from the first one when E is null).
    void Attach(TParaListObserver* observer);
    void Detach(TParaListObserver* observer);

    // Called with true before and false after a rewrap of more than
    // BusyRewrapBytes, on every exit path.
    void SetBusyCursor(std::function<void(bool busy)> busy) { busyCursor_ = std::move(busy); }

    // --- Counts and settings -------------------------------------------------
    TParaNode* First() const { return first_; }
    TParaNode* Last() const { return last_; }
    int ParaCount() const { return paraCount_; }
    int ByteCount() const { return byteCount_; }
    int LineCount() const { return lineCount_; }

    int ParaLimit() const { return paraLimit_; }
    int ByteLimit() const { return byteLimit_; }
    int ParaLengthLimit() const { return paraLengthLimit_; }
    // Out-of-range values are ignored: ParaLimit above 0, ByteLimit from 0,
    // ParaLengthLimit 1..32767. Lowering a limit never cuts existing text.
    void SetParaLimit(int limit);
    void SetByteLimit(int limit);
    void SetParaLengthLimit(int limit);

    bool WordWrap() const { return wordWrap_; }
    int WrapColumn() const { return wrapColumn_; }
    int TabSize() const { return tabSize_; }
    // WrapColumn when word wrap is on, else 32767.
    int WrapLimit() const { return wordWrap_ ? wrapColumn_ : MaxParaLength; }
    // Each rewraps the whole text when the value changes (tab size and wrap
    // column only while word wrap is on) and tells the observers. Ignored:
    // tab sizes outside 1..255, wrap columns below 1.
    void SetTabSize(int tabSize);
    void SetWordWrap(bool wordWrap);
    void SetWrapColumn(int column);

    bool Modified() const { return modified_; }
    // False: the text as it is now was loaded or saved, and undoing or
    // redoing back to here clears Modified again. True: the text differs
    // from the saved one in a way the history does not know of (its
    // format changed, it was restored from elsewhere): no undo or redo
    // clears Modified until the next save.
    void SetModified(bool modified);
    bool AdjustMarkers() const { return adjustMarkers_; }
    void SetAdjustMarkers(bool adjust) { adjustMarkers_ = adjust; }
    bool Replaying() const { return replaying_; }

    // Display lines touched by the latest edit; ChangedLastLine is
    // ChangedToEnd when everything from ChangedFirstLine on may have moved.
    int ChangedFirstLine() const { return changedFirstLine_; }
    int ChangedLastLine() const { return changedLastLine_; }

    // --- Paragraph lookups ---------------------------------------------------
    TParaNode* GetPara(int para);
    int ParaLength(int para);

    // 0, errTooManyParas, errTextTooLarge or errParaTooLong.
    int CheckLimits(int para, int addedParas, int addedBytes);

    // --- Edit operations -----------------------------------------------------
    // `editor` is the observer that asks for the change (may be null).
    int InsertText(TParaListObserver* editor, int para, int offset, const char* bytes, int count);
    int DeleteText(TParaListObserver* editor, int para, int offset, int count);
    int ReplaceText(TParaListObserver* editor, int para, int offset, int oldCount, const char* bytes, int newCount);
    int InsertParaBefore(TParaListObserver* editor, int para, const char* bytes, int count);
    int InsertParaAfter(TParaListObserver* editor, int para, const char* bytes, int count);
    int DeletePara(TParaListObserver* editor, int para);
    // `indent` comes in as columns and goes out as the bytes inserted.
    int SplitPara(TParaListObserver* editor, int para, int offset, bool trimBlanks, int& indent, int indentTabSize);
    int JoinWithNext(TParaListObserver* editor, int para, int offset);
    int DeleteRange(TParaListObserver* editor, int startPara, int startOffset, int endPara, int endOffset);
    // `text` is NUL-terminated; para and offset come out after the inserted text.
    int InsertMultiLine(TParaListObserver* editor, int& para, int& offset, const char* text);
    // Load path: no undo record, no markers, no observers, Modified unchanged.
    int AppendParaText(const char* bytes, int count, bool trim);

    // Empty when the store keeps its rules: the list linked both ways with
    // ParaCount paragraphs, ByteCount and LineCount their sums, every
    // paragraph's own rules (TParaNode::CheckInvariants), the remembered
    // lookups on the paragraphs and lines they name, markers unset or inside
    // the text, the undo buffer's rules, and an unmodified text at the
    // undo buffer's saved point. Else the first rule found broken.
    std::string CheckInvariants() const;

    // --- Markers -------------------------------------------------------------
    TParaPos Marker(int index) const;
    // (0, 0) clears the marker; a position outside the text (a paragraph that
    // does not exist, an offset below 1) is ignored.
    void SetMarker(int index, int para, int offset);
    void SetMarkerAtLine(int index, int line, int lineColumn);

    // --- Fix-up functions: the change rules applied to one editor position ----
    void AdjustForDeletedPara(TParaPos& pos, int para) const;
    static void AdjustForDeletedText(TParaPos& pos, int para, int offset, int count);
    static void AdjustForSplit(TParaPos& pos, int para, int offset, int indent);
    static void AdjustForInsertedText(TParaPos& pos, int para, int offset, int count);
    static void AdjustForJoin(TParaPos& pos, int para, int offset);

    // --- Display lines -------------------------------------------------------
    // Out-of-range lines give an empty result (no paragraph, length 0).
    TLineText GetLine(int line);
    int LineLength(int line);
    int LineWidth(int line);
    // The paragraph is first brought into 1..ParaCount; an offset below 1
    // counts as 1.
    TLinePos ParaToLine(int para, int offset);
    TLineStart LineToPara(int line);
    // Line number of a paragraph's first display line (0 when there is none).
    int FirstLineOf(int para);
    void RecalcWrapping();

    // --- Undo ----------------------------------------------------------------
    TUndoBuffer& UndoBuffer() { return *undo_; }
    int UndoCount() const { return undo_->UndoCount(); }
    int RedoCount() const { return undo_->RedoCount(); }
    bool BeginGroup() { return undo_->BeginGroup(); }
    void EndGroup(bool previous) { undo_->EndGroup(previous); }
    // Starts the history over on the text as it is.
    void ClearUndo();
    int UndoBufferSize() const { return undo_->Size(); }
    // Starts a new history in a buffer of n bytes (what could be had).
    void SetUndoBufferSize(int n);
    // Take back or replay one group and return where the caret goes; callers
    // check UndoCount / RedoCount first (with nothing to do, the position is
    // (0, 0) and nothing changes).
    TUndoResult Undo(TParaListObserver* editor);
    TParaPos Redo(TParaListObserver* editor);

private:
    struct TLookup {
        TParaNode* Node = nullptr;
        int Para = 0;
        int FirstLine = 0;
    };

    TParaNode* NewPara(const char* bytes, int count, bool pooled);
    // `para` is the number the node takes or had.
    void LinkBefore(TParaNode* node, TParaNode* before, int para);
    void LinkAfter(TParaNode* node, TParaNode* after, int para);
    void Linked(const TParaNode* node, int para);
    void Unlink(TParaNode* node, int para);
    void ShiftSpare(int para, int paras, int lines);
    void Remember(const TLookup& at);
    TLookup LastLookup() const { return {last_, paraCount_, lineCount_ - last_->LineCount() + 1}; }
    int LineBreakLimit() const { return wordWrap_ ? wrapColumn_ : 0; }
    void LinkHeld(TParaListObserver* editor, TParaNode* node, int para);
    void ApplyLineUpdate(TParaNode* node, int firstLine, int oldLineCount, TParaNode::TLineRange range);
    void MarkChangedFrom(int para);
    TLookup FindLine(int line);
    void Rewrap(bool recalc);
    void ReplayUndo(TParaListObserver* editor, int pos);
    TParaPos ReplayRedo(TParaListObserver* editor, int pos);

    void NotifyParaDeleted(TParaListObserver* editor, int para);
    void NotifyTextDeleted(TParaListObserver* editor, int para, int offset, int count);
    void NotifySplit(TParaListObserver* editor, int para, int offset, int indent);
    void NotifyTextInserted(TParaListObserver* editor, int para, int offset, int count);
    void NotifyJoined(TParaListObserver* editor, int para, int offset);
    template <class Adjust>
    void ForEachMarker(Adjust adjust);
    template <class Call>
    void NotifyRing(TParaListObserver* editor, Call call);

    TParaNodePool pool_;
    TParaNode* first_ = nullptr;
    TParaNode* last_ = nullptr;
    // The latest paragraph or line lookup, and the one before it that went
    // elsewhere (Para 0 when there is none).
    TLookup lookup_;
    TLookup spare_;
    int paraCount_ = 0;
    int byteCount_ = 0;
    int lineCount_ = 0;
    int paraLimit_ = MaxInt32;
    int byteLimit_ = MaxInt32;
    int paraLengthLimit_ = MaxParaLength;
    bool wordWrap_ = true;
    int wrapColumn_ = 80;
    int tabSize_ = 8;
    bool modified_ = false;
    bool adjustMarkers_ = true;
    bool replaying_ = false;
    int changedFirstLine_ = 0;
    int changedLastLine_ = 0;
    std::array<TParaPos, MarkerCount> markers_{};
    bool markerSet_ = false; // some marker was set at some time
    std::unique_ptr<TUndoBuffer> undo_;
    std::vector<TParaListObserver*> observers_;
    std::function<void(bool)> busyCursor_;
    const std::function<void(bool)> noBusyCursor_;
    // The paragraph the latest DeletePara took out, for the replay of a record
    // that takes it into its keeping.
    TParaNode* removed_ = nullptr;
};
