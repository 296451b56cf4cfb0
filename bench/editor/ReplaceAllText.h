#pragma once

// The text of the Replace All benchmarks: lines of LineBytes bytes (79
// characters and a line feed) of common words with "lorem" once in each,
// at a place that varies, so every line holds one replacement; and the
// editor engine's own Replace All over it, which both benchmarks time.

#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "editor/TedEdit.h"

namespace replace_all_text {

constexpr int LineBytes = 80;
// The largest undo buffer, as document windows have.
constexpr int UndoBufferBytes = 65535;

// CPU seconds of the calling thread: other work on a shared machine does
// not count.
inline double ThreadSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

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

// Loads the file afresh into the editor and replaces every "lorem" by
// "LOREM"; returns the CPU seconds of the Replace All alone.
inline double EngineReplaceAll(TTedTextFileEditor& editor, const std::filesystem::path& path, long long lines) {
    LoadTextFile(editor, path.string());
    editor.SetCaretLineCol(1, 1);
    const double t0 = ThreadSeconds();
    const int count = editor.FindAndReplace("lorem", "LOREM", foReplaceAll | foMatchCase);
    const double t1 = ThreadSeconds();
    if (count != lines) throw std::runtime_error("replaced " + std::to_string(count) + " of " + std::to_string(lines));
    return t1 - t0;
}

} // namespace replace_all_text
