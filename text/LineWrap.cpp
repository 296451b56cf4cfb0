/*
 * Walks a paragraph's bytes to measure widths, map offsets to columns and back, and find where
 * display lines start. ComputeLineStarts calls NextLineStart until it returns the length; that in
 * turn asks FittingWidth about a line with a tab and hands the count to FindBreak. Texts without
 * tabs skip the byte walk, since there width and byte count agree.
 */
#include "text/LineWrap.h"

#include <algorithm>
#include <cstring>

namespace {

// With tab size 8, width 3 gives 8 and width 8 gives 16, so a tab takes at least one column.
// tabSize must not be 0, since it divides.
int NextTabStop(int width, int tabSize) { return (width / tabSize + 1) * tabSize; }

bool HoldsTab(const char* text, int n) { return n > 0 && std::memchr(text, '\t', n) != nullptr; }

} // namespace

int TextWidth(const char* text, int n, int tabSize) {
    if (n <= 0) return 0;
    if (!HoldsTab(text, n)) return n;
    int width = 0;
    for (int i = 0; i < n && text[i] != '\0'; ++i) width = text[i] == '\t' ? NextTabStop(width, tabSize) : width + 1;
    return width;
}

int ColumnOfOffset(const char* text, int n, int offset, int tabSize) {
    if (offset <= 1 || n <= 0) return std::max(offset, 1);
    if (offset <= n) return TextWidth(text, offset - 1, tabSize) + 1;
    return TextWidth(text, n, tabSize) + (offset - n);
}

int OffsetOfColumn(const char* text, int n, int column, int tabSize) {
    if (column <= 1 || n <= 0) return column;
    const bool hasTab = HoldsTab(text, n);
    const int lastColumn = hasTab ? ColumnOfOffset(text, n, n, tabSize) : n;
    if (column > lastColumn) return n + (column - lastColumn);
    return hasTab ? FittingWidth(text, n, column, tabSize, true) : column;
}

int FittingWidth(const char* text, int n, int limit, int tabSize, bool hasTab) {
    if (!hasTab) return limit;
    int width = 0;
    for (int i = 0; i < n && text[i] != '\0'; ++i) {
        width = text[i] == '\t' ? NextTabStop(width, tabSize) : width + 1;
        if (width >= limit) return i + 1;
    }
    return n + 1;
}

int NextLineStart(const char* text, int length, int start, int wrapLimit, int tabSize, bool hasTab) {
    if (NoWrapping(wrapLimit) || start >= length) return length;
    const int remaining = length - start;
    const int plain = std::min(remaining, wrapLimit);
    // Only the bytes that can fit decide the fitting count, so a tab further
    // on does not matter here.
    const int fit = hasTab && HoldsTab(text + start, plain)
                        ? FittingWidth(text + start, remaining, wrapLimit, tabSize, true)
                        : plain;
    if (fit >= remaining) return length;
    return FindBreak(text, length, start, fit);
}

std::vector<std::uint16_t> ComputeLineStarts(const char* text, int length, int wrapLimit, int tabSize) {
    std::vector<std::uint16_t> starts{0};
    const bool hasTab = HoldsTab(text, length);
    // A wrapping limit of at least 1 moves each start forward by a byte or more, so the loop ends.
    // Starts lie below length, which must not exceed 65536 for them to fit 16 bits.
    for (int s = NextLineStart(text, length, 0, wrapLimit, tabSize, hasTab); s < length;
         s = NextLineStart(text, length, s, wrapLimit, tabSize, hasTab))
        starts.push_back(static_cast<std::uint16_t>(s));
    return starts;
}

int EstimateLineStarts(int length, int wrapLimit) {
    if (NoWrapping(wrapLimit)) return 1;
    int e = length / wrapLimit;
    e += e / 5;
    // From 65529 on, rounding up to a multiple of 8 would give 65536, more than 16 bits hold. For
    // 1000 bytes at limit 80, 12 + 2 becomes 16.
    if (e == 0 || e >= 65529) return 8;
    return (e + 7) / 8 * 8;
}
