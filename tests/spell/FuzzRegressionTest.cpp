// Inputs the dictionary fuzz target found troublesome, replayed through the
// same exercise: each must finish and keep the engine's promises.

#include <gtest/gtest.h>

#include <filesystem>

#include "DictionaryExercise.h"
#include "DictionaryFiles.h"

namespace {

TEST(FuzzRegression, FoundInputsKeepTheirPromises) {
    TTempDir dir;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TESSALY_FUZZ_INPUTS)) {
        const std::vector<std::uint8_t> bytes = ReadFileBytes(entry.path().string());
        const TExerciseOutcome outcome = ExerciseDictionaryBytes(bytes.data(), bytes.size(), dir.PathOf(""));
        EXPECT_TRUE(outcome.AddedWordFound) << entry.path();
        EXPECT_TRUE(outcome.SuggestionsWithinLimit) << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

} // namespace
