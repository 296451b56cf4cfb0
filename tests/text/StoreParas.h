#pragma once

// The text of a store as a plain list of paragraphs, the form the text tests
// compare against.

#include <string>
#include <vector>

#include "text/ParaList.h"

using TParas = std::vector<std::string>;

inline TParas Paras(const TParaList& store) {
  TParas out;
  for (const TParaNode* node = store.First(); node; node = node->Next()) out.emplace_back(node->Text());
  return out;
}
