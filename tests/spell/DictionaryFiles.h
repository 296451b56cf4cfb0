#pragma once

// Files for spell engine tests: a private temporary directory and small
// main dictionaries compiled from word lists of the test's own.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class TTempDirectory {
public:
    TTempDirectory();
    ~TTempDirectory();
    TTempDirectory(const TTempDirectory&) = delete;
    TTempDirectory& operator=(const TTempDirectory&) = delete;

    std::string PathOf(const std::string& Name) const { return (Root / Name).string(); }

private:
    std::filesystem::path Root;
};

std::vector<std::uint8_t> ReadFileBytes(const std::string& Path);
void WriteFileBytes(const std::string& Path, const std::vector<std::uint8_t>& Bytes);

// Compiles Words into a main dictionary at Path; sections hold at most
// sectionNodeLimit nodes, so that small lists can make several.
void WriteMainDictionary(const std::string& Path, const std::vector<std::string>& Words, int sectionNodeLimit = 64999);
