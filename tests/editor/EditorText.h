#pragma once

#include <string>
#include <vector>

#include "editor/TedEdit.h"

// Replaces the editor's text by these paragraphs, with no undo history and
// not dirty, and puts the caret at line 1, column 1.
inline void SetEditorText(TTedTextFileEditor& editor, const std::vector<std::string>& paras) {
    editor.ClearAll(false);
    std::string joined;
    for (std::size_t i = 0; i < paras.size(); ++i) {
        if (i > 0) joined += "\r\n";
        joined += paras[i];
    }
    int para = 1;
    int offset = 1;
    editor.Store().InsertMultiLine(nullptr, para, offset, joined.c_str());
    editor.Store().ClearUndo();
    editor.Store().SetModified(false);
    editor.Relayout(false);
    editor.SetCaretLineCol(1, 1);
}
