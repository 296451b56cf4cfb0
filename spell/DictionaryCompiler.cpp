#include "spell/DictionaryCompiler.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "spell/DictFile.h"
#include "spell/DictSection.h"
#include "spell/LetterMaps.h"
#include "spell/Windows1252.h"

namespace {

const std::string ApostropheS = {static_cast<char>(LetterCodeMap['\'']), static_cast<char>(LetterCodeMap['S'])};

bool EndsInApostropheS(const std::string& Codes) {
    return Codes.size() >= 2 && Codes.compare(Codes.size() - 2, 2, ApostropheS) == 0;
}

// The minimal word graph of a sorted range of distinct words, as sibling
// lists. A list entry packs Child list id << 8 | word end | letter code.
class TWordGraph {
public:
    TWordGraph(const std::vector<std::string>& words, std::size_t Lo, std::size_t Hi) : Words(words) {
        Lists.emplace_back(); // id 0: no list
        Root = Build(Lo, Hi, 0);
    }

    std::size_t NodeCount() const { return Nodes; }

    // Nodes of the section, numbered from 1, root list first.
    std::vector<TDictNode> Layout() const {
        std::vector<int> position(Lists.size(), 0);
        int next = 1;
        position[Root] = next;
        next += static_cast<int>(Lists[Root].size());
        Place(Root, position, next);
        std::vector<TDictNode> nodes(static_cast<std::size_t>(next));
        for (std::size_t id = 1; id < Lists.size(); ++id) {
            const auto& list = Lists[id];
            for (std::size_t k = 0; k < list.size(); ++k) {
                const std::uint32_t child = list[k] >> 8;
                auto flags = static_cast<std::uint8_t>(list[k] & 0xFF);
                if (k + 1 == list.size()) flags |= nfLast;
                nodes[static_cast<std::size_t>(position[id]) + k] =
                    TDictNode{static_cast<std::uint16_t>(child ? position[child] : 0), flags};
            }
        }
        return nodes;
    }

private:
    // Words[Lo..Hi) share their first Depth letters and are longer than that.
    std::uint32_t Build(std::size_t Lo, std::size_t Hi, std::size_t Depth) {
        std::vector<std::uint32_t> entries;
        for (std::size_t i = Lo; i < Hi;) {
            const char letter = Words[i][Depth];
            std::size_t j = i;
            while (j < Hi && Words[j][Depth] == letter) ++j;
            // Sorted and distinct: only the first word of the group can end here.
            const bool wordEnd = Words[i].size() == Depth + 1;
            const std::size_t below = wordEnd ? i + 1 : i;
            const std::uint32_t child = below < j ? Build(below, j, Depth + 1) : 0;
            entries.push_back(child << 8 | (wordEnd ? nfWordEnd : 0) | static_cast<std::uint8_t>(letter));
            i = j;
        }
        const std::string key(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof entries[0]);
        const auto [it, added] = Ids.try_emplace(key, static_cast<std::uint32_t>(Lists.size()));
        if (added) {
            Nodes += entries.size();
            Lists.push_back(std::move(entries));
        }
        return it->second;
    }

    // Breadth first: the lists near the root, which every lookup reads, come
    // first and stay together.
    void Place(std::uint32_t root, std::vector<int>& Position, int& Next) const {
        std::vector<std::uint32_t> queue = {root};
        for (std::size_t head = 0; head < queue.size(); ++head) {
            for (const std::uint32_t entry : Lists[queue[head]]) {
                const std::uint32_t child = entry >> 8;
                if (child == 0 || Position[child] != 0) continue;
                Position[child] = Next;
                Next += static_cast<int>(Lists[child].size());
                queue.push_back(child);
            }
        }
    }

    const std::vector<std::string>& Words;
    std::vector<std::vector<std::uint32_t>> Lists;
    std::unordered_map<std::string, std::uint32_t> Ids;
    std::uint32_t Root = 0;
    std::size_t Nodes = 0;
};

std::size_t NodesFor(const std::vector<std::string>& Words, std::size_t Lo, std::size_t Hi) {
    return TWordGraph(Words, Lo, Hi).NodeCount();
}

// The end of the longest range of words from Lo whose graph fits in Limit
// nodes, or Lo when not even one word fits. The graph of a range hardly
// ever shrinks when a word is added, so a search close to the best end is
// good enough; every range chosen is checked to fit.
std::size_t SectionEnd(const std::vector<std::string>& Words, std::size_t Lo, std::size_t Limit) {
    const std::size_t n = Words.size();
    if (NodesFor(Words, Lo, n) <= Limit) return n;
    if (NodesFor(Words, Lo, Lo + 1) > Limit) return Lo;
    std::size_t fits = Lo + 1, fails = n;
    for (std::size_t step = 1024; Lo + step < n; step *= 2) {
        if (NodesFor(Words, Lo, Lo + step) > Limit) {
            fails = Lo + step;
            break;
        }
        fits = Lo + step;
    }
    // Stop within half a percent of the best end: one more search round costs
    // a whole graph build.
    while (fails - fits > std::max<std::size_t>(1, (fits - Lo) / 200)) {
        const std::size_t mid = fits + (fails - fits) / 2;
        (NodesFor(Words, Lo, mid) <= Limit ? fits : fails) = mid;
    }
    return fits;
}

} // namespace

std::vector<std::string> TDictionaryCompiler::WordsOfList(std::string_view Contents) {
    const std::string text = IsValidUtf8(Contents) ? Cp1252FromUtf8(Contents) : std::string(Contents);
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) words.emplace_back(line);
        start = end + 1;
    }
    return words;
}

void TDictionaryCompiler::AddWord(std::string_view Word) {
    ++Statistics.Read;
    std::string codes;
    codes.reserve(Word.size());
    for (const char c : Word) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (!InAlphabet(byte)) {
            ++Statistics.Skipped;
            return;
        }
        codes.push_back(static_cast<char>(LetterCodeMap[byte]));
    }
    Codes.push_back(std::move(codes));
}

std::vector<std::uint8_t> TDictionaryCompiler::Compile(int sectionNodeLimit) {
    std::sort(Codes.begin(), Codes.end());
    const auto last = std::unique(Codes.begin(), Codes.end());
    Statistics.Duplicates = static_cast<std::size_t>(Codes.end() - last);
    Codes.erase(last, Codes.end());

    // Words of one letter always pass the lookup, and a word ending in 's
    // passes when the word before it does; store neither. A word in 's whose
    // stem is not found is kept, or it would be lost.
    const std::unordered_set<std::string> all(Codes.begin(), Codes.end());
    const auto foundByLookupRules = [&all](std::string word) {
        if (word.size() < 2) return true;
        while (EndsInApostropheS(word)) {
            word.resize(word.size() - 2);
            if (word.size() < 2 || all.contains(word)) return true;
        }
        return false;
    };
    std::vector<std::string> words;
    for (const std::string& word : Codes) {
        if (foundByLookupRules(word))
            ++Statistics.LeftOut;
        else
            words.push_back(word);
    }
    Statistics.Kept = words.size();
    if (words.empty()) return {};

    // Ranges of the sorted list become sections: each section's root list
    // then holds few first letters, so a lookup leaves a section that cannot
    // hold its word after a short scan.
    std::vector<std::vector<TDictNode>> sections;
    std::vector<std::size_t> sectionWords;
    for (std::size_t lo = 0; lo < words.size();) {
        const std::size_t hi = SectionEnd(words, lo, static_cast<std::size_t>(std::max(sectionNodeLimit, 2)));
        if (hi == lo) return {};
        sections.push_back(TWordGraph(words, lo, hi).Layout());
        sectionWords.push_back(hi - lo);
        lo = hi;
    }

    std::string preamble = "TESSALY MAIN DICTIONARY\r\n";
    preamble += std::to_string(words.size()) + " words in " + std::to_string(sections.size()) +
                " sections of 3-byte trie nodes after the byte 1A.\r\n\x1A";
    std::vector<std::uint8_t> file(preamble.begin(), preamble.end());
    Statistics.Sections = sections.size();
    Statistics.Nodes = 0;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        // Readers look for a further section only when more than 20 bytes
        // follow the one before, so a last section of a single node would be
        // lost. None has one: every stored word has two or more letters, each
        // on a node of its own.
        const auto& nodes = sections[s];
        const auto slots = static_cast<std::int32_t>(nodes.size() - 1);
        const std::size_t headerPos = file.size();
        file.resize(headerPos + SectionHeaderSize + NodeSize * static_cast<std::size_t>(slots));
        std::uint8_t* header = file.data() + headerPos;
        DictFile::PutI32(header, slots);
        DictFile::PutI32(header + 4, slots);
        DictFile::PutI32(header + 8, static_cast<std::int32_t>(sectionWords[s]));
        header[12] = 1;
        DictFile::PutI32(header + 13, static_cast<std::int32_t>(headerPos));
        std::uint8_t* out = header + SectionHeaderSize;
        for (std::size_t i = 1; i < nodes.size(); ++i, out += NodeSize) {
            DictFile::PutU16(out, nodes[i].Child);
            out[2] = nodes[i].Flags;
        }
        Statistics.Nodes += static_cast<std::size_t>(slots);
    }
    Statistics.Bytes = file.size();
    return file;
}
