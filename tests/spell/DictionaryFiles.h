#pragma once

// Files for spell engine tests: a private temporary directory and small
// main dictionaries compiled from word lists of the test's own.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/TempDir.h"

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Compiles words into a main dictionary at path; sections hold at most
// sectionNodeLimit nodes, so that small lists can make several.
void WriteMainDictionary(const std::string& path, const std::vector<std::string>& words, int sectionNodeLimit = 64999);
