#include "spell/PhonemeCodes.h"

#include "spell/DictSection.h"
#include "spell/Phoneme.h"

namespace {

// No dictionary word nests deeper, and no section of at most 65535 nodes
// that a word list compiles to holds as many words: a section beyond either
// is damaged.
constexpr int MaxDepth = 128;
constexpr std::uint64_t MaxWords = std::uint64_t{1} << 21;

enum class TCountState : std::uint8_t { NotYet, Counting, Counted };

bool HasChild(const TDictSection& section, TDictNode node) { return node.Child != 0 && section.HasNode(node.Child); }

// Counts the words of every list of a section, each list once however many
// words share it.
class TWordCounter {
public:
    TWordCounter(const TDictSection& section, std::vector<std::uint32_t>& wordsFrom)
        : section_(section), wordsFrom_(wordsFrom), state_(wordsFrom.size(), TCountState::NotYet) {}

    // Fills wordsFrom for the list from node list on and every list below
    // it; false when they loop back, nest too deep or hold too many words.
    bool Count(int list, int depth) {
        if (state_[Slot(list)] == TCountState::Counted) return true;
        if (depth > MaxDepth) return false;
        // The list's nodes, up to one counted already: a list that ends the
        // same way (only in a damaged file) holds the same words from there.
        int last = list - 1;
        std::uint64_t words = 0;
        for (int i = list; section_.HasNode(i); ++i) {
            if (state_[Slot(i)] == TCountState::Counting) return false;
            if (state_[Slot(i)] == TCountState::Counted) {
                words = wordsFrom_[Slot(i)];
                break;
            }
            state_[Slot(i)] = TCountState::Counting;
            last = i;
            if (section_.ReadNode(i).IsLast()) break;
        }
        for (int i = last; i >= list; --i) {
            const TDictNode node = section_.ReadNode(i);
            words += node.IsWordEnd() ? 1 : 0;
            if (HasChild(section_, node)) {
                if (!Count(node.Child, depth + 1)) return false;
                words += wordsFrom_[Slot(node.Child)];
            }
            if (words > MaxWords) return false;
            wordsFrom_[Slot(i)] = static_cast<std::uint32_t>(words);
            state_[Slot(i)] = TCountState::Counted;
        }
        return true;
    }

private:
    static std::size_t Slot(int index) { return static_cast<std::size_t>(index); }

    const TDictSection& section_;
    std::vector<std::uint32_t>& wordsFrom_;
    std::vector<TCountState> state_;
};

} // namespace

TSectionPhonemes::TSectionPhonemes(const TDictSection& section)
    : wordsFrom_(static_cast<std::size_t>(section.NodeLimit()) + 1, 0) {
    if (!section.HasNode(1) || !TWordCounter(section, wordsFrom_).Count(1, 0)) {
        wordsFrom_ = {};
        return;
    }
    codeStart_.resize(wordsFrom_[1]);
    codeLength_.resize(wordsFrom_[1], NotYet);
}

static_assert(PhonemeMaxLength < 0xFF, "a code length must leave room for NotYet");

std::string_view TSectionPhonemes::Codes(std::uint32_t number, std::string_view word, TPhonemeTranslator& translator) {
    if (codeLength_[number] == NotYet) {
        const std::string_view codes = translator.Translate(word);
        codeStart_[number] = static_cast<std::uint32_t>(codes_.size());
        codeLength_[number] = static_cast<std::uint8_t>(codes.size());
        codes_.append(codes);
        ++keptWords_;
    }
    return std::string_view(codes_).substr(codeStart_[number], codeLength_[number]);
}
