/*
 * The fixture tests load a known text into a store that re-checks its own rules, edit it, then
 * compare paragraphs, carets, counts and the modified flag around Undo and Redo. Load leaves an
 * unmodified text with an empty history, so the counts that follow belong to the test's own edits.
 * The cases cover which neighbouring edits merge into one step, how groups hold compound edits
 * together, how the saved point drives the modified flag and what happens when the buffer runs out
 * of room. Two tests drive a bare TUndoBuffer for nesting, size bounds and the wrap of the group
 * number.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "StoreParas.h"
#include "text/ParaList.h"

namespace {

// The store under test, checking its own rules after every change and every
// Undo and Redo.
class TCheckedStore : public TParaList {
public:
    using TParaList::TParaList;

// Each generated member hides the TParaList one, runs it, keeps its result and then checks.
// Arguments are forwarded as they came, so SplitPara can still write back through its reference
// parameter. Calls that TParaList makes to itself stay on its own members, so a compound change is
// checked once, after its last step.
#define TESSALY_CHECKED(Operation)                                                                                     \
    template <class... TArgs>                                                                                          \
    auto Operation(TArgs&&... args) {                                                                                  \
        auto result = TParaList::Operation(std::forward<TArgs>(args)...);                                              \
        EXPECT_EQ(CheckInvariants(), "") << "after " #Operation;                                                       \
        return result;                                                                                                 \
    }
    TESSALY_CHECKED(InsertText)
    TESSALY_CHECKED(DeleteText)
    TESSALY_CHECKED(ReplaceText)
    TESSALY_CHECKED(DeletePara)
    TESSALY_CHECKED(SplitPara)
    TESSALY_CHECKED(DeleteRange)
    TESSALY_CHECKED(AppendParaText)
    TESSALY_CHECKED(Undo)
    TESSALY_CHECKED(Redo)
#undef TESSALY_CHECKED
};

class Undo : public ::testing::Test {
protected:
    explicit Undo(int size = TParaList::DefaultUndoBufferSize) : store(true, size) {}
    // All texts but the last are appended in front of the store's last paragraph; the last text
    // then goes into that paragraph itself, which must be empty or its old text would follow. With
    // {"a", "b"}, "a" is appended and "b" is inserted into paragraph 2. The list needs at least
    // one element for back().
    void Load(const TParas& paras) {
        for (std::size_t i = 0; i + 1 < paras.size(); ++i)
            store.AppendParaText(paras[i].data(), static_cast<int>(paras[i].size()), false);
        store.InsertText(nullptr, store.ParaCount(), 1, paras.back().data(), static_cast<int>(paras.back().size()));
        // The insertion above sets the modified flag and leaves an undo record, neither of which
        // belongs to the test.
        store.SetModified(false);
        store.ClearUndo();
    }
    // One call per byte, as keystrokes arrive, so it is the history that decides whether they
    // merge into one step.
    void Type(int para, int offset, const std::string& s) {
        for (std::size_t i = 0; i < s.size(); ++i)
            store.InsertText(nullptr, para, offset + static_cast<int>(i), &s[i], 1);
    }

    TCheckedStore store;
};

TEST_F(Undo, TypingAtOnePlaceIsOneStep) {
    Load({"xy"});
    Type(1, 2, "abc");
    EXPECT_EQ(store.UndoCount(), 1);
    EXPECT_EQ(store.Undo(nullptr), (TUndoResult{1, 2, false}));
    EXPECT_EQ(Paras(store), TParas{"xy"});
    EXPECT_FALSE(store.Modified());
    EXPECT_EQ(store.Redo(nullptr), TParaPos(1, 5)) << "the caret goes after the typed bytes";
    EXPECT_EQ(Paras(store), TParas{"xabcy"});
}

// After "a" the run would go on at offset 2. Offset 4, before z, breaks it, so each undo takes
// back one byte.
TEST_F(Undo, TypingElsewhereStartsAnotherStep) {
    Load({"xyz"});
    Type(1, 1, "a");
    Type(1, 4, "b");
    EXPECT_EQ(Paras(store), TParas{"axybz"});
    store.Undo(nullptr);
    EXPECT_EQ(Paras(store), TParas{"axyz"});
    store.Undo(nullptr);
    EXPECT_EQ(Paras(store), TParas{"xyz"});
}

// A backspace run removes the byte before the last one removed, while a delete run keeps removing
// at the same offset. Bytes removed as f, e, d still have to come back as "def".
TEST_F(Undo, BackspaceAndDeleteRunsComeBackInOrder) {
    Load({"abcdefgh"});
    for (int offset : {6, 5, 4}) store.DeleteText(nullptr, 1, offset, 1); // Backspace: f, e, d
    EXPECT_EQ(Paras(store), TParas{"abcgh"});
    EXPECT_EQ(store.UndoCount(), 1);
    store.Undo(nullptr);
    EXPECT_EQ(Paras(store), TParas{"abcdefgh"});
    for (int i = 0; i < 3; ++i) store.DeleteText(nullptr, 1, 2, 1); // Delete: b, c, d
    EXPECT_EQ(store.UndoCount(), 1);
    store.Undo(nullptr);
    EXPECT_EQ(Paras(store), TParas{"abcdefgh"});
}

TEST_F(Undo, OverwriteRunIsOneStep) {
    Load({"abcdef"});
    for (int i = 0; i < 3; ++i) store.ReplaceText(nullptr, 1, 2 + i, 1, "X", 1);
    EXPECT_EQ(Paras(store), TParas{"aXXXef"});
    EXPECT_EQ(store.UndoCount(), 1);
    store.Undo(nullptr);
    EXPECT_EQ(Paras(store), TParas{"abcdef"});
    EXPECT_EQ(store.Redo(nullptr), TParaPos(1, 5));
    EXPECT_EQ(Paras(store), TParas{"aXXXef"});
}

// The split at 5 lies before c. Blanks 3 and 4 are trimmed from the first paragraph and four are
// inserted into the second, yet one undo takes all of it back.
TEST_F(Undo, EnterIsUndoneAsOneWithItsTrimmedBlanks) {
    Load({"ab  cd"});
    // SplitPara takes the indent by reference and writes back how many bytes it inserted, so a
    // variable is needed.
    int indent = 4;
    store.SplitPara(nullptr, 1, 5, true, indent, 0);
    EXPECT_EQ(Paras(store), (TParas{"ab", "    cd"}));
    EXPECT_EQ(store.Undo(nullptr), (TUndoResult{1, 5, false})) << "the caret goes back to the split point";
    EXPECT_EQ(Paras(store), TParas{"ab  cd"});
    EXPECT_EQ(store.Redo(nullptr), TParaPos(2, 5)) << "after the indent of the new paragraph";
    EXPECT_EQ(Paras(store), (TParas{"ab", "    cd"}));
}

TEST_F(Undo, DeletedParagraphComesBackAsTheSameObject) {
    Load({"one", "two", "three"});
    TParaNode* two = store.GetPara(2);
    store.SetMarker(0, 3, 2);
    store.DeletePara(nullptr, 2);
    // The marker stood in paragraph 3, which became paragraph 2 when the one above it went.
    EXPECT_EQ(store.Marker(0), TParaPos(2, 2));
    store.Undo(nullptr);
    EXPECT_EQ(store.GetPara(2), two);
    EXPECT_EQ(Paras(store), (TParas{"one", "two", "three"}));
    EXPECT_EQ(store.Marker(0), TParaPos(3, 2)) << "moved down again by the split rule";
    // The 4 is for two line breaks, which count two bytes each; the last paragraph has none.
    EXPECT_EQ(store.ByteCount(), 3 + 3 + 5 + 4);
}

TEST_F(Undo, NewChangeDiscardsRedo) {
    Load({"a"});
    Type(1, 2, "b");
    store.Undo(nullptr);
    EXPECT_EQ(store.RedoCount(), 1);
    Type(1, 1, "c");
    EXPECT_EQ(store.RedoCount(), 0);
    EXPECT_EQ(store.Redo(nullptr), TParaPos()) << "nothing to redo changes nothing";
    EXPECT_EQ(Paras(store), TParas{"ca"});
}

// Steps: t types a byte at the end (a run of them is one change), e types
// one at the start (a change of its own), s saves, m marks the text changed
// without an edit (as a new line end does), u undoes, r redoes. Modified
// after each step: 1 or 0.
struct TSavedPointCase {
    const char* Name;
    const char* Steps;
    const char* Modified;
};

// "tsu" reads: typing modifies (1), saving clears (0), undoing leaves the saved point (1), hence
// "101". Both strings need the same length, since one digit is gathered per step.
constexpr TSavedPointCase SavedPointCases[] = {
    {"undo after a save leaves the text modified", "tsu", "101"},
    {"undo back to the loaded text", "ttu", "110"},
    {"typing after a save is a change of its own", "tsttu", "10110"},
    {"redo back to the saved text", "tsur", "1010"},
    {"undo past the saved point and redo back to it", "tetsuurr", "11101110"},
    {"saving after an undo puts the saved point there", "tusru", "10010"},
    {"a change after undoing past the saved point leaves it behind", "tsueuu", "101111"},
    {"the same text typed again is still a change", "tsut", "1011"},
    {"a change the history does not know of stays", "tsmur", "10111"},
};

TEST_F(Undo, ModifiedIsClearOnlyAtTheSavedPoint) {
    for (const TSavedPointCase& c : SavedPointCases) {
        SCOPED_TRACE(c.Name);
        store.DeleteText(nullptr, 1, 1, store.ParaLength(1)); // the case before's text
        Load({"a"});
        std::string saved = Paras(store)[0];
        std::string got;
        for (const char* step = c.Steps; *step; ++step) {
            switch (*step) {
            // One past the last byte, so a run of t steps goes on where it stopped and stays one
            // change.
            case 't': Type(1, store.ParaLength(1) + 1, "b"); break;
            case 'e': Type(1, 1, "c"); break;
            case 's':
                store.SetModified(false);
                saved = Paras(store)[0];
                break;
            case 'm': store.SetModified(true); break;
            case 'u': store.Undo(nullptr); break;
            case 'r': store.Redo(nullptr); break;
            }
            got += store.Modified() ? '1' : '0';
            if (!store.Modified()) {
                // A clear flag is a promise about the bytes, so they are compared with those last
                // loaded or saved.
                EXPECT_EQ(Paras(store)[0], saved) << "step " << step - c.Steps;
            }
        }
        EXPECT_EQ(got, c.Modified);
    }
}

TEST_F(Undo, ChangeLargerThanTheBufferEmptiesTheHistory) {
    Load({std::string(9000, 'q'), "z"});
    Type(2, 2, "ab");
    ASSERT_EQ(store.UndoCount(), 1);
    // DeleteText goes on whatever the history answers, so the text changes although the 9000 bytes
    // cannot be recorded. The step typed before it goes too: steps are undone newest first, and
    // the newest one is missing.
    store.DeleteText(nullptr, 1, 1, 9000);
    EXPECT_EQ(Paras(store), (TParas{"", "zab"})) << "the deletion itself happens";
    EXPECT_EQ(store.UndoCount(), 0);
    EXPECT_EQ(store.RedoCount(), 0);
}

TEST_F(Undo, CompoundChangeTooLargeInsideAGroupLeavesNoHalfGroup) {
    Load({"he" + std::string(9000, 'q'), "tail"});
    Type(2, 5, "!");
    // This removes the 9000 q's and the t of "tail!", then joins "he" and "ail!". The first record
    // is too large, and the small ones that follow in the same group must not be kept without it.
    store.DeleteRange(nullptr, 1, 3, 2, 2);
    EXPECT_EQ(Paras(store), TParas{"heail!"});
    EXPECT_EQ(store.UndoCount(), 0) << "no part of the group stays to be undone";
    EXPECT_FALSE(store.UndoBuffer().Suspended()) << "the outermost group closed";
    Type(1, 1, "x");
    EXPECT_EQ(store.UndoCount(), 1);
}

class SmallUndo : public Undo {
protected:
    SmallUndo() : Undo(64) {}
};

TEST_F(SmallUndo, TypingRunThatOutgrowsTheBufferRestartsWithTheNewBytes) {
    Load({""});
    Type(1, 1, std::string(48, 'a')); // one record of 48 + 16 bytes fills the buffer
    ASSERT_EQ(store.UndoCount(), 1);
    EXPECT_EQ(store.UndoBuffer().Free(), 0);
    // Growing the run would need 49 + 16 = 65 bytes. The record of the 48 is dropped and a new one
    // begins with b, so the undo below takes back that byte alone.
    Type(1, 49, "b");
    EXPECT_EQ(store.UndoCount(), 1);
    EXPECT_EQ(store.UndoBuffer().Accessor().DataLen(store.UndoBuffer().Current()), 1);
    store.Undo(nullptr);
    EXPECT_EQ(Paras(store), TParas{std::string(48, 'a')});
    EXPECT_EQ(store.UndoCount(), 0);
}

TEST_F(SmallUndo, FullBufferDropsTheOldestGroups) {
    Load({"0123456789"});
    for (int i = 0; i < 6; ++i) store.InsertText(nullptr, 1, 1 + 2 * i, "x", 1); // six separate groups
    // Six records of 16 bytes plus at least one byte of text need more than 100 bytes, so some
    // must have gone.
    EXPECT_LT(store.UndoCount(), 6);
    EXPECT_GT(store.UndoCount(), 0);
    EXPECT_LE(store.UndoBuffer().Free(), 64);
    const int kept = store.UndoCount();
    for (int i = 0; i < kept; ++i) store.Undo(nullptr);
    std::string want = "0123456789";
    // Insertion i went to index 2 * i and the dropped ones are the first, so repeating those gives
    // the text that undo can no longer take back. With three kept it is "x0x1x23456789".
    for (int i = 0; i < 6 - kept; ++i) want.insert(want.begin() + 2 * i, 'x');
    EXPECT_EQ(Paras(store), TParas{want}) << "the newest groups are the ones kept";
}

// Dropping the last old group to make room empties the history: the
// paragraph a dropped record held is freed once, and its slot serves the
// next paragraph record alone.
TEST_F(SmallUndo, DroppingEveryOldGroupReleasesEachHeldParagraphOnce) {
    Load({"a", "b", "c", "d"});
    store.DeletePara(nullptr, 2); // a record of 16 + 4 bytes holding "b"
    ASSERT_EQ(store.UndoCount(), 1);
    store.InsertText(nullptr, 1, 1, std::string(30, 'x').c_str(), 30); // 46 bytes: only without the first
    ASSERT_EQ(store.UndoCount(), 1);
    // These 20 bytes do not fit beside the 46, so the insertion is dropped as well, while the next
    // deletion fits beside this one. The undo below must then bring back d and no paragraph of an
    // earlier record.
    store.DeletePara(nullptr, 2);
    store.DeletePara(nullptr, 2);
    EXPECT_EQ(Paras(store), (TParas{std::string(30, 'x') + "a"}));
    store.Undo(nullptr);
    EXPECT_EQ(Paras(store), (TParas{std::string(30, 'x') + "a", "d"}));
}

TEST(UndoBuffer, GroupsNestAndSizesFallBack) {
    TUndoBuffer buffer(100);
    EXPECT_EQ(buffer.Size(), 100);
    // Each BeginGroup result goes back to its own EndGroup, which thereby tells the outer call
    // from a nested one.
    const bool outer = buffer.BeginGroup();
    const int id = buffer.GroupId();
    const bool inner = buffer.BeginGroup();
    EXPECT_EQ(buffer.GroupId(), id) << "a nested group joins the outer one";
    buffer.EndGroup(inner);
    EXPECT_TRUE(buffer.GroupOpen());
    buffer.EndGroup(outer);
    EXPECT_FALSE(buffer.GroupOpen());
    EXPECT_EQ(TUndoBuffer(100000).Size(), 65535);
    TUndoBuffer none(0);
    EXPECT_FALSE(none.Record(ukInsert, 1, 1, "a", 1));
    EXPECT_EQ(none.UndoCount(), 0);
}

// The group number is a byte: after 300 changes and 255 undos the next
// change would get the number of the one it follows.
TEST_F(Undo, OneUndoTakesBackOneChangeAfterTheGroupNumberWrapped) {
    Load({""});
    for (int i = 0; i < 300; ++i) store.InsertText(nullptr, 1, 1, "a", 1);
    ASSERT_EQ(store.UndoCount(), 300) << "each insert at offset 1 is a change of its own";
    // Counted from 1 modulo 256, change 300 has number 44 and the next in line is 45. These undos
    // leave change 45 on top, which has that very number; sharing it would make one undo take back
    // both.
    for (int i = 0; i < 255; ++i) store.Undo(nullptr);
    EXPECT_EQ(Paras(store), TParas{std::string(45, 'a')});
    store.InsertText(nullptr, 1, 1, "b", 1);
    std::string typed = "b";
    typed.append(45, 'a');
    EXPECT_EQ(Paras(store), TParas{typed});
    store.Undo(nullptr);
    EXPECT_EQ(Paras(store), TParas{std::string(45, 'a')});
    store.Undo(nullptr);
    EXPECT_EQ(Paras(store), TParas{std::string(44, 'a')});
}

TEST(UndoBuffer, GroupIdWrapsAfter255) {
    TUndoBuffer buffer(8192);
    // Offsets ten apart keep the insertions from merging, so each takes a number of its own, from
    // 1 to 255.
    for (int i = 0; i < 255; ++i) buffer.Record(ukInsert, 1, 1 + 10 * i, "a", 1);
    EXPECT_EQ(buffer.GroupId(), 255);
    buffer.Record(ukInsert, 2, 1, "a", 1);
    EXPECT_EQ(buffer.GroupId(), 0);
    buffer.Clear();
    EXPECT_EQ(buffer.UndoCount(), 0);
    EXPECT_EQ(buffer.Free(), 8192);
}

} // namespace
