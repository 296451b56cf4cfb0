#include "spell/DictionaryCompiler.h"

#include <algorithm>
#include <unordered_map>

#include "spell/DictFile.h"
#include "spell/DictSection.h"
#include "spell/LetterMaps.h"
#include "spell/Windows1252.h"

namespace {

const std::string ApostropheS = {static_cast<char>(LetterCodeMap['\'']), static_cast<char>(LetterCodeMap['S'])};

// Whether the lookup passes the word (as letter codes) with no dictionary at
// all: one letter, or one letter followed by 's forms.
bool PassesUnstored(std::string_view codes) {
    while (codes.ends_with(ApostropheS)) codes.remove_suffix(2);
    return codes.size() < 2;
}

// The minimal word graph of a sorted range of distinct words, as sibling
// lists. A list entry packs Child list id << 8 | word end | letter code.
class TWordGraph {
public:
    TWordGraph(const std::vector<std::string>& words, std::size_t lo, std::size_t hi) : words_(words) {
        lists_.emplace_back(); // id 0: no list
        root_ = Build(lo, hi, 0);
    }

    std::size_t NodeCount() const { return nodes_; }

    // Nodes of the section, numbered from 1, root list first.
    std::vector<TDictNode> Layout() const {
        std::vector<int> position(lists_.size(), 0);
        int next = 1;
        position[root_] = next;
        next += static_cast<int>(lists_[root_].size());
        Place(root_, position, next);
        std::vector<TDictNode> nodes(static_cast<std::size_t>(next));
        for (std::size_t id = 1; id < lists_.size(); ++id) {
            const auto& list = lists_[id];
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
    // words_[lo..hi) share their first depth letters and are longer than that.
    std::uint32_t Build(std::size_t lo, std::size_t hi, std::size_t depth) {
        std::vector<std::uint32_t> entries;
        for (std::size_t i = lo; i < hi;) {
            const char letter = words_[i][depth];
            std::size_t j = i;
            while (j < hi && words_[j][depth] == letter) ++j;
            // Sorted and distinct: only the first word of the group can end here.
            const bool wordEnd = words_[i].size() == depth + 1;
            const std::size_t below = wordEnd ? i + 1 : i;
            const std::uint32_t child = below < j ? Build(below, j, depth + 1) : 0;
            entries.push_back(child << 8 | (wordEnd ? nfWordEnd : 0) | static_cast<std::uint8_t>(letter));
            i = j;
        }
        const std::string key(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof entries[0]);
        const auto [it, added] = ids_.try_emplace(key, static_cast<std::uint32_t>(lists_.size()));
        if (added) {
            nodes_ += entries.size();
            lists_.push_back(std::move(entries));
        }
        return it->second;
    }

    // Breadth first: the lists near the root, which every lookup reads, come
    // first and stay together.
    void Place(std::uint32_t root, std::vector<int>& position, int& next) const {
        std::vector<std::uint32_t> queue = {root};
        for (std::size_t head = 0; head < queue.size(); ++head) {
            for (const std::uint32_t entry : lists_[queue[head]]) {
                const std::uint32_t child = entry >> 8;
                if (child == 0 || position[child] != 0) continue;
                position[child] = next;
                next += static_cast<int>(lists_[child].size());
                queue.push_back(child);
            }
        }
    }

    const std::vector<std::string>& words_;
    std::vector<std::vector<std::uint32_t>> lists_;
    std::unordered_map<std::string, std::uint32_t> ids_;
    std::uint32_t root_ = 0;
    std::size_t nodes_ = 0;
};

std::size_t NodesFor(const std::vector<std::string>& words, std::size_t lo, std::size_t hi) {
    return TWordGraph(words, lo, hi).NodeCount();
}

// The end of the longest range of words from lo whose graph fits in limit
// nodes, or lo when not even one word fits. The graph of a range hardly
// ever shrinks when a word is added, so a search close to the best end is
// good enough; every range chosen is checked to fit.
std::size_t SectionEnd(const std::vector<std::string>& words, std::size_t lo, std::size_t limit) {
    const std::size_t n = words.size();
    if (NodesFor(words, lo, n) <= limit) return n;
    if (NodesFor(words, lo, lo + 1) > limit) return lo;
    std::size_t fits = lo + 1, fails = n;
    for (std::size_t step = 1024; lo + step < n; step *= 2) {
        if (NodesFor(words, lo, lo + step) > limit) {
            fails = lo + step;
            break;
        }
        fits = lo + step;
    }
    // Stop within half a percent of the best end: one more search round costs
    // a whole graph build.
    while (fails - fits > std::max<std::size_t>(1, (fits - lo) / 200)) {
        const std::size_t mid = fits + (fails - fits) / 2;
        (NodesFor(words, lo, mid) <= limit ? fits : fails) = mid;
    }
    return fits;
}

} // namespace

std::vector<std::string> TDictionaryCompiler::WordsOfList(std::string_view contents) {
    const std::string text = IsValidUtf8(contents) ? Cp1252FromUtf8(contents) : std::string(contents);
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

void TDictionaryCompiler::AddWord(std::string_view word) {
    ++statistics_.Read;
    std::string codes;
    codes.reserve(word.size());
    for (const char c : word) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (!InAlphabet(byte)) {
            ++statistics_.Skipped;
            return;
        }
        codes.push_back(static_cast<char>(LetterCodeMap[byte]));
    }
    codes_.push_back(std::move(codes));
}

std::vector<std::uint8_t> TDictionaryCompiler::Compile(int sectionNodeLimit) {
    std::sort(codes_.begin(), codes_.end());
    const auto last = std::unique(codes_.begin(), codes_.end());
    statistics_.Duplicates = static_cast<std::size_t>(codes_.end() - last);
    codes_.erase(last, codes_.end());

    // Words the lookup always passes are not stored. Words in 's pass through
    // their stem too, but are stored all the same, so that the suggestion
    // walks meet them ("childrens" gets "children's").
    std::vector<std::string> words;
    for (const std::string& word : codes_) {
        if (PassesUnstored(word))
            ++statistics_.LeftOut;
        else
            words.push_back(word);
    }
    statistics_.Kept = words.size();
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
    statistics_.Sections = sections.size();
    statistics_.Nodes = 0;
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
        statistics_.Nodes += static_cast<std::size_t>(slots);
    }
    statistics_.Bytes = file.size();
    return file;
}
