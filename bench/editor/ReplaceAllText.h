#pragma once

// The text of the Replace All benchmarks: lines of LineBytes bytes (79
// characters and a line feed) of common words with "lorem" once in each,
// at a place that varies, so every line holds one replacement.

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace replace_all_text {

constexpr int LineBytes = 80;

inline std::string MakeText(long long lines) {
    static const char* const words[] = {
        "the",  "of",     "and",   "to",     "in",     "is",     "that",   "for",   "it",    "as",    "was",   "with",
        "be",   "by",     "on",    "not",    "this",   "are",    "from",   "at",    "which", "ipsum", "dolor", "sit",
        "amet", "editor", "paper", "letter", "window", "people", "little", "other", "time",  "about"};
    std::mt19937 random(1);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    std::string text;
    text.reserve(static_cast<std::size_t>(lines * LineBytes));
    std::string line;
    for (long long i = 0; i < lines; ++i) {
        // "lorem" goes at the first word boundary from `at`, so it always
        // ends well inside the line.
        const std::size_t at = random() % 60;
        bool placed = false;
        line.clear();
        while (line.size() < LineBytes - 1) {
            if (!placed && line.size() >= at) {
                line += "lorem ";
                placed = true;
            }
            line += words[pick(random)];
            line += ' ';
        }
        line.resize(LineBytes - 1);
        text += line;
        text += '\n';
    }
    return text;
}

// A file of that text in the temporary directory; the caller removes it.
inline std::filesystem::path WriteTextFile(long long lines) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tessaly-replace-all-" + std::to_string(lines) + "-" + std::to_string(getpid()) + ".txt");
    std::ofstream out(path, std::ios::binary);
    const std::string text = MakeText(lines);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
    return path;
}

} // namespace replace_all_text
