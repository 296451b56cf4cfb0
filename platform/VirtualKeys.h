#pragma once

// Key codes and shift state in the numbering the key tables are written in:
// the Windows virtual-key codes. The tables and their stored forms use these
// numbers, so the Qt shell maps its own keys onto them (KeyMap) instead of
// the tables being rewritten in Qt's key numbers.

#include <cstdint>

using TVirtualKey = std::uint8_t;

namespace VirtualKey {
inline constexpr TVirtualKey None = 0;
inline constexpr TVirtualKey Back = 8;
inline constexpr TVirtualKey Tab = 9;
inline constexpr TVirtualKey Clear = 12;
inline constexpr TVirtualKey Return = 13;
inline constexpr TVirtualKey Shift = 16;
inline constexpr TVirtualKey Control = 17;
inline constexpr TVirtualKey Menu = 18; // Alt
inline constexpr TVirtualKey Pause = 19;
inline constexpr TVirtualKey Capital = 20; // Caps Lock
inline constexpr TVirtualKey Escape = 27;
inline constexpr TVirtualKey Space = 32;
inline constexpr TVirtualKey Prior = 33; // Page Up
inline constexpr TVirtualKey Next = 34;  // Page Down
inline constexpr TVirtualKey End = 35;
inline constexpr TVirtualKey Home = 36;
inline constexpr TVirtualKey Left = 37;
inline constexpr TVirtualKey Up = 38;
inline constexpr TVirtualKey Right = 39;
inline constexpr TVirtualKey Down = 40;
inline constexpr TVirtualKey Snapshot = 44; // Print Screen
inline constexpr TVirtualKey Insert = 45;
inline constexpr TVirtualKey Delete = 46;
inline constexpr TVirtualKey Help = 47;
// The digit keys "0".."9" and the letter keys "A".."Z" are their ASCII codes.
inline constexpr TVirtualKey Digit0 = '0';
inline constexpr TVirtualKey LeftWin = 91;
inline constexpr TVirtualKey Apps = 93; // context-menu key
inline constexpr TVirtualKey Numpad0 = 96;
inline constexpr TVirtualKey Multiply = 106;
inline constexpr TVirtualKey Add = 107;
inline constexpr TVirtualKey Subtract = 109;
inline constexpr TVirtualKey Decimal = 110;
inline constexpr TVirtualKey Divide = 111;
inline constexpr TVirtualKey F1 = 112;
inline constexpr TVirtualKey F2 = 113;
inline constexpr TVirtualKey F24 = 135;
inline constexpr TVirtualKey NumLock = 144;
inline constexpr TVirtualKey ScrollLock = 145;
// Punctuation keys, named after what they carry on a US keyboard.
inline constexpr TVirtualKey OemSemicolon = 186;
inline constexpr TVirtualKey OemPlus = 187;
inline constexpr TVirtualKey OemComma = 188;
inline constexpr TVirtualKey OemMinus = 189;
inline constexpr TVirtualKey OemPeriod = 190;
inline constexpr TVirtualKey OemSlash = 191;
inline constexpr TVirtualKey OemBackquote = 192;
inline constexpr TVirtualKey OemOpenBracket = 219;
inline constexpr TVirtualKey OemBackslash = 220;
inline constexpr TVirtualKey OemCloseBracket = 221;
inline constexpr TVirtualKey OemQuote = 222;

constexpr TVirtualKey Digit(int n) { return static_cast<TVirtualKey>(Digit0 + n); }
constexpr TVirtualKey Letter(char upper) { return static_cast<TVirtualKey>(upper); }
constexpr TVirtualKey Numpad(int n) { return static_cast<TVirtualKey>(Numpad0 + n); }
constexpr TVirtualKey Function(int n) { return static_cast<TVirtualKey>(F1 + n - 1); }
} // namespace VirtualKey

// Shift state as the key tables store it: the bits add up (6 = Ctrl+Shift).
using TShiftState = std::uint8_t;

namespace ShiftFlag {
inline constexpr TShiftState None = 0;
inline constexpr TShiftState Shift = 2;
inline constexpr TShiftState Ctrl = 4;
inline constexpr TShiftState Alt = 8;
inline constexpr TShiftState All = Shift | Ctrl | Alt;
} // namespace ShiftFlag

// One key-down as the window delivers it: the key and the shift keys held
// when it went down.
struct TKeyStroke {
    TVirtualKey Key = VirtualKey::None;
    TShiftState Shift = ShiftFlag::None;
};
