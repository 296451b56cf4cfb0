#pragma once

// The words of a line that a spell check would stop at, for the underline
// that shows them while the user types. Words are taken exactly as a check
// run takes them (WordScan.h), so the underline marks what Test Spelling
// would question, no more and no less.

#include <functional>
#include <string_view>
#include <vector>

#include "spell/WordScan.h"

// Whether a word is one to pass: found in a dictionary, or ignored.
using TKnownWord = std::function<bool(std::string_view word)>;

// The words of line that overlap columns first..last (1-based, inclusive)
// and that known does not accept, left to right. A word cut by either end of
// the range is taken whole, so that its verdict does not depend on how much
// of it the range holds; words wholly outside the range are not looked up.
std::vector<TWordSpan> UnknownWords(std::string_view line, int first, int last, const TKnownWord& known);
