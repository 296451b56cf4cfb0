// The store fuzz target's exercise over random inputs, so that CI runs what
// the fuzzer runs: every input is a valid program of store operations, and
// the store must keep its rules after each step.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "StoreExercise.h"
#include "tests/RandomRun.h"

namespace {

TEST(StoreExercise, RandomInputsKeepTheStoreRules) {
    const std::uint64_t seed = RunSeed(11);
    std::mt19937_64 rng(seed);
    const std::uint64_t inputs = RunLength(300);
    for (std::uint64_t i = 0; i < inputs; ++i) {
        std::vector<std::uint8_t> bytes(std::uniform_int_distribution<std::size_t>(0, 2000)(rng));
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(rng());
        ASSERT_EQ(ExerciseStoreBytes(bytes.data(), bytes.size()), "") << "input " << i << " of seed " << seed;
    }
}

} // namespace
