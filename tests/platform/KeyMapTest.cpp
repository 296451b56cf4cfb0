/*
 * Checks how Qt key events become the key and shift codes of the command tables, and what commands
 * those codes lead to. The first test converts single events and compares the codes. The second
 * sends a run of key presses through the same conversion into one command processor, which
 * remembers a sequence begun by an earlier press, so its checks depend on their order.
 */
#include "platform/KeyMap.h"

#include "editor/TedCmd.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// One row of the table: the parts of a Qt key event and the stroke expected from it. The shift
// values add up, so Ctrl with Shift is 6.
struct KeyCase {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode;
    int key;   // the virtual-key code the tables use
    int shift; // 2 Shift, 4 Ctrl, 8 Alt
};

// Key codes of 0 at the end of the table are a result too: a key without a code gives 0 and no
// shift state.
TEST(KeyMap, QtKeysAndModifiersGiveTheTablesCodes) {
    const Qt::KeyboardModifiers none;
    const KeyCase cases[] = {
        {Qt::Key_Backspace, none, 0, 8, 0},
        {Qt::Key_Backspace, Qt::AltModifier, 0, 8, 8},
        {Qt::Key_Tab, Qt::ControlModifier, 0, 9, 4},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0, 9, 2},
        {Qt::Key_Return, Qt::ControlModifier, 0, 13, 4},
        {Qt::Key_Enter, Qt::KeypadModifier, 0, 13, 0},
        {Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier, 0, 33, 6},
        {Qt::Key_PageDown, none, 0, 34, 0},
        {Qt::Key_End, none, 0, 35, 0},
        {Qt::Key_Home, Qt::KeypadModifier, 0, 36, 0},
        {Qt::Key_Left, none, 0, 37, 0},
        {Qt::Key_Up, none, 0, 38, 0},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 0, 39, 6},
        {Qt::Key_Down, none, 0, 40, 0},
        {Qt::Key_Insert, Qt::ShiftModifier, 0, 45, 2},
        {Qt::Key_Delete, none, 0, 46, 0},
        {Qt::Key_0, Qt::ControlModifier, 0, 48, 4},
        {Qt::Key_9, none, 0, 57, 0},
        {Qt::Key_A, none, 0, 65, 0},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 0, 90, 6},
        {Qt::Key_F2, none, 0, 113, 0},
        {Qt::Key_F24, none, 0, 135, 0},
        // Qt leaves a modifier key's own flag out of its press.
        {Qt::Key_Shift, Qt::ShiftModifier, 0, 16, 0},
        {Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier, 0, 17, 2},
        {Qt::Key_Alt, Qt::AltModifier, 0, 18, 0},
        {Qt::Key_CapsLock, none, 0, 20, 0},
        {Qt::Key_NumLock, none, 0, 144, 0},
        {Qt::Key_ScrollLock, none, 0, 145, 0},
        {Qt::Key_Escape, none, 0, 27, 0},
        {Qt::Key_Space, none, 0, 32, 0},
        // Shifted symbols are the key they are typed on.
        {Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, 0, 49, 6},
        {Qt::Key_NumberSign, Qt::ShiftModifier, 0, 51, 2},
        {Qt::Key_ParenRight, Qt::ShiftModifier, 0, 48, 2},
        {Qt::Key_Colon, Qt::ShiftModifier, 0, 186, 2},
        {Qt::Key_Question, Qt::ShiftModifier, 0, 191, 2},
        {Qt::Key_BraceRight, Qt::ShiftModifier, 0, 221, 2},
        // The digit row by its X key code, whatever the layout puts on it.
        {Qt::Key_Eacute, none, 11, 50, 0},
        {Qt::Key_section, Qt::ShiftModifier | Qt::ControlModifier, 12, 51, 6},
        {Qt::Key_Agrave, none, 19, 48, 0},
        // Keypad digits and operators are keys of their own.
        {Qt::Key_7, Qt::KeypadModifier, 0, 103, 0},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 0, 106, 0},
        {Qt::Key_Slash, Qt::KeypadModifier, 0, 111, 0},
        // Meta and keypad flags are not part of the shift state.
        {Qt::Key_Left, Qt::MetaModifier | Qt::KeypadModifier, 0, 37, 0},
        // Keys the tables have no code for.
        {Qt::Key_Adiaeresis, none, 0, 0, 0},
        {Qt::Key_VolumeUp, none, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Qt key 0x" << std::hex << c.qtKey << " modifiers 0x" << c.modifiers.toInt()
                                        << std::dec << " scan " << c.scanCode);
        // Most rows leave the scan code at 0 and so rest on the Qt key alone. Where it is given,
        // it decides: code 11 with Key_Eacute gives 50, the code of the digit 2.
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, c.scanCode, 0, 0);
        const TKeyStroke stroke = KeyStrokeFromQt(event);
        EXPECT_EQ(stroke.Key, c.key);
        EXPECT_EQ(stroke.Shift, c.shift);
    }
}

// Qt key presses through the key map and the real translation.
TEST(KeyMap, QtKeyPressesTranslateThroughTheDefaultAndWordStarTables) {
    // One processor serves the whole test, because a pending sequence lives on in it from one
    // press to the next.
    TTedCommandProcessor processor;
    processor.FindTable("WordStar")->IsActive = true;
    // Builds the event, converts it and returns the command. The scan code matters just for the
    // digit row and is 0 otherwise.
    auto press = [&](int qtKey, Qt::KeyboardModifiers modifiers, quint32 scanCode = 0) {
        const QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, scanCode, 0, 0);
        return processor.TranslateKeyDown(KeyStrokeFromQt(event));
    };
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    // Shift turns the 3 key into a number sign, which must still count as key 51 with shift 6 to
    // set marker 3.
    EXPECT_EQ(press(Qt::Key_NumberSign, ctrl | shift), ccSetMarker3);
    EXPECT_EQ(press(Qt::Key_3, ctrl), ccGotoMarker3);
    EXPECT_EQ(press(Qt::Key_Backspace, Qt::AltModifier), ccRestore);
    // Ctrl+Q opens a sequence, and the plain S after it completes it.
    EXPECT_EQ(press(Qt::Key_Q, ctrl), ccPending);
    EXPECT_EQ(press(Qt::Key_S, {}), ccHome);
    EXPECT_EQ(press(Qt::Key_K, ctrl), ccPending);
    // Pressing Shift on its own in the middle of a sequence must not end it, or the Ctrl+1 that
    // follows could not set the marker.
    EXPECT_EQ(press(Qt::Key_Shift, ctrl | shift), ccPending);
    EXPECT_EQ(press(Qt::Key_1, ctrl), ccSetMarker1);
    EXPECT_EQ(press(Qt::Key_K, ctrl), ccPending);
    // Scan code 10 makes this the digit 1 with Shift. After Ctrl+K that is a bad sequence, while
    // Ctrl+1 was accepted above.
    EXPECT_EQ(press(Qt::Key_Exclam, shift, 10), ccBadSequence);
    // The key after Ctrl+P gives no command, whatever it does otherwise. The first Left is used up
    // this way and the second is a normal Left again.
    EXPECT_EQ(press(Qt::Key_P, ctrl), ccCtrlChar);
    EXPECT_EQ(press(Qt::Key_Left, {}), ccNoCommand);
    EXPECT_EQ(press(Qt::Key_Left, {}), ccLeft);
    EXPECT_EQ(press(Qt::Key_Backtab, shift), ccNoCommand);
}

} // namespace
