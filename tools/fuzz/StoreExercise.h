#pragma once

// What the store fuzz target does with one input, shared with the test that
// replays random inputs in CI: the bytes, read as a little program, drive a
// paragraph store through its edit operations, markers, wrap and tab
// settings, limits, lookups, undo and redo, and the store's own rules are
// checked after every step.

#include <cstddef>
#include <cstdint>
#include <string>

// Empty when the store kept its rules after every step; else the step, the
// operation and the first rule found broken.
std::string ExerciseStoreBytes(const std::uint8_t* data, std::size_t size);
