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
#include <tuple>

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

    void Reset() {
        TParas text;
        int count = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < count; ++i) text.push_back(RandomWord(static_cast<int>(rng() % 40)));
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

    std::string RandomWord(int length) {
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

    // The editor's state before a step, which the model predicts from, and
    // what the step says of itself.
    struct TStep {
        int Line = 0;
        int Col = 0;
        TParaPos Caret;
        bool Selection = false;
        TParaPos SelStart;
        TParaPos SelEnd;
        TLineStart LineStart;
        int LineLength = 0;
        // The text the step starts from (after undo or redo, the one they
        // went to), and whether the caret must be in view after it.
        TParas Before;
        bool PromisesView = true;
        std::ostringstream What;
    };

    void Observe(TStep& step) {
        std::tie(step.Line, step.Col) = Caret();
        step.Caret = editor.CaretPos();
        step.Selection = editor.HasSelection();
        step.SelStart = editor.SelStart();
        step.SelEnd = editor.SelEnd();
        step.LineStart = editor.Store().LineToPara(step.Line);
        step.LineLength = editor.LengthOfLine(step.Line);
        step.Before = model;
    }

    // Runs one random command on the editor and predicts its text in the
    // model.
    void RunStep(TStep& step) {
        const unsigned pick = rng() % 100;
        if (pick < 30)
            TypeStep(step);
        else if (pick < 38 && step.Selection)
            // Enter and the tabs measure from the caret's display line, which
            // a deletion rewraps: the selection goes as a step of its own.
            DeleteSelectionStep(step);
        else if (pick < 34)
            EnterStep(step);
        else if (pick < 38)
            TabStep(step);
        else if (pick < 44)
            BackspaceStep(step);
        else if (pick < 49)
            DeleteStep(step);
        else if (pick < 51)
            DeleteToLineEndStep(step);
        else if (pick < 53)
            DeleteLineStep(step);
        else if (pick < 55)
            DeleteWordStep(step);
        else if (pick < 57)
            InsertAtCaretStep(step);
        else if (pick < 61)
            UndoStep(step);
        else if (pick < 64)
            RedoStep(step);
        else if (pick < 88)
            MoveStep(step);
        else if (pick < 91)
            SelectStep(step);
        else if (pick < 98)
            SettingStep(step, pick);
        else
            EventsStep(step);
    }

    void DeleteModelSelection(TStep& step) {
        DeleteSpan(model, step.SelStart, step.SelEnd);
        step.Caret = step.SelStart;
    }

    // Typing, and a tab of a real tab character, replace the character under
    // the caret in overwrite mode, unless the caret is past the end.
    void PutAtCaret(const TStep& step, char ch) {
        std::string& para = Para(model, step.Caret.Para);
        if (editor.InsertMode() || step.Caret.Offset > static_cast<int>(para.size()))
            InsertAt(model, step.Caret, std::string(1, ch));
        else
            para[static_cast<std::size_t>(step.Caret.Offset - 1)] = ch;
    }

    void TypeStep(TStep& step) {
        const char ch = "abcdefgh  ,.-x"[rng() % 14];
        step.What << "type '" << ch << "'";
        if (step.Selection) {
            DeleteModelSelection(step);
            InsertAt(model, step.Caret, std::string(1, ch));
        } else {
            PutAtCaret(step, ch);
        }
        Run(ccCharacter, static_cast<unsigned char>(ch));
    }

    void DeleteSelectionStep(TStep& step) {
        step.What << "delete selection";
        DeleteModelSelection(step);
        editor.DeleteSelected();
    }

    void EnterStep(TStep& step) {
        step.What << "enter";
        if (editor.InsertMode()) {
            const std::string text = editor.LineText(step.Line);
            int white = 0;
            while (editor.AutoIndent() && white < step.Col - 1 && white < static_cast<int>(text.size()) &&
                   IsWhite(text[static_cast<std::size_t>(white)]))
                ++white;
            const int indent = TextWidth(text.data(), white, editor.TabSize());
            SplitAt(model, step.Caret.Para, step.Caret.Offset, indent,
                    editor.TabType() == ttReal ? editor.TabSize() : 0);
        }
        Run(ccNewLine);
    }

    // Where a smart tab on the line goes: after the next word of the line
    // above (or below) the caret's column, 0 when that line is empty.
    int SmartTabTarget(int targetLine, int col) const {
        std::vector<char> buffer(4096);
        const int width = editor.CopyLineText(targetLine, buffer.data(), 4000);
        if (width == 0) return 0;
        if (width < col) return col;
        int p = col;
        if (buffer[static_cast<std::size_t>(p - 1)] != ' ')
            while (p <= width && buffer[static_cast<std::size_t>(p - 1)] != ' ') ++p;
        while (p <= width && buffer[static_cast<std::size_t>(p - 1)] == ' ') ++p;
        return p;
    }

    void TabStep(TStep& step) {
        const auto type = static_cast<TTabType>(rng() % 3);
        editor.SetTabType(type);
        step.What << "tab " << type;
        const int tabSize = editor.TabSize();
        const int col = step.Col;
        int count = tabSize * ((col - 1) / tabSize + 1) - col + 1;
        if (type == ttSmart) {
            int target = step.Line > 1 ? SmartTabTarget(step.Line - 1, col) : 0;
            if (target == 0 && step.Line < editor.CountLines()) target = SmartTabTarget(step.Line + 1, col);
            if (target > col) count = target - col;
        }
        if (type == ttReal) {
            PutAtCaret(step, '\t');
        } else {
            std::string& para = Para(model, step.Caret.Para);
            if (!editor.InsertMode() && step.Caret.Offset <= static_cast<int>(para.size()))
                para.erase(static_cast<std::size_t>(step.Caret.Offset - 1), static_cast<std::size_t>(count));
            InsertAt(model, step.Caret, std::string(static_cast<std::size_t>(count), ' '));
        }
        Run(ccTab);
    }

    void BackspaceStep(TStep& step) {
        step.What << "backspace";
        const TParaPos caret = step.Caret;
        const int length = static_cast<int>(Para(model, caret.Para).size());
        if (step.Selection) {
            DeleteModelSelection(step);
        } else if ((step.Line == 1 && step.Col == 1) || caret.Offset > length + 1 ||
                   (caret.Offset == 1 && !editor.WrapAtLeft())) {
            // nothing is deleted
        } else if (caret.Offset >= 2) {
            DeleteSpan(model, {caret.Para, caret.Offset - 1}, caret);
        } else {
            JoinAt(model, caret.Para - 1, static_cast<int>(Para(model, caret.Para - 1).size()) + 1);
        }
        Run(ccBack);
    }

    void DeleteStep(TStep& step) {
        step.What << "delete";
        const TParaPos caret = step.Caret;
        if (step.Selection)
            DeleteModelSelection(step);
        else if (caret.Offset > static_cast<int>(Para(model, caret.Para).size()))
            JoinAt(model, caret.Para, caret.Offset);
        else
            DeleteSpan(model, caret, {caret.Para, caret.Offset + 1});
        Run(ccDel);
    }

    void DeleteToLineEndStep(TStep& step) {
        step.What << "delete to line end";
        if (step.LineLength > 0 && step.LineLength >= step.Col)
            DeleteSpan(model, step.Caret, {step.Caret.Para, step.LineStart.Start + step.LineLength + 1});
        Run(ccDelEol);
    }

    void DeleteLineStep(TStep& step) {
        step.What << "delete line";
        const TParaPos lineStart{step.Caret.Para, step.LineStart.Start + 1};
        if (step.Line == editor.CountLines()) {
            if (step.LineLength > 0)
                DeleteSpan(model, lineStart, {step.Caret.Para, step.LineStart.Start + step.LineLength + 1});
        } else {
            const TLineStart next = editor.Store().LineToPara(step.Line + 1);
            DeleteSpan(model, lineStart, {next.Para, next.Start + 1});
        }
        Run(ccDelLine);
    }

    void DeleteWordStep(TStep& step) {
        step.What << "delete word";
        if (step.Selection) {
            DeleteModelSelection(step);
        } else {
            const TParaPos caret = step.Caret;
            const std::string& para = Para(model, caret.Para);
            const int n = static_cast<int>(para.size());
            const int a = caret.Offset;
            int q = a;
            while (q <= n && !TTedCustomEditor::IsWordDelimiter(para[static_cast<std::size_t>(q - 1)])) ++q;
            while (q <= n && IsWhite(para[static_cast<std::size_t>(q - 1)])) ++q;
            if (q > a)
                DeleteSpan(model, caret, {caret.Para, q});
            else if (a > n)
                JoinAt(model, caret.Para, a);
            else
                DeleteSpan(model, caret, {caret.Para, a + 1});
        }
        Run(ccDelWord);
    }

    void InsertAtCaretStep(TStep& step) {
        step.What << "insert at caret";
        static const char* pieces[] = {"xy", "a\r\nb", "\r\n", "  q\r\n\r\nz", "m\n"};
        const std::string piece = pieces[rng() % 5];
        if (step.Selection) DeleteModelSelection(step);
        InsertMultiLine(model, step.Caret, piece);
        editor.InsertAtCaret(piece);
    }

    // Undo and redo must land on a text the model went through, searching
    // back from the current one (undo) or on from it (redo).
    void UndoStep(TStep& step) {
        step.What << "undo";
        const bool available = editor.UndoAvailable();
        step.PromisesView = available;
        editor.UndoLast();
        if (available) {
            const TParas now = Actual();
            std::size_t k = current;
            while (k > 0 && states[k] != now) --k;
            ASSERT_EQ(states[k], now) << step.What.str() << ": undo gave a text the model never had";
            current = k;
            model = now;
        }
        step.Before = model;
    }

    void RedoStep(TStep& step) {
        step.What << "redo";
        const bool available = editor.RedoAvailable();
        step.PromisesView = available;
        editor.RedoNext();
        if (available) {
            const TParas now = Actual();
            std::size_t k = current;
            while (k < states.size() && states[k] != now) ++k;
            ASSERT_LT(k, states.size()) << step.What.str() << ": redo gave a text the model never had";
            current = k;
            model = now;
        }
        step.Before = model;
    }

    void MoveStep(TStep& step) {
        const TTedCommand command = MoveCommands[rng() % std::size(MoveCommands)];
        step.What << "move " << command;
        step.PromisesView = !MayLeaveCaretOutOfView(command);
        Run(command);
    }

    void SelectStep(TStep& step) {
        const int lines = editor.CountLines();
        const int l1 = 1 + static_cast<int>(rng() % static_cast<unsigned>(lines + 1));
        const int l2 = 1 + static_cast<int>(rng() % static_cast<unsigned>(lines + 1));
        const int c1 = static_cast<int>(rng() % 40);
        const int c2 = static_cast<int>(rng() % 40);
        step.What << "select " << l1 << "," << c1 << " " << l2 << "," << c2;
        if (rng() % 8 == 0)
            editor.SelectAll(rng() % 2);
        else
            editor.SelectRange(l1, c1, l2, c2, rng() % 2);
    }

    // Steps that change no text and promise nothing about the view: the
    // second editor moves, or a setting flips.
    void SettingStep(TStep& step, unsigned pick) {
        step.PromisesView = false;
        if (pick < 92) {
            step.What << "second editor moves";
            other.RunCommand(MoveCommands[rng() % std::size(MoveCommands)], 0);
        } else if (pick < 93) {
            step.What << "insert mode";
            Run(ccIns);
        } else if (pick < 95) {
            step.What << "word wrap";
            editor.SetWrapColumn(8 + static_cast<int>(rng() % 20));
            editor.SetWordWrap(!editor.WordWrap());
        } else if (pick < 96) {
            step.What << "scroll past end";
            editor.SetScrollPastEnd(!editor.ScrollPastEnd());
        } else if (pick < 97) {
            step.What << "wrap at left";
            editor.SetWrapAtLeft(!editor.WrapAtLeft());
        } else {
            step.What << "auto indent";
            editor.SetAutoIndent(!editor.AutoIndent());
        }
    }

    // The queued status report names the caret's line and display column.
    void EventsStep(TStep& step) {
        step.What << "events";
        step.PromisesView = false;
        window.RunQueued();
        auto [l, c] = Caret();
        ASSERT_EQ(lastStatus.first, l) << step.What.str();
        const std::string text = editor.LineText(l);
        ASSERT_EQ(lastStatus.second, ColumnOfOffset(text.data(), static_cast<int>(text.size()), c, editor.TabSize()))
            << step.What.str();
    }

    // After every step: the text is the model's, no error was reported, both
    // editors stand on valid places, and the caret is in view when the step
    // promised it.
    void CheckStep(const TStep& step, bool visibleBefore) {
        ASSERT_EQ(Actual(), model) << step.What.str();
        ASSERT_TRUE(errors.empty()) << step.What.str() << ": editor error " << errors.front();
        ASSERT_NO_FATAL_FAILURE(CheckValid(editor, step.What.str()));
        ASSERT_NO_FATAL_FAILURE(CheckValid(other, step.What.str() + " (second editor)"));
        // A command that leaves text and caret as they were need not bring
        // a caret that was out of view back into it.
        const bool unchanged =
            model == step.Before && editor.CaretPos() == step.Caret && Caret() == std::make_pair(step.Line, step.Col);
        if (step.PromisesView && (visibleBefore || !unchanged)) {
            ASSERT_TRUE(editor.CaretVisible())
                << step.What.str() << ": caret " << Caret().first << "," << Caret().second << " top "
                << editor.TopLine() << " offset " << editor.HorizontalOffset() << " lines " << editor.CountLines();
        }
    }

    void Trace(unsigned long number, const TStep& step) const {
        std::fprintf(stderr, "step %lu: caret %d,%d para %d,%d top %d off %d sel %d lines %d wrap %d spe %d text %s\n",
                     number, step.Line, step.Col, step.Caret.Para, step.Caret.Offset, editor.TopLine(),
                     editor.HorizontalOffset(), step.Selection, editor.CountLines(), editor.WordWrap(),
                     editor.ScrollPastEnd(), Text().c_str());
    }

    // Records a new state of the text after an edit the model predicted.
    void Recorded(const TParas& before) {
        if (model == before) return;
        states.resize(current + 1);
        states.push_back(model);
        ++current;
    }

    std::mt19937 rng;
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
    rng.seed(static_cast<std::mt19937::result_type>(seed));
    Reset();
    editor.SetAutoIndent(true);

    for (unsigned long number = 0; number < steps; ++number) {
        if (editor.Store().ByteCount() > 3000 || rng() % 4000 == 0) Reset();
        TStep step;
        Observe(step);
        step.What << "seed " << seed << " step " << number << ": ";
        const bool visibleBefore = editor.CaretVisible();
        if (std::getenv("TESSALY_TRACE") && number + 3 >= steps) Trace(number, step);
        ASSERT_NO_FATAL_FAILURE(RunStep(step));
        Recorded(step.Before);
        ASSERT_NO_FATAL_FAILURE(CheckStep(step, visibleBefore));
    }
}

} // namespace
