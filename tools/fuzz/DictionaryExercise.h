#pragma once

// What the fuzz target does with one input, shared with the regression test
// that replays the inputs the fuzzer found: the bytes opened as a main and
// as a user dictionary, looked up, listed, added to and asked for
// suggestions.

#include <cstddef>
#include <cstdint>
#include <string>

struct TExerciseOutcome {
    bool MainOpened = false;
    bool UserOpened = false;
    // Whether a word just added to the opened user dictionary was found
    // right after (true when nothing was opened or the dictionary was full).
    bool AddedWordFound = true;
    // Whether every suggestion list kept to its limit.
    bool SuggestionsWithinLimit = true;
};

// Scratch files go to scratchPrefix + "main.dct" and + "user.dct".
TExerciseOutcome ExerciseDictionaryBytes(const std::uint8_t* data, std::size_t size, const std::string& scratchPrefix);
