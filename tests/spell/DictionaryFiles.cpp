#include "DictionaryFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "spell/DictionaryCompiler.h"

std::vector<std::uint8_t> ReadFileBytes(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& Path, const std::vector<std::uint8_t>& Bytes) {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

void WriteMainDictionary(const std::string& Path, const std::vector<std::string>& Words, int sectionNodeLimit) {
    TDictionaryCompiler compiler;
    for (const std::string& word : Words) compiler.AddWord(word);
    const std::vector<std::uint8_t> file = compiler.Compile(sectionNodeLimit);
    ASSERT_FALSE(file.empty()) << "the fixture word list yields no dictionary";
    WriteFileBytes(Path, file);
}
