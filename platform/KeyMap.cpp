/*
 * Turns a Qt key event into a virtual-key code plus shift state. Lookups run from the most
 * specific to the most general: keypad or digit row first, then printable characters, then
 * function and navigation keys. Each lookup answers VK::None when it does not know the key, and
 * the first other answer wins, so the chain relies on VK::None testing as false.
 */
#include "platform/KeyMap.h"

#include <QKeyEvent>

namespace {

namespace VK = VirtualKey;

// X key codes of the digit row, "1" .. "9" then "0" (evdev codes + 8).
constexpr quint32 XKeyCodeDigit1 = 10;
constexpr quint32 XKeyCodeDigit0 = 19;

TVirtualKey DigitRowKey(quint32 nativeScanCode) {
    if (nativeScanCode < XKeyCodeDigit1 || nativeScanCode > XKeyCodeDigit0) return VK::None;
    // The remainder puts "0" after "9": code 10 gives 1, code 18 gives 9, and code 19 gives 10 %
    // 10 = 0.
    return VK::Digit(static_cast<int>((nativeScanCode - XKeyCodeDigit1 + 1) % 10));
}

TVirtualKey KeypadKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK::Numpad(qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return VK::Multiply;
    case Qt::Key_Plus: return VK::Add;
    case Qt::Key_Minus: return VK::Subtract;
    // Keyboard layouts differ in which of the two the keypad's decimal key types.
    case Qt::Key_Period:
    case Qt::Key_Comma: return VK::Decimal;
    case Qt::Key_Slash: return VK::Divide;
    default: return VK::None; // navigation keys of the keypad map as usual
    }
}

// Takes "*" and "+" as symbols on the main keys; with the keypad modifier set, KeypadKey has
// already answered for them.
TVirtualKey PrintableKey(int qtKey) {
    // Qt numbers these keys by their ASCII codes, which are also the virtual-key codes, so a cast
    // is enough.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<TVirtualKey>(qtKey);
    switch (qtKey) {
    case Qt::Key_Space: return VK::Space;
    case Qt::Key_Exclam: return VK::Digit(1);
    case Qt::Key_At: return VK::Digit(2);
    case Qt::Key_NumberSign: return VK::Digit(3);
    case Qt::Key_Dollar: return VK::Digit(4);
    case Qt::Key_Percent: return VK::Digit(5);
    case Qt::Key_AsciiCircum: return VK::Digit(6);
    case Qt::Key_Ampersand: return VK::Digit(7);
    case Qt::Key_Asterisk: return VK::Digit(8);
    case Qt::Key_ParenLeft: return VK::Digit(9);
    case Qt::Key_ParenRight: return VK::Digit(0);
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK::OemSemicolon;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return VK::OemPlus;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK::OemComma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK::OemMinus;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK::OemPeriod;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK::OemSlash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK::OemBackquote;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK::OemOpenBracket;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK::OemBackslash;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK::OemCloseBracket;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK::OemQuote;
    default: return VK::None;
    }
}

TVirtualKey FunctionKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Backspace: return VK::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK::Tab; // Qt's name for Shift+Tab
    case Qt::Key_Clear: return VK::Clear;
    case Qt::Key_Return:
    // Qt names the keypad's Enter separately; KeypadKey passes it on, and it ends up here as the
    // same code as Return.
    case Qt::Key_Enter: return VK::Return;
    case Qt::Key_Shift: return VK::Shift;
    case Qt::Key_Control: return VK::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK::Menu;
    case Qt::Key_Pause: return VK::Pause;
    case Qt::Key_CapsLock: return VK::Capital;
    case Qt::Key_Escape: return VK::Escape;
    case Qt::Key_PageUp: return VK::Prior;
    case Qt::Key_PageDown: return VK::Next;
    case Qt::Key_End: return VK::End;
    case Qt::Key_Home: return VK::Home;
    case Qt::Key_Left: return VK::Left;
    case Qt::Key_Up: return VK::Up;
    case Qt::Key_Right: return VK::Right;
    case Qt::Key_Down: return VK::Down;
    case Qt::Key_Print: return VK::Snapshot;
    case Qt::Key_Insert: return VK::Insert;
    case Qt::Key_Delete: return VK::Delete;
    case Qt::Key_Help: return VK::Help;
    case Qt::Key_Meta: return VK::LeftWin;
    case Qt::Key_Menu: return VK::Apps;
    case Qt::Key_NumLock: return VK::NumLock;
    case Qt::Key_ScrollLock: return VK::ScrollLock;
    default: break;
    }
    // Qt numbers F1 to F24 consecutively, so F1 gives 1 and F24 gives 24.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK::Function(qtKey - Qt::Key_F1 + 1);
    return VK::None;
}

} // namespace

// Carries over Shift, Ctrl and Alt only; other modifiers, such as Meta and the keypad flag, leave
// the state unchanged.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers) {
    TShiftState shift = ShiftFlag::None;
    if (modifiers & Qt::ShiftModifier) shift |= ShiftFlag::Shift;
    if (modifiers & Qt::ControlModifier) shift |= ShiftFlag::Ctrl;
    if (modifiers & Qt::AltModifier) shift |= ShiftFlag::Alt;
    return shift;
}

TVirtualKey VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode) {
    // The modifier has to be tested first, because a keypad digit and a digit-row key report the
    // same Qt key but need different codes.
    if (modifiers & Qt::KeypadModifier) {
        if (const TVirtualKey key = KeypadKey(qtKey)) return key;
    } else if (const TVirtualKey key = DigitRowKey(nativeScanCode)) {
        // This must come before PrintableKey, which assumes a US layout. On a French layout the
        // unshifted "1" key types "&", which PrintableKey would take for 7, while its scan code 10
        // gives 1. The default scan code 0 lies outside the row and falls through.
        return key;
    }
    if (const TVirtualKey key = PrintableKey(qtKey)) return key;
    return FunctionKey(qtKey);
}

// Shift stays in the state although the key code drops it: Shift+1 becomes digit 1 with Shift, and
// Backtab becomes Tab with Shift.
TKeyStroke KeyStrokeFromQt(const QKeyEvent& event) {
    return {VirtualKeyFromQt(event.key(), event.modifiers(), event.nativeScanCode()),
            ShiftStateFromQt(event.modifiers())};
}
