// libFuzzer target: arbitrary bytes read as a sequence of operations on a
// paragraph store; the store must keep its rules after every one.

#include <cstdio>
#include <cstdlib>

#include "StoreExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken = ExerciseStoreBytes(data, size);
    // A broken rule counts as a crash, so the fuzzer keeps the input.
    if (!broken.empty()) {
        std::fprintf(stderr, "%s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
