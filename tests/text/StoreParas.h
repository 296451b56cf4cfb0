#pragma once

// The text of a store as a plain list of paragraphs, and a paragraph's line
// starts, the forms the text tests compare against.

#include <cstdint>
#include <string>
#include <vector>

#include "text/ParaList.h"

using TParas = std::vector<std::string>;

inline TParas Paras(const TParaList& store) {
    TParas out;
    for (const TParaNode* node = store.First(); node; node = node->Next()) out.push_back(node->Bytes());
    return out;
}

inline std::vector<std::uint16_t> LineStarts(const TParaNode& node) {
    std::vector<std::uint16_t> starts;
    for (int i = 0; i < node.LineCount(); ++i) starts.push_back(static_cast<std::uint16_t>(node.LineStart(i)));
    return starts;
}
