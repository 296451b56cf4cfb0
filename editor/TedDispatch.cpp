// Key input and the command dispatcher.

#include "editor/TedEdit.h"

namespace {

// A character a key may type. Control characters act only through the key
// tables; DEL, the text some platforms give the Delete key, is one of them.
bool IsTypable(char ch) { return static_cast<unsigned char>(ch) >= 32 && ch != '\x7f'; }

} // namespace

bool TTedCustomEditor::KeyDown(TKeyStroke key) {
    if (OnKeyDown) {
        OnKeyDown(*this, key.Key, key.Shift);
        if (key.Key == VirtualKey::None) return false;
    }
    TTedCommand command = RequireController().EntryCommands().TranslateKey(key.Key, key.Shift);
    // A handled key leaves the flag alone, so the character of a key that
    // completes a sequence is not typed either.
    if (RunCommand(command, key.Key)) return true;
    bool ran = false;
    if (key.Key == VirtualKey::Tab && wantTab_)
        ran = RunCommand(ccTab, key.Key);
    else if (key.Key == VirtualKey::Return && wantEnter_)
        ran = RunCommand(ccNewLine, key.Key);
    suppressNextChar_ = command == ccPending;
    return ran;
}

void TTedCustomEditor::KeyPress(char key) {
    if (OnKeyPress) {
        OnKeyPress(*this, key);
        if (key == '\0') return;
    }
    if (suppressNextChar_) return;
    if (IsTypable(key)) RunCommand(ccCharacter, static_cast<unsigned char>(key));
}

void TTedCustomEditor::SysKeyDown(TKeyStroke key) {
    if (key.Key == VirtualKey::Tab || key.Key == VirtualKey::Menu) return;
    TTedCommand command = RequireController().EntryCommands().TranslateKey(key.Key, ShiftFlag::Alt);
    if (command != ccNone) RunCommand(command, key.Key);
}

bool TTedCustomEditor::RunCommand(TTedCommand command, int charCode) {
    if (command >= ccUserFirst) {
        UserCommandNotify(command);
        return true;
    }
    if (MoveCommand(command)) return true;
    // The marker commands take the marker's number from the digit key.
    int marker = charCode - '0';
    bool changes = true;
    switch (command) {
    case ccBack:
        if (ReadOnly())
            MoveCommand(ccLeft);
        else
            Backspace();
        break;
    case ccCut: ClipboardCut(); break;
    case ccDel: DeleteForward(); break;
    case ccDelEol: DeleteToLineEnd(); break;
    case ccDelLine: DeleteCaretLine(); break;
    case ccDelWord: DeleteWord(); break;
    case ccNewLine: BreakParagraph(insertMode_ && !ReadOnly(), true); break;
    case ccPaste: ClipboardPaste(); break;
    case ccRedo: RedoNext(); break;
    case ccTab: InsertTab(); break;
    case ccUndo: UndoLast(); break;
    case ccCharacter:
        if (!ReadOnly()) TypeChar(static_cast<char>(charCode));
        break;
    default:
        changes = false;
        switch (command) {
        case ccCopy:
            if (HasSelection()) ClipboardCopy();
            break;
        case ccCtrlChar: break;
        case ccIns: SetInsertMode(!insertMode_); break;
        default:
            if (command >= ccGotoMarker0 && command <= ccGotoMarker9) {
                JumpToMarker(marker);
            } else if (command >= ccSetMarker0 && command <= ccSetMarker9) {
                PlaceMarker(marker);
            } else {
                return false;
            }
        }
    }
    if (changes) ChangeNotify();
    return true;
}
