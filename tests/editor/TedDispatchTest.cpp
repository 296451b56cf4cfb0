/*
 * Drives the editor with keystrokes, characters and command codes, and checks which become
 * commands, which become text and which are dropped. Keys enter through KeyDown or SysKeyDown and
 * are looked up in the controller's command tables, with WantEnter and WantTab deciding for Enter
 * and Tab that no table claims; characters enter separately through KeyPress. A pending key
 * sequence links the two paths, so the order of presses within a test matters. The tests on the
 * plain editor fixture skip the keyboard and call commands directly to check their results and the
 * events they fire.
 */
#include "EditorFixture.h"

namespace {

using namespace VirtualKey;

// Presses a key the way the window reports it: key down, then the
// character the key makes (if any).
class TKeyTest : public TEditorTest {
protected:
    // The character is sent whatever KeyDown returned, so the editor itself has to drop the
    // character of a key that already ran a command.
    void Press(TVirtualKey key, TShiftState shift = ShiftFlag::None, char ch = '\0') {
        editor.KeyDown({key, shift});
        if (ch != '\0') editor.KeyPress(ch);
    }
    void UseWordStar() { controller.EntryCommands().FindTable("WordStar")->IsActive = true; }
};

TEST_F(TKeyTest, CtrlShiftDigitSetsMarkerAndCtrlDigitGoesToIt) {
    SetText({"abc", "def"});
    editor.SetCaretLineCol(2, 2);
    Press(Digit(3), ShiftFlag::Ctrl | ShiftFlag::Shift);
    EXPECT_EQ(editor.Store().Marker(3), (TParaPos{2, 2}));
    // The caret is moved away first, so the return to (2, 2) can come only from the marker.
    editor.SetCaretLineCol(1, 1);
    Press(Digit(3), ShiftFlag::Ctrl);
    EXPECT_EQ(Caret(), std::make_pair(2, 2));
}

TEST_F(TKeyTest, WordStarSequenceIsConsumedAndItsCharactersAreNotTyped) {
    SetText({"abcdef"});
    UseWordStar();
    editor.SetCaretLineCol(1, 4);
    Press(Letter('Q'), ShiftFlag::Ctrl, '\x11');
    // Ctrl+Q leaves a sequence waiting and S completes it, taking the caret from column 4 to 1.
    // The 's' still arrives afterwards and has to be dropped, or the text would become "sabcdef".
    Press(Letter('S'), ShiftFlag::None, 's');
    EXPECT_EQ(Caret(), std::make_pair(1, 1));
    EXPECT_EQ(Text(), "abcdef");
    Press(Letter('X'), ShiftFlag::None, 'x'); // the next plain key types again
    EXPECT_EQ(Text(), "xabcdef");
}

TEST_F(TKeyTest, ShiftBetweenCtrlKAndDigitKeepsSequence) {
    SetText({"abcdef"});
    UseWordStar();
    editor.SetCaretLineCol(1, 3);
    Press(Letter('K'), ShiftFlag::Ctrl, '\x0b');
    // Shift reaches KeyDown as a key of its own. Taken for the second key of the sequence, it
    // would end it, and the '1' would be typed instead of setting a marker.
    Press(Shift, ShiftFlag::Shift);
    Press(Digit(1), ShiftFlag::None, '1');
    EXPECT_EQ(editor.Store().Marker(1), (TParaPos{1, 3}));
    EXPECT_EQ(Text(), "abcdef");
}

TEST_F(TKeyTest, CtrlPPassesTheNextKeyThroughUntranslated) {
    SetText({"abc"});
    UseWordStar();
    editor.SetCaretLineCol(1, 2);
    Press(Letter('P'), ShiftFlag::Ctrl);
    Press(Letter('D'), ShiftFlag::Ctrl, '\x04'); // ^D is "right", but passes through
    EXPECT_EQ(Caret(), std::make_pair(1, 2));
    // A control character is never typed through the character path.
    EXPECT_EQ(Text(), "abc");
    // The pass-through lasts for one key: the same Ctrl+D is a command again and moves the caret
    // from column 2 to 3.
    Press(Letter('D'), ShiftFlag::Ctrl, '\x04');
    EXPECT_EQ(Caret(), std::make_pair(1, 3));
}

TEST_F(TKeyTest, UnboundControlCharacterInsertsNothing) {
    SetText({"abc"});
    Press(Letter('B'), ShiftFlag::Ctrl, '\x02');
    EXPECT_EQ(Text(), "abc");
}

TEST_F(TKeyTest, UnclaimedEnterAndTabFollowWantEnterAndWantTab) {
    SetText({"abc"});
    editor.SetCaretLineCol(1, 2);
    int changes = 0;
    editor.OnChange = [&](TTedCustomEditor&) { ++changes; };
    Press(Return, ShiftFlag::None, '\r');
    EXPECT_EQ(Text(), "a|bc");
    EXPECT_EQ(changes, 1);
    // Tab is bound in the default table; without it WantTab decides.
    controller.EntryCommands().FindTable("Default")->IsActive = false;
    // With no binding and WantTab off, neither the key nor its '\t' has an effect. Only the
    // setting changes before the same press inserts a tab below.
    Press(Tab, ShiftFlag::None, '\t');
    EXPECT_EQ(Text(), "a|bc");
    editor.SetWantTab(true);
    Press(Tab, ShiftFlag::None, '\t');
    EXPECT_EQ(Text(), "a|\tbc");
    editor.SetWantEnter(false);
    // '\r' is a control character, so with WantEnter off nothing is left to turn it into a break.
    Press(Return, ShiftFlag::None, '\r');
    EXPECT_EQ(Text(), "a|\tbc");
}

TEST_F(TKeyTest, KeyDownTellsWhetherTheKeyRanACommand) {
    SetText({"abc"});
    editor.SetCaretLineCol(1, 2);
    EXPECT_TRUE(editor.KeyDown({Delete, ShiftFlag::None}));
    EXPECT_TRUE(editor.KeyDown({Return, ShiftFlag::None})); // WantEnter, bound in no table
    EXPECT_FALSE(editor.KeyDown({Escape, ShiftFlag::None}));
    EXPECT_FALSE(editor.KeyDown({Letter('B'), ShiftFlag::Ctrl}));
    EXPECT_FALSE(editor.KeyDown({Letter('Q'), ShiftFlag::None}));
    editor.SetWantEnter(false);
    EXPECT_FALSE(editor.KeyDown({Return, ShiftFlag::None}));
    // Delete took the 'b' and the first Return split the rest at column 2. The keys that returned
    // false added nothing.
    EXPECT_EQ(Text(), "a|c");
}

TEST_F(TKeyTest, ControlCharactersAndDelAreNeverTyped) {
    SetText({"ab"});
    editor.SetCaretLineCol(1, 2);
    // Codes 1 to 31 include tab, CR and LF, which get into the text through commands and not as
    // characters.
    for (int ch = 1; ch < 32; ++ch) editor.KeyPress(static_cast<char>(ch));
    editor.KeyPress('\x7f');
    EXPECT_EQ(Text(), "ab");
    // The bytes above DEL are characters of the code page.
    editor.KeyPress('\x80');
    editor.KeyPress('~');
    EXPECT_EQ(Text(), "a\x80~b");
}

TEST_F(TKeyTest, AltKeysGoThroughTheTablesWithAltAlone) {
    SetText({"abc"});
    editor.SetCaretLineCol(1, 3);
    editor.SysKeyDown({Back, ShiftFlag::Alt}); // ccRestore: not handled, nothing happens
    EXPECT_EQ(Text(), "abc");
    editor.SysKeyDown({Left, ShiftFlag::Alt}); // no Alt+Left binding
    EXPECT_EQ(Caret(), std::make_pair(1, 3));
    controller.EntryCommands().AddCommandTo("Default", {Left, ShiftFlag::Alt, None, ShiftFlag::None, ccLeft});
    // Ctrl is held as well, yet the Alt+Left entry just added matches, because the lookup uses Alt
    // alone. The caret goes from column 3 to 2.
    editor.SysKeyDown({Left, ShiftFlag::Alt | ShiftFlag::Ctrl});
    EXPECT_EQ(Caret(), std::make_pair(1, 2));
}

TEST_F(TKeyTest, KeyPressHandlerRunsFirstAndCanSwallowTheCharacter) {
    SetText({""});
    // The character comes by reference: '\0' drops it, another value replaces it. For 'b' that is
    // 98 - 97 + 65 = 66, which is 'B'.
    editor.OnKeyPress = [](TTedCustomEditor&, char& key) {
        if (key == 'q')
            key = '\0';
        else
            key = static_cast<char>(key - 'a' + 'A');
    };
    editor.KeyPress('q');
    editor.KeyPress('b');
    EXPECT_EQ(Text(), "B");
}

TEST_F(TKeyTest, KeyDownHandlerRunsFirstAndCanSwallowTheKey) {
    SetText({"abc"});
    editor.SetCaretLineCol(1, 2);
    // Keys work the same way, with None as the value that drops them. Home turned into End takes
    // the caret to column 4, one past the three characters.
    editor.OnKeyDown = [](TTedCustomEditor&, TVirtualKey& key, TShiftState) {
        if (key == Right)
            key = None;
        else if (key == Home)
            key = End;
    };
    Press(Right);
    EXPECT_EQ(Caret(), std::make_pair(1, 2));
    Press(Home);
    EXPECT_EQ(Caret(), std::make_pair(1, 4));
}

TEST_F(TEditorTest, UserCommandsReachOnlyTheirEvent) {
    SetText({"abc"});
    std::vector<int> commands;
    int changes = 0;
    editor.OnUserCommand = [&](TTedCustomEditor&, TTedCommand c) { commands.push_back(c); };
    editor.OnChange = [&](TTedCustomEditor&) { ++changes; };
    EXPECT_TRUE(editor.RunCommand(256, 'x'));
    EXPECT_TRUE(editor.RunCommand(1000, 0));
    EXPECT_EQ(commands, (std::vector<int>{256, 1000}));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Text(), "abc");
}

TEST_F(TEditorTest, UnhandledCodesReturnFalseAndDoNothing) {
    SetText({"abc"});
    editor.SetCaretLineCol(1, 2);
    int changes = 0;
    editor.OnChange = [&](TTedCustomEditor&) { ++changes; };
    for (TTedCommand c : {ccNone, ccBotRightCell, ccCompleteDate, ccCompleteTime, ccDec, ccDelBol, ccInc, ccPageLeft,
                          ccPageRight, ccRestore, ccTableEdit, ccTopLeftCell, TTedCommand(76), TTedCommand(248),
                          TTedCommand(250), ccNoCommand, ccBadSequence, ccPending}) {
        // Each code gets an 'x' along with it, so a code mistaken for typing would show up in the
        // text.
        EXPECT_FALSE(editor.RunCommand(c, 'x')) << c;
    }
    // Counts as handled although it changes nothing, unlike the codes above.
    EXPECT_TRUE(editor.RunCommand(ccCtrlChar, 0));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(Caret(), std::make_pair(1, 2));
}

TEST_F(TEditorTest, ChangeFiresAfterEditCommandsEvenWhenNothingChanged) {
    SetText({"abc"});
    editor.SetCaretLineCol(1, 4);
    int changes = 0;
    editor.OnChange = [&](TTedCustomEditor&) { ++changes; };
    Run(ccDel); // at the end of the last paragraph
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(changes, 1);
    // Operations called directly do not fire it.
    editor.DeleteForward();
    editor.SelectAll(true);
    editor.ClipboardCut();
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(changes, 1);
    // Eleven commands fire the event once each, whether or not they find something to do: 1 + 11 =
    // 12. Moving, copying and switching the insert mode add none.
    for (TTedCommand c :
         {ccBack, ccCut, ccDelEol, ccDelLine, ccDelWord, ccNewLine, ccPaste, ccRedo, ccTab, ccUndo, ccCharacter})
        Run(c, 'x');
    EXPECT_EQ(changes, 12);
    Run(ccLeft);
    Run(ccCopy);
    Run(ccIns);
    EXPECT_EQ(changes, 12);
}

} // namespace
