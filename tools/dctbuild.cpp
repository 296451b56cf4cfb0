// dctbuild: compiles word lists (one word per line, UTF-8 or Windows-1252)
// into a Tessaly main dictionary file.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "spell/DictionaryCompiler.h"

namespace {

int Usage(std::ostream& out, int status) {
    out << "usage: dctbuild WORDLIST... OUTPUT.DCT\n"
           "Compiles word lists (one word per line, each UTF-8 or Windows-1252) into one main dictionary.\n";
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") return Usage(std::cout, 0);
    if (argc < 3) return Usage(std::cerr, 1);
    const std::string output = argv[argc - 1];
    // What the report names: the list, or the first of several and how many.
    const std::string input = argc == 3 ? argv[1] : std::string(argv[1]) + " and " + std::to_string(argc - 3) + " more";

    TDictionaryCompiler compiler;
    for (int i = 1; i < argc - 1; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << "dctbuild: cannot read " << argv[i] << "\n";
            return 1;
        }
        // Each list is decoded on its own: one may be UTF-8, another not.
        const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& word : TDictionaryCompiler::WordsOfList(contents)) compiler.AddWord(word);
    }
    const std::vector<std::uint8_t> file = compiler.Compile();
    const TCompileStats& stats = compiler.Stats();
    std::cout << input << ": words read " << stats.Read << ", kept " << stats.Kept << ", skipped " << stats.Skipped
              << " (characters outside the alphabet), left out " << stats.LeftOut
              << " (one letter, alone or with 's), duplicates " << stats.Duplicates << "\n";
    if (file.empty()) {
        std::cerr << "dctbuild: " << input << " yields no word to store; " << output << " not written\n";
        return 1;
    }

    // Written under a temporary name and renamed, so that a failed run never
    // leaves a damaged dictionary behind.
    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!out.flush()) {
            std::cerr << "dctbuild: cannot write " << temporary << "\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << "dctbuild: cannot rename " << temporary << " to " << output << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    std::cout << output << ": sections " << stats.Sections << ", nodes " << stats.Nodes << ", bytes " << stats.Bytes
              << "\n";
    return 0;
}
