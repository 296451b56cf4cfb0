// Key input and the command dispatcher.

#include "editor/TedEdit.h"

void TTedCustomEditor::KeyDown(TKeyStroke Key) {
    if (OnKeyDown) {
        OnKeyDown(*this, Key.Key, Key.Shift);
        if (Key.Key == VirtualKey::None) return;
    }
    TTedCommand command = RequireController().EntryCommands().TranslateKey(Key.Key, Key.Shift);
    // A handled key leaves the flag alone, so the character of a key that
    // completes a sequence is not typed either.
    if (RunCommand(command, Key.Key)) return;
    if (Key.Key == VirtualKey::Tab && wantTab)
        RunCommand(ccTab, Key.Key);
    else if (Key.Key == VirtualKey::Return && wantEnter)
        RunCommand(ccNewLine, Key.Key);
    suppressNextChar = command == ccPending;
}

void TTedCustomEditor::KeyPress(char Key) {
    if (OnKeyPress) {
        OnKeyPress(*this, Key);
        if (Key == '\0') return;
    }
    if (suppressNextChar) return;
    // Control characters arrive only through the key tables.
    if (static_cast<unsigned char>(Key) >= 32) RunCommand(ccCharacter, static_cast<unsigned char>(Key));
}

void TTedCustomEditor::SysKeyDown(TKeyStroke Key) {
    if (Key.Key == VirtualKey::Tab || Key.Key == VirtualKey::Menu) return;
    TTedCommand command = RequireController().EntryCommands().TranslateKey(Key.Key, ShiftFlag::Alt);
    if (command != ccNone) RunCommand(command, Key.Key);
}

bool TTedCustomEditor::RunCommand(TTedCommand Command, int CharCode) {
    if (Command >= ccUserFirst) {
        UserCommandNotify(Command);
        return true;
    }
    if (MoveCommand(Command)) return true;
    // The marker commands take the marker's number from the digit key.
    int marker = CharCode - '0';
    bool changes = true;
    switch (Command) {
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
    case ccNewLine: BreakParagraph(insertMode && !ReadOnly(), true); break;
    case ccPaste: ClipboardPaste(); break;
    case ccRedo: RedoNext(); break;
    case ccTab: InsertTab(); break;
    case ccUndo: UndoLast(); break;
    case ccCharacter:
        if (!ReadOnly()) TypeChar(static_cast<char>(CharCode));
        break;
    default:
        changes = false;
        switch (Command) {
        case ccCopy:
            if (HasSelection()) ClipboardCopy();
            break;
        case ccCtrlChar: break;
        case ccIns: SetInsertMode(!insertMode); break;
        default:
            if (Command >= ccGotoMarker0 && Command <= ccGotoMarker9) {
                JumpToMarker(marker);
            } else if (Command >= ccSetMarker0 && Command <= ccSetMarker9) {
                PlaceMarker(marker);
            } else {
                return false;
            }
        }
    }
    if (changes) ChangeNotify();
    return true;
}
