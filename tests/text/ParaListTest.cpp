/*
 * Checks a paragraph store, TParaList, through its public calls: edits, limits, undo, markers,
 * observers and word wrap. Fill loads a list of strings and clears the traces of loading, a test
 * then makes edits, and Paras turns the store back into a list that can be compared whole.
 * Paragraphs, lines and offsets count from 1, and an offset one past the last byte means the end.
 * Edits report an error code, so refusals are checked twice: by the code and by the text, undo
 * count or modified flag staying as it was. TRecorder stands in for an editor and logs what the
 * store tells it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreParas.h"
#include "tests/CaseName.h"
#include "text/ParaList.h"

namespace {

using tessaly::test::PrintTo;

// Loads the paragraphs into the store, unmodified, with an empty history.
void Fill(TParaList& store, const TParas& paras) {
    // A store already holds one empty paragraph, and appending puts text in front of it. The last
    // string is therefore inserted into that paragraph: for {"a", "b"}, appending "a" gives {"a",
    // ""} and inserting "b" gives {"a", "b"}. Appending both would leave an extra empty paragraph.
    for (std::size_t i = 0; i < paras.size(); ++i) {
        if (i + 1 < paras.size())
            store.AppendParaText(paras[i].data(), static_cast<int>(paras[i].size()), false);
        else
            store.InsertText(nullptr, store.ParaCount(), 1, paras[i].data(), static_cast<int>(paras[i].size()));
    }
    // InsertText marks the store modified and records undo, so both are reset; tests that expect
    // UndoCount() to be 0 depend on this.
    store.SetModified(false);
    store.ClearUndo();
}

class Store : public ::testing::Test {
protected:
    // The :: is needed because this member hides the free function of the same name.
    void Fill(const TParas& paras) { ::Fill(store, paras); }
    int Insert(int para, int offset, const std::string& s) {
        return store.InsertText(nullptr, para, offset, s.data(), static_cast<int>(s.size()));
    }

    TParaList store{true};
};

TEST_F(Store, StartsWithOneEmptyParagraph) {
    EXPECT_EQ(store.ParaCount(), 1);
    EXPECT_EQ(store.LineCount(), 1);
    EXPECT_EQ(store.ByteCount(), 0);
    // Both neighbours of the valid range 1 to ParaCount() give null.
    EXPECT_EQ(store.GetPara(0), nullptr);
    EXPECT_EQ(store.GetPara(2), nullptr);
    EXPECT_STREQ(store.GetPara(1)->Text(), "");
    EXPECT_FALSE(store.Modified());
}

TEST_F(Store, InsertPastTheEndFillsWithBlanksAndRecordsThem) {
    Fill({"abc"});
    // "abc" ends at offset 4, so four blanks fill offsets 4 to 7 and X lands on 8. The undo record
    // has to start at 4 and hold the blanks too, or undoing would leave them behind.
    ASSERT_EQ(Insert(1, 8, "X"), errNone);
    EXPECT_EQ(Paras(store), TParas{"abc    X"});
    EXPECT_EQ(store.ByteCount(), 8);
    TUndoBuffer& undo = store.UndoBuffer();
    const int pos = undo.Current();
    EXPECT_EQ(undo.Accessor().Kind(pos), ukInsert);
    EXPECT_EQ(undo.Accessor().Offset(pos), 4);
    EXPECT_EQ(std::string(undo.Accessor().Data(pos), static_cast<std::size_t>(undo.Accessor().DataLen(pos))), "    X");
    EXPECT_TRUE(store.Modified());
}

TEST_F(Store, ParaLimitAllowsOneMoreWhenTheLastParagraphIsEmpty) {
    Fill({"a", "b", ""});
    store.SetParaLimit(3);
    // An empty last paragraph is left out of the count: 2 + 1 fits a limit of 3. In the full store
    // below, 3 + 1 does not.
    EXPECT_EQ(store.InsertParaBefore(nullptr, 1, "x", 1), errNone);
    EXPECT_EQ(store.ParaCount(), 4);

    TParaList full(true);
    ::Fill(full, {"a", "b", "c"});
    full.SetParaLimit(3);
    const TParas before = Paras(full);
    EXPECT_EQ(full.InsertParaBefore(nullptr, 1, "x", 1), errTooManyParas);
    EXPECT_EQ(Paras(full), before);
}

TEST_F(Store, LimitsAreCheckedInOrderAndLeaveTheTextAlone) {
    Fill({"abcd", "ef"});
    // The text counts as 8 bytes: 4 + 2 for the paragraphs and 2 for the break between them. The
    // third row breaks all three limits at once (3 > 2, 11 > 10, 7 > 5), so its result shows which
    // test comes first.
    struct TCase {
        int ParaLimit, ByteLimit, LengthLimit, Para, AddParas, AddBytes, Want;
    } cases[] = {
        {2, 100, 100, 0, 1, 0, errTooManyParas}, // one paragraph too many
        {1, 100, 100, 2, 0, 0, errTooManyParas}, // a paragraph past the limit
        {2, 10, 5, 1, 1, 3, errTooManyParas},    // paragraphs are tested first
        {5, 10, 5, 1, 0, 3, errTextTooLarge},    // 8 + 3 > 10, before the length
        {5, 100, 5, 1, 0, 2, errParaTooLong},    // 4 + 2 > 5
        {5, 100, 5, 2, 0, 3, errNone},           // 2 + 3 fits
        {5, 100, 5, 0, 0, 50, errNone},          // no paragraph: no length test
    };
    for (const TCase& c : cases) {
        // Some rows set limits below what the store already holds; setting a limit does not cut
        // the text.
        store.SetParaLimit(c.ParaLimit);
        store.SetByteLimit(c.ByteLimit);
        store.SetParaLengthLimit(c.LengthLimit);
        EXPECT_EQ(store.CheckLimits(c.Para, c.AddParas, c.AddBytes), c.Want)
            << c.ParaLimit << " " << c.ByteLimit << " " << c.LengthLimit << " " << c.Para;
    }
    store.SetParaLengthLimit(5);
    // Here 4 + 2 = 6 exceeds 5. The next insert would need 4 + 4 blanks + 1 = 9.
    EXPECT_EQ(Insert(1, 2, "xy"), errParaTooLong);
    EXPECT_EQ(Insert(1, 9, "x"), errParaTooLong) << "blanks count against the limit";
    EXPECT_EQ(Paras(store), (TParas{"abcd", "ef"}));
    EXPECT_EQ(store.UndoCount(), 0);
    EXPECT_FALSE(store.Modified());
}

TEST_F(Store, JoinBeyondTheLengthLimitFailsWhicheverLimitIsHit) {
    Fill({"abcd", "efgh"});
    store.SetParaLengthLimit(7);
    // Offset 5 is the end of "abcd", so the join needs 4 + 4 = 8 bytes. Joining at 7 pads with two
    // blanks first and needs 10.
    EXPECT_EQ(store.JoinWithNext(nullptr, 1, 5), errCannotJoin);
    store.SetParaLengthLimit(9);
    EXPECT_EQ(store.JoinWithNext(nullptr, 1, 7), errCannotJoin) << "padding blanks count";
    EXPECT_EQ(Paras(store), (TParas{"abcd", "efgh"}));
    // The limit equals the present 10 bytes. The join is refused although the joined text would
    // take only 8.
    store.SetByteLimit(store.ByteCount());
    store.SetParaLengthLimit(100);
    EXPECT_EQ(store.JoinWithNext(nullptr, 1, 5), errCannotJoin) << "the byte limit, reported as 266";
    store.SetByteLimit(MaxInt32);
    EXPECT_EQ(store.JoinWithNext(nullptr, 1, 7), errNone);
    EXPECT_EQ(Paras(store), TParas{"abcd  efgh"});
}

// One split of a single paragraph. Indent is the width asked for, while WantIndent is what
// SplitPara leaves in its in-out argument.
struct TSplitCase {
    const char* Name;
    std::string Text;
    int Offset;
    int Indent, TabSize;
    TParas Want;
    int WantIndent;
};

class SplitPara : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitPara, BreaksTheParagraphAndIndents) {
    const TSplitCase& c = GetParam();
    TParaList store(true);
    store.InsertText(nullptr, 1, 1, c.Text.data(), static_cast<int>(c.Text.size()));
    int indent = c.Indent;
    // The indent comes back as the number of bytes written, not columns: width 10 with tabs of 8
    // is one tab and two blanks, so 3. A split at offset 1 only adds an empty paragraph above, and
    // the argument stays 4.
    ASSERT_EQ(store.SplitPara(nullptr, 1, c.Offset, true, indent, c.TabSize), errNone);
    EXPECT_EQ(Paras(store), c.Want);
    EXPECT_EQ(indent, c.WantIndent);
}

// Name becomes part of the test's name, so googletest requires it to be unique and free of blanks
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, SplitPara,
                         ::testing::Values(TSplitCase{"AtStartInsertsEmptyAbove", "abc", 1, 4, 0, {"", "abc"}, 4},
                                           TSplitCase{"AtEndKeepsTrailingBlanks", "ab  ", 5, 0, 0, {"ab  ", ""}, 0},
                                           TSplitCase{"InMiddleDropsBlanksBefore", "ab  cd", 5, 0, 0, {"ab", "cd"}, 0},
                                           TSplitCase{"IndentAsTabsAndBlanks", "abcd", 3, 10, 8, {"ab", "\t  cd"}, 3},
                                           TSplitCase{"IndentAsBlanks", "abcd", 3, 3, 0, {"ab", "   cd"}, 3},
                                           TSplitCase{"OffsetPastEndSplitsAtEnd", "ab", 9, 0, 0, {"ab", ""}, 0}),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST_F(Store, DeleteRangeOfWholeParagraphsAndOfParts) {
    Fill({"p1", "abcd", "p3", "p4", "wxyz", "p6"});
    TParaList whole(true);
    ::Fill(whole, {"p1", "abcd", "p3", "p4", "wxyz"});
    // The end position is exclusive: deleting up to 5,1 removes paragraphs 2 to 4 whole and leaves
    // "wxyz" untouched.
    whole.DeleteRange(nullptr, 2, 1, 5, 1);
    EXPECT_EQ(Paras(whole), (TParas{"p1", "wxyz"}));

    // Keeps "ab" from before 2,3 and "xyz" from 5,2 on, joined into one paragraph. The byte count
    // is then 9 of text plus 2 for each of the two breaks.
    store.DeleteRange(nullptr, 2, 3, 5, 2);
    EXPECT_EQ(Paras(store), (TParas{"p1", "abxyz", "p6"}));
    EXPECT_EQ(store.ByteCount(), 2 + 5 + 2 + 4);
    store.Undo(nullptr);
    EXPECT_EQ(Paras(store), (TParas{"p1", "abcd", "p3", "p4", "wxyz", "p6"})) << "one undo takes it all back";
}

TEST_F(Store, InsertMultiLineSplitsOnlyAtLineFeeds) {
    Fill({"xyz"});
    // Both are in-out arguments: they come back pointing just after the inserted text, here after
    // the "b" in paragraph 2.
    int para = 1, offset = 1;
    ASSERT_EQ(store.InsertMultiLine(nullptr, para, offset, "a\r\nb"), errNone);
    EXPECT_EQ(Paras(store), (TParas{"a", "bxyz"}));
    EXPECT_EQ(TParaPos(para, offset), TParaPos(2, 2));

    TParaList plain(true);
    plain.InsertText(nullptr, 1, 1, "xyz", 3);
    para = 1, offset = 1;
    // A CR without an LF is kept as an ordinary byte, so all three bytes stay in paragraph 1 and
    // the offset moves from 1 to 4.
    ASSERT_EQ(plain.InsertMultiLine(nullptr, para, offset, "a\rb"), errNone);
    EXPECT_EQ(Paras(plain), TParas{"a\rbxyz"});
    EXPECT_EQ(TParaPos(para, offset), TParaPos(1, 4));
}

TEST_F(Store, AppendWithTrimCutsTrailingBlanksAndTabs) {
    // The three trailing blanks and tabs go, leaving 2 bytes plus 2 for the break before the empty
    // last paragraph. Appending counts neither as a modification nor as an undo step.
    store.AppendParaText("ab  \t", 5, true);
    EXPECT_EQ(Paras(store), (TParas{"ab", ""}));
    EXPECT_EQ(store.ByteCount(), 4);
    EXPECT_FALSE(store.Modified());
    EXPECT_EQ(store.UndoCount(), 0);
}

TEST_F(Store, MarkersFollowTheChangeRules) {
    Fill({"0123456789abcdef", "second", "third"});
    store.SetMarker(0, 1, 13);
    store.SetMarker(1, 1, 11);
    store.SetMarker(2, 1, 12);
    store.SetMarker(3, 2, 3);
    store.SetMarker(4, 3, 2);
    store.SetMarker(10, 1, 1); // ignored
    // Replaces offsets 10 to 12 by one byte. Marker 0 moves from 13 to 13 - 3 + 1 = 11; markers 1
    // and 2 stood on removed bytes and are unset.
    store.ReplaceText(nullptr, 1, 10, 3, "X", 1);
    EXPECT_EQ(store.Marker(0), TParaPos(1, 11)) << "stays on the byte after the replaced ones";
    EXPECT_EQ(store.Marker(1), TParaPos());
    EXPECT_EQ(store.Marker(2), TParaPos());
    store.DeletePara(nullptr, 2);
    EXPECT_EQ(store.Marker(3), TParaPos()) << "on the deleted paragraph";
    EXPECT_EQ(store.Marker(4), TParaPos(2, 2));
    store.SetMarker(5, 1, 5);
    int indent = 2;
    // Marker 5 is the third byte from the split on, so it becomes offset 3 of the new paragraph,
    // plus 2 for the indent. Marker 4 only moves down one paragraph.
    store.SplitPara(nullptr, 1, 3, true, indent, 0);
    EXPECT_EQ(store.Marker(5), TParaPos(2, 5)) << "moved to the new paragraph with the indent";
    EXPECT_EQ(store.Marker(4), TParaPos(3, 2));
    store.SetMarkerAtLine(6, 2, 2);
    EXPECT_EQ(store.Marker(6), TParaPos(2, 2));
}

TEST(FixUp, EditorPositionsMoveToTheStartOfDeletedText) {
    TParaList store(true);
    TParaPos caret{1, 6};
    // Removes offsets 4 to 8. A position inside moves to 4 rather than being unset as a marker is,
    // and one behind moves back by 5, from 10 to 5.
    TParaList::AdjustForDeletedText(caret, 1, 4, 5);
    EXPECT_EQ(caret, TParaPos(1, 4));
    caret = {1, 10};
    TParaList::AdjustForDeletedText(caret, 1, 4, 5);
    EXPECT_EQ(caret, TParaPos(1, 5));
    caret = {1, 7};
    // Needs a store, unlike the static calls around it, because the result depends on how many
    // paragraphs there are.
    store.AdjustForDeletedPara(caret, 1);
    EXPECT_EQ(caret, TParaPos(1, 1)) << "and never past the last paragraph";
    caret = {3, 2};
    // Paragraph 3 is joined on at offset 5 of paragraph 2, so its offset 2 becomes 5 + 2 - 1 = 6.
    TParaList::AdjustForJoin(caret, 2, 5);
    EXPECT_EQ(caret, TParaPos(2, 6));
}

// Records each notification as "name:para:requester".
class TRecorder : public TParaListObserver {
public:
    // The log is held by reference and shared, so entries from several recorders show the order in
    // which they were told. A store is passed only where markerSeen is wanted.
    TRecorder(std::string name, std::vector<std::string>& log, const TParaList* store = nullptr)
        : name_(std::move(name)), log_(log), store_(store) {}
    void ParaDeleted(int para, bool requester) override { Log("del", para, requester); }
    void TextDeleted(int para, int, int, bool requester) override { Log("text-", para, requester); }
    void ParaSplit(int para, int, int, bool requester) override { Log("split", para, requester); }
    void TextInserted(int para, int, int, bool requester) override {
        Log("text+", para, requester);
        // Read during the notification itself, as a later look could not tell whether the marker
        // moved before or after it.
        if (store_) markerSeen = store_->Marker(0);
    }
    void ParasJoined(int para, int, bool requester) override { Log("join", para, requester); }
    void WrappingChanged() override { log_.push_back(name_ + ":wrap"); }
    TParaPos markerSeen;

private:
    // Gives entries such as "b:text+:1:me"; the ending appears only for the observer that asked
    // for the edit.
    void Log(const char* what, int para, bool requester) {
        log_.push_back(name_ + ":" + what + ":" + std::to_string(para) + (requester ? ":me" : ""));
    }
    std::string name_;
    std::vector<std::string>& log_;
    const TParaList* store_;
};

TEST(Observers, RingStartsAfterTheRequesterAndEndsWithIt) {
    std::vector<std::string> log;
    TParaList store(true);
    TRecorder a("a", log, &store), b("b", log), c("c", log);
    store.Attach(&a);
    store.Attach(&b);
    store.Attach(&c);
    store.SetMarker(0, 1, 1);
    // With b as requester the round runs c, a, b. With no requester, as in the next insert, it
    // follows the order of attaching.
    store.InsertText(&b, 1, 1, "xy", 2);
    EXPECT_EQ(log, (std::vector<std::string>{"c:text+:1", "a:text+:1", "b:text+:1:me"}));
    EXPECT_EQ(a.markerSeen, TParaPos(1, 3)) << "markers move before the editors are told";
    log.clear();
    store.InsertText(nullptr, 1, 1, "z", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:text+:1", "b:text+:1", "c:text+:1"}));
    log.clear();
    int indent = 0;
    store.SplitPara(&a, 1, 2, true, indent, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"b:split:1", "c:split:1", "a:split:1:me"}))
        << "told once, by the compound rule";
    log.clear();
    store.Detach(&b);
    store.SetWrapColumn(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:wrap", "c:wrap"}));
}

TEST(Observers, BusyCursorShownOnlyForBigRewrapsAndAlwaysRestored) {
    TParaList store(true);
    std::vector<bool> calls;
    store.SetBusyCursor([&](bool busy) { calls.push_back(busy); });
    store.SetWrapColumn(10);
    EXPECT_TRUE(calls.empty());
    const std::string line(100, 'x');
    // These appends must not call the busy cursor either, since the log is expected to hold just
    // the one pair from the rewrap below.
    for (int i = 0; i < 200; ++i) store.AppendParaText(line.data(), 100, false);
    store.SetWrapColumn(20);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    // Each 100-byte line has no blank to break at, so it is cut into five lines of 20; the empty
    // last paragraph adds one.
    EXPECT_EQ(store.LineCount(), 200 * 5 + 1);
}

TEST_F(Store, BadArgumentsChangeNothing) {
    Fill({"abc", "def"});
    // Covers both sides of the valid paragraphs 1 and 2. The largest value stops at MaxInt32 - 1
    // because para + 1 is computed below and must not overflow.
    for (int para : {-5, 0, 3, MaxInt32 - 1}) {
        // A paragraph that does not exist makes an edit do nothing and still return errNone, so
        // callers cannot detect it from the code.
        EXPECT_EQ(Insert(para, 1, "x"), errNone);
        EXPECT_EQ(store.DeleteText(nullptr, para, 1, 1), errNone);
        EXPECT_EQ(store.ReplaceText(nullptr, para, 1, 1, "x", 1), errNone);
        EXPECT_EQ(store.InsertParaBefore(nullptr, para, "x", 1), errNone);
        EXPECT_EQ(store.InsertParaAfter(nullptr, para, "x", 1), errNone);
        EXPECT_EQ(store.DeletePara(nullptr, para), errNone);
        int indent = 3;
        EXPECT_EQ(store.SplitPara(nullptr, para, 2, true, indent, 0), errNone);
        EXPECT_EQ(store.JoinWithNext(nullptr, para, 1), errNone);
        EXPECT_EQ(store.DeleteRange(nullptr, para, 1, para + 1, 1), errNone);
        int p = para, o = 1;
        EXPECT_EQ(store.InsertMultiLine(nullptr, p, o, "a\nb"), errNone);
        EXPECT_EQ(store.ParaLength(para), 0);
    }
    EXPECT_EQ(Paras(store), (TParas{"abc", "def"}));
    EXPECT_FALSE(store.Modified());
    EXPECT_EQ(store.UndoCount(), 0);
    EXPECT_EQ(store.DeleteText(nullptr, 1, 1, -4), errNone) << "negative count";
    EXPECT_EQ(store.DeleteText(nullptr, 1, 9, 2), errNone) << "offset past the end";
    EXPECT_EQ(Insert(1, 1, ""), errNone);
    EXPECT_EQ(store.InsertText(nullptr, 1, 1, "x", -3), errNone);
    EXPECT_EQ(store.InsertText(nullptr, 1, 1, nullptr, 3), errNone);
    EXPECT_EQ(store.ReplaceText(nullptr, 1, 7, 1, "x", 1), errNone) << "offset past the end";
    EXPECT_EQ(store.DeleteRange(nullptr, 2, 1, 1, 1), errNone) << "end before start";
    EXPECT_EQ(store.JoinWithNext(nullptr, 2, 1), errNone) << "last paragraph";
    // The first call really deletes "abc"; this is why the modified flag and undo count are
    // checked earlier.
    EXPECT_EQ(store.DeletePara(nullptr, 1), errNone);
    EXPECT_EQ(store.DeletePara(nullptr, 1), errNone) << "never the only paragraph";
    EXPECT_EQ(store.ParaCount(), 1);
    EXPECT_EQ(Paras(store), TParas{"def"});
    EXPECT_EQ(store.ByteCount(), 3);
    EXPECT_EQ(store.GetLine(0).Para, nullptr);
    EXPECT_EQ(store.GetLine(2).Length, 0);
    EXPECT_EQ(store.LineToPara(-1), TLineStart());
    // A position outside the text is brought to the nearest valid one, whereas LineToPara above
    // returns a default value.
    EXPECT_EQ(store.ParaToLine(9, -3), TLinePos(1, 1));
}

TEST_F(Store, LowOffsetsCountAsOneAndNulEndsTheBytes) {
    Fill({"abc"});
    // The -7 acts as 1 and gives "xabc"; deleting at 0 removes that x again. Of the three bytes
    // inserted next, only the y before the NUL is taken.
    EXPECT_EQ(Insert(1, -7, "x"), errNone);
    EXPECT_EQ(store.DeleteText(nullptr, 1, 0, 1), errNone);
    EXPECT_EQ(store.InsertText(nullptr, 1, 2, "y\0z", 3), errNone);
    EXPECT_EQ(Paras(store), TParas{"aybc"});
    EXPECT_EQ(store.ByteCount(), 4);
}

TEST_F(Store, ParagraphNeverGrowsPastTheHardBound) {
    Fill({"abc"});
    // Would need 39996 blanks plus the x, 40000 bytes, and is refused though no length limit was
    // set here.
    EXPECT_EQ(Insert(1, 40000, "x"), errParaTooLong);
    const std::string big(MaxParaLength, 'q');
    EXPECT_EQ(store.ReplaceText(nullptr, 1, 1, 1, big.data(), MaxParaLength), errParaTooLong);
    // The bound is inclusive: exactly MaxParaLength bytes fit, while the replacement above would
    // have made 3 - 1 + MaxParaLength.
    EXPECT_EQ(store.InsertParaAfter(nullptr, 1, big.data(), MaxParaLength), errNone);
    EXPECT_EQ(Paras(store)[0], "abc");
    EXPECT_EQ(store.ParaLength(2), MaxParaLength);
}

TEST_F(Store, BytesFromTheSameParagraphSurviveItsGrowth) {
    Fill({"abcdefgh"});
    TParaNode* para = store.GetPara(1);
    // The source bytes lie in the paragraph being changed, so the store must not read them after
    // moving or overwriting its buffer. The text grows from 8 to 16 bytes, then replacing one byte
    // by all 16 gives 31.
    ASSERT_EQ(store.InsertText(nullptr, 1, 9, para->Text(), para->Length()), errNone);
    ASSERT_EQ(store.ReplaceText(nullptr, 1, 1, 1, para->Text(), para->Length()), errNone);
    EXPECT_EQ(Paras(store), TParas{"abcdefghabcdefghbcdefghabcdefgh"});
}

TEST_F(Store, ChangedLinesCoverTheEdit) {
    store.SetWrapColumn(10);
    Fill({"first", "aaaa bbbbbbbbb cc"});
    EXPECT_EQ(store.LineCount(), 4);
    Insert(2, 16, "c");
    EXPECT_EQ(store.ChangedFirstLine(), 3);
    EXPECT_EQ(store.ChangedLastLine(), 4);
    // The new word pushes "aaaa" onto a line of its own, so everything below shifts. The range
    // starts at 2, the paragraph's first line, and does not reach into paragraph 1.
    Insert(2, 1, "zzzzzz ");
    EXPECT_EQ(store.ChangedFirstLine(), 2);
    EXPECT_EQ(store.ChangedLastLine(), ChangedToEnd) << "the paragraph gained a line";
}

TEST_F(Store, LineLookupsWalkForwardAndBackward) {
    store.SetWrapColumn(4);
    Fill({"aa bb cc", "d", "ee ff", ""});
    const std::vector<std::string> want = {"aa ", "bb ", "cc", "d", "ee ", "ff", ""};
    ASSERT_EQ(store.LineCount(), 7);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 7; ++i) {
            const int line = pass == 0 ? i + 1 : 7 - i;
            const TLineText text = store.GetLine(line);
            EXPECT_EQ(std::string(text.Text, static_cast<std::size_t>(text.Length)),
                      want[static_cast<std::size_t>(line - 1)]);
        }
    EXPECT_EQ(store.ParaToLine(1, 4), TLinePos(2, 1)) << "an offset on a line start belongs to the later line";
    EXPECT_EQ(store.ParaToLine(1, 3), TLinePos(1, 3));
    EXPECT_EQ(store.LineToPara(5).Para, 3);
    EXPECT_EQ(store.LineWidth(1), 3);
    store.SetWordWrap(false);
    EXPECT_EQ(store.LineCount(), 4);
    EXPECT_EQ(store.LineLength(1), 8);
}

} // namespace
