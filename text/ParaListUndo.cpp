// TParaList: Undo and Redo, replaying the records of TUndoBuffer through the
// store's own edit operations with recording switched off.

#include <cstring>

#include "text/ParaList.h"

namespace {

// An ukReplace record's data: old bytes, NUL, new bytes, NUL.
struct TReplaceData {
    const char* Old;
    int OldCount;
    const char* New;
    int NewCount;
};

// The first NUL ends the old bytes, so they can't hold one themselves. DataLen counts both
// terminators: for "ab", NUL, "xyz", NUL it is 7, which gives OldCount 2 and NewCount 7 - 2 - 2 =
// 3.
TReplaceData SplitReplace(const TUndoNode& node, int pos) {
    const char* data = node.Data(pos);
    const int oldCount = static_cast<int>(std::strlen(data));
    return {data, oldCount, data + oldCount + 1, node.DataLen(pos) - oldCount - 2};
}

} // namespace

// Replaces the whole history, so earlier edits can no longer be undone. When the text is modified,
// the new empty buffer must not pass for the saved state, since Undo and Redo set modified_ from
// AtSavedPoint.
void TParaList::SetUndoBufferSize(int n) {
    undo_ = std::make_unique<TUndoBuffer>(n);
    if (modified_) undo_->ForgetSaved();
}

void TParaList::ClearUndo() {
    undo_->Clear();
    if (!modified_) undo_->MarkSaved();
}

void TParaList::SetModified(bool modified) {
    modified_ = modified;
    if (modified)
        undo_->ForgetSaved();
    else
        undo_->MarkSaved();
}

// Puts a paragraph held by an undo record back as paragraph `para` (after the
// last one when para is ParaCount + 1), with lines for the current settings.
void TParaList::LinkHeld(TParaListObserver* editor, TParaNode* node, int para) {
    if (!node) return;
    if (para < 1 || para > paraCount_) para = paraCount_ + 1;
    // The wrap limit or tab size may have changed while the record held the paragraph, so its old
    // line starts can't be relied on.
    node->RecalcLines(LineBreakLimit(), tabSize_);
    if (para == paraCount_ + 1) {
        LinkAfter(node, last_, para);
    } else {
        TParaNode* before = GetPara(para);
        // Read before linking: the returned paragraph starts on the display line where the one it
        // pushes down started.
        const int firstLine = lookup_.FirstLine;
        LinkBefore(node, before, para);
        lookup_ = {node, para, firstLine};
    }
    // Told as a split at offset 1, since what was paragraph para is now para + 1.
    NotifySplit(editor, para, 1, 0);
    modified_ = true;
}

void TParaList::ReplayUndo(TParaListObserver* editor, int pos) {
    TUndoNode& record = undo_->Accessor();
    const int para = record.Para(pos);
    const int offset = record.Offset(pos);
    switch (record.Kind(pos)) {
    case ukPosition: break;
    case ukInsert: DeleteText(editor, para, offset, record.DataLen(pos)); break;
    case ukParaBefore:
        DeletePara(editor, para);
        // DeletePara leaves the unlinked paragraph in removed_; the record keeps it so that
        // ReplayRedo can link the same node back.
        record.SetHeld(pos, removed_);
        break;
    case ukParaAfter:
        DeletePara(editor, para + 1);
        record.SetHeld(pos, removed_);
        break;
    case ukDelete: InsertText(editor, para, offset, record.Data(pos), record.DataLen(pos)); break;
    case ukDeletePara: LinkHeld(editor, record.Held(pos), para); break;
    case ukReplace: {
        const TReplaceData data = SplitReplace(record, pos);
        ReplaceText(editor, para, offset, data.NewCount, data.Old, data.OldCount);
        break;
    }
    }
}

// After an insertion or replacement, returns the place just past the new bytes: 3 bytes inserted
// at offset 5 give offset 8.
TParaPos TParaList::ReplayRedo(TParaListObserver* editor, int pos) {
    TUndoNode& record = undo_->Accessor();
    const int para = record.Para(pos);
    const int offset = record.Offset(pos);
    switch (record.Kind(pos)) {
    case ukPosition: break;
    case ukInsert:
        InsertText(editor, para, offset, record.Data(pos), record.DataLen(pos));
        return {para, offset + record.DataLen(pos)};
    // The returned paragraph takes number para, so para + 1 is the one that stood there before;
    // for ukParaAfter, para + 1 is the returned one itself.
    case ukParaBefore: LinkHeld(editor, record.Held(pos), para); return {para + 1, 1};
    case ukParaAfter: LinkHeld(editor, record.Held(pos), para + 1); return {para + 1, 1};
    case ukDelete: DeleteText(editor, para, offset, record.DataLen(pos)); break;
    case ukDeletePara:
        DeletePara(editor, para);
        record.SetHeld(pos, removed_);
        break;
    case ukReplace: {
        const TReplaceData data = SplitReplace(record, pos);
        ReplaceText(editor, para, offset, data.OldCount, data.New, data.NewCount);
        return {para, offset + data.NewCount};
    }
    }
    return {para, offset};
}

TUndoResult TParaList::Undo(TParaListObserver* editor) {
    if (undo_->UndoCount() == 0) return {0, 0, modified_};
    TUndoNode& record = undo_->Accessor();
    replaying_ = true;
    // Read before the loop, as TakeUndo moves the current record on.
    const int group = record.Group(undo_->Current());
    TUndoResult result;
    do {
        const int pos = undo_->TakeUndo();
        // Overwritten on each pass, so the caller gets the place of the last record undone in the
        // group.
        result = {record.Para(pos), record.Offset(pos)};
        ReplayUndo(editor, pos);
    } while (undo_->UndoCount() > 0 && record.Group(undo_->Current()) == group);
    // Set after the loop, because replayed edits such as LinkHeld set modified_ themselves.
    modified_ = !undo_->AtSavedPoint();
    result.Modified = modified_;
    replaying_ = false;
    return result;
}

TParaPos TParaList::Redo(TParaListObserver* editor) {
    if (undo_->RedoCount() == 0) return {};
    TUndoNode& record = undo_->Accessor();
    replaying_ = true;
    const int group = record.Group(undo_->NextRedo());
    TParaPos result;
    do {
        result = ReplayRedo(editor, undo_->TakeRedo());
    } while (undo_->RedoCount() > 0 && record.Group(undo_->NextRedo()) == group);
    modified_ = !undo_->AtSavedPoint();
    replaying_ = false;
    return result;
}
