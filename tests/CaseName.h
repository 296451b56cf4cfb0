#pragma once
// Rows of parameterised tables print as their name in ctest's list and in
// failure messages, rather than as a hex dump of the row's bytes. gtest
// finds PrintTo by argument-dependent lookup, so a test file brings it into
// the namespace that holds its row type:
//
//     namespace {
//     using tessaly::test::PrintTo;
//     struct TMoveCase { const char* Name; ... };
//
// Rows without a Name print their fields through a PrintTo of their own.

#include <concepts>
#include <ostream>

namespace tessaly::test {

template <typename TRow>
requires requires(const TRow& row) {
    { row.Name } -> std::convertible_to<const char*>;
}
void PrintTo(const TRow& row, std::ostream* out) { *out << row.Name; }

} // namespace tessaly::test
