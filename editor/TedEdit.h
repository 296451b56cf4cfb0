#pragma once

// The editor control's logic: settings, caret, selection, markers, scrolling
// decisions, key input, command dispatch and editing, over one paragraph
// store. It reaches the window that shows it only through TTedWindow, so all
// of it runs without a display.
//
// The implementation is split by concern over the Ted*.cpp files beside
// this header, each named after what it does.

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "editor/TedBase.h"
#include "editor/TedCmd.h"
#include "editor/TedSearch.h"
#include "editor/TedWindow.h"
#include "platform/VirtualKeys.h"
#include "text/ParaList.h"
#include "text/TextFile.h"

enum TTabType { ttReal, ttFixed, ttSmart };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle { bsNone, bsSingle };

// The scroll-bar actions the window passes on.
enum class TTedScrollAction { LineUp, LineDown, PageUp, PageDown, Thumb };

// The cursor the window shows over a point of its client area.
enum class TTedCursorKind { IBeam, Margin };

// The painting surface; the widget that paints defines it.
class TTedCanvas;
class TTedCustomEditor;

using TNotifyEvent = std::function<void(TTedCustomEditor& sender)>;
using TShowStatusEvent = std::function<void(TTedCustomEditor& sender, int lineNum, int colNum)>;
using TTopLineChangedEvent = std::function<void(TTedCustomEditor& sender, int line)>;
using TUserCommandEvent = std::function<void(TTedCustomEditor& sender, TTedCommand command)>;
using TEditorErrorEvent = std::function<void(TTedCustomEditor& sender, int& errorCode)>;
using TKeyPressEvent = std::function<void(TTedCustomEditor& sender, char& key)>;
using TKeyDownEvent = std::function<void(TTedCustomEditor& sender, TVirtualKey& key, TShiftState shift)>;
// Count characters the document could not hold: typed ones were refused,
// pasted ones went in as "?".
using TUnfitTextEvent = std::function<void(TTedCustomEditor& sender, int count, bool pasted)>;
using TDrawLineEvent =
    std::function<void(TTedCustomEditor& sender, TTedCanvas* editorCanvas, const TTedRect& rect, const char* s, int len,
                       int line, int pos, int count, int hbLine, int hbCol, int heLine, int heCol, bool& wasDrawn)>;

// What one row of the window shows: everything painting needs except the
// pixels themselves.
struct TTedRowInfo {
    int Row = 0;                   // 1-based row of the window
    int Line = 0;                  // display line shown; 0 beyond the end of the text
    TTedRect Rect;                 // the row's part of the text area
    std::string Expanded;          // the whole line, tabs expanded to blanks
    std::string Visible;           // the part shown: from display column pos + 1, at most count characters
    int Pre = 0, Hi = 0, Post = 0; // Visible split into unselected, selected, unselected
    int HBLine = 0, HBCol = 0, HELine = 0, HECol = 0; // selection shown (display columns), all 0 when none
    int Marker = -1;                                  // digit of the marker glyph in the left margin, -1 for none
    int MarkerTop = 0;                                // y of the glyph's top
};

class TTedEditBase : public TTedBase {};

class TTedCustomEditor : public TTedEditBase, private TParaListObserver {
public:
    // Word delimiters of the word moves, word deletion and whole-word search.
    static constexpr const char WordDelimiters[] = "\t'\r\n ,./?;:`\"<>[]{}-=\\+|()%@&^$#!~*";
    // Marker glyphs are square tiles of this many pixels.
    static constexpr int MarkerGlyphSize = 12;

    TTedCustomEditor();
    ~TTedCustomEditor() override;

    // Window creation and focus, called by the window that shows the control.
    void SetWindow(TTedWindow* value) override;
    void FocusGained();
    void FocusLost();
    // The client area changed size, or the font changed.
    void Resized();

    // --- Settings ------------------------------------------------------------
    bool AutoIndent() const { return autoIndent_; }
    void SetAutoIndent(bool value) { autoIndent_ = value; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    int ByteLimit() const { return list_->ByteLimit(); }
    virtual void SetByteLimit(int value);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    bool InsertMode() const { return insertMode_; }
    void SetInsertMode(bool value);
    int LeftMargin() const { return leftMargin_; }
    void SetLeftMargin(int value);
    int ParaLengthLimit() const { return list_->ParaLengthLimit(); }
    void SetParaLengthLimit(int value);
    int ParaLimit() const { return list_->ParaLimit(); }
    void SetParaLimit(int value);
    virtual bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    int RightMargin() const { return rightMargin_; }
    void SetRightMargin(int value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    bool ScrollBarsAlways() const { return scrollBarsAlways_; }
    void SetScrollBarsAlways(bool value);
    bool ScrollPastEnd() const { return scrollPastEnd_; }
    void SetScrollPastEnd(bool value);
    bool ShowBookmarks() const { return showBookmarks_; }
    void SetShowBookmarks(bool value);
    int TabSize() const { return list_->TabSize(); }
    void SetTabSize(int value);
    TTabType TabType() const { return tabType_; }
    void SetTabType(TTabType value);
    bool TrimWhiteSpace() const { return trimWhiteSpace_; }
    void SetTrimWhiteSpace(bool value) { trimWhiteSpace_ = value; }
    int UndoBufferSize() const { return list_->UndoBufferSize(); }
    void SetUndoBufferSize(int value);
    bool WantEnter() const { return wantEnter_; }
    void SetWantEnter(bool value) { wantEnter_ = value; }
    bool WantTab() const { return wantTab_; }
    void SetWantTab(bool value) { wantTab_ = value; }
    bool WordWrap() const { return list_->WordWrap(); }
    void SetWordWrap(bool value);
    bool WrapAtLeft() const { return wrapAtLeft_; }
    void SetWrapAtLeft(bool value);
    int WrapColumn() const { return list_->WrapColumn(); }
    void SetWrapColumn(int value);
    bool WrapToWindow() const { return wrapToWindow_; }
    void SetWrapToWindow(bool value);

    // --- Events --------------------------------------------------------------
    TNotifyEvent OnChange;
    TShowStatusEvent OnShowStatus;
    TTopLineChangedEvent OnTopLineChanged;
    TUserCommandEvent OnUserCommand;
    TEditorErrorEvent OnError;
    TDrawLineEvent OnDrawLine;
    TKeyPressEvent OnKeyPress;
    TKeyDownEvent OnKeyDown;
    TUnfitTextEvent OnUnfitText;
    // The window reports characters the document has no byte for: typed
    // ones are refused with a beep (never typed as "?"), and either kind
    // fires OnUnfitText so the document window can say why.
    void UnfitText(int count, bool pasted);

    // --- Reading -------------------------------------------------------------
    int CountLines() const { return list_->LineCount(); }
    int CountParas() const { return list_->ParaCount(); }
    int LengthOfLine(int line) const;
    // The characters of the line as held: a tab stays one character, so the
    // string's positions are the line's character columns.
    std::string LineText(int line) const;
    // The line with its tabs expanded to blanks, NUL-terminated in buffer;
    // returns the number of characters copied (at most maxLen).
    int CopyLineText(int line, char* buffer, int maxLen) const;
    const char* ParaText(int para) const;
    int GetCaretLineCol(int& column) const;
    bool GetSelectionBounds(int& line1, int& col1, int& line2, int& col2) const;
    int TopLine() const { return view_.TopLine; }
    int ColumnsInView() const { return view_.ColumnsInView; }
    int LinesInView() const { return view_.LinesInView; }
    int HorizontalOffset() const { return view_.HorizontalOffset; }
    bool Dirty() const { return list_->Modified(); }
    bool UndoAvailable() const { return !ReadOnly() && list_->UndoCount() > 0; }
    bool RedoAvailable() const { return !ReadOnly() && list_->RedoCount() > 0; }
    // The paragraph position of the caret and of the selection's ends.
    TParaPos CaretPos() const { return {caret_.Para, CaretOffset()}; }
    TParaPos SelStart() const { return sel_.Start; }
    TParaPos SelEnd() const { return sel_.End; }
    TParaPos CaretEnd() const { return sel_.CaretEnd; }
    TParaList& Store() const { return *list_; }
    // For one who keeps hold of the store and must notice when ClearAll
    // replaced it, even by a new one at the old one's address.
    std::shared_ptr<TParaList> SharedStore() const { return list_; }

    // --- Shared text, emptying, layout -------------------------------------
    virtual void AttachTo(TTedCustomEditor& editor);
    void ClearAll(bool repaint);
    void Relayout(bool repaint);
    void SetDirty(bool value);
    int AppendPara(const char* text, int length);

    // --- Notifications ---------------------------------------------------------
    virtual void ChangeNotify();
    virtual void ErrorNotify(int code);
    virtual void StatusNotify(int lineNum, int colNum);
    virtual void TopLineNotify(int line);
    virtual void UserCommandNotify(TTedCommand command);

    // --- View (scrolling, caret placing, painting decisions) ------------------
    void RecalcMetrics();
    void InvalidateText(bool updateNow);
    void RepaintLines(int first, int last);
    void ScrollBy(int deltaColumns, int deltaLines);
    void SetTopLine(int line);
    bool CaretVisible() const;
    void PlaceCaret();
    int HorizontalRange() const;
    int VerticalDivisor() const;
    int VerticalRange() const;
    void UpdateHorizontalScrollBar();
    void UpdateVerticalScrollBar();
    void VerticalScrollAction(TTedScrollAction action, int thumb = 0);
    void HorizontalScrollAction(TTedScrollAction action, int thumb = 0);
    bool SelectionShown() const;
    // Rows 1 .. LinesInView + 1 (the partial row below the last whole one).
    TTedRowInfo DescribeRow(int row) const;
    // Offers the row to OnDrawLine; true when the handler drew it.
    virtual bool DrawLineHook(TTedCanvas* editorCanvas, const TTedRowInfo& row);
    // Painting has covered the window: refresh the scroll bars edits marked
    // and place the caret.
    void FinishPaint();
    int CharWidth() const { return view_.CharWidth; }
    int LineHeight() const { return view_.LineHeight; }

    // --- Caret, selection, markers -----------------------------------------
    void MoveCaretBy(int deltaColumn, int deltaLine, bool keepRow, bool extend, bool absolute);
    void MoveCaretTo(int line, int column, bool extend);
    void MoveCaretToPara(int para, int offset, bool extend);
    void SetCaretLineCol(int line, int column);
    bool HasSelection() const { return sel_.Start != sel_.End; }
    void SelectRange(int line1, int col1, int line2, int col2, bool caretAtEnd);
    void SelectAll(bool caretAtEnd);
    void CollapseSelection(bool repaint);
    void ExtendSelection(bool repaint);
    virtual void PlaceMarker(int index);
    virtual void PlaceMarkerAt(int index, int line, int column);
    void JumpToMarker(int index);
    static bool IsWordDelimiter(char ch);
    // One of the movement commands of the key tables; false for any other code.
    bool MoveCommand(TTedCommand command);

    // --- Editing ---------------------------------------------------------------
    void TypeChar(char ch);
    void BreakParagraph(bool split, bool moveCaret);
    void InsertTab();
    void InsertSpaces(int count);
    void Backspace();
    void DeleteForward();
    void DeleteToLineEnd();
    void DeleteCaretLine();
    void DeleteWord();
    void DeleteSelected();
    int InsertAtCaret(const std::string& text);
    virtual void UndoLast();
    virtual void RedoNext();
    virtual void ClipboardCopy();
    virtual void ClipboardCut();
    virtual void ClipboardPaste();

    // --- Search and replace (TedSearch.cpp) -----------------------------------
    // True when a match was found and selected.
    bool LocateText(const std::string& text, TEditorFindOptions options);
    // The number of replacements made; 0 when a match was only selected (or
    // there was nothing to search for); -1 when nothing was found; an error
    // code, after ErrorNotify, when a replacement failed.
    virtual int FindAndReplace(const std::string& findWhat, const std::string& replaceWith, TEditorFindOptions options);
    // FindAndReplace for the find and replace dialog, where an empty
    // replacement deletes what it replaces. FindAndReplace keeps its rule
    // for its other callers: an empty replacement replaces nothing.
    int ReplaceOrDelete(const std::string& findWhat, const std::string& replaceWith, TEditorFindOptions options);
    // How many replacements FindAndReplace with foReplaceAll and these
    // options would make, changing nothing: the selected occurrence, then
    // every occurrence in the scope. Exact unless a replacement's own
    // characters decide whether an occurrence right after it is a whole word.
    // The count stops once it passes most.
    int CountReplacements(const std::string& findWhat, TEditorFindOptions options,
                          int most = std::numeric_limits<int>::max());
    // How many replacements of findLength characters by replaceLength the
    // undo buffer can keep, so that all of them can be undone.
    int UndoableReplacements(int findLength, int replaceLength) const;
    // Whether the selection is an occurrence of the search text, as
    // replacing tests it (whole-word rules aside).
    bool SelectionIs(const TTedSearch& search) const;

    // --- Mouse (TedMouse.cpp) ---------------------------------------------------
    // The window passes client coordinates and the Shift state of the
    // primary button's events. It takes the focus itself before MouseDown.
    // A drag held outside the client area scrolls one line per MouseMove,
    // so while MouseMove returns true the window repeats it from a timer
    // with the last mouse position until the button is released.
    TLinePos MouseToLineCol(int x, int y) const;
    // The cursor for a point; over the left margin it also sets the
    // in-margin flag that makes a press select whole lines.
    TTedCursorKind CursorAt(int x);
    bool InMargin() const { return mouse_.InMargin; }
    bool MouseCaptured() const { return mouse_.Captured; }
    void MouseDown(int x, int y, bool shift);
    bool MouseMove(int x, int y);
    void MouseUp();
    // The second press of a double click, in place of MouseDown: selects a
    // word, or in the margin a paragraph, and captures nothing.
    void MouseDoubleClick(int x, int y, bool shift);

    // --- Key input and dispatch ---------------------------------------------
    // True when the key ran a command: the window then hands its character
    // to KeyPress no more, so a key never both acts and types.
    bool KeyDown(TKeyStroke key);
    // Types the character unless it is a control character: one below 32,
    // or DEL (127).
    void KeyPress(char key);
    void SysKeyDown(TKeyStroke key);
    virtual bool RunCommand(TTedCommand command, int charCode);

private:
    // Keeping positions valid while the store changes (TedCaretMove.cpp).
    void ParaDeleted(int para, bool requester) override;
    void TextDeleted(int para, int offset, int count, bool requester) override;
    void ParaSplit(int para, int offset, int indent, bool requester) override;
    void TextInserted(int para, int offset, int count, bool requester) override;
    void ParasJoined(int para, int offset, bool requester) override;
    void WrappingChanged() override;
    void AdjustPositions(bool requester, bool topApplies, bool keepTop, bool paraDeleted, int para,
                         const std::function<void(TParaPos&)>& rule);
    void RederiveCaret(TParaPos pos);
    void UpdateSelectionLines();
    void SetTopFromLine(int line);

    // Small helpers over the store.
    int CaretOffset() const { return caret_.LineStart + caret_.Col; }
    int DisplayColumn(int line, int column) const;
    int ColumnAtDisplay(int line, int displayColumn) const;
    int MaxColumn(int line) const;
    int CaretDisplayColumn() const { return DisplayColumn(caret_.Line, caret_.Col); }
    // The line with every tab expanded to blanks up to the next tab stop.
    std::string ExpandedLine(int line) const;
    void SetCaretDirect(int line, int column);
    void SetSelectionDirect(TParaPos from, TParaPos to);
    TParaPos ClampToPara(TParaPos pos) const;
    int PageLines() const { return view_.LinesInView > 1 ? view_.LinesInView - 1 : 1; }
    bool CaretLineInWindow() const {
        return caret_.Line >= view_.TopLine && caret_.Line < view_.TopLine + view_.LinesInView;
    }
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    void MoveWordLeft(bool extend);
    void MoveWordRight(bool extend);
    void MoveEnd(bool extend);

    // Search and mouse helpers (TedSearch.cpp, TedMouse.cpp).
    struct TSearchRun;
    // Replacing as FindAndReplace does, with an empty replacement deleting,
    // or only counting what Replace All would replace.
    enum class TSearchMode { Replace, ReplaceOrDelete, Count };
    int RunSearch(std::string_view findWhat, std::string_view replaceWith, TEditorFindOptions options,
                  TSearchMode mode = TSearchMode::Replace, int most = 0);
    void SetSearchScope(TSearchRun& run, TEditorFindOptions options, TParaPos replacedAt) const;
    bool SearchFits(const TSearchRun& run, TParaNode* node, int para, int m) const;
    int ReplaceInScan(TSearchRun& run, int para, int m);
    void ScanForward(TSearchRun& run);
    void ScanBackward(TSearchRun& run);
    void FinishReplaceAll(const TSearchRun& run, bool selectedText, bool caretWasAtEnd);
    void SelectParaRange(TParaPos from, TParaPos to, bool caretAtEnd);
    void DragStep(int x, int y, bool extend);
    void SelectWordAt(TLinePos at, bool shift);
    void SelectParaAt(int line, bool shift);

    // Editing helpers (TedEditing.cpp).
    void RepaintChanged();
    void PaintUnlessGrouped();
    void FixedTab();
    void SmartTab();
    int SmartTabTarget(int line) const;
    int AutoIndentWidth() const;
    void MakeStore(bool wordWrap, int undoSize);
    void LeaveRing();
    void ApplyWrapToWindow();
    void ResetPositions();

    std::shared_ptr<TParaList> list_;
    // Editors sharing one store form a ring; alone, an editor is its own
    // neighbour.
    TTedCustomEditor* ringPrev_ = this;
    TTedCustomEditor* ringNext_ = this;
    // Queued status reports check this so that none runs after the editor
    // is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    bool autoIndent_ = false;
    TBorderStyle borderStyle_ = bsSingle;
    bool hideSelection_ = true;
    bool insertMode_ = true;
    int leftMargin_ = 15;
    bool readOnly_ = false;
    int rightMargin_ = 5;
    TScrollStyle scrollBars_ = ssBoth;
    bool scrollBarsAlways_ = false;
    bool scrollPastEnd_ = false;
    bool showBookmarks_ = true;
    TTabType tabType_ = ttReal;
    bool trimWhiteSpace_ = true;
    bool wantEnter_ = true;
    bool wantTab_ = false;
    bool wrapAtLeft_ = true;
    bool wrapToWindow_ = false;

    // The caret: its display line and column, its paragraph, and the
    // characters of that paragraph before the caret's line.
    struct TCaretState {
        int Line = 1;
        int Col = 1;
        int Para = 1;
        int LineStart = 0;
    };
    // The selection in paragraph positions and in display lines; CaretEnd is
    // the end the caret stands at.
    struct TSelectionState {
        TParaPos Start{1, 1};
        TParaPos End{1, 1};
        TParaPos CaretEnd{1, 1};
        TLinePos StartLine{1, 1};
        TLinePos EndLine{1, 1};
    };
    // What the window shows: the top line (its paragraph and the characters
    // of that paragraph before it), the columns scrolled off to the left, the
    // font's cell in pixels and the whole rows and columns that fit.
    struct TViewMetrics {
        int TopLine = 1;
        int TopPara = 1;
        int TopOffset = 0;
        int HorizontalOffset = 0;
        int CharWidth = 8;
        int LineHeight = 17;
        int ColumnsInView = 1;
        int LinesInView = 1;
    };
    // Work edits put off until the next paint: a repaint asked for, and the
    // scroll bars' range and thumbs to refresh.
    struct TPendingRefresh {
        bool Repaint = false;
        bool VRange = false;
        bool VThumb = false;
        bool HThumb = false;
    };
    // The press began in the left margin (whole lines), the button is held,
    // the end a margin drag selects from, and the place the last drag step
    // went to.
    struct TMouseState {
        bool InMargin = false;
        bool Captured = false;
        bool MarginDrag = false;
        TLinePos DragAnchor{1, 1};
        TLinePos DragLast{0, 0};
    };

    TCaretState caret_;
    TSelectionState sel_;
    TViewMetrics view_;
    TPendingRefresh pending_;
    TMouseState mouse_;
    bool suppressNextChar_ = false;
};

class TTedCustomTextFileEditor : public TTedCustomEditor {
public:
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& value);
    // The name exactly as given, without the setter's dropping of a
    // trailing dot: for a name the user chose to save under, since here
    // "report." and "report" are two files.
    void SetFileNameAsIs(const std::string& value);
    bool IsOpen() const { return isOpen_; }
    void SetIsOpen(bool value);
    bool MakeBackup() const { return makeBackup_; }
    void SetMakeBackup(bool value) { makeBackup_ = value; }
    const std::string& BackupExt() const { return backupExt_; }
    void SetBackupExt(const std::string& value);

    // True while LoadTextFile or LoadFile runs: they let the window handle
    // events after each part of a long line, and the window must then keep
    // user input away and put off its own deletion until the load ends.
    bool Loading() const { return loading_ > 0; }

    // How the text goes back to its file (text/TextFormat.h): what the
    // loader found, LF and Windows-1252 for a new document. Changing it marks
    // the document modified, since the next save writes different bytes.
    const TTextFormat& TextFormat() const { return textFormat_; }
    void SetLineEnd(TLineEnd value);
    // False, changing nothing, while the document is read-only for holding
    // characters Windows-1252 has no byte for.
    bool SetEncoding(TTextEncoding value);
    // Puts back the whole format a document had, its byte-order mark
    // included: for a document restored from the copy kept against a crash.
    // Ignored while the document is read-only, whose file decides its bytes.
    void SetTextFormat(const TTextFormat& value);
    // The loaded file's breaks were not all of the first one's kind, and no
    // save has since written one kind everywhere.
    bool MixedLineEnds() const { return mixedLineEnds_; }
    // Why the text may not be edited (UTF-8), or empty: the loaded UTF-8 file
    // holds characters the document shows as '?'. Such a document saves the
    // file's own bytes, so Save As to another name keeps every one.
    const std::string& ReadOnlyReason() const { return readOnlyReason_; }
    bool ReadOnly() const override { return TTedCustomEditor::ReadOnly() || !readOnlyReason_.empty(); }

    void AttachTo(TTedCustomEditor& editor) override;
    virtual void LoadFile(const std::string& name);
    virtual void SaveFile(const std::string& name);

private:
    friend TTextReadResult LoadTextFile(TTedCustomTextFileEditor& editor, const std::string& name);
    friend class TLoadRun;
    void TakeFileLayout(TTextReadResult& result);

    int loading_ = 0;
    std::string fileName_;
    bool isOpen_ = false;
    bool makeBackup_ = false;
    std::string backupExt_ = "BAK";
    TTextFormat textFormat_;
    bool mixedLineEnds_ = false;
    std::string readOnlyReason_;
    std::string originalBytes_; // the loaded file, while readOnlyReason_ is set
};

class TTedTextFileEditor : public TTedCustomTextFileEditor {};

// The document loader: replaces the editor's text by the file's lines and
// sets its FileName. A file that cannot be read, or that holds a NUL byte,
// raises nothing: the result says what happened (TextReadProblem words it)
// and the document keeps what was read, or nothing for a NUL byte; it then
// keeps no FileName either (a missing file aside, which starts a new one), so
// that saving cannot replace the file with the part that was read. The same
// holds when the text's limits stopped the loading. A line
// the text's limits refuse stops the loading and is reported through the
// editor's OnError, or else as an EEditorError that names the line.
TTextReadResult LoadTextFile(TTedCustomTextFileEditor& editor, const std::string& name);
