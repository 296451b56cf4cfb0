/*
 * Exercises the command tables that turn key presses into command numbers, the processor that
 * walks them, and the exceptions they raise. A key goes through the processor's active tables in
 * list order; the answer is a command, a pending mark while a two-key sequence is open, or a
 * refusal, and the processor remembers between calls where it stands. The tests drive that state
 * with fixed keys and then with random ones, comparing against a small model. The rest covers
 * editing and naming of tables and two ways of saving them: a binary form, which records built-in
 * tables as differences, and a text form.
 */
#include "editor/TedCmd.h"

#include "editor/TedBase.h"
#include "editor/TedExcept.h"
#include "tests/RandomRun.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace VK = VirtualKey;
// Shift states are bit flags that combine by OR. The raw rows further down spell them as numbers:
// Shift is 2, Ctrl 4 and Alt 8, so Ctrl+Shift is 6.
constexpr TShiftState None = ShiftFlag::None;
constexpr TShiftState Shift = ShiftFlag::Shift;
constexpr TShiftState Ctrl = ShiftFlag::Ctrl;
constexpr TShiftState Alt = ShiftFlag::Alt;
constexpr TShiftState CtrlShift = Ctrl | Shift;

// Randomised tests take their seed and number of rounds from the
// environment (TESSALY_SEED, TESSALY_STEPS); the defaults keep
// the run short and repeatable.

TTedCommandEntry Single(TVirtualKey key, TShiftState shift, TTedCommand cmd) {
    // A Key2 of zero is what marks a single-key binding; any other value there would make the
    // entry the start of a sequence.
    return {key, shift, VK::None, None, cmd};
}

// A processor with only the named built-in tables active, in their usual order.
TTedCommandProcessor ProcessorWith(std::initializer_list<const char*> active) {
    TTedCommandProcessor processor;
    for (int i = 0; i < processor.TableCount(); ++i) {
        auto& table = processor.Table(i);
        // The flag is assigned for every table, so Default, which starts out active, goes off
        // unless it is named. The order of the names has no effect, and a name that matches no
        // table is silently ignored.
        table.IsActive = std::ranges::any_of(active, [&](const char* n) { return table.TableName == n; });
    }
    return processor;
}

// Copies the entries in stored order, so comparing two of these vectors checks order as well as
// content. Order matters because the first matching entry decides a translation.
std::vector<TTedCommandEntry> EntriesOf(const TTedCommandTable& table) {
    std::vector<TTedCommandEntry> entries;
    for (int i = 0; i < table.Count(); ++i) entries.push_back(table.GetCommand(i));
    return entries;
}

// gtest builds a new fixture object for each test, so the directory object lives exactly as long
// as the test that uses it. The helpers take bare file names and resolve them inside that
// directory.
class TempDir : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return temp.PathOf(name); }
    void WriteFile(const std::string& name, const std::string& bytes) const { TTempDir::Write(PathOf(name), bytes); }
    std::string ReadFile(const std::string& name) const { return TTempDir::Read(PathOf(name)); }

    TTempDir temp{"tessaly-tedcmd"};
};

// ---------------------------------------------------------------------------
// Built-in tables

TEST(BuiltInTables, ProcessorStartsWithDefaultActiveThenWordStarAndGridInactive) {
    TTedCommandProcessor processor;
    ASSERT_EQ(processor.TableCount(), 3);
    const struct {
        const char* name;
        bool active;
        // These counts are repeated elsewhere as literals: appending to Default is expected to
        // return index 64, and a saved WordStar file to hold 41 lines. Adding a built-in binding
        // means changing those too.
        int count;
    } expected[] = {{"Default", true, 64}, {"WordStar", false, 40}, {"Grid", false, 38}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(processor.Table(i).TableName, expected[i].name);
        EXPECT_EQ(processor.Table(i).IsActive, expected[i].active);
        EXPECT_EQ(processor.Table(i).Count(), expected[i].count);
    }
}

TEST(BuiltInTables, NoTableBindsTheSameKeysTwice) {
    TTedCommandProcessor processor;
    for (int t = 0; t < processor.TableCount(); ++t) {
        const auto& table = processor.Table(t);
        // If two entries shared their keys, the lookup would return the same index for both, and
        // that index can equal i for just one of them, so the other would fail.
        for (int i = 0; i < table.Count(); ++i)
            EXPECT_EQ(table.IndexOfKeys(table.GetCommand(i)), i) << table.TableName << " entry " << i;
    }
}

TEST(BuiltInTables, StoredOrderFollowsTheRowsOfEachTable) {
    TTedCommandProcessor processor;
    const auto& def = processor.Table(0);
    // Positions are part of the contract here. The loop at the end compares Grid's entries 14 to
    // 27 with Default's 17 to 30, so a row inserted ahead of either block breaks the match even if
    // no binding changes.
    const auto& grid = processor.Table(2);
    // Entries written as Key1, Shift1, Key2, Shift2, Cmd with the raw codes.
    EXPECT_EQ(def.GetCommand(0), (TTedCommandEntry{37, 0, 0, 0, 46}));    // Left
    EXPECT_EQ(def.GetCommand(8), (TTedCommandEntry{8, 2, 0, 0, 1}));      // Shift+Backspace
    EXPECT_EQ(def.GetCommand(13), (TTedCommandEntry{8, 8, 0, 0, 54}));    // Alt+Backspace
    EXPECT_EQ(def.GetCommand(17), (TTedCommandEntry{37, 2, 0, 0, 20}));   // Shift+Left
    EXPECT_EQ(def.GetCommand(43), (TTedCommandEntry{90, 6, 0, 0, 53}));   // Ctrl+Shift+Z
    EXPECT_EQ(def.GetCommand(44), (TTedCommandEntry{48, 4, 0, 0, 32}));   // Ctrl+0
    EXPECT_EQ(def.GetCommand(63), (TTedCommandEntry{57, 6, 0, 0, 67}));   // Ctrl+Shift+9
    EXPECT_EQ(grid.GetCommand(11), (TTedCommandEntry{90, 4, 0, 0, 54}));  // Ctrl+Z
    EXPECT_EQ(grid.GetCommand(37), (TTedCommandEntry{113, 0, 0, 0, 69})); // F2
    // Grid's fourteen selection bindings are Default's, in the same order.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(grid.GetCommand(14 + i), def.GetCommand(17 + i)) << i;
}

// Keys, shifts and commands are plain ints, so the rows can hold raw codes that do not depend on
// the named constants. A constant that changes its value therefore shows up as a failing case.
struct BindingCase {
    const char* table;
    int key;
    int shift;
    int command; // as numbered in the command list
};

// gtest finds this overload by argument-dependent lookup and uses it to describe a failing
// parameter; without it the struct would be printed as raw bytes.
void PrintTo(const BindingCase& c, std::ostream* out) { *out << c.table << " key " << c.key << " shift " << c.shift; }

class BuiltInBinding : public ::testing::TestWithParam<BindingCase> {};

// Only the named table is active, since an earlier active one could answer first. Each case has
// its own processor, so a sequence left open by one case cannot affect the next.
TEST_P(BuiltInBinding, TranslatesAloneInItsTable) {
    const auto& c = GetParam();
    auto processor = ProcessorWith({c.table});
    EXPECT_EQ(processor.TranslateKey(static_cast<TVirtualKey>(c.key), static_cast<TShiftState>(c.shift)), c.command);
}

// Expected 252 is ccNoCommand and 255 is ccPending: Ctrl+Q, key 81 with shift 4, gives 252 in
// Default but 255 in WordStar, where it opens a sequence. The 252 rows matter as much as the
// others, because they pin keys that must stay unbound, such as Shift+Backspace in Grid, which is
// command 1 in Default.
INSTANTIATE_TEST_SUITE_P(
    Tables, BuiltInBinding,
    ::testing::Values(
        BindingCase{"Default", 37, 0, 46}, BindingCase{"Default", 39, 4, 75}, BindingCase{"Default", 8, 8, 54},
        BindingCase{"Default", 8, 2, 1}, BindingCase{"Default", 13, 4, 47}, BindingCase{"Default", 13, 0, 252},
        BindingCase{"Default", 90, 6, 53}, BindingCase{"Default", 90, 4, 72}, BindingCase{"Default", 51, 4, 35},
        BindingCase{"Default", 51, 6, 61}, BindingCase{"Default", 46, 2, 8}, BindingCase{"Default", 45, 4, 6},
        BindingCase{"Default", 45, 2, 51}, BindingCase{"Default", 9, 4, 68}, BindingCase{"Default", 34, 6, 25},
        BindingCase{"Default", 36, 6, 26}, BindingCase{"Default", 81, 4, 252}, BindingCase{"Default", 66, 4, 252},
        BindingCase{"Default", 37, 8, 252}, BindingCase{"Default", 65, 0, 252}, BindingCase{"WordStar", 83, 4, 46},
        BindingCase{"WordStar", 88, 4, 15}, BindingCase{"WordStar", 90, 4, 56}, BindingCase{"WordStar", 72, 4, 1},
        BindingCase{"WordStar", 89, 4, 13}, BindingCase{"WordStar", 84, 4, 14}, BindingCase{"WordStar", 80, 4, 7},
        BindingCase{"WordStar", 83, 0, 252}, BindingCase{"WordStar", 81, 4, 255}, BindingCase{"WordStar", 75, 4, 255},
        BindingCase{"Grid", 37, 4, 49}, BindingCase{"Grid", 39, 4, 50}, BindingCase{"Grid", 90, 4, 54},
        BindingCase{"Grid", 38, 4, 70}, BindingCase{"Grid", 40, 4, 3}, BindingCase{"Grid", 113, 0, 69},
        BindingCase{"Grid", 8, 2, 252}, BindingCase{"Grid", 36, 6, 26}));

// ---------------------------------------------------------------------------
// Translation

TEST(Translation, CtrlQBeginsASequenceOnlyOnceWordStarIsActive) {
    auto processor = ProcessorWith({"Default"});
    EXPECT_EQ(processor.TranslateKey(VK::Letter('Q'), Ctrl), ccNoCommand);
    // The flag is read at translation time, so switching a table on takes effect with the next key
    // and needs no rebuild or reset.
    processor.FindTable("WordStar")->IsActive = true;
    EXPECT_EQ(processor.TranslateKey(VK::Letter('Q'), Ctrl), ccPending);
    // The second key is tried without a shift and then with Ctrl still held. Both must finish the
    // sequence, because a user often has not released Ctrl from the first key.
    EXPECT_EQ(processor.TranslateKey(VK::Letter('S'), None), ccHome);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('Q'), Ctrl), ccPending);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('S'), Ctrl), ccHome);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('Q'), Ctrl), ccPending);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('Y'), None), ccDelEol);
    // Back to idle: Ctrl+S alone is WordStar's left.
    EXPECT_EQ(processor.TranslateKey(VK::Letter('S'), Ctrl), ccLeft);
}

TEST(Translation, WrongSecondKeyDropsTheSequence) {
    auto processor = ProcessorWith({"Default", "WordStar"});
    EXPECT_EQ(processor.TranslateKey(VK::Letter('Q'), Ctrl), ccPending);
    // The wrong key is used up by the refusal. It is not tried again as a first key, and the
    // processor is idle afterwards.
    EXPECT_EQ(processor.TranslateKey(VK::Letter('S'), Shift), ccBadSequence);
    // The next S is a key of its own, bound to nothing.
    EXPECT_EQ(processor.TranslateKey(VK::Letter('S'), None), ccNoCommand);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('Q'), Ctrl), ccPending);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('B'), None), ccBadSequence);
    // Were Ctrl+Q still pending, this would give ccHome; ccLeft proves that the failed sequence
    // was forgotten.
    EXPECT_EQ(processor.TranslateKey(VK::Letter('S'), Ctrl), ccLeft);
}

TEST(Translation, ShiftTypeKeysBetweenTheKeysOfASequenceKeepItPending) {
    auto processor = ProcessorWith({"Default", "WordStar"});
    EXPECT_EQ(processor.TranslateKey(VK::Letter('K'), Ctrl), ccPending);
    // Pressing Shift arrives as a key event of its own. If it counted as the second key, no
    // sequence could survive a modifier pressed in the middle of it.
    EXPECT_EQ(processor.TranslateKeyDown({VK::Shift, Shift}), ccPending);
    EXPECT_EQ(processor.TranslateKeyDown({VK::Digit(1), None}), ccSetMarker1);

    EXPECT_EQ(processor.TranslateKey(VK::Letter('K'), Ctrl), ccPending);
    for (TVirtualKey key : {VK::Control, VK::Menu, VK::Capital, VK::NumLock, VK::ScrollLock})
        EXPECT_EQ(processor.TranslateKey(key, Ctrl), ccPending) << int{key};
    // Five shift-type keys have gone by since Ctrl+K, and the remembered first key must still be
    // intact.
    EXPECT_EQ(processor.TranslateKey(VK::Digit(1), Ctrl), ccSetMarker1);

    // While idle a shift-type key is no command, and it starts nothing.
    EXPECT_EQ(processor.TranslateKey(VK::Shift, Shift), ccNoCommand);
    // A plain 1 would give ccSetMarker1 if the Shift press before it had opened anything.
    EXPECT_EQ(processor.TranslateKey(VK::Digit(1), None), ccNoCommand);
}

TEST(Translation, PlainSecondKeyAcceptsNoShiftOrCtrlAloneOnly) {
    auto processor = ProcessorWith({"WordStar"});
    // The cast gives the list a single element type, which the deduction for a braced range
    // requires.
    for (TShiftState wrong : {Shift, Alt, CtrlShift, TShiftState(Ctrl | Alt)}) {
        EXPECT_EQ(processor.TranslateKey(VK::Letter('K'), Ctrl), ccPending);
        EXPECT_EQ(processor.TranslateKey(VK::Digit(1), wrong), ccBadSequence) << int{wrong};
    }
    for (int n = 0; n <= 9; ++n) {
        EXPECT_EQ(processor.TranslateKey(VK::Letter('Q'), Ctrl), ccPending);
        // Relies on the ten marker commands being numbered consecutively. Odd digits are sent with
        // Ctrl and even ones without, so 3 goes out as Ctrl+3 and must give ccGotoMarker0 + 3.
        EXPECT_EQ(processor.TranslateKey(VK::Digit(n), n % 2 ? Ctrl : None), ccGotoMarker0 + n);
    }
}

TEST(Translation, KeyAfterCtrlCharPassesThroughUntranslated) {
    auto processor = ProcessorWith({"Default", "WordStar"});
    EXPECT_EQ(processor.TranslateKey(VK::Letter('P'), Ctrl), ccCtrlChar);
    // Ctrl+S is bound to ccLeft, yet the key right after ccCtrlChar is handed back as no command
    // so that it can be taken literally. The pass covers one key, and the same press on the next
    // line translates again.
    EXPECT_EQ(processor.TranslateKey(VK::Letter('S'), Ctrl), ccNoCommand);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('S'), Ctrl), ccLeft);

    // Shift pressed for the control character does not use up the pass.
    EXPECT_EQ(processor.TranslateKey(VK::Letter('P'), Ctrl), ccCtrlChar);
    EXPECT_EQ(processor.TranslateKey(VK::Shift, Ctrl | Shift), ccNoCommand);
    // The pass is still unspent after the Shift press, so this Ctrl+Q is let through; the one
    // after it opens a sequence as usual.
    EXPECT_EQ(processor.TranslateKey(VK::Letter('Q'), Ctrl), ccNoCommand);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('Q'), Ctrl), ccPending);
}

TEST(Translation, SequenceCanEndInCtrlChar) {
    auto processor = ProcessorWith({"WordStar"});
    // The pass must follow from the command, not from how it was reached: here ccCtrlChar is the
    // end of a two-key sequence, and the following Ctrl+Y still goes untranslated before it means
    // ccDelLine again.
    processor.AddCommandTo("WordStar", {VK::Letter('Q'), Ctrl, VK::Letter('P'), ShiftNoneOrCtrl, ccCtrlChar});
    EXPECT_EQ(processor.TranslateKey(VK::Letter('Q'), Ctrl), ccPending);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('P'), None), ccCtrlChar);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('Y'), Ctrl), ccNoCommand);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('Y'), Ctrl), ccDelLine);
}

TEST(Translation, EarlierActiveTableWins) {
    auto processor = ProcessorWith({"Default", "WordStar"});
    // Both tables bind Ctrl+C. Default stands first in the list and wins, and WordStar's
    // ccNextPage shows through only once Default is off.
    EXPECT_EQ(processor.TranslateKey(VK::Letter('C'), Ctrl), ccCopy);
    processor.FindTable("Default")->IsActive = false;
    EXPECT_EQ(processor.TranslateKey(VK::Letter('C'), Ctrl), ccNextPage);
}

TEST(Translation, FirstEntryWithTheFirstKeyDecidesBetweenKeyAndSequence) {
    TTedCommandProcessor processor;
    processor.ClearTables();
    processor.CreateTable("Keys", true);
    // J has its single binding first, so Ctrl+J gives a command at once and the sequence after it
    // can never be opened. L has the two the other way round: the sequence opens and the single
    // binding is never reached.
    processor.AddCommandTo("Keys", Single(VK::Letter('J'), Ctrl, ccUserFirst));
    processor.AddCommandTo("Keys", {VK::Letter('J'), Ctrl, VK::Letter('A'), ShiftNoneOrCtrl, ccUserFirst + 1});
    processor.AddCommandTo("Keys", {VK::Letter('L'), Ctrl, VK::Letter('A'), ShiftNoneOrCtrl, ccUserFirst + 2});
    processor.AddCommandTo("Keys", Single(VK::Letter('L'), Ctrl, ccUserFirst + 3));
    EXPECT_EQ(processor.TranslateKey(VK::Letter('J'), Ctrl), ccUserFirst);
    // Nothing is pending after the single binding for J, so this A stands alone and is unbound.
    EXPECT_EQ(processor.TranslateKey(VK::Letter('A'), None), ccNoCommand);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('L'), Ctrl), ccPending);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('A'), None), ccUserFirst + 2);
}

TEST(Translation, BindingToNoneLeavesTheKeyToLaterTables) {
    auto processor = ProcessorWith({"Default", "Grid"});
    // Entry 0 of Default is the plain Left key. Binding it to ccNone ends the search of this table
    // only, which differs from a command that does nothing: the key falls through to the next
    // active table.
    processor.FindTable("Default")->PutCommand(0, Single(VK::Left, None, ccNone));
    EXPECT_EQ(processor.TranslateKey(VK::Left, None), ccLeft); // from Grid
    processor.FindTable("Grid")->IsActive = false;
    EXPECT_EQ(processor.TranslateKey(VK::Left, None), ccNoCommand);
}

TEST(Translation, NoActiveTableTranslatesNothing) {
    auto processor = ProcessorWith({});
    EXPECT_EQ(processor.TranslateKey(VK::Left, None), ccNoCommand);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('Q'), Ctrl), ccNoCommand);
}

// The translation state machine against a plain model written from the
// rules, over random tables and random key streams.
class TranslationModel {
public:
    // Expects active tables only, in processor order. They are copied, so later changes to the
    // caller's vectors do not reach the model.
    explicit TranslationModel(const std::vector<std::vector<TTedCommandEntry>>& commandTables)
        : tables(commandTables) {}

    TTedCommand Translate(TVirtualKey key, TShiftState shift) {
        // These codes are Shift, Control, Menu, Capital, NumLock and ScrollLock. The test comes
        // ahead of all state handling and leaves the state alone, so a modifier neither breaks an
        // open sequence nor uses up the pass after ccCtrlChar.
        const bool shiftType = key == 16 || key == 17 || key == 18 || key == 20 || key == 144 || key == 145;
        if (shiftType) return state == 1 ? ccPending : ccNoCommand;
        if (state == 2) {
            state = 0;
            return ccNoCommand;
        }
        // One walk serves both the first and the second key. As it covers all tables again for the
        // second key, a sequence opened by an entry in one table may be finished by an entry in
        // another, as long as the first key and shift agree.
        for (const auto& table : tables) {
            for (const auto& e : table) {
                if (state == 1) {
                    // 128 is ShiftNoneOrCtrl, which stands for shift 0 or 4. Any other Shift2 must
                    // match exactly, so a second key bound with 0 refuses Ctrl.
                    const bool shiftOk = e.Shift2 == shift || (e.Shift2 == 128 && (shift == 0 || shift == 4));
                    if (e.Key1 == firstKey && e.Shift1 == firstShift && e.Key2 == key && shiftOk) {
                        // Leaves the inner loop only: later entries of this table are skipped, and
                        // the next table gets its chance.
                        if (e.Cmd == 0) break;
                        state = e.Cmd == ccCtrlChar ? 2 : 0;
                        return e.Cmd;
                    }
                } else if (e.Key1 == key && e.Shift1 == shift) {
                    // The second key is looked at before the command, so even a sequence bound to
                    // command 0 opens and reports pending. Whether anything completes it is
                    // settled when the next key comes.
                    if (e.Key2 != 0) {
                        state = 1;
                        firstKey = key;
                        firstShift = shift;
                        return ccPending;
                    }
                    if (e.Cmd == 0) break;
                    state = e.Cmd == ccCtrlChar ? 2 : 0;
                    return e.Cmd;
                }
            }
        }
        // Has to be saved before the reset, since the same failed search means a broken sequence
        // when one was open and an unbound key otherwise.
        const bool wasPending = state == 1;
        state = 0;
        return wasPending ? ccBadSequence : ccNoCommand;
    }

private:
    std::vector<std::vector<TTedCommandEntry>> tables;
    // 0 is idle, 1 waits for the second key of a sequence, and 2 lets the next key through
    // untranslated.
    int state = 0;
    // Meaningful in state 1 only; the values are left as they are when a sequence ends.
    TVirtualKey firstKey = 0;
    TShiftState firstShift = 0;
};

TEST(Translation, AgreesWithAModelOnRandomTablesAndKeys) {
    const unsigned long seed = RunSeed(1);
    const unsigned long rounds = RunLength(200);
    std::mt19937 random(seed);
    // A small key and shift alphabet so that bindings collide often.
    const TVirtualKey keys[] = {65, 66, 67, VK::Shift, VK::Control, VK::Capital};
    // Six keys and five shifts allow just 30 different first keys, so entries within a table and
    // across tables often compete.
    const TShiftState shifts[] = {0, 2, 4, 6, 8};
    auto pick = [&](const auto& from) { return from[random() % std::size(from)]; };
    for (unsigned long round = 0; round < rounds; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
        TTedCommandProcessor processor;
        processor.ClearTables();
        std::vector<std::vector<TTedCommandEntry>> activeTables;
        for (int t = 0, tableCount = 1 + random() % 3; t < tableCount; ++t) {
            const bool active = random() % 4 != 0;
            // Inactive tables go into the processor but are withheld from the model, so any
            // influence they had on a translation would show as a disagreement.
            auto& table = processor.Table(processor.CreateTable("T", active));
            std::vector<TTedCommandEntry> entries;
            for (int e = 0, n = random() % 8; e < n; ++e) {
                // Commands come from 0 to 3, with 3 turned into ccCtrlChar. About a quarter of the
                // entries therefore bind to nothing and another quarter start the untranslated
                // pass, the two cases that change the flow.
                TTedCommandEntry entry{pick(keys), pick(shifts), 0, 0, TTedCommand(random() % 4)};
                if (entry.Cmd == 3) entry.Cmd = ccCtrlChar;
                if (random() % 2) {
                    entry.Key2 = pick(keys);
                    entry.Shift2 = random() % 3 ? ShiftNoneOrCtrl : pick(shifts);
                }
                // Goes to the table directly. The processor's AddCommandTo throws on repeated
                // keys, while here repeated keys are wanted to test that the first one wins.
                table.AddCommand(entry);
                entries.push_back(entry);
            }
            if (active) activeTables.push_back(entries);
        }
        TranslationModel model(activeTables);
        for (int step = 0; step < 40; ++step) {
            const TVirtualKey key = pick(keys);
            const TShiftState shift = pick(shifts);
            // Stops at the first mismatch. Processor and model carry their state from step to
            // step, so once they differ the later comparisons mean little.
            ASSERT_EQ(processor.TranslateKey(key, shift), model.Translate(key, shift))
                << "step " << step << " key " << int{key} << " shift " << int{shift};
        }
    }
}

// ---------------------------------------------------------------------------
// Tables in the processor

TEST(CommandTables, AddTableRenamesAfterTheNameWithoutTrailingDigits) {
    // One processor serves all cases, so their order counts: each result depends on the names
    // added before it. DEFAULT becomes DEFAULT3 because Default1 and Default2 are taken whatever
    // their case.
    TTedCommandProcessor processor;
    const struct {
        const char* added;
        const char* kept;
    } cases[] = {
        {"Default", "Default1"},
        {"Default", "Default2"},
        {"DEFAULT", "DEFAULT3"},
        {"Default7", "Default4"},
        {"Mine", "Mine"},
        {"Mine", "Mine1"},
        {"Other5", "Other5"},
        {"Other5", "Other1"},
        {"Other5", "Other2"},
        {"12", "12"},
        {"12", "11"},
        {"", ""},
        {"", "1"},
    };
    for (const auto& c : cases) {
        // The name asked for may not be the name kept, so callers must go by the returned index.
        // Default7 ends as Default4 although no table had that name, whereas Other5 is kept the
        // first time. The second 12 becomes 11, so a leading digit survives the stripping.
        const int index = processor.AddTable(std::make_unique<TTedCommandTable>(c.added, false));
        EXPECT_EQ(processor.Table(index).TableName, c.kept) << "adding " << c.added;
    }
    // However they came in, the names stay distinct.
    for (int i = 0; i < processor.TableCount(); ++i)
        EXPECT_EQ(processor.FindTable(processor.Table(i).TableName), &processor.Table(i)) << i;
}

TEST(CommandTables, FindTableIgnoresCaseAndGivesTheFirst) {
    TTedCommandProcessor processor;
    EXPECT_EQ(processor.FindTable("wordSTAR"), &processor.Table(1));
    // The whole name has to match: neither a prefix nor a trailing space is forgiven. A failed
    // search by name gives a null pointer, while a bad index throws.
    EXPECT_EQ(processor.FindTable("Word"), nullptr);
    EXPECT_EQ(processor.FindTable("Grid "), nullptr);
    EXPECT_THROW(processor.Table(3), ETableNotFound);
    EXPECT_THROW(processor.Table(-1), ETableNotFound);
}

TEST(CommandTables, AddCommandToAppendsOrThrows) {
    TTedCommandProcessor processor;
    const TTedCommandEntry sequence{VK::Letter('K'), Ctrl, VK::Letter('B'), ShiftNoneOrCtrl, 300};
    // The returned value is the index of the new entry, which equals the count before the call.
    EXPECT_EQ(processor.AddCommandTo("default", sequence), 64);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('K'), Ctrl), ccPending);
    EXPECT_EQ(processor.TranslateKey(VK::Letter('B'), Ctrl), 300);

    // Same keys, any command: a duplicate. Another second key is not.
    auto duplicate = sequence;
    duplicate.Cmd = 301;
    EXPECT_THROW(processor.AddCommandTo("Default", duplicate), EDuplicateCommand);
    // None and ShiftNoneOrCtrl overlap for a plain B, but duplicates are judged on the exact
    // values, so this entry is accepted. Entry 64 comes first and still answers for that key.
    duplicate.Shift2 = None;
    EXPECT_EQ(processor.AddCommandTo("Default", duplicate), 65);
    EXPECT_THROW(processor.AddCommandTo("WordStar", Single(VK::Letter('P'), Ctrl, ccUndo)), EDuplicateCommand);
    EXPECT_THROW(processor.AddCommandTo("Nowhere", sequence), ETableNotFound);
    // 64 built-in entries plus the two accepted ones; the refused additions have left nothing
    // behind.
    EXPECT_EQ(processor.FindTable("Default")->Count(), 66);

    // Caught by hand, since EXPECT_THROW does not look at the message. The handler types are base
    // classes on purpose, to check that callers may catch the whole family.
    try {
        processor.AddCommandTo("Nowhere", sequence);
        FAIL() << "no exception";
    } catch (const ECmdProcessorError& e) {
        EXPECT_STREQ(e.what(), "Command table not found or command table index out of range");
    }
    try {
        processor.AddCommandTo("Grid", Single(VK::F2, None, ccTab));
        FAIL() << "no exception";
    } catch (const ETedException& e) {
        EXPECT_STREQ(e.what(), "Duplicate command found while adding a new command to the table");
    }
}

TEST(CommandTables, EntryEditingKeepsOrderAndChecksIndexes) {
    TTedCommandTable table;
    EXPECT_EQ(table.TableName, "(Unknown)");
    EXPECT_TRUE(table.IsActive);
    const auto a = Single(1, 0, 1), b = Single(2, 0, 2), c = Single(3, 0, 3);
    table.AddCommand(a);
    table.AddCommand(c);
    table.InsertCommand(1, b);
    EXPECT_EQ(EntriesOf(table), (std::vector{a, b, c}));
    table.PutCommand(0, Single(1, 0, 9));
    // The lookup compares keys and ignores the command, so a still finds entry 0 after its command
    // has changed from 1 to 9.
    EXPECT_EQ(table.IndexOfKeys(a), 0);
    EXPECT_EQ(table.GetCommand(0).Cmd, 9);
    // Leaves two entries, so the valid indexes are 0 and 1. Inserting at 3 is refused rather than
    // padded or moved to the end.
    table.DeleteCommand(1);
    EXPECT_EQ(table.IndexOfKeys(b), -1);
    EXPECT_THROW(table.GetCommand(2), std::out_of_range);
    EXPECT_THROW(table.DeleteCommand(2), std::out_of_range);
    EXPECT_THROW(table.InsertCommand(3, a), std::out_of_range);
    table.ClearCommands();
    EXPECT_EQ(table.Count(), 0);
}

TEST(CommandTables, KeySequencePacksKey1LowestAndShift2Highest) {
    // The bytes stack up as 0x80 << 24, 0x53 << 16, 0x04 << 8 and 0x51. The command is not part of
    // the number and has to be passed separately when unpacking.
    const TTedCommandEntry entry{0x51, 0x04, 0x53, 0x80, 42};
    EXPECT_EQ(entry.KeySequence(), 0x80530451u);
    EXPECT_EQ(TTedCommandEntry::FromKeySequence(0x80530451u, 42), entry);
}

TEST(Controller, StartsInInsertModeWithTheBuiltInTablesAndRemembersTheMode) {
    TTedController controller;
    EXPECT_TRUE(controller.InsertMode());
    EXPECT_EQ(controller.EntryCommands().TableCount(), 3);
    controller.SetInsertMode(false);
    EXPECT_FALSE(controller.InsertMode());
    // The mode does not affect translation: Insert still gives ccIns with insert mode off.
    EXPECT_EQ(controller.EntryCommands().TranslateKey(VK::Insert, None), ccIns);
}

// ---------------------------------------------------------------------------
// Stored form

struct StoredPair {
    // Packed in the same way as KeySequence, first key in the lowest byte.
    std::uint32_t keys;
    std::uint32_t cmd;
};

// Decodes one stored table: name, flag, then the pairs.
std::vector<StoredPair> PairsOf(const std::string& stored) {
    // Reads four bytes, lowest first, by going from the last one down. at() throws on a short
    // string instead of reading past its end.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(stored.at(at + i));
        return v;
    };
    // Skips the four-byte name length, the name and the one-byte active flag. For Default that is
    // 4 + 7 + 1, so the pair count starts at byte 12.
    std::size_t at = 4 + u32(0) + 1;
    const std::uint32_t count = u32(at);
    at += 4;
    std::vector<StoredPair> pairs;
    for (std::uint32_t i = 0; i < count; ++i, at += 8) pairs.push_back({u32(at), u32(at + 4)});
    // Makes sure that nothing follows the last pair. It is an EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    EXPECT_EQ(at, stored.size());
    return pairs;
}

std::string Stored(const TTedCommandTable& table) {
    std::ostringstream out;
    table.WriteCommandList(out);
    return out.str();
}

TTedCommandTable ReadStored(const std::string& stored) {
    std::istringstream in(stored);
    // Starts from a default-constructed table, so name, flag and entries in the result must come
    // from the stream or from the built-in table it names.
    TTedCommandTable table;
    table.ReadCommandList(in);
    return table;
}

TEST(StoredForm, BuiltInTableStoresOnlyItsDifferences) {
    TTedCommandProcessor processor;
    auto& def = *processor.FindTable("Default");
    EXPECT_TRUE(PairsOf(Stored(def)).empty());

    // The command passed to IndexOfKeys is 0 because the lookup ignores it. Rebinding in place
    // keeps the entry's position, which the final comparison depends on.
    def.PutCommand(def.IndexOfKeys(Single(VK::Letter('Z'), Ctrl, 0)), Single(VK::Letter('Z'), Ctrl, ccRedo));
    def.DeleteCommand(def.IndexOfKeys(Single(VK::Insert, None, 0)));
    const auto stored = Stored(def);
    const auto pairs = PairsOf(stored);
    // Just the two edits are stored, with command 0 standing for a removed binding. For Ctrl+Z the
    // packed keys are 90 + 4 * 256 = 1114.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].keys, 45u); // Insert, removed
    EXPECT_EQ(pairs[0].cmd, 0u);
    EXPECT_EQ(pairs[1].keys, 90u | 4u << 8); // Ctrl+Z, rebound
    EXPECT_EQ(pairs[1].cmd, 53u);

    const auto back = ReadStored(stored);
    EXPECT_EQ(back.TableName, "Default");
    EXPECT_TRUE(back.IsActive);
    EXPECT_EQ(EntriesOf(back), EntriesOf(def));
}

TEST(StoredForm, RandomEditsOfBuiltInTablesComeBack) {
    const unsigned long seed = RunSeed(1);
    const unsigned long rounds = RunLength(100);
    std::mt19937 random(seed);
    for (unsigned long round = 0; round < rounds; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
        TTedCommandProcessor processor;
        // Successive rounds go through Default, WordStar and Grid in turn.
        auto& table = processor.Table(static_cast<int>(round % 3));
        table.IsActive = random() % 2;
        for (int edit = 0, edits = random() % 12; edit < edits; ++edit) {
            const int index = random() % table.Count();
            switch (random() % 3) {
            case 0: table.DeleteCommand(index); break;
            case 1: {
                auto entry = table.GetCommand(index);
                // Never 0, because a built-in binding stored with command 0 reads as removed and
                // the entry would not come back.
                entry.Cmd = static_cast<TTedCommand>(1 + random() % 300);
                table.PutCommand(index, entry);
                break;
            }
            default: {
                // Keys no built-in table uses, so appended entries keep their place.
                const TTedCommandEntry entry{VK::Function(5 + edit), static_cast<TShiftState>(random() % 16), 0, 0,
                                             static_cast<TTedCommand>(random() % 400)};
                // The function key number grows with the edit number, so no two appended entries
                // share their keys. Their command may be 0, and such an entry must survive the
                // round trip as well.
                table.AddCommand(entry);
            }
            }
            // The next edit draws its index modulo Count, which must not be zero.
            if (table.Count() == 0) break;
        }
        const auto back = ReadStored(Stored(table));
        EXPECT_EQ(back.TableName, table.TableName);
        EXPECT_EQ(back.IsActive, table.IsActive);
        EXPECT_EQ(EntriesOf(back), EntriesOf(table));
    }
}

TEST(StoredForm, OtherTablesStoreEveryEntryInOrder) {
    TTedCommandTable table("Mine", false);
    table.AddCommand({VK::Letter('K'), Ctrl, VK::Letter('B'), ShiftNoneOrCtrl, 400});
    table.AddCommand(Single(VK::Left, None, ccLeft)); // equal to a built-in entry, stored anyway
    // Outside the built-in tables command 0 is an ordinary value, so this entry has to come back
    // as an entry and not as a removal.
    table.AddCommand(Single(VK::F2, Alt, ccNone));
    EXPECT_EQ(PairsOf(Stored(table)).size(), 3u);
    const auto back = ReadStored(Stored(table));
    EXPECT_EQ(back.TableName, "Mine");
    EXPECT_FALSE(back.IsActive);
    EXPECT_EQ(EntriesOf(back), EntriesOf(table));
}

TEST(StoredForm, TableListRoundTripsAndKeepsEmptyTables) {
    TTedCommandProcessor processor;
    processor.FindTable("Grid")->IsActive = true;
    // A cleared built-in table must come back empty and not refilled with its 40 standard
    // bindings.
    processor.FindTable("WordStar")->ClearCommands();
    processor.CreateTable("Empty", false);
    processor.CreateTable("User", true);
    processor.AddCommandTo("User", Single(VK::Letter('B'), Ctrl, 500));
    std::stringstream stream;
    processor.WriteTableList(stream);

    TTedCommandProcessor back;
    // Reading replaces the three tables this processor started with; appending would give eight
    // instead of five.
    back.ReadTableList(stream);
    ASSERT_EQ(back.TableCount(), processor.TableCount());
    for (int i = 0; i < processor.TableCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.Table(i).TableName, processor.Table(i).TableName);
        EXPECT_EQ(back.Table(i).IsActive, processor.Table(i).IsActive);
        EXPECT_EQ(EntriesOf(back.Table(i)), EntriesOf(processor.Table(i)));
    }

    processor.ClearTables();
    std::stringstream none;
    processor.WriteTableList(none);
    // An empty list is valid input and removes the five tables read before.
    back.ReadTableList(none);
    EXPECT_EQ(back.TableCount(), 0);
}

TEST(StoredForm, ReadingRenamesTablesOfTheSameName) {
    TTedCommandProcessor processor;
    processor.ClearTables();
    // Rename behind the processor's back so the stored list holds three "X".
    const std::string same = "X";
    // Assigning TableName directly bypasses the renaming that AddTable does, which is how the list
    // gets equal names.
    for (int i = 0; i < 3; ++i) processor.Table(processor.CreateTable("Y", true)).TableName = same;
    std::stringstream stream;
    processor.WriteTableList(stream);
    // The processor already holds three tables called X at this point. The first one read still
    // keeps that name, so names are compared within the incoming list and not with the tables
    // being replaced.
    processor.ReadTableList(stream);
    ASSERT_EQ(processor.TableCount(), 3);
    EXPECT_EQ(processor.Table(0).TableName, "X");
    EXPECT_EQ(processor.Table(1).TableName, "X1");
    EXPECT_EQ(processor.Table(2).TableName, "X2");
}

TEST(StoredForm, DamagedStreamThrowsAndKeepsTheTables) {
    TTedCommandProcessor processor;
    // One removed binding makes sure that the stream contains a difference, not just empty
    // built-in tables.
    processor.FindTable("Default")->DeleteCommand(0);
    std::ostringstream out;
    processor.WriteTableList(out);
    const std::string stored = out.str();

    TTedCommandProcessor reader;
    reader.CreateTable("Keep", true);
    // The cuts run from no data at all, through a break inside the first four-byte number, to a
    // stream that lacks just its last byte. The last one shows that nothing is taken over until
    // the whole list has been read.
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{10}, stored.size() - 1}) {
        std::istringstream in(stored.substr(0, length));
        EXPECT_THROW(reader.ReadTableList(in), std::ios_base::failure) << length;
        // Three built-in tables plus Keep: a failed read must not drop or add a table.
        EXPECT_EQ(reader.TableCount(), 4) << length;
    }

    // A command code beyond 16 bits.
    TTedCommandTable mine("Mine", true);
    mine.AddCommand(Single(VK::Left, None, 1));
    std::string bad = Stored(mine);
    // The stored command is the last four bytes, 01 00 00 00. Setting the third of them to 1 makes
    // it 0x00010001, or 65537, just above what a command can hold.
    bad[bad.size() - 2] = 1;
    std::istringstream in(bad);
    TTedCommandTable target;
    EXPECT_THROW(target.ReadCommandList(in), std::ios_base::failure);
    // The name comes ahead of the bad command in the stream, so finding the old one here shows
    // that fields are not assigned as they are read.
    EXPECT_EQ(target.TableName, "(Unknown)");

    // A huge string length fails at the end of the stream.
    std::istringstream huge(std::string("\xff\xff\xff\x7f", 4) + "abc");
    // The length field reads as 0x7fffffff, about two thousand million, with three bytes behind
    // it.
    EXPECT_THROW(target.ReadCommandList(huge), std::ios_base::failure);
}

// ---------------------------------------------------------------------------
// Text form

using TextForm = TempDir;

TEST_F(TextForm, SavesNameThenRightAlignedNumbersAndLoadsThemBack) {
    TTedCommandProcessor processor;
    processor.SaveTableToFile("wordstar", PathOf("ws.txt"));
    const std::string text = ReadFile("ws.txt");
    // The inner find locates the end of the name line and the outer one the end of the first
    // entry, so this compares exactly two lines. The first four numbers are padded to width 4 and
    // the command to width 6. The name appears as the table spells it, not as the caller typed it.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1), "WordStar\n  83   4   0   0    46\n");
    EXPECT_NE(text.find("\n  81   4  83 128    42\n"), std::string::npos); // ^Q S
    // One name line plus WordStar's 40 entries.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 41);

    const int index = processor.LoadTableFromFile(PathOf("ws.txt"));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(processor.Table(index).TableName, "WordStar1");
    // The saved table was inactive. The text form has no place for the flag, and a table loaded
    // through the processor arrives active.
    EXPECT_TRUE(processor.Table(index).IsActive);
    EXPECT_EQ(EntriesOf(processor.Table(index)), EntriesOf(processor.Table(1)));
}

TEST_F(TextForm, ReadsCrLfBlankLinesAndLooseSpacing) {
    WriteFile("keys.txt", "My keys\r\n 81 4 83 128 42\r\n\r\n\t65\t0  0 0   65535\r\n");
    TTedCommandTable table("Old", false);
    // Present only to be replaced: loading must not append to what the table held.
    table.AddCommand(Single(1, 0, 1));
    table.LoadFromFile(PathOf("keys.txt"));
    EXPECT_EQ(table.TableName, "My keys");
    // Loading into an existing table keeps its flag, unlike loading through the processor, which
    // makes a new table.
    EXPECT_FALSE(table.IsActive);
    EXPECT_EQ(EntriesOf(table), (std::vector<TTedCommandEntry>{{81, 4, 83, 128, 42}, {65, 0, 0, 0, 65535}}));

    // A file with nothing but a name is a valid, empty table.
    WriteFile("empty.txt", "Nothing\n");
    table.LoadFromFile(PathOf("empty.txt"));
    EXPECT_EQ(table.TableName, "Nothing");
    EXPECT_EQ(table.Count(), 0);
}

TEST_F(TextForm, BadFilesThrowAndLeaveTheTableAlone) {
    const char* bad[] = {
        "T\n1 2 3 4\n",          // four numbers
        "T\n1 2 3 4 5 6\n",      // six
        "T\n1 2 3 4 x\n",        // not a number
        "T\n1 2 3 4 5x\n",       // trailing junk
        "T\n256 0 0 0 1\n",      // key out of range
        "T\n1 0 0 0 65536\n",    // command out of range
        "T\n-1 0 0 0 1\n",       // negative
        "T\n1 0 0 0 1\n2 0 0\n", // a good line then a short one
    };
    // The last case begins with a good line, so it would expose a loader that changed the table
    // while still parsing. The numeric limits are 255 for keys and shifts and 65535 for commands.
    for (const char* content : bad) {
        SCOPED_TRACE(content);
        WriteFile("bad.txt", content);
        TTedCommandProcessor processor;
        auto& def = *processor.FindTable("Default");
        EXPECT_THROW(def.LoadFromFile(PathOf("bad.txt")), std::ios_base::failure);
        EXPECT_EQ(def.TableName, "Default");
        EXPECT_EQ(def.Count(), 64);
        // The same failure through the processor must not leave a half-read table in the list.
        EXPECT_THROW(processor.LoadTableFromFile(PathOf("bad.txt")), std::ios_base::failure);
        EXPECT_EQ(processor.TableCount(), 3);
    }
}

TEST_F(TextForm, FileErrorsAreInputOutputErrors) {
    TTedCommandProcessor processor;
    // std::ios_base::failure derives from std::system_error, so callers can catch system_error for
    // unreadable files and malformed ones alike.
    EXPECT_THROW(processor.LoadTableFromFile(PathOf("missing.txt")), std::system_error);
    EXPECT_THROW(processor.SaveTableToFile("Default", PathOf("no/such/dir.txt")), std::system_error);
    EXPECT_EQ(processor.TableCount(), 3);
    // Saving under an unknown name does nothing: it neither throws nor creates a file, whereas
    // AddCommandTo throws for an unknown table.
    processor.SaveTableToFile("NoSuchTable", PathOf("none.txt"));
    EXPECT_FALSE(std::filesystem::exists(PathOf("none.txt")));

    // A name that would end the name line early is refused, not written unreadable.
    TTedCommandTable table("Two\nlines", true);
    // The name is checked before the file is opened, so a refusal leaves no empty file behind.
    EXPECT_THROW(table.SaveToFile(PathOf("two.txt")), std::ios_base::failure);
    EXPECT_FALSE(std::filesystem::exists(PathOf("two.txt")));
}

// ---------------------------------------------------------------------------
// Exceptions

TEST(Exceptions, EditorErrorCarriesItsCodeAndMessage) {
    const struct {
        int code;
        const char* message;
    } cases[] = {
        {263, "insufficient memory for requested operation"},
        {265, "Current operation will exceed the maximum number of allowed paragraphs"},
        {266, "Cannot join paragraphs. New paragraph size exceeds maximum paragraph size"},
        {267, "Current operation will exceed the maximum editor text size"},
        {268, "Current operation will exceed the maximum paragraph size"},
        {264, "Unknown Error condition"},
        {300, "Unknown Error condition"},
        {1, "Unknown Error condition"},
    };
    // 264 lies between codes that have their own text and still gets the general one, so the
    // message is chosen by exact code and not by range. The code itself is kept even when it is
    // unknown.
    for (const auto& c : cases) {
        const EEditorError error(c.code);
        EXPECT_EQ(error.ErrorCode, c.code);
        EXPECT_STREQ(error.what(), c.message);
    }
}

TEST(Exceptions, FixedMessagesAndFamily) {
    // Returns a std::string so that the text is copied before the exception object, which owns
    // what(), is destroyed. Catching the base class also checks that the raised type belongs to
    // the family.
    auto messageOf = [](auto&& raise) -> std::string {
        try {
            raise();
        } catch (const ETedException& e) {
            return e.what();
        }
        return "not raised";
    };
    EXPECT_EQ(messageOf([] { throw ENoControllerAssigned(); }), "No Controller assigned");
    EXPECT_EQ(messageOf([] { throw EInvalidLineOrCol(); }), "Invalid line or column");
    EXPECT_EQ(messageOf([] { throw EInvalidLineOrPara(); }), "Invalid line or paragraph index");
    EXPECT_EQ(messageOf([] { throw EInvalidFixedFont(); }), "Invalid font assignment. Font must be a fixed font");
    EXPECT_EQ(messageOf([] { throw EInvalidFontParam(); }),
              "Invalid font assignemnt. Font must be a TFont or TTedFixedFont");
    // EXPECT_THROW accepts derived types, so these lines pin the inheritance that handlers for the
    // broader classes depend on.
    EXPECT_THROW(throw EInvalidLineOrPara(), EEditorError);
    EXPECT_THROW(throw ENoControllerAssigned(), EControllerError);
    EXPECT_THROW(throw EInvalidFontParam(), EFixedFontError);
}

} // namespace
