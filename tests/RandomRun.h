#pragma once

// Randomised tests run a short, fixed sequence by default, so that CI is fast
// and a failure repeats. TESSALY_SEED picks another sequence and TESSALY_STEPS
// makes it longer (each test scales its own length by it), for long runs by
// hand.

#include <cstdint>
#include <cstdlib>

inline std::uint64_t RunSetting(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

inline std::uint64_t RunSeed(std::uint64_t fallback) { return RunSetting("TESSALY_SEED", fallback); }
inline std::uint64_t RunLength(std::uint64_t fallback) { return RunSetting("TESSALY_STEPS", fallback); }
