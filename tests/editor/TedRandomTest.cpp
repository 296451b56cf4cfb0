// Random commands against a reference model of the text. The model predicts
// every edit from the editor's state before the command (caret, selection,
// display line); undo and redo must land on a state the model went through.
// After each step the caret, the selection and the top line must be valid,
// and the caret must be in view after every command that promises it.
//
// TESSALY_SEED and TESSALY_STEPS choose a run; the default is short, for CI.

#include "EditorFixture.h"
#include "tests/RandomRun.h"
#include "text/LineWrap.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <sstream>

namespace {

using TParas = std::vector<std::string>;

bool IsWhite(char ch) { return ch == ' ' || ch == '\t'; }

std::string& Para(TParas& t, int para) { return t[static_cast<std::size_t>(para - 1)]; }

// Inserts bytes into one paragraph; a place beyond the end is reached with blanks.
void InsertAt(TParas& t, TParaPos p, const std::string& bytes) {
    std::string& s = Para(t, p.Para);
    if (static_cast<int>(s.size()) < p.Offset - 1) s.resize(static_cast<std::size_t>(p.Offset - 1), ' ');
    s.insert(static_cast<std::size_t>(p.Offset - 1), bytes);
}

// Deletes from a up to, not including, b (paragraph positions within the text).
void DeleteSpan(TParas& t, TParaPos a, TParaPos b) {
    std::string& first = Para(t, a.Para);
    std::string tail =
        Para(t, b.Para).substr(std::min<std::size_t>(static_cast<std::size_t>(b.Offset - 1), Para(t, b.Para).size()));
    first = first.substr(0, std::min<std::size_t>(static_cast<std::size_t>(a.Offset - 1), first.size())) + tail;
    t.erase(t.begin() + a.Para, t.begin() + b.Para);
}

// Enter: blanks and tabs before the split point go when there is a tail; the
// new paragraph starts with the indentation (tabs only for a real tab size).
void SplitAt(TParas& t, int para, int offset, int indent, int tabSize) {
    std::string& s = Para(t, para);
    int length = static_cast<int>(s.size());
    offset = std::min(offset, length + 1);
    if (offset == 1) {
        t.insert(t.begin() + (para - 1), std::string());
        return;
    }
    std::string head = s.substr(0, static_cast<std::size_t>(offset - 1));
    std::string tail = s.substr(static_cast<std::size_t>(offset - 1));
    if (offset <= length)
        while (!head.empty() && IsWhite(head.back())) head.pop_back();
    std::string lead = tabSize > 0 ? std::string(static_cast<std::size_t>(indent / tabSize), '\t') +
                                         std::string(static_cast<std::size_t>(indent % tabSize), ' ')
                                   : std::string(static_cast<std::size_t>(indent), ' ');
    s = head;
    t.insert(t.begin() + para, lead + tail);
}

void JoinAt(TParas& t, int para, int offset) {
    if (para >= static_cast<int>(t.size())) return;
    // The gap up to the offset fills with blanks only when there is text to
    // bring up; joining an empty paragraph adds nothing.
    std::string& s = Para(t, para);
    if (static_cast<int>(s.size()) < offset - 1 && !Para(t, para + 1).empty())
        s.resize(static_cast<std::size_t>(offset - 1), ' ');
    s += Para(t, para + 1);
    t.erase(t.begin() + para);
}

void InsertMultiLine(TParas& t, TParaPos p, const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
        std::size_t bytesEnd = end;
        while (bytesEnd > start && (text[bytesEnd - 1] == '\r' || text[bytesEnd - 1] == '\n')) --bytesEnd;
        bool hasBreak = bytesEnd != end;
        std::string bytes = text.substr(start, bytesEnd - start);
        if (hasBreak && p.Offset == 1) {
            t.insert(t.begin() + (p.Para - 1), bytes);
        } else {
            if (!bytes.empty()) {
                InsertAt(t, p, bytes);
                p.Offset += static_cast<int>(bytes.size());
            }
            if (hasBreak) SplitAt(t, p.Para, p.Offset, 0, 0);
        }
        if (hasBreak) p = {p.Para + 1, 1};
        start = end;
    }
}

const TTedCommand MoveCommands[] = {
    ccLeft,       ccRight,      ccUp,           ccDown,         ccHome,         ccEnd,
    ccWordLeft,   ccWordRight,  ccPrevPage,     ccNextPage,     ccTopOfPage,    ccBotOfPage,
    ccFirstPage,  ccLastPage,   ccScrollUp,     ccScrollDown,   ccExtendLeft,   ccExtendRight,
    ccExtendUp,   ccExtendDown, ccExtendHome,   ccExtendEnd,    ccExtWordLeft,  ccExtWordRight,
    ccExtendPgUp, ccExtendPgDn, ccExtTopOfPage, ccExtBotOfPage, ccExtFirstPage, ccExtLastPage,
};

// Commands after which the caret need not be in view.
bool MayLeaveCaretOutOfView(TTedCommand c) {
    return c == ccScrollUp || c == ccScrollDown || c == ccTopOfPage || c == ccBotOfPage || c == ccExtTopOfPage ||
           c == ccExtBotOfPage;
}

class TRandomEditorTest : public TEditorTest {
protected:
    void SetUp() override {
        // A small window, so that the view scrolls both ways all the time.
        window.Width = 15 + 5 + 20 * 8;
        window.Height = 6 * 17;
        TEditorTest::SetUp();
        editor.OnError = [this](TTedCustomEditor&, int& code) { errors.push_back(code); };
        editor.OnShowStatus = [this](TTedCustomEditor&, int line, int col) { lastStatus = {line, col}; };
        editor.SetUndoBufferSize(65535);
    }

    TParas Actual() const {
        TParas out;
        for (int p = 1; p <= editor.CountParas(); ++p) out.emplace_back(editor.ParaText(p));
        return out;
    }

    void Reset(std::mt19937& rng) {
        TParas text;
        int count = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < count; ++i) text.push_back(RandomWord(rng, static_cast<int>(rng() % 40)));
        SetText(text);
        // A second editor of the same text, whose positions every edit of
        // the first must keep valid.
        other.AttachTo(editor);
        other.SelectRange(1 + static_cast<int>(rng() % 3), static_cast<int>(rng() % 30),
                          1 + static_cast<int>(rng() % 9), static_cast<int>(rng() % 30), rng() % 2);
        model = text;
        states = {model};
        current = 0;
    }

    static std::string RandomWord(std::mt19937& rng, int length) {
        static const char alphabet[] = "aaabbcdeeefgh     \t-,.!x";
        std::string s;
        for (int i = 0; i < length; ++i) s += alphabet[rng() % (sizeof alphabet - 1)];
        return s;
    }

    // Caret, selection and top line of an editor stand on valid places.
    static void CheckValid(const TTedCustomEditor& editor, const std::string& where) {
        SCOPED_TRACE(where);
        int lines = editor.CountLines();
        int col = 0;
        int line = editor.GetCaretLineCol(col);
        ASSERT_GE(line, 1);
        ASSERT_LE(line, lines);
        int most = editor.ScrollPastEnd() ? editor.ParaLengthLimit() + 1 : editor.LengthOfLine(line) + 1;
        ASSERT_GE(col, 1);
        ASSERT_LE(col, most);
        TLineStart start = editor.Store().LineToPara(line);
        ASSERT_EQ(editor.CaretPos().Para, start.Para);
        ASSERT_EQ(editor.CaretPos().Offset, start.Start + col);
        TParaPos s = editor.SelStart();
        TParaPos e = editor.SelEnd();
        for (TParaPos p : {s, e}) {
            ASSERT_GE(p.Para, 1);
            ASSERT_LE(p.Para, editor.CountParas());
            ASSERT_GE(p.Offset, 1);
            ASSERT_LE(p.Offset, editor.Store().ParaLength(p.Para) + 1);
        }
        ASSERT_TRUE(s.Para < e.Para || (s.Para == e.Para && s.Offset <= e.Offset));
        ASSERT_TRUE(editor.CaretEnd() == s || editor.CaretEnd() == e);
        ASSERT_GE(editor.TopLine(), 1);
        ASSERT_LE(editor.TopLine(), lines);
    }

    // Records a new state of the text after an edit the model predicted.
    void Recorded(const TParas& before) {
        if (model == before) return;
        states.resize(current + 1);
        states.push_back(model);
        ++current;
    }

    TTedTextFileEditor other;
    TParas model;
    std::vector<TParas> states;
    std::size_t current = 0;
    std::vector<int> errors;
    std::pair<int, int> lastStatus{0, 0};
};

TEST_F(TRandomEditorTest, RandomCommandsKeepTextAndPositionsRight) {
    const unsigned long seed = RunSeed(20261215);
    const unsigned long steps = RunLength(20000);
    std::mt19937 rng(seed);
    Reset(rng);
    editor.SetAutoIndent(true);

    for (unsigned long step = 0; step < steps; ++step) {
        if (editor.Store().ByteCount() > 3000 || rng() % 4000 == 0) Reset(rng);
        TParas before = model;
        std::ostringstream what;
        what << "seed " << seed << " step " << step << ": ";

        // The state the model predicts from.
        auto [line, col] = Caret();
        TParaPos caret = editor.CaretPos();
        bool selection = editor.HasSelection();
        TParaPos s = editor.SelStart();
        TParaPos e = editor.SelEnd();
        TLineStart lineStart = editor.Store().LineToPara(line);
        int lineLength = editor.LengthOfLine(line);
        bool promisesView = true;
        bool visibleBefore = editor.CaretVisible();
        if (std::getenv("TESSALY_TRACE") && step + 3 >= steps)
            std::fprintf(stderr,
                         "step %lu: caret %d,%d para %d,%d top %d off %d sel %d lines %d wrap %d spe %d text %s\n",
                         step, line, col, caret.Para, caret.Offset, editor.TopLine(), editor.HorizontalOffset(),
                         selection, editor.CountLines(), editor.WordWrap(), editor.ScrollPastEnd(), Text().c_str());

        auto deleteSelection = [&] {
            DeleteSpan(model, s, e);
            caret = s;
        };

        unsigned pick = rng() % 100;
        if (pick < 30) {
            char ch = "abcdefgh  ,.-x"[rng() % 14];
            what << "type '" << ch << "'";
            if (selection) {
                deleteSelection();
                InsertAt(model, caret, std::string(1, ch));
            } else if (editor.InsertMode() || caret.Offset > static_cast<int>(Para(model, caret.Para).size())) {
                InsertAt(model, caret, std::string(1, ch));
            } else {
                Para(model, caret.Para)[static_cast<std::size_t>(caret.Offset - 1)] = ch;
            }
            Run(ccCharacter, static_cast<unsigned char>(ch));
        } else if (pick < 38 && selection) {
            // Enter and the tabs measure from the caret's display line, which
            // a deletion rewraps: take the selection away as a step of its own.
            what << "delete selection";
            deleteSelection();
            editor.DeleteSelected();
        } else if (pick < 34) {
            what << "enter";
            if (editor.InsertMode()) {
                std::string text = editor.LineText(line);
                int white = 0;
                while (editor.AutoIndent() && white < col - 1 && white < static_cast<int>(text.size()) &&
                       IsWhite(text[white]))
                    ++white;
                int indent = TextWidth(text.data(), white, editor.TabSize());
                SplitAt(model, caret.Para, caret.Offset, indent, editor.TabType() == ttReal ? editor.TabSize() : 0);
            }
            Run(ccNewLine);
        } else if (pick < 38) {
            TTabType type = static_cast<TTabType>(rng() % 3);
            editor.SetTabType(type);
            what << "tab " << type;
            int tabSize = editor.TabSize();
            int count = tabSize * ((col - 1) / tabSize + 1) - col + 1;
            if (type == ttSmart) {
                auto target = [&](int targetLine) {
                    std::vector<char> buffer(4096);
                    int width = editor.CopyLineText(targetLine, buffer.data(), 4000);
                    if (width == 0) return 0;
                    if (width < col) return col;
                    int p = col;
                    if (buffer[static_cast<std::size_t>(p - 1)] != ' ')
                        while (p <= width && buffer[static_cast<std::size_t>(p - 1)] != ' ') ++p;
                    while (p <= width && buffer[static_cast<std::size_t>(p - 1)] == ' ') ++p;
                    return p;
                };
                int t = line > 1 ? target(line - 1) : 0;
                if (t == 0 && line < editor.CountLines()) t = target(line + 1);
                if (t > col) count = t - col;
            }
            if (type == ttReal) {
                if (editor.InsertMode() || caret.Offset > static_cast<int>(Para(model, caret.Para).size()))
                    InsertAt(model, caret, "\t");
                else
                    Para(model, caret.Para)[static_cast<std::size_t>(caret.Offset - 1)] = '\t';
            } else {
                std::string& p = Para(model, caret.Para);
                if (!editor.InsertMode() && caret.Offset <= static_cast<int>(p.size()))
                    p.erase(static_cast<std::size_t>(caret.Offset - 1), static_cast<std::size_t>(count));
                InsertAt(model, caret, std::string(static_cast<std::size_t>(count), ' '));
            }
            Run(ccTab);
        } else if (pick < 44) {
            what << "backspace";
            int length = static_cast<int>(Para(model, caret.Para).size());
            if (selection) {
                deleteSelection();
            } else if ((line == 1 && col == 1) || caret.Offset > length + 1 ||
                       (caret.Offset == 1 && !editor.WrapAtLeft())) {
                // nothing is deleted
            } else if (caret.Offset >= 2) {
                DeleteSpan(model, {caret.Para, caret.Offset - 1}, caret);
            } else {
                JoinAt(model, caret.Para - 1, static_cast<int>(Para(model, caret.Para - 1).size()) + 1);
            }
            Run(ccBack);
        } else if (pick < 49) {
            what << "delete";
            if (selection)
                deleteSelection();
            else if (caret.Offset > static_cast<int>(Para(model, caret.Para).size()))
                JoinAt(model, caret.Para, caret.Offset);
            else
                DeleteSpan(model, caret, {caret.Para, caret.Offset + 1});
            Run(ccDel);
        } else if (pick < 51) {
            what << "delete to line end";
            if (lineLength > 0 && lineLength >= col)
                DeleteSpan(model, caret, {caret.Para, lineStart.Start + lineLength + 1});
            Run(ccDelEol);
        } else if (pick < 53) {
            what << "delete line";
            if (line == editor.CountLines()) {
                if (lineLength > 0)
                    DeleteSpan(model, {caret.Para, lineStart.Start + 1},
                               {caret.Para, lineStart.Start + lineLength + 1});
            } else {
                TLineStart next = editor.Store().LineToPara(line + 1);
                DeleteSpan(model, {caret.Para, lineStart.Start + 1}, {next.Para, next.Start + 1});
            }
            Run(ccDelLine);
        } else if (pick < 55) {
            what << "delete word";
            if (selection) {
                deleteSelection();
            } else {
                const std::string& p = Para(model, caret.Para);
                int n = static_cast<int>(p.size());
                int a = caret.Offset;
                int q = a;
                while (q <= n && !TTedCustomEditor::IsWordDelimiter(p[static_cast<std::size_t>(q - 1)])) ++q;
                while (q <= n && IsWhite(p[static_cast<std::size_t>(q - 1)])) ++q;
                if (q > a)
                    DeleteSpan(model, caret, {caret.Para, q});
                else if (a > n)
                    JoinAt(model, caret.Para, a);
                else
                    DeleteSpan(model, caret, {caret.Para, a + 1});
            }
            Run(ccDelWord);
        } else if (pick < 57) {
            what << "insert at caret";
            static const char* pieces[] = {"xy", "a\r\nb", "\r\n", "  q\r\n\r\nz", "m\n"};
            std::string piece = pieces[rng() % 5];
            if (selection) deleteSelection();
            InsertMultiLine(model, caret, piece);
            editor.InsertAtCaret(piece);
        } else if (pick < 61) {
            what << "undo";
            bool available = editor.UndoAvailable();
            promisesView = available;
            editor.UndoLast();
            if (available) {
                TParas now = Actual();
                std::size_t k = current;
                while (k > 0 && states[k] != now) --k;
                ASSERT_EQ(states[k], now) << what.str() << ": undo gave a text the model never had";
                current = k;
                model = now;
            }
            before = model;
        } else if (pick < 64) {
            what << "redo";
            bool available = editor.RedoAvailable();
            promisesView = available;
            editor.RedoNext();
            if (available) {
                TParas now = Actual();
                std::size_t k = current;
                while (k < states.size() && states[k] != now) ++k;
                ASSERT_LT(k, states.size()) << what.str() << ": redo gave a text the model never had";
                current = k;
                model = now;
            }
            before = model;
        } else if (pick < 88) {
            TTedCommand command = MoveCommands[rng() % std::size(MoveCommands)];
            what << "move " << command;
            promisesView = !MayLeaveCaretOutOfView(command);
            Run(command);
        } else if (pick < 91) {
            int lines = editor.CountLines();
            int l1 = 1 + static_cast<int>(rng() % static_cast<unsigned>(lines + 1));
            int l2 = 1 + static_cast<int>(rng() % static_cast<unsigned>(lines + 1));
            int c1 = static_cast<int>(rng() % 40);
            int c2 = static_cast<int>(rng() % 40);
            what << "select " << l1 << "," << c1 << " " << l2 << "," << c2;
            if (rng() % 8 == 0)
                editor.SelectAll(rng() % 2);
            else
                editor.SelectRange(l1, c1, l2, c2, rng() % 2);
        } else if (pick < 92) {
            what << "second editor moves";
            promisesView = false;
            other.RunCommand(MoveCommands[rng() % std::size(MoveCommands)], 0);
        } else if (pick < 93) {
            what << "insert mode";
            promisesView = false;
            Run(ccIns);
        } else if (pick < 95) {
            what << "word wrap";
            promisesView = false;
            editor.SetWrapColumn(8 + static_cast<int>(rng() % 20));
            editor.SetWordWrap(!editor.WordWrap());
        } else if (pick < 96) {
            what << "scroll past end";
            promisesView = false;
            editor.SetScrollPastEnd(!editor.ScrollPastEnd());
        } else if (pick < 97) {
            what << "wrap at left";
            promisesView = false;
            editor.SetWrapAtLeft(!editor.WrapAtLeft());
        } else if (pick < 98) {
            what << "auto indent";
            promisesView = false;
            editor.SetAutoIndent(!editor.AutoIndent());
        } else {
            what << "events";
            promisesView = false;
            window.RunQueued();
            auto [l, c] = Caret();
            ASSERT_EQ(lastStatus.first, l) << what.str();
            std::string text = editor.LineText(l);
            ASSERT_EQ(lastStatus.second,
                      ColumnOfOffset(text.data(), static_cast<int>(text.size()), c, editor.TabSize()))
                << what.str();
        }
        Recorded(before);

        ASSERT_EQ(Actual(), model) << what.str();
        ASSERT_TRUE(errors.empty()) << what.str() << ": editor error " << errors.front();
        ASSERT_NO_FATAL_FAILURE(CheckValid(editor, what.str()));
        ASSERT_NO_FATAL_FAILURE(CheckValid(other, what.str() + " (second editor)"));
        // A command that leaves text and caret as they were need not bring
        // a caret that was out of view back into it.
        bool unchanged = model == before && editor.CaretPos() == caret && Caret() == std::make_pair(line, col);
        if (promisesView && (visibleBefore || !unchanged)) {
            ASSERT_TRUE(editor.CaretVisible())
                << what.str() << ": caret " << Caret().first << "," << Caret().second << " top " << editor.TopLine()
                << " offset " << editor.HorizontalOffset() << " lines " << editor.CountLines();
        }
    }
}

} // namespace
