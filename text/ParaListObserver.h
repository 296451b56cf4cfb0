#pragma once

// What an editor attached to a paragraph store is told after each change.
// Every notification carries the change rule's arguments and whether this
// observer is the editor that asked for the change (`requester`), so each one
// can move its caret and selection with the store's fix-up functions
// (TParaList::AdjustForDeletedPara and its siblings).
class TParaListObserver {
public:
    virtual ~TParaListObserver() = default;

    virtual void ParaDeleted(int para, bool requester) = 0;
    virtual void TextDeleted(int para, int offset, int count, bool requester) = 0;
    virtual void ParaSplit(int para, int offset, int indent, bool requester) = 0;
    virtual void TextInserted(int para, int offset, int count, bool requester) = 0;
    virtual void ParasJoined(int para, int offset, bool requester) = 0;

    // The whole text was rewrapped (tab size, word wrap or wrap column
    // changed): re-derive line positions from paragraph positions and relayout.
    virtual void WrappingChanged() = 0;
};
