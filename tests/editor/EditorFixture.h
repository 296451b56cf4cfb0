#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorText.h"
#include "FakeWindow.h"
#include "editor/TedBase.h"
#include "editor/TedEdit.h"

// An editor in a fake window of 80 columns by 25 rows (characters 8 pixels
// wide, rows 17 pixels high), with a controller holding the built-in tables.
class TEditorTest : public ::testing::Test {
protected:
    TFakeWindow window;
    TTedController controller;
    TTedTextFileEditor editor;

    void SetUp() override {
        editor.SetController(&controller);
        window.Paint = [this] { editor.FinishPaint(); };
        editor.SetWindow(&window);
    }

    void SetText(const std::vector<std::string>& paras) { SetEditorText(editor, paras); }

    // The paragraphs joined with "|", so a failure shows the whole text.
    std::string Text() const {
        std::string out;
        for (int p = 1; p <= editor.CountParas(); ++p) {
            if (p > 1) out += '|';
            out += editor.ParaText(p);
        }
        return out;
    }

    std::pair<int, int> Caret() const {
        int col = 0;
        int line = editor.GetCaretLineCol(col);
        return {line, col};
    }

    void Run(TTedCommand command, int charCode = 0) { editor.RunCommand(command, charCode); }
    void Type(const std::string& s) {
        for (char ch : s) editor.RunCommand(ccCharacter, static_cast<unsigned char>(ch));
    }
};
