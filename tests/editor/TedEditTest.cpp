/*
 * Checks the editor as the holder of a document: its settings and their ranges, error reports,
 * access to lines, and loading and saving. Two loaders are exercised: LoadTextFile detects line
 * end and encoding and returns a status, while the control's own LoadFile, which has the same
 * failures as opening through SetIsOpen, ends lines at CR. Many of the file tests follow one path:
 * write bytes, load them, edit, save and compare the bytes. After a load that fails or stops early
 * they look at the file name, since it decides what a later save could overwrite.
 */
#include "EditorFixture.h"
#include "editor/TedExcept.h"
#include "tests/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// A bare editor without controller or window is enough for reading settings. Other tests build on
// these defaults, such as the margins of 15 and 5 and the tab size of 8.
TEST(TTedTextFileEditorTest, StartsWithTheDocumentedSettings) {
    TTedTextFileEditor e;
    EXPECT_FALSE(e.AutoIndent());
    EXPECT_EQ(e.BorderStyle(), bsSingle);
    EXPECT_EQ(e.ByteLimit(), 2147483647);
    EXPECT_TRUE(e.HideSelection());
    EXPECT_TRUE(e.InsertMode());
    EXPECT_EQ(e.LeftMargin(), 15);
    EXPECT_EQ(e.ParaLengthLimit(), 32767);
    EXPECT_EQ(e.ParaLimit(), 2147483647);
    EXPECT_FALSE(e.ReadOnly());
    EXPECT_EQ(e.RightMargin(), 5);
    EXPECT_EQ(e.ScrollBars(), ssBoth);
    EXPECT_FALSE(e.ScrollBarsAlways());
    EXPECT_FALSE(e.ScrollPastEnd());
    EXPECT_TRUE(e.ShowBookmarks());
    EXPECT_EQ(e.TabSize(), 8);
    EXPECT_EQ(e.TabType(), ttReal);
    EXPECT_TRUE(e.TrimWhiteSpace());
    EXPECT_EQ(e.UndoBufferSize(), 8192);
    EXPECT_TRUE(e.WantEnter());
    EXPECT_FALSE(e.WantTab());
    EXPECT_FALSE(e.WordWrap());
    EXPECT_TRUE(e.WrapAtLeft());
    EXPECT_EQ(e.WrapColumn(), 80);
    EXPECT_FALSE(e.WrapToWindow());
    EXPECT_EQ(e.Controller(), nullptr);
    EXPECT_EQ(e.FileName(), "");
    EXPECT_FALSE(e.IsOpen());
    EXPECT_FALSE(e.MakeBackup());
    EXPECT_EQ(e.BackupExt(), "BAK");
    // A new document has one empty line, so the count starts at 1 and not at 0.
    EXPECT_EQ(e.CountLines(), 1);
    EXPECT_EQ(e.TopLine(), 1);
    EXPECT_FALSE(e.Dirty());
}

TEST(TTedTextFileEditorTest, SettersIgnoreValuesOutOfRange) {
    TTedTextFileEditor e;
    // Each case tries one bad value and reads the setting back. The old value must stay and not be
    // replaced by the nearest allowed one: a tab size of 0 has to leave 8, not 1.
    struct TCase {
        const char* Name;
        std::function<void()> Set;
        std::function<int()> Get;
    } cases[] = {
        {"LeftMargin", [&] { e.SetLeftMargin(-1); }, [&] { return e.LeftMargin(); }},
        {"RightMargin", [&] { e.SetRightMargin(-1); }, [&] { return e.RightMargin(); }},
        {"ByteLimit", [&] { e.SetByteLimit(-1); }, [&] { return e.ByteLimit(); }},
        {"ParaLengthLimit0", [&] { e.SetParaLengthLimit(0); }, [&] { return e.ParaLengthLimit(); }},
        {"ParaLengthLimitBig", [&] { e.SetParaLengthLimit(32768); }, [&] { return e.ParaLengthLimit(); }},
        {"ParaLimit", [&] { e.SetParaLimit(0); }, [&] { return e.ParaLimit(); }},
        {"TabSize", [&] { e.SetTabSize(0); }, [&] { return e.TabSize(); }},
        {"WrapColumn", [&] { e.SetWrapColumn(0); }, [&] { return e.WrapColumn(); }},
    };
    for (auto& c : cases) {
        int before = c.Get();
        c.Set();
        EXPECT_EQ(c.Get(), before) << c.Name;
    }
    // The lowest accepted values differ: a paragraph length limit starts at 1, while a byte limit
    // may be 0.
    e.SetParaLengthLimit(1);
    EXPECT_EQ(e.ParaLengthLimit(), 1);
    e.SetByteLimit(0);
    EXPECT_EQ(e.ByteLimit(), 0);
}

TEST(TTedTextFileEditorTest, SettingsThatGoTogether) {
    TTedTextFileEditor e;
    e.SetScrollBars(ssNone);
    e.SetScrollBarsAlways(true);
    EXPECT_FALSE(e.ScrollBarsAlways()); // not without scroll bars
    e.SetScrollBars(ssVertical);
    e.SetScrollBarsAlways(true);
    EXPECT_TRUE(e.ScrollBarsAlways());
    // Taking the scroll bars away also resets the flag, without a call to its own setter.
    e.SetScrollBars(ssNone);
    EXPECT_FALSE(e.ScrollBarsAlways());

    // Both settings are first given the value that word wrap rules out, so switching it on has to
    // turn WrapAtLeft on and ScrollPastEnd off.
    e.SetWrapAtLeft(false);
    e.SetScrollPastEnd(true);
    e.SetWordWrap(true);
    EXPECT_TRUE(e.WrapAtLeft());
    EXPECT_FALSE(e.ScrollPastEnd());
    e.SetWrapAtLeft(false);
    EXPECT_TRUE(e.WrapAtLeft()); // forced while wrapping
    // Word wrap and ScrollPastEnd exclude each other, and the later call wins. Once wrapping is
    // off, WrapAtLeft can be cleared again.
    e.SetScrollPastEnd(true);
    EXPECT_FALSE(e.WordWrap());
    e.SetWrapAtLeft(false);
    EXPECT_FALSE(e.WrapAtLeft());
}

TEST(TTedTextFileEditorTest, WindowNeedsAController) {
    TTedTextFileEditor e;
    TFakeWindow window;
    // SetController has to come before SetWindow and before the first key.
    EXPECT_THROW(e.SetWindow(&window), ENoControllerAssigned);
    EXPECT_THROW(e.KeyDown({VirtualKey::Left, ShiftFlag::None}), ENoControllerAssigned);
}

// The messages themselves are pinned by the exception tests (TedCmdTest).
TEST_F(TEditorTest, ErrorsGoToOnErrorOrRaiseWithTheirMessage) {
    // No OnError handler is set yet, so each code has to come back as an exception. ADD_FAILURE
    // records a missing one and lets the loop go on to the next code.
    for (const int code : {263, 265, 266, 267, 268, 300}) {
        try {
            editor.ErrorNotify(code);
            ADD_FAILURE() << code << " raised nothing";
        } catch (const EEditorError& e) {
            EXPECT_EQ(e.ErrorCode, code);
            EXPECT_STREQ(e.what(), EEditorError(code).what());
        }
    }
    // Zero stands for no error: it neither raises here nor reaches the handler below.
    EXPECT_NO_THROW(editor.ErrorNotify(0));
    std::vector<int> seen;
    // A handler takes the report in place of the exception, so the call with 267 returns normally.
    editor.OnError = [&](TTedCustomEditor&, int& code) { seen.push_back(code); };
    editor.ErrorNotify(0);
    editor.ErrorNotify(267);
    EXPECT_EQ(seen, std::vector<int>{267});
}

TEST_F(TEditorTest, LineTextKeepsTabsAndCopyLineTextExpandsThem) {
    SetText({"a\tbc\td"});
    EXPECT_EQ(editor.LineText(1), "a\tbc\td");
    EXPECT_EQ(editor.LengthOfLine(1), 6);
    char buffer[64];
    // With tab stops 8 columns apart, 'a' and 7 blanks, "bc" and 6 blanks and 'd' make 1 + 7 + 2 +
    // 6 + 1 = 17. The last argument does not count the closing zero, hence 63 for a buffer of 64.
    EXPECT_EQ(editor.CopyLineText(1, buffer, 63), 17);
    EXPECT_STREQ(buffer, "a       bc      d");
    // The cut may fall inside an expanded tab: 'a' and three of its seven blanks.
    EXPECT_EQ(editor.CopyLineText(1, buffer, 4), 4);
    EXPECT_STREQ(buffer, "a   ");
    editor.SetTabSize(4);
    // Stops every 4 columns give 1 + 3 + 2 + 2 + 1 = 9.
    EXPECT_EQ(editor.CopyLineText(1, buffer, 63), 9);
}

TEST_F(TEditorTest, LineTextOfWrappedLinesHoldsTheirOwnCharacters) {
    SetText({"aaaa bbbb cccc"});
    editor.SetWrapColumn(10);
    editor.SetWordWrap(true);
    ASSERT_EQ(editor.CountLines(), 2);
    // Joined, the two lines give back the paragraph, so the blank at the wrap is neither lost nor
    // doubled.
    EXPECT_EQ(editor.LineText(1) + editor.LineText(2), "aaaa bbbb cccc");
    EXPECT_EQ(editor.CountParas(), 1);
}

TEST_F(TEditorTest, ClearAllKeepsLimitsAndDropsHistoryAndMarkers) {
    std::vector<std::string> lines(60, "line");
    SetText(lines);
    editor.SetParaLengthLimit(100);
    editor.SetWrapColumn(40);
    editor.SetWordWrap(true);
    editor.SetTabSize(4);
    editor.SetCaretLineCol(50, 3);
    editor.PlaceMarker(2);
    Type("x");
    std::vector<int> tops;
    editor.OnTopLineChanged = [&](TTedCustomEditor&, int line) { tops.push_back(line); };
    editor.ClearAll(true);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(tops, std::vector<int>{1});
    EXPECT_EQ(Caret(), std::make_pair(1, 1));
    EXPECT_EQ(editor.HorizontalOffset(), 0);
    EXPECT_FALSE(editor.UndoAvailable());
    // {0, 0} stands for a marker that is not set; real positions count from 1.
    EXPECT_EQ(editor.Store().Marker(2), (TParaPos{0, 0}));
    EXPECT_EQ(editor.ParaLengthLimit(), 100);
    EXPECT_TRUE(editor.WordWrap());
    EXPECT_EQ(editor.WrapColumn(), 40);
    EXPECT_EQ(editor.TabSize(), 4);
}

TEST_F(TEditorTest, SetDirtyRepaintsEveryEditorOfTheRing) {
    SetText({"abc"});
    TFakeWindow otherWindow;
    TTedTextFileEditor other;
    other.SetController(&controller);
    otherWindow.Paint = [&] { other.FinishPaint(); };
    other.SetWindow(&otherWindow);
    other.AttachTo(editor);
    // Work queued by the setup is run and the records are cleared, so the counts below show what
    // SetDirty alone causes.
    otherWindow.RunQueued();
    window.RunQueued();
    window.ClearRecords();
    otherWindow.ClearRecords();
    editor.SetDirty(true);
    // Attached editors share the dirty flag, so setting it through one shows in the other, and
    // both windows need a repaint.
    EXPECT_TRUE(other.Dirty());
    EXPECT_EQ(window.InvalidateAllCount, 1);
    EXPECT_EQ(otherWindow.InvalidateAllCount, 1);
    editor.SetDirty(true); // no change, no repaint
    EXPECT_EQ(otherWindow.InvalidateAllCount, 1);
}

TEST_F(TEditorTest, TypedCharactersTheTextCannotHoldBeepAndAreReported) {
    std::vector<std::pair<int, bool>> reports;
    editor.OnUnfitText = [&](TTedCustomEditor&, int count, bool pasted) { reports.emplace_back(count, pasted); };
    editor.UnfitText(1, false);
    EXPECT_EQ(window.Beeps, 1);
    editor.UnfitText(3, true); // a paste went in with "?": no beep, only the report
    EXPECT_EQ(window.Beeps, 1);
    // A count of 0 gives neither a beep nor a report, so two of the three calls appear in the
    // list.
    editor.UnfitText(0, false);
    EXPECT_EQ(window.Beeps, 1);
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{1, false}, {3, true}}));
}

// --- Files -------------------------------------------------------------------

class TEditorFileTest : public TEditorTest {
protected:
    // Must stay above dir, which is initialised from it: members are built in the order of their
    // declaration.
    TTempDir temp{"tessaly-editor"};
    const std::filesystem::path dir = temp.Root();

    // Returns the full path, so that a file can be written and loaded in one expression.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = temp.PathOf(name);
        TTempDir::Write(path, bytes);
        return path;
    }
    static std::string Read(const std::string& path) { return TTempDir::Read(path); }
};

TEST_F(TEditorFileTest, LoadAndSaveRoundTrip) {
    std::string path = Write("notes.txt", "a\r\nb  \t\r\n\tc");
    // Loading trims the blanks and the tab after 'b' but keeps the tab in front of 'c'. The file
    // has no final break; the document still gets an empty last paragraph, and saving ends the
    // last line with CR LF.
    TTextReadResult result = LoadTextFile(editor, path);
    EXPECT_EQ(result.Status, TTextReadStatus::Complete);
    EXPECT_EQ(Text(), "a|b|\tc|");
    EXPECT_EQ(editor.FileName(), path);
    EXPECT_FALSE(editor.Dirty());
    EXPECT_FALSE(editor.UndoAvailable());
    Type("x");
    editor.SaveFile(path);
    EXPECT_EQ(Read(path), "xa\r\nb\r\n\tc\r\n");
    EXPECT_FALSE(editor.Dirty());
}

// Each file is loaded, gets an "é" typed in the middle of its second line
// (its first when it has one), and is saved: the file's own line end and
// encoding come back, and the bytes nobody edited are the file's.
struct TFileRoundTrip {
    const char* Name;
    std::string Bytes;
    std::string Saved; // after the edit; empty when the document may not be edited
    // What TextFormat() must report right after the load.
    TTextFormat Format;
    // True when the file holds more than one kind of line end; the save then uses a single kind
    // throughout.
    bool Mixed = false;
};

TEST_F(TEditorFileTest, FilesComeBackInTheirOwnLineEndAndEncoding) {
    const TTextFormat lf{TLineEnd::Lf}, crLf{TLineEnd::CrLf}, cr{TLineEnd::Cr};
    const TTextFormat utf8{TLineEnd::Lf, TTextEncoding::Utf8}, utf8Bom{TLineEnd::CrLf, TTextEncoding::Utf8, true};
    // The Greek letters have no Windows-1252 code, so that file loads read-only and has to be
    // saved byte for byte. One bad sequence makes the whole "invalid utf-8" file count as single
    // bytes, which is why the valid \xC3\xA9 in its first line also stays as it is. A file without
    // a break gets LF.
    const TFileRoundTrip cases[] = {
        {"lf", "one\ntwo\nthree\n", "one\nt\xE9wo\nthree\n", lf},
        {"cr lf", "one\r\ntwo\r\nthree\r\n", "one\r\nt\xE9wo\r\nthree\r\n", crLf},
        {"cr", "one\rtwo\rthree\r", "one\rt\xE9wo\rthree\r", cr},
        {"mixed: the first break wins", "one\r\ntwo\nthree\r", "one\r\nt\xE9wo\r\nthree\r\n", crLf, true},
        {"no break", "one two", "one\xE9 two\n", lf},
        {"utf-8", "caf\xC3\xA9\nna\xC3\xAFve\nd\xC3\xA9j\xC3\xA0\n",
         "caf\xC3\xA9\nna\xC3\xA9\xC3\xAFve\nd\xC3\xA9j\xC3\xA0\n", utf8},
        {"utf-8 with a byte-order mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9\r\n\xE2\x82\xAC 5\r\n\xC2\xAB x \xC2\xBB\r\n",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9\r\n\xE2\x82\xAC\xC3\xA9 5\r\n\xC2\xAB x \xC2\xBB\r\n",
         utf8Bom},
        {"utf-8 beyond windows-1252", "\xCE\xB1\xCE\xB2\xCE\xB3\n\xCE\xB4\xCE\xB5\n", "", utf8},
        {"invalid utf-8 stays bytes", "caf\xC3\xA9\nbad \xC3(\nend\n", "caf\xC3\xA9\nbad\xE9 \xC3(\nend\n", lf},
        {"windows-1252 without a multi-byte sequence", "caf\xE9\nna\xEFve\n", "caf\xE9\nna\xE9\xEFve\n", lf},
    };
    // One editor goes through the cases in order, so each load also has to clear what the previous
    // file left behind. The case after the Greek file, for example, must be editable again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = Write("in.txt", c.Bytes);
        const TTextReadResult result = LoadTextFile(editor, path);
        EXPECT_EQ(result.Status, TTextReadStatus::Complete);
        EXPECT_EQ(editor.TextFormat(), c.Format);
        EXPECT_EQ(editor.MixedLineEnds(), c.Mixed);
        EXPECT_EQ(editor.ReadOnly(), c.Saved.empty());
        EXPECT_EQ(editor.ReadOnlyReason().empty(), !c.Saved.empty());
        const int para = editor.CountParas() > 2 ? 2 : 1;
        // The length counts characters, not the bytes in the file, and the division drops the
        // remainder. "two" gives 3 / 2 + 1 = 2 and becomes "t\xE9wo"; the decoded "naïve" gives 5
        // / 2 + 1 = 3, so the new character goes in front of the ï.
        editor.MoveCaretToPara(para, editor.Store().ParaLength(para) / 2 + 1, false);
        // The document holds é as the single byte \xE9, and saving as UTF-8 turns it into
        // \xC3\xA9. In the read-only document the typing is ignored, so it does not become dirty.
        Type("\xE9");
        EXPECT_EQ(editor.Dirty(), !c.Saved.empty());
        editor.SaveFile(path);
        EXPECT_EQ(Read(path), c.Saved.empty() ? c.Bytes : c.Saved);
        // Save As keeps the format, and for a document that may not be
        // edited, every byte of its file.
        editor.SaveFile(temp.PathOf("other.txt"));
        EXPECT_EQ(Read(temp.PathOf("other.txt")), c.Saved.empty() ? c.Bytes : c.Saved);
    }
}

TEST_F(TEditorFileTest, TheUserChangesLineEndAndEncodingForTheNextSave) {
    const std::string path = Write("in.txt", "caf\xE9\r\nb\r\n");
    LoadTextFile(editor, path);
    EXPECT_EQ(editor.TextFormat(), (TTextFormat{TLineEnd::CrLf}));
    // A change of format alone makes the document dirty, since the next save would write different
    // bytes.
    editor.SetLineEnd(TLineEnd::Lf);
    EXPECT_TRUE(editor.Dirty());
    // The result is false when the change is refused, as for the Greek file further down.
    EXPECT_TRUE(editor.SetEncoding(TTextEncoding::Utf8));
    editor.SaveFile(path);
    EXPECT_EQ(Read(path), "caf\xC3\xA9\nb\n");
    // Loading again checks that the bytes just written are recognised as the chosen format.
    LoadTextFile(editor, path);
    EXPECT_EQ(editor.TextFormat(), (TTextFormat{TLineEnd::Lf, TTextEncoding::Utf8}));
    EXPECT_TRUE(editor.SetEncoding(TTextEncoding::Windows1252));
    editor.SaveFile(path);
    EXPECT_EQ(Read(path), "caf\xE9\nb\n");
    // Taking UTF-8 off and on again keeps a file's byte-order mark; saving in
    // Windows-1252 writes none.
    const std::string withBom = std::string(Utf8Bom) + "caf\xC3\xA9\n";
    const std::string bom = Write("bom.txt", withBom);
    LoadTextFile(editor, bom);
    EXPECT_TRUE(editor.SetEncoding(TTextEncoding::Windows1252));
    EXPECT_TRUE(editor.SetEncoding(TTextEncoding::Utf8));
    editor.SaveFile(bom);
    EXPECT_EQ(Read(bom), withBom);
    EXPECT_TRUE(editor.SetEncoding(TTextEncoding::Windows1252));
    editor.SaveFile(bom);
    EXPECT_EQ(Read(bom), "caf\xE9\n");
    // A document that cannot hold its file keeps the file's encoding.
    LoadTextFile(editor, Write("greek.txt", "\xCE\xB1\n"));
    EXPECT_FALSE(editor.SetEncoding(TTextEncoding::Windows1252));
    EXPECT_EQ(editor.TextFormat().Encoding, TTextEncoding::Utf8);
    // A new document: LF and Windows-1252.
    LoadTextFile(editor, temp.PathOf("new.txt"));
    EXPECT_EQ(editor.TextFormat(), TTextFormat{});
    // The Greek file had made the editor read-only; a new document must not inherit that.
    EXPECT_FALSE(editor.ReadOnly());
}

TEST_F(TEditorFileTest, AWholeFormatComesBackWithItsByteOrderMark) {
    LoadTextFile(editor, temp.PathOf("new.txt"));
    editor.SetTextFormat({TLineEnd::CrLf, TTextEncoding::Utf8, true});
    EXPECT_TRUE(editor.Dirty());
    // SetText replaces the text but not the format chosen before it.
    SetText({"caf\xE9", "b"});
    editor.SaveFile(temp.PathOf("new.txt"));
    EXPECT_EQ(Read(temp.PathOf("new.txt")), "\xEF\xBB\xBF"
                                            "caf\xC3\xA9\r\nb\r\n");
    // A document that cannot hold its file keeps the format of its bytes.
    LoadTextFile(editor, Write("greek.txt", "\xCE\xB1\n"));
    const TTextFormat format = editor.TextFormat();
    // The refusal leaves no trace: the format stays as a whole, line end included, and the
    // document does not become dirty.
    editor.SetTextFormat({TLineEnd::Cr, TTextEncoding::Windows1252, false});
    EXPECT_EQ(editor.TextFormat(), format);
    EXPECT_FALSE(editor.Dirty());
}

TEST_F(TEditorFileTest, MissingFileGivesEmptyDocumentWithItsName) {
    std::string path = (dir / "none.txt").string();
    SetText({"old"});
    // The status is ReadFailed, yet the name is kept, so the first save can create the file. The
    // old text has to go all the same.
    TTextReadResult result = LoadTextFile(editor, path);
    EXPECT_EQ(result.Status, TTextReadStatus::ReadFailed);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(editor.FileName(), path);
}

TEST_F(TEditorFileTest, NulByteRefusesTheFile) {
    // The length is given because the literal contains a zero byte; without it the string would
    // end after "ab".
    std::string path = Write("bin.txt", std::string("ab\0cd\r\n", 7));
    TTextReadResult result = LoadTextFile(editor, path);
    EXPECT_EQ(result.Status, TTextReadStatus::NulByte);
    EXPECT_EQ(Text(), "");
    // Saving the empty document must not be able to replace the file.
    EXPECT_EQ(editor.FileName(), "");
    // The control's own loader refuses the same bytes with an exception instead of a status.
    EXPECT_THROW(editor.LoadFile(path), std::runtime_error);
    EXPECT_FALSE(editor.IsOpen());
}

TEST_F(TEditorFileTest, UnreadableFileLeavesNoNameToSaveOver) {
    // A directory opens but cannot be read as a file.
    std::string path = dir.string();
    SetText({"old"});
    TTextReadResult result = LoadTextFile(editor, path);
    // A missing file gives the same status. The file name tells the two apart: it is kept there
    // and emptied here.
    EXPECT_EQ(result.Status, TTextReadStatus::ReadFailed);
    EXPECT_EQ(editor.FileName(), "");
}

TEST_F(TEditorFileTest, LimitStopsLoadingAndReportsTheLine) {
    std::string path = Write("many.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n");
    // Three paragraphs and the empty last one fit; line 4 does not.
    editor.SetParaLimit(3);
    try {
        // No OnError handler is set, so the report leaves as an exception and no status is
        // returned.
        LoadTextFile(editor, path);
        FAIL() << "no report";
    } catch (const EEditorError& e) {
        EXPECT_EQ(e.ErrorCode, errTooManyParas);
        EXPECT_NE(std::string(e.what()).find("line 4"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Text(), "1|2|3|");
    // Only part of the file is here: saving it under its name would cut it.
    EXPECT_EQ(editor.FileName(), "");
    std::vector<int> codes;
    editor.OnError = [&](TTedCustomEditor&, int& code) { codes.push_back(code); };
    // With a handler the same load returns normally, so the caller has to look at the status to
    // learn that the text is incomplete.
    TTextReadResult result = LoadTextFile(editor, path);
    EXPECT_EQ(result.Status, TTextReadStatus::LimitReached);
    EXPECT_EQ(codes, std::vector<int>{errTooManyParas});
}

TEST_F(TEditorFileTest, SaveWithBackupKeepsThePreviousVersion) {
    std::string path = Write("notes.txt", "old\r\n");
    LoadTextFile(editor, path);
    Type("new ");
    editor.SetMakeBackup(true);
    editor.SaveFile(path);
    // The backup extension replaces the file's own, turning notes.txt into notes.BAK, and the
    // backup holds the bytes from before this save.
    EXPECT_EQ(Read((dir / "notes.BAK").string()), "old\r\n");
    EXPECT_EQ(Read(path), "new old\r\n");
}

TEST_F(TEditorFileTest, FailedSaveRaisesAndLeavesTheDocumentModified) {
    SetText({"text"});
    Type("x");
    std::string path = (dir / "missing-dir" / "f.txt").string();
    // The parent directory does not exist, so the file cannot be created. The busy state has to be
    // taken back while the exception passes through, hence the depth of 0 below.
    EXPECT_THROW(editor.SaveFile(path), std::system_error);
    EXPECT_TRUE(editor.Dirty());
    EXPECT_EQ(window.BusyDepth, 0);
}

TEST_F(TEditorFileTest, IsOpenLoadsAndClosesAndFileNameDropsTrailingDot) {
    std::string path = Write("doc", "line one\rline two\n still two\r\n");
    editor.SetFileName(path + ".");
    EXPECT_EQ(editor.FileName(), path);
    editor.SetIsOpen(true);
    EXPECT_TRUE(editor.IsOpen());
    // The control's own loader ends lines at CR only.
    EXPECT_EQ(Text(), "line one|line two\n still two|");
    // Closing this way empties the text but keeps the name, so the control can be opened again
    // without setting it.
    editor.SetIsOpen(false);
    EXPECT_EQ(Text(), "");
    editor.SetIsOpen(true);
    // A different name closes the control too, but without the emptying that SetIsOpen(false)
    // does.
    editor.SetFileName(path + "2");
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_EQ(Text(), "line one|line two\n still two|"); // the text stays
}

TEST_F(TEditorFileTest, ControlLoaderStoppedByALimitLeavesNoNameToSaveOver) {
    const std::string bytes = "1\r\n2\r\n3\r\n4\r\n5\r\n";
    std::string path = Write("many.txt", bytes);
    editor.SetParaLimit(3);
    editor.SetFileName(path);
    EXPECT_THROW(editor.SetIsOpen(true), EEditorError);
    EXPECT_EQ(Text(), "1|2|3|") << "what was read stays, as with LoadTextFile";
    EXPECT_EQ(editor.FileName(), "");
    EXPECT_FALSE(editor.IsOpen());

    std::vector<int> codes;
    editor.OnError = [&](TTedCustomEditor&, int& code) { codes.push_back(code); };
    // With a handler LoadFile returns normally, and the stop shows in the empty name and the
    // closed state.
    editor.LoadFile(path);
    EXPECT_EQ(codes, std::vector<int>{errTooManyParas});
    EXPECT_EQ(editor.FileName(), "");
    EXPECT_FALSE(editor.IsOpen());
    // Does what a Save command would do with the name as it now stands.
    editor.SaveFile(editor.FileName());
    EXPECT_EQ(Read(path), bytes) << "a Save cannot write the fragment over the file";
}

TEST_F(TEditorFileTest, ControlLoaderThatCannotOpenTheFileKeepsAClosedControlsText) {
    const std::string path = (dir / "none.txt").string();
    SetText({"old"});
    try {
        editor.LoadFile(path);
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        const std::string message = e.what();
        // std::system_error appends the text of its code to the message it is given. Adding the
        // reason by hand as well would print it twice, which the second search rules out.
        const std::string reason = std::generic_category().message(ENOENT);
        EXPECT_EQ(e.code().value(), ENOENT);
        EXPECT_NE(message.find(path), std::string::npos) << message;
        const auto first = message.find(reason);
        EXPECT_NE(first, std::string::npos) << message;
        EXPECT_EQ(message.find(reason, first + 1), std::string::npos) << "the reason once: " << message;
    }
    EXPECT_EQ(Text(), "old");
    EXPECT_FALSE(editor.IsOpen());
}

TEST_F(TEditorFileTest, ControlLoaderFailingOnAnOpenControlEmptiesIt) {
    const std::string path = Write("doc.txt", "text\r\n");
    editor.SetFileName(path);
    editor.SetIsOpen(true);
    // Removing the file makes the reload fail while the control is open. A closed control keeps
    // its text in that case; an open one has to end up empty and closed.
    std::filesystem::remove(path);
    EXPECT_THROW(editor.LoadFile(path), std::system_error);
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(editor.IsOpen());
}

TEST_F(TEditorFileTest, FileNameAsIsKeepsATrailingDot) {
    std::string path = Write("doc", "text\r\n");
    editor.SetFileName(path);
    editor.SetIsOpen(true);
    // SetFileName would have dropped the dot. Here the name is taken literally, and because it
    // differs from the old one, the control closes and keeps its text.
    editor.SetFileNameAsIs(path + ".");
    EXPECT_EQ(editor.FileName(), path + ".");
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_EQ(Text(), "text|");
}

} // namespace
