#pragma once

// The editor control's logic: settings, caret, selection, markers, scrolling
// decisions, key input, command dispatch and editing, over one paragraph
// store. It reaches the window that shows it only through TTedWindow, so all
// of it runs without a display.
//
// The implementation is split by concern: TedEdit.cpp (settings, state,
// events, shared text), TedView.cpp (metrics, scrolling, caret placing, what
// each row shows), TedCaretMove.cpp (caret, selection, markers, keeping
// positions valid), TedEditing.cpp (the text-changing operations and the
// clipboard), TedDispatch.cpp (key input and RunCommand), TedTextFile.cpp
// (loading, saving and the file name), TedSearch.cpp (find and replace) and
// TedMouse.cpp (clicks, drags and double clicks).

#include <functional>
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

using TNotifyEvent = std::function<void(TTedCustomEditor& Sender)>;
using TShowStatusEvent = std::function<void(TTedCustomEditor& Sender, int LineNum, int ColNum)>;
using TTopLineChangedEvent = std::function<void(TTedCustomEditor& Sender, int Line)>;
using TUserCommandEvent = std::function<void(TTedCustomEditor& Sender, TTedCommand Command)>;
using TEditorErrorEvent = std::function<void(TTedCustomEditor& Sender, int& ErrorCode)>;
using TKeyPressEvent = std::function<void(TTedCustomEditor& Sender, char& Key)>;
using TKeyDownEvent = std::function<void(TTedCustomEditor& Sender, TVirtualKey& Key, TShiftState Shift)>;
// Count characters the document could not hold: typed ones were refused,
// pasted ones went in as "?".
using TUnfitTextEvent = std::function<void(TTedCustomEditor& Sender, int Count, bool Pasted)>;
using TDrawLineEvent =
    std::function<void(TTedCustomEditor& Sender, TTedCanvas* EditorCanvas, const TTedRect& Rect, const char* S, int Len,
                       int Line, int Pos, int Count, int HBLine, int HBCol, int HELine, int HECol, bool& WasDrawn)>;

// What one row of the window shows: everything painting needs except the
// pixels themselves.
struct TTedRowInfo {
    int Row = 0;                   // 1-based row of the window
    int Line = 0;                  // display line shown; 0 beyond the end of the text
    TTedRect Rect;                 // the row's part of the text area
    std::string Expanded;          // the whole line, tabs expanded to blanks
    std::string Visible;           // the part shown: from display column Pos + 1, at most Count characters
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
    bool AutoIndent() const { return autoIndent; }
    void SetAutoIndent(bool value) { autoIndent = value; }
    TBorderStyle BorderStyle() const { return borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    int ByteLimit() const { return list->ByteLimit(); }
    virtual void SetByteLimit(int value);
    bool HideSelection() const { return hideSelection; }
    void SetHideSelection(bool value);
    bool InsertMode() const { return insertMode; }
    void SetInsertMode(bool value);
    int LeftMargin() const { return leftMargin; }
    void SetLeftMargin(int value);
    int ParaLengthLimit() const { return list->ParaLengthLimit(); }
    void SetParaLengthLimit(int value);
    int ParaLimit() const { return list->ParaLimit(); }
    void SetParaLimit(int value);
    virtual bool ReadOnly() const { return readOnly; }
    void SetReadOnly(bool value) { readOnly = value; }
    int RightMargin() const { return rightMargin; }
    void SetRightMargin(int value);
    TScrollStyle ScrollBars() const { return scrollBars; }
    void SetScrollBars(TScrollStyle value);
    bool ScrollBarsAlways() const { return scrollBarsAlways; }
    void SetScrollBarsAlways(bool value);
    bool ScrollPastEnd() const { return scrollPastEnd; }
    void SetScrollPastEnd(bool value);
    bool ShowBookmarks() const { return showBookmarks; }
    void SetShowBookmarks(bool value);
    int TabSize() const { return list->TabSize(); }
    void SetTabSize(int value);
    TTabType TabType() const { return tabType; }
    void SetTabType(TTabType value);
    bool TrimWhiteSpace() const { return trimWhiteSpace; }
    void SetTrimWhiteSpace(bool value) { trimWhiteSpace = value; }
    int UndoBufferSize() const { return list->UndoBufferSize(); }
    void SetUndoBufferSize(int value);
    bool WantEnter() const { return wantEnter; }
    void SetWantEnter(bool value) { wantEnter = value; }
    bool WantTab() const { return wantTab; }
    void SetWantTab(bool value) { wantTab = value; }
    bool WordWrap() const { return list->WordWrap(); }
    void SetWordWrap(bool value);
    bool WrapAtLeft() const { return wrapAtLeft; }
    void SetWrapAtLeft(bool value);
    int WrapColumn() const { return list->WrapColumn(); }
    void SetWrapColumn(int value);
    bool WrapToWindow() const { return wrapToWindow; }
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
    int CountLines() const { return list->LineCount(); }
    int CountParas() const { return list->ParaCount(); }
    int LengthOfLine(int Line) const;
    // The characters of the line as held: a tab stays one character, so the
    // string's positions are the line's character columns.
    std::string LineText(int Line) const;
    // The line with its tabs expanded to blanks, NUL-terminated in Buffer;
    // returns the number of characters copied (at most MaxLen).
    int CopyLineText(int Line, char* Buffer, int MaxLen) const;
    const char* ParaText(int Para) const;
    int GetCaretLineCol(int& Column) const;
    bool GetSelectionBounds(int& Line1, int& Col1, int& Line2, int& Col2) const;
    int TopLine() const { return topLine; }
    int ColumnsInView() const { return columnsInView; }
    int LinesInView() const { return linesInView; }
    int HorizontalOffset() const { return horizontalOffset; }
    bool Dirty() const { return list->Modified(); }
    bool UndoAvailable() const { return !ReadOnly() && list->UndoCount() > 0; }
    bool RedoAvailable() const { return !ReadOnly() && list->RedoCount() > 0; }
    // The paragraph position of the caret and of the selection's ends.
    TParaPos CaretPos() const { return {caretPara, CaretOffset()}; }
    TParaPos SelStart() const { return selStart; }
    TParaPos SelEnd() const { return selEnd; }
    TParaPos CaretEnd() const { return caretEnd; }
    TParaList& Store() const { return *list; }

    // --- Shared text, emptying, layout -------------------------------------
    virtual void AttachTo(TTedCustomEditor& Editor);
    void ClearAll(bool Repaint);
    void Relayout(bool Repaint);
    void SetDirty(bool Value);
    int AppendPara(const char* Text, int Length);

    // --- Notifications ---------------------------------------------------------
    virtual void ChangeNotify();
    virtual void ErrorNotify(int Code);
    virtual void StatusNotify(int LineNum, int ColNum);
    virtual void TopLineNotify(int Line);
    virtual void UserCommandNotify(TTedCommand Command);

    // --- View (scrolling, caret placing, painting decisions) ------------------
    void RecalcMetrics();
    void InvalidateText(bool UpdateNow);
    void RepaintLines(int First, int Last);
    void ScrollBy(int DeltaColumns, int DeltaLines);
    void SetTopLine(int Line);
    bool CaretVisible() const;
    void PlaceCaret();
    int HorizontalRange() const;
    int VerticalDivisor() const;
    int VerticalRange() const;
    void UpdateHorizontalScrollBar();
    void UpdateVerticalScrollBar();
    void VerticalScrollAction(TTedScrollAction Action, int Thumb = 0);
    void HorizontalScrollAction(TTedScrollAction Action, int Thumb = 0);
    bool SelectionShown() const;
    // Rows 1 .. LinesInView + 1 (the partial row below the last whole one).
    TTedRowInfo DescribeRow(int Row) const;
    // Offers the row to OnDrawLine; true when the handler drew it.
    virtual bool DrawLineHook(TTedCanvas* EditorCanvas, const TTedRowInfo& Row);
    // Painting has covered the window: refresh the scroll bars edits marked
    // and place the caret.
    void FinishPaint();
    int CharWidth() const { return charWidth; }
    int LineHeight() const { return lineHeight; }

    // --- Caret, selection, markers -----------------------------------------
    void MoveCaretBy(int DeltaColumn, int DeltaLine, bool KeepRow, bool Extend, bool Absolute);
    void MoveCaretTo(int Line, int Column, bool Extend);
    void MoveCaretToPara(int Para, int Offset, bool Extend);
    void SetCaretLineCol(int Line, int Column);
    bool HasSelection() const { return selStart != selEnd; }
    void SelectRange(int Line1, int Col1, int Line2, int Col2, bool CaretAtEnd);
    void SelectAll(bool CaretAtEnd);
    void CollapseSelection(bool Repaint);
    void ExtendSelection(bool Repaint);
    virtual void PlaceMarker(int Index);
    virtual void PlaceMarkerAt(int Index, int Line, int Column);
    void JumpToMarker(int Index);
    static bool IsWordDelimiter(char Ch);
    // One of the movement commands of the key tables; false for any other code.
    bool MoveCommand(TTedCommand Command);

    // --- Editing ---------------------------------------------------------------
    void TypeChar(char Ch);
    void BreakParagraph(bool Split, bool MoveCaret);
    void InsertTab();
    void InsertSpaces(int Count);
    void Backspace();
    void DeleteForward();
    void DeleteToLineEnd();
    void DeleteCaretLine();
    void DeleteWord();
    void DeleteSelected();
    int InsertAtCaret(const std::string& Text);
    virtual void UndoLast();
    virtual void RedoNext();
    virtual void ClipboardCopy();
    virtual void ClipboardCut();
    virtual void ClipboardPaste();

    // --- Search and replace (TedSearch.cpp) -----------------------------------
    // True when a match was found and selected.
    bool LocateText(const std::string& Text, TEditorFindOptions Options);
    // The number of replacements made; 0 when a match was only selected (or
    // there was nothing to search for); -1 when nothing was found; an error
    // code, after ErrorNotify, when a replacement failed.
    virtual int FindAndReplace(const std::string& FindWhat, const std::string& ReplaceWith, TEditorFindOptions Options);

    // --- Mouse (TedMouse.cpp) ---------------------------------------------------
    // The window passes client coordinates and the Shift state of the
    // primary button's events. It takes the focus itself before MouseDown.
    // A drag held outside the client area scrolls one line per MouseMove,
    // so while MouseMove returns true the window repeats it from a timer
    // with the last mouse position until the button is released.
    TLinePos MouseToLineCol(int X, int Y) const;
    // The cursor for a point; over the left margin it also sets the
    // in-margin flag that makes a press select whole lines.
    TTedCursorKind CursorAt(int X);
    bool InMargin() const { return inMargin; }
    bool MouseCaptured() const { return mouseCaptured; }
    void MouseDown(int X, int Y, bool Shift);
    bool MouseMove(int X, int Y);
    void MouseUp();
    // The second press of a double click, in place of MouseDown: selects a
    // word, or in the margin a paragraph, and captures nothing.
    void MouseDoubleClick(int X, int Y, bool Shift);

    // --- Key input and dispatch ---------------------------------------------
    void KeyDown(TKeyStroke Key);
    void KeyPress(char Key);
    void SysKeyDown(TKeyStroke Key);
    virtual bool RunCommand(TTedCommand Command, int CharCode);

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
    int CaretOffset() const { return lineStart + caretCol; }
    int DisplayColumn(int line, int column) const;
    int ColumnAtDisplay(int line, int displayColumn) const;
    int MaxColumn(int line) const;
    int CaretDisplayColumn() const { return DisplayColumn(caretLine, caretCol); }
    // The line with every tab expanded to blanks up to the next tab stop.
    std::string ExpandedLine(int line) const;
    void SetCaretDirect(int line, int column);
    void SetSelectionDirect(TParaPos from, TParaPos to);
    TParaPos ClampToPara(TParaPos pos) const;
    int PageLines() const { return linesInView > 1 ? linesInView - 1 : 1; }
    bool CaretLineInWindow() const { return caretLine >= topLine && caretLine < topLine + linesInView; }
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    void MoveWordLeft(bool extend);
    void MoveWordRight(bool extend);
    void MoveEnd(bool extend);

    // Search and mouse helpers (TedSearch.cpp, TedMouse.cpp).
    int RunSearch(std::string_view FindWhat, std::string_view ReplaceWith, TEditorFindOptions Options);
    bool SelectionIs(const TTedSearch& Search) const;
    void SelectParaRange(TParaPos From, TParaPos To, bool CaretAtEnd);
    void DragStep(int X, int Y, bool Extend);
    void SelectWordAt(TLinePos At, bool Shift);
    void SelectParaAt(int Line, bool Shift);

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

    std::shared_ptr<TParaList> list;
    // Editors sharing one store form a ring; alone, an editor is its own
    // neighbour.
    TTedCustomEditor* ringPrev = this;
    TTedCustomEditor* ringNext = this;
    // Queued status reports check this so that none runs after the editor
    // is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    bool autoIndent = false;
    TBorderStyle borderStyle = bsSingle;
    bool hideSelection = true;
    bool insertMode = true;
    int leftMargin = 15;
    bool readOnly = false;
    int rightMargin = 5;
    TScrollStyle scrollBars = ssBoth;
    bool scrollBarsAlways = false;
    bool scrollPastEnd = false;
    bool showBookmarks = true;
    TTabType tabType = ttReal;
    bool trimWhiteSpace = true;
    bool wantEnter = true;
    bool wantTab = false;
    bool wrapAtLeft = true;
    bool wrapToWindow = false;

    int caretLine = 1;
    int caretCol = 1;
    int caretPara = 1;
    int lineStart = 0; // characters of the caret paragraph before the caret line
    TParaPos selStart{1, 1};
    TParaPos selEnd{1, 1};
    TParaPos caretEnd{1, 1};
    TLinePos selStartLine{1, 1};
    TLinePos selEndLine{1, 1};
    int topLine = 1;
    int topPara = 1;
    int topOffset = 0; // characters of the top paragraph before the top line
    int horizontalOffset = 0;
    int charWidth = 8;
    int lineHeight = 17;
    int columnsInView = 1;
    int linesInView = 1;
    bool repaintPending = false;
    bool refreshVRange = false;
    bool refreshVThumb = false;
    bool refreshHThumb = false;
    bool suppressNextChar = false;
    // Mouse state: the press began in the left margin (whole lines), the
    // button is held, the end a margin drag selects from, and the place the
    // last drag step went to.
    bool inMargin = false;
    bool mouseCaptured = false;
    bool marginDrag = false;
    TLinePos dragAnchor{1, 1};
    TLinePos dragLast{0, 0};
};

class TTedCustomTextFileEditor : public TTedCustomEditor {
public:
    const std::string& FileName() const { return fileName; }
    void SetFileName(const std::string& value);
    // The name exactly as given, without the setter's dropping of a
    // trailing dot: for a name the user chose to save under, since here
    // "report." and "report" are two files.
    void SetFileNameAsIs(const std::string& value);
    bool IsOpen() const { return isOpen; }
    void SetIsOpen(bool value);
    bool MakeBackup() const { return makeBackup; }
    void SetMakeBackup(bool value) { makeBackup = value; }
    const std::string& BackupExt() const { return backupExt; }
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
    // The loaded file's breaks were not all of the first one's kind; saving
    // writes that kind everywhere.
    bool MixedLineEnds() const { return mixedLineEnds_; }
    // Why the text may not be edited (UTF-8), or empty: the loaded UTF-8 file
    // holds characters the document shows as '?'. Such a document saves the
    // file's own bytes, so Save As to another name keeps every one.
    const std::string& ReadOnlyReason() const { return readOnlyReason_; }
    bool ReadOnly() const override { return TTedCustomEditor::ReadOnly() || !readOnlyReason_.empty(); }

    void AttachTo(TTedCustomEditor& Editor) override;
    virtual void LoadFile(const std::string& Name);
    virtual void SaveFile(const std::string& Name);

private:
    friend TTextReadResult LoadTextFile(TTedCustomTextFileEditor& Editor, const std::string& Name);
    friend class TLoadRun;
    void TakeFileLayout(TTextReadResult& result);

    int loading_ = 0;
    std::string fileName;
    bool isOpen = false;
    bool makeBackup = false;
    std::string backupExt = "BAK";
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
TTextReadResult LoadTextFile(TTedCustomTextFileEditor& Editor, const std::string& Name);
