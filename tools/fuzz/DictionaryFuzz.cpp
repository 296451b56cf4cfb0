// libFuzzer target: arbitrary bytes opened as a main and as a user
// dictionary, then looked up, listed, added to and asked for suggestions.
// Every walk over the file must end, whatever the bytes say.

#include <unistd.h>

#include <cstdlib>

#include "DictionaryExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string prefix = "/tmp/tessaly-fuzz-" + std::to_string(::getpid()) + "-";
    const TExerciseOutcome outcome = ExerciseDictionaryBytes(data, size, prefix);
    // Broken promises count as crashes, so the fuzzer keeps the input.
    if (!outcome.AddedWordFound || !outcome.SuggestionsWithinLimit) std::abort();
    return 0;
}
