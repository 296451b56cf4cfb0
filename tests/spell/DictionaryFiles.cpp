/*
 * Moves whole files between disk and memory in binary mode, and builds main dictionaries for tests
 * by feeding words to the compiler and writing its result.
 */
#include "DictionaryFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "spell/DictionaryCompiler.h"

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteMainDictionary(const std::string& path, const std::vector<std::string>& words, int sectionNodeLimit) {
    TDictionaryCompiler compiler;
    for (const std::string& word : words) compiler.AddWord(word);
    const std::vector<std::uint8_t> file = compiler.Compile(sectionNodeLimit);
    // On failure this leaves only the helper, before a file is written; the calling test runs on.
    ASSERT_FALSE(file.empty()) << "the fixture word list yields no dictionary";
    WriteFileBytes(path, file);
}
