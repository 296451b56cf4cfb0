#include "spell/UnknownWords.h"

std::vector<TWordSpan> UnknownWords(std::string_view line, int first, int last, const TKnownWord& known) {
    std::vector<TWordSpan> words;
    const int length = static_cast<int>(line.size());
    // From the start of the word that holds the first column, if any.
    int column = WordScanStart(line, first);
    while (column <= length) {
        const TWordSpan word = ExtractWord(line, column);
        if (word.Start > last || word.Start > length) break;
        if (word.End > first &&
            !known(line.substr(static_cast<std::size_t>(word.Start - 1), static_cast<std::size_t>(word.Length()))))
            words.push_back(word);
        column = word.End;
    }
    return words;
}
