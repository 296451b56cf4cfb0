// The ranked suggestion method: candidates from the sound-alike walk of the
// other two methods and from the words within two edits of the typed word,
// ordered by a small model of how people misspell. The walks cost each word
// by the model as they go, so that a branch whose words all cost too much is
// left at once.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spell/DictionarySet.h"
#include "spell/LetterMaps.h"
#include "spell/Phoneme.h"
#include "spell/Suggest.h"

namespace {

// The costs of the error model, in hundredths of a plain edit. Each says how
// much less surprising one kind of slip is than typing a wrong letter.

// Typing a letter in place of another, or a letter too many or too few.
constexpr int EditCost = 100;
// A letter doubled or undoubled ("ocured", "tommorrow"): the slip spellers
// make most, since the spoken word does not tell.
constexpr int DoubledLetterCost = 40;
// Two neighbouring letters swapped ("teh"): fingers out of order.
constexpr int TransposeCost = 40;
// One vowel for another ("seperate"): unstressed vowels sound alike.
constexpr int VowelCost = 80;
// A vowel left out ("diffrent", "remaing"): an unstressed vowel is hardly
// heard, so it is the letter a speller drops most. Chosen on the even lines
// of the misspelling sets; the odd ones gained as much.
constexpr int VowelLeftOutCost = 40;
// Consonants that sound alike (the classes of the sound key: C K S, D T, M N,
// B P F V...), or a letter for its neighbour on the keyboard ("thw").
constexpr int SoundAlikeCost = 70;
constexpr int KeyNeighbourCost = 90;
// An apostrophe left out or put in ("dont"): often not typed at all.
constexpr int ApostropheCost = 60;
// Added to an edit of the first letter: people get the first letter right
// far more often than any other.
constexpr int FirstLetterExtra = 80;
// Two dictionary words for one typed word: running words together is rarer
// than any slip within a word, and two short words fit almost any spelling.
constexpr int SplitExtra = 100;
// A word that is not among the common words, when the caller gave a list of
// them: people use common words far more often than rare ones. Less than a
// plain edit, so that a rare word that explains the slip better still wins.
constexpr int RareWordExtra = 60;
// A word that is not among the few thousand most frequent ones, when the
// caller gave a list of them: those make up most of any text, so among
// candidates that explain the slip about as well ("wih": with, wit, wig) the
// frequent one is likeliest. Less than any slip, so it settles near ties.
constexpr int InfrequentWordExtra = 30;
// Each edit between the phoneme strings of the word and the candidate: a
// candidate that sounds like what was typed is likelier than its spelling
// alone says.
constexpr int PhonemeEditCost = 10;

// Words longer than the other methods look at are cut the same way, and
// candidates are held to the same length.
constexpr std::size_t MaxWordLength = 25;
constexpr std::size_t MaxCandidateLength = 30;
// Words within this many plain edits are found in the tries.
constexpr int MaxEdits = 2;
// Every letter code of a node (see LetterAlphabet) may follow.
constexpr std::uint64_t AnyLetter = ~std::uint64_t{0};
// Only the best of the candidates by spelling get the phoneme opinion.
constexpr std::size_t PhonemeShortList = 25;

using TCostMatrix = std::array<std::array<std::uint8_t, 256>, 256>;

bool IsVowel(std::uint8_t c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y'; }

// For each letter, the columns j (1..25) of a row whose typed letter
// typed[j - 1] it is.
using TLetterColumns = std::array<std::uint32_t, 256>;

TLetterColumns LetterColumns(std::string_view typed) {
    TLetterColumns columns{};
    for (std::size_t j = 1; j <= typed.size(); ++j) columns[static_cast<std::uint8_t>(typed[j - 1])] |= 1u << j;
    return columns;
}

// The columns j of the row of a prefix ending in before, last where the
// typed word has last, before at j - 2, j - 1: where the two were swapped.
std::uint32_t SwapColumns(const TLetterColumns& columns, char before, char last) {
    return columns[static_cast<std::uint8_t>(before)] & (columns[static_cast<std::uint8_t>(last)] << 1);
}

// Cost of typing a in place of b, both capitals; with firstLetter, as the
// first letter of either word.
TCostMatrix BuildSubstitutionCosts(bool firstLetter) {
    TCostMatrix costs{};
    for (auto& row : costs) row.fill(EditCost);
    for (int c = 0; c < 256; ++c) costs[c][c] = 0;
    constexpr std::array<std::string_view, 3> rows = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const auto link = [&costs](char a, char b, int cost) {
        auto& ab = costs[static_cast<std::uint8_t>(a)][static_cast<std::uint8_t>(b)];
        ab = static_cast<std::uint8_t>(std::min<int>(ab, cost));
        costs[static_cast<std::uint8_t>(b)][static_cast<std::uint8_t>(a)] = ab;
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t k = 0; k < rows[r].size(); ++k) {
            if (k + 1 < rows[r].size()) link(rows[r][k], rows[r][k + 1], KeyNeighbourCost);
            // A key touches the two keys of the row below that lie under it.
            if (r + 1 < rows.size()) {
                if (k < rows[r + 1].size()) link(rows[r][k], rows[r + 1][k], KeyNeighbourCost);
                if (k > 0 && k - 1 < rows[r + 1].size()) link(rows[r][k], rows[r + 1][k - 1], KeyNeighbourCost);
            }
        }
    }
    for (int a = 'A'; a <= 'Z'; ++a) {
        for (int b = 'A'; b <= 'Z'; ++b) {
            if (a == b) continue;
            if (IsVowel(static_cast<std::uint8_t>(a)) && IsVowel(static_cast<std::uint8_t>(b)))
                link(static_cast<char>(a), static_cast<char>(b), VowelCost);
            else if (SoundCodeMap[a] == SoundCodeMap[b] && SoundCodeMap[a] < 'A')
                link(static_cast<char>(a), static_cast<char>(b), SoundAlikeCost);
        }
    }
    if (firstLetter)
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                if (a != b) costs[a][b] = static_cast<std::uint8_t>(costs[a][b] + FirstLetterExtra);
    return costs;
}

// The weighted distance from the typed word to the words of a trie walk,
// one row per letter of the walk's prefix: entry j of row d is the cost of
// the edits that change the first j letters typed into the first d letters
// of the prefix, each costed by the model above. Damerau's restricted form:
// a swapped pair is not edited again. A walk that steps back to a shorter
// prefix overwrites the rows past it, so each letter of the walk costs one
// row, whatever the number of words that share it.
class TErrorRows {
public:
    explicit TErrorRows(std::string_view typed)
        : typed_(typed), letterColumns_(LetterColumns(typed)), groups_(typed.size() < Lanes * 2 ? 2 : RowGroups) {
        // Entry j of row 0 is the cost of omitting the first j letters
        // typed: the sums the pass over the letters typed too many works
        // with (see Push).
        int omitted = 0;
        for (std::size_t j = 0; j < typed.size(); ++j) {
            omitted += OmitCost(typed, j);
            SetEntry(rows_[0], j + 1, static_cast<std::int16_t>(omitted));
        }
        for (std::size_t j = 0; j < RowGroups * Lanes; ++j) SetEntry(pastTheWord_, j, j <= typed.size() ? 0 : Far);
    }

    // Makes letter the letter depth (from 0) of the prefix and computes the
    // row of the first depth + 1 letters.
    void Push(std::size_t depth, char letter) {
        prefix_[depth] = letter;
        const std::size_t d = depth + 1;
        valid_ = d;
        TRow& row = rows_[d];
        const TRow& above = rows_[d - 1];
        const TRow& substitute = SubstitutionCosts(d == 1, static_cast<std::uint8_t>(letter));
        const TLanes insertCost = TLanes{} + static_cast<std::int16_t>(InsertCost(depth));
        // First the ways into each entry from the row above: entry j - 1
        // of the row above with a letter typed for this one, or entry j
        // with this letter left out. Entry 0 has only the second.
        for (std::size_t g = 0; g < groups_; ++g) {
            // The group's entries one place on, with the last entry of the
            // group before in front: two whole-register shifts.
            const TLanes diagonal = ShiftedOn(above[g]) | LastInFront(g == 0 ? TLanes{} + Far : above[g - 1]);
            row[g] = Min(diagonal + substitute[g], above[g] + insertCost);
        }
        // Swapping two equal letters changes nothing: the diagonal is at
        // least as cheap.
        for (std::uint32_t swaps = d > 1 ? SwapColumns(letterColumns_, prefix_[d - 2], letter) : 0; swaps != 0;
             swaps &= swaps - 1) {
            const std::size_t j = static_cast<std::size_t>(std::countr_zero(swaps));
            SetEntry(row, j, std::min<std::int16_t>(Entry(row, j), Entry(rows_[d - 2], j - 2) + TransposeCost));
        }
        // Then the letters typed too many. With O[j] the cost of omitting
        // the first j letters typed (row 0), entry j is the smallest of
        // entry k + O[j] - O[k] for k up to j: O[j] plus the smallest so far
        // of entry k - O[k]. Those running minima are taken eight entries
        // at a time, in a few steps, rather than one entry after the other.
        // Shifted below zero, the entries take zeros shifted in as out of
        // reach.
        const TLanes bias = TLanes{} + Far;
        TLanes before{}; // the smallest of all entries to the left, shifted
        TLanes smallest = TLanes{} + Far;
        for (std::size_t g = 0; g < groups_; ++g) {
            TLanes w = row[g] - rows_[0][g] - bias;
            w = Min(w, ShiftedOn(w));
            w = Min(w, __builtin_shufflevector(w, TLanes{}, 8, 8, 0, 1, 2, 3, 4, 5));
            w = Min(w, __builtin_shufflevector(w, TLanes{}, 8, 8, 8, 8, 0, 1, 2, 3));
            w = Min(w, before);
            before = __builtin_shufflevector(w, w, 7, 7, 7, 7, 7, 7, 7, 7);
            row[g] = w + bias + rows_[0][g];
            smallest = Min(smallest, row[g] + pastTheWord_[g]);
        }
        smallest = Min(smallest, __builtin_shufflevector(smallest, smallest, 4, 5, 6, 7, 0, 1, 2, 3));
        smallest = Min(smallest, __builtin_shufflevector(smallest, smallest, 2, 3, 0, 1, 2, 3, 0, 1));
        smallest_[d] = std::min(smallest[0], smallest[1]);
    }

    std::string_view Prefix(std::size_t length) const { return {prefix_.data(), length}; }

    const TLetterColumns& Columns() const { return letterColumns_; }

    // The distance from the typed word to the prefix of this length.
    int Cost(std::size_t length) const { return Entry(rows_[length], typed_.size()); }

    // Whether every word that begins with the prefix of this length is
    // further than limit: every later row comes from this row or the one
    // before it, at no smaller cost.
    bool OutOfReach(std::size_t length, int limit) const {
        return smallest_[length] > limit && (length == 0 || smallest_[length - 1] > limit);
    }

    // The distance from the typed word to candidate, or some value above
    // limit once it is sure to pass it. The rows of the letters candidate
    // shares with the last prefix are kept.
    int Distance(std::string_view candidate, int limit) {
        std::size_t k = 0;
        while (k < valid_ && k < candidate.size() && prefix_[k] == candidate[k]) ++k;
        for (; k < candidate.size(); ++k) {
            Push(k, candidate[k]);
            if (OutOfReach(k + 1, limit)) return limit + 1;
        }
        return Cost(candidate.size());
    }

private:
    // Entries of a row are worked on eight at a time, in vector registers
    // where the machine has them.
    using TLanes [[gnu::vector_size(16)]] = std::int16_t;
    static constexpr std::size_t Lanes = 8;
    // A row holds one entry for each length of the typed part, in groups of
    // Lanes; a typed word of fewer than 16 letters needs only the first two.
    static constexpr std::size_t RowGroups = 4;
    static_assert(RowGroups * Lanes > MaxWordLength);
    using TRow = std::array<TLanes, RowGroups>;
    // More than any distance. The entries past the typed word, which no
    // distance reads, stay above minus the cost of omitting every letter
    // typed, so an entry less Far, less that cost, and an entry plus Far
    // all stay within 16 bits.
    static constexpr std::int16_t Far = 16000;
    static_assert(Far > (MaxCandidateLength + MaxWordLength) * (EditCost + FirstLetterExtra));
    static_assert(Far + 2 * MaxWordLength * (EditCost + FirstLetterExtra) < 32768);

    static std::int16_t Entry(const TRow& row, std::size_t j) { return row[j / Lanes][j % Lanes]; }
    static void SetEntry(TRow& row, std::size_t j, std::int16_t value) { row[j / Lanes][j % Lanes] = value; }
    static TLanes Min(TLanes a, TLanes b) { return a < b ? a : b; }
    // Each entry one place on, 0 in front.
    static TLanes ShiftedOn(TLanes a) { return __builtin_shufflevector(a, TLanes{}, 8, 0, 1, 2, 3, 4, 5, 6); }
    // The last entry in front, 0 behind it.
    static TLanes LastInFront(TLanes a) { return __builtin_shufflevector(a, TLanes{}, 7, 8, 8, 8, 8, 8, 8, 8); }

    // The cost of typing each letter of the typed word in place of letter,
    // entry j for letter j - 1; with firstRow, as the first letter of the
    // candidate. Worked out for a letter the first time a walk meets it.
    const TRow& SubstitutionCosts(bool firstRow, std::uint8_t letter) {
        static const TCostMatrix substitution = BuildSubstitutionCosts(false);
        static const TCostMatrix firstSubstitution = BuildSubstitutionCosts(true);
        TRow& costs = substitutionRows_[firstRow][letter];
        std::uint64_t& built = substitutionBuilt_[firstRow][letter / 64];
        if ((built >> (letter % 64) & 1u) == 0) {
            built |= std::uint64_t{1} << (letter % 64);
            costs.fill(TLanes{});
            // The costs are the same both ways: the row of the letter.
            for (std::size_t j = 1; j <= typed_.size(); ++j) {
                const TCostMatrix& matrix = firstRow || j == 1 ? firstSubstitution : substitution;
                SetEntry(costs, j, matrix[letter][static_cast<std::uint8_t>(typed_[j - 1])]);
            }
        }
        return costs;
    }

    // The cost of word[k] being one letter too many in the typed word.
    static int OmitCost(std::string_view word, std::size_t k) {
        if (word[k] == '\'') return ApostropheCost;
        if ((k > 0 && word[k - 1] == word[k]) || (k + 1 < word.size() && word[k + 1] == word[k]))
            return DoubledLetterCost;
        return EditCost + (k == 0 ? FirstLetterExtra : 0);
    }

    // The cost of letter k of the prefix being left out of the typed word.
    // Only the letter before it is known during the walk, so of a doubled
    // pair it is the second that is cheap to leave out; the distance takes
    // the cheaper way anyway.
    int InsertCost(std::size_t k) const {
        if (prefix_[k] == '\'') return ApostropheCost;
        if (k > 0 && prefix_[k - 1] == prefix_[k]) return DoubledLetterCost;
        const int cost = IsVowel(static_cast<std::uint8_t>(prefix_[k])) ? VowelLeftOutCost : EditCost;
        return cost + (k == 0 ? FirstLetterExtra : 0);
    }

    std::string_view typed_;
    TLetterColumns letterColumns_;
    const std::size_t groups_; // the groups of a row that hold entries up to the typed word's length
    TRow pastTheWord_{};       // 0 up to the typed word's length, Far past it
    std::array<char, MaxCandidateLength> prefix_{};
    std::size_t valid_ = 0; // the rows of prefix_[0..valid_) hold
    std::array<TRow, MaxCandidateLength + 1> rows_{};
    std::array<int, MaxCandidateLength + 1> smallest_{};
    // Left uninitialised: an entry is filled the first time it is asked for.
    std::array<std::array<TRow, 256>, 2> substitutionRows_;
    std::array<std::array<std::uint64_t, 4>, 2> substitutionBuilt_{};
};

// Plain edit distance between two phoneme strings.
int PhonemeEdits(std::string_view a, std::string_view b) {
    std::array<int, PhonemeMaxLength + 1> row{};
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A candidate of the short list. Its letters are held in place, so that
// keeping the list in order moves no strings. Every candidate fits: the
// walks stop at MaxCandidateLength letters, and a split or a new first
// letter adds one character to a typed word of at most MaxWordLength.
static_assert(MaxWordLength + 1 <= MaxCandidateLength);
struct TRanked {
    TRanked(std::string_view word, int cost, int order)
        : Length(static_cast<std::uint8_t>(word.size())), Cost(cost), Order(order) {
        std::copy(word.begin(), word.end(), Letters.begin());
    }
    std::string_view Word() const { return {Letters.data(), Length}; }

    std::array<char, MaxCandidateLength> Letters;
    std::uint8_t Length;
    int Cost;
    int Order; // when it was first found: the earlier wins a tie
};

bool Better(const TRanked& a, const TRanked& b) { return a.Cost != b.Cost ? a.Cost < b.Cost : a.Order < b.Order; }

// Looks words up in a word list, keeping the path of the last word looked
// up: the walks offer their words in the order of the tries, so most share
// a prefix with the word before, and only the letters after it are looked
// for again. The same answers as TDictionarySet::HoldsExactly.
class TListLookup {
public:
    explicit TListLookup(TDictionarySet& list) : list_(list), paths_(list.SectionCount()) {}

    bool Holds(std::string_view word) {
        if (word.empty()) return false;
        if (word.size() > MaxCandidateLength) return list_.HoldsExactly(word);
        std::size_t kept = 0;
        while (kept < known_ && kept < word.size() && word_[kept] == word[kept]) ++kept;
        std::copy(word.begin() + static_cast<std::ptrdiff_t>(kept), word.end(), word_.begin() + kept);
        known_ = word.size();
        bool held = false;
        for (std::size_t s = 0; s < paths_.size(); ++s) {
            const TDictSection& section = list_.Section(s);
            TPath& path = paths_[s];
            for (std::size_t k = kept; k < word.size(); ++k) {
                // The list of letters at k: the root's, or the children of
                // the node of the letter before.
                const int first = k == 0 ? 1 : path[k - 1].Child;
                path[k] = Find(section, first, LetterCodeMap[static_cast<std::uint8_t>(word[k])]);
            }
            held = held || path[word.size() - 1].WordEnd;
        }
        return held;
    }

private:
    // The node of one letter of the word: its children, and whether a word
    // ends there; all zero when the section lacks the prefix.
    struct TStep {
        int Child = 0;
        bool WordEnd = false;
    };
    using TPath = std::array<TStep, MaxCandidateLength>;

    // The letter with this code in the list from node first, as
    // SectionHolds scans it: within the section's nodes, up to the last.
    static TStep Find(const TDictSection& section, int first, std::uint8_t code) {
        for (int i = first; section.HasNode(i); ++i) {
            const TDictNode node = section.ReadNode(i);
            if (node.Letter() == code) return {node.Child, node.IsWordEnd()};
            if (node.IsLast()) break;
        }
        return {};
    }

    TDictionarySet& list_;
    std::vector<TPath> paths_;
    std::array<char, MaxCandidateLength> word_{};
    std::size_t known_ = 0; // the paths of word_[0..known_) hold
};

// The best candidates by spelling. They come from two walks over the tries:
// the words within MaxEdits plain edits (insertions, deletions,
// substitutions, swaps of neighbours) of the typed word, and the words of
// the sound-alike walk of the other two methods; then from the typed word
// split in two. Both walks cost each word as they go, a row per letter, and
// leave a branch as soon as no word below it can join the short list.
class TRankedSearch {
public:
    TRankedSearch(TDictionarySet& set, std::string_view word)
        : set_(set), word_(word), rows_(word), nodeReadsLeft_(SuggestionNodeBudget(set)) {
        if (set.CommonWords) commonWords_.emplace(*set.CommonWords);
        if (set.FrequentWords) frequentWords_.emplace(*set.FrequentWords);
    }

    std::vector<TRanked> Run() {
        // Entries outside the band of a plain row are never written: out of
        // reach.
        for (auto& row : plainRows_) row.fill(MaxEdits + 1);
        for (std::size_t j = 0; j <= std::min<std::size_t>(word_.size(), MaxEdits); ++j)
            plainRows_[0][j] = static_cast<std::uint8_t>(j);
        for (std::size_t s = 0; s < set_.SectionCount(); ++s) WalkNear(set_.Section(s), 1, 0, AnyLetter);

        TSoundKeyBuilder key;
        for (const char c : word_) key.Add(static_cast<std::uint8_t>(c));
        targetKey_ = key.Completed({}, true);
        for (const char first : FirstLetterAlternatives(static_cast<std::uint8_t>(word_[0]))) {
            targetKey_[0] = first;
            for (std::size_t s = 0; s < set_.SectionCount(); ++s)
                WalkSoundAlike(set_.Section(s), 1, TSoundKeyBuilder{}, 0);
        }

        OfferNewFirstLetters();

        // A split costs SplitExtra and the space, an edit, at least: once the
        // short list holds only cheaper words, its lookups are no use.
        if (Limit() >= SplitExtra + EditCost)
            for (const std::string& split : TwoWordSplits(set_, word_))
                if (const int cost = rows_.Distance(split, Limit()) + SplitExtra; cost <= Limit()) Offer(split, cost);
        return std::move(ranked_);
    }

private:
    // The walk reads the nodes of the list at index, the letters that may
    // follow the prefix of length depth; letters holds the codes of those
    // that can keep it within reach (see ReachableLetters).
    void WalkNear(TDictSection& section, int index, std::size_t depth, std::uint64_t letters) {
        // Within 1..last: what HasNode tests, without working out the
        // section's limit for each node.
        const int last = section.NodeLimit();
        for (int i = index; i >= 1 && i <= last && nodeReadsLeft_ > 0; ++i) {
            --nodeReadsLeft_;
            const TDictNode node = section.ReadNode(i);
            const char letter = static_cast<char>(LetterAlphabet[node.Letter()]);
            // People get the first letter right, and the sound-alike walk
            // tries the letters typed for one another in its place: from the
            // root only the words that begin with the first or the second
            // letter typed (the first left out or swapped) are searched.
            const bool searched = ((letters >> node.Letter()) & 1u) != 0 &&
                                  (depth > 0 || letter == word_[0] || (word_.size() > 1 && letter == word_[1]));
            if (int smallest = 0; searched && (smallest = FillPlainRow(depth, letter)) <= MaxEdits) {
                if (node.IsWordEnd() && plainRows_[depth + 1][word_.size()] <= MaxEdits) {
                    const std::string_view word(plainPrefix_.data(), depth + 1);
                    const int limit = Limit();
                    if (const int cost = rows_.Distance(word, limit); cost <= limit) Offer(word, cost);
                }
                if (node.Child != 0 && depth + 1 < MaxCandidateLength && node.Child <= last)
                    WalkNear(section, node.Child, depth + 1, ReachableLetters(depth + 1, smallest));
            }
            if (node.IsLast()) break;
        }
    }

    // The codes of the letters that may follow the prefix of length d, whose
    // plain row has the smallest entry given, and keep it within reach. A
    // row below MaxEdits lets any letter through; a row at MaxEdits only the
    // letters that continue a match or a swap in reach, as every other way
    // adds an edit. Most lists the walk reads follow such a row, and most of
    // their letters are sorted out here without working out a row.
    std::uint64_t ReachableLetters(std::size_t d, int smallest) const {
        if (smallest < MaxEdits) return AnyLetter;
        const auto code = [this](std::size_t k) { return LetterCodeMap[static_cast<std::uint8_t>(word_[k])]; };
        std::uint64_t letters = 0;
        const std::size_t from = d > MaxEdits ? d - MaxEdits : 0;
        const std::size_t to = std::min(word_.size(), d + MaxEdits + 1);
        for (std::size_t j = from + 1; j <= to; ++j) {
            // The next row's column j: typed letter j - 1 matched against
            // the entry of this row before it, or the next letter and this
            // one swapped for typed letters j - 2 and j - 1.
            if (plainRows_[d][j - 1] <= MaxEdits) letters |= std::uint64_t{1} << code(j - 1);
            if (j >= 2 && plainPrefix_[d - 1] == word_[j - 1] && plainRows_[d - 1][j - 2] < MaxEdits)
                letters |= std::uint64_t{1} << code(j - 2);
        }
        return letters;
    }

    // Computes the plain row of the prefix of length depth + 1, whose last
    // letter is letter, and returns its smallest entry. Only the entries
    // within MaxEdits of the diagonal can be in reach; the others stay at
    // MaxEdits + 1.
    int FillPlainRow(std::size_t depth, char letter) {
        const std::size_t d = depth + 1;
        plainPrefix_[depth] = letter;
        auto& row = plainRows_[d];
        const auto& above = plainRows_[d - 1];
        const std::size_t from = d > MaxEdits ? d - MaxEdits : 0;
        const std::size_t to = std::min(word_.size(), d + MaxEdits);
        if (from == 0) row[0] = static_cast<std::uint8_t>(std::min<std::size_t>(d, MaxEdits + 1));
        int smallest = MaxEdits + 1;
        if (from == 0) smallest = row[0];
        const std::uint32_t swaps = d > 1 ? SwapColumns(rows_.Columns(), plainPrefix_[d - 2], letter) : 0;
        for (std::size_t j = std::max<std::size_t>(from, 1); j <= to; ++j) {
            int best = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + (word_[j - 1] == letter ? 0 : 1)});
            if ((swaps >> j) & 1u) best = std::min(best, plainRows_[d - 2][j - 2] + 1);
            row[j] = static_cast<std::uint8_t>(std::min(best, MaxEdits + 1));
            smallest = std::min(smallest, best);
        }
        return smallest;
    }

    // The walk of the other two methods (see TSuggestionSearch): from each
    // alternative first letter, into the branches whose sound key agrees
    // with the typed word's.
    void WalkSoundAlike(TDictSection& section, int index, const TSoundKeyBuilder& parentKey, std::size_t depth) {
        const int last = section.NodeLimit(); // as in WalkNear
        for (int i = index; i >= 1 && i <= last && nodeReadsLeft_ > 0; ++i) {
            --nodeReadsLeft_;
            const TDictNode node = section.ReadNode(i);
            const std::uint8_t letter = LetterAlphabet[node.Letter()];
            // A word is offered before its key is tested, so a word whose
            // last letter breaks the key still comes up; the row is only
            // needed for a word or a branch the walk goes into.
            TSoundKeyBuilder key = parentKey;
            key.Add(letter);
            const bool descend =
                node.Child != 0 && depth + 1 < MaxCandidateLength && node.Child <= last && key.AgreesWith(targetKey_);
            if (node.IsWordEnd() || descend) {
                rows_.Push(depth, static_cast<char>(letter));
                if (node.IsWordEnd() && rows_.Cost(depth + 1) <= Limit())
                    Offer(rows_.Prefix(depth + 1), rows_.Cost(depth + 1));
                if (descend && !rows_.OutOfReach(depth + 1, Limit()))
                    WalkSoundAlike(section, node.Child, key, depth + 1);
            }
            if (node.IsLast()) break;
        }
    }

    // The highest cost a candidate may have and still join the short list:
    // once it is full, one that would come after its worst entry is no use.
    int Limit() const {
        return ranked_.size() < PhonemeShortList ? std::numeric_limits<int>::max() / 2 : ranked_.front().Cost - 1;
    }

    // The typed word with another first letter, or with a letter in front
    // ("erally", "hown"): the one slip of the first letter that the walks
    // above do not look for, as searching every first letter for words
    // within two edits would cost more than all the rest.
    void OfferNewFirstLetters() {
        for (const std::size_t kept : {std::size_t{1}, std::size_t{0}}) {
            // The first letter and the rest of the typed word from kept on.
            std::string candidate(1, ' ');
            candidate.append(word_.substr(kept));
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                candidate[0] = letter;
                if (candidate == word_ || !set_.HoldsExactly(candidate)) continue;
                const int limit = Limit();
                if (const int cost = rows_.Distance(candidate, limit); cost <= limit) Offer(candidate, cost);
            }
        }
    }

    // Whether a word list holds the candidate, or each word of a split
    // ("a lot" is as common as "lot"). Exactly, without the 's rule of a
    // lookup: a possessive is far rarer than its stem, and the lists hold
    // the common ones. They store no word of one letter; the only ones a
    // split offers are A and I.
    static bool EachWordIn(TListLookup& list, std::string_view candidate) {
        const auto holds = [&list](std::string_view word) { return word.size() == 1 || list.Holds(word); };
        const std::size_t space = candidate.find(' ');
        if (space == std::string_view::npos) return holds(candidate);
        return holds(candidate.substr(0, space)) && holds(candidate.substr(space + 1));
    }

    void Offer(std::string_view candidate, int cost) {
        // The word typed is no suggestion for itself.
        if (candidate == word_) return;
        // The word lists only add to the cost, and their lookups cost more
        // than the rest of an offer: each is made only when the candidate
        // could still join the list.
        const int limit = Limit();
        if (cost > limit) return;
        if (commonWords_ && !EachWordIn(*commonWords_, candidate)) cost += RareWordExtra;
        if (cost > limit) return;
        if (frequentWords_ && !EachWordIn(*frequentWords_, candidate)) cost += InfrequentWordExtra;
        if (cost > limit) return;
        // A word both walks meet, or stored in more than one dictionary,
        // comes once.
        if (std::any_of(ranked_.begin(), ranked_.end(),
                        [candidate](const TRanked& r) { return r.Word() == candidate; }))
            return;
        // A heap with the worst of the short list in front.
        ranked_.emplace_back(candidate, cost, order_++);
        std::push_heap(ranked_.begin(), ranked_.end(), Better);
        if (ranked_.size() > PhonemeShortList) {
            std::pop_heap(ranked_.begin(), ranked_.end(), Better);
            ranked_.pop_back();
        }
    }

    TDictionarySet& set_;
    std::string_view word_;
    TErrorRows rows_;
    std::optional<TListLookup> commonWords_, frequentWords_;
    std::array<std::array<std::uint8_t, MaxWordLength + 1>, MaxCandidateLength + 1> plainRows_{};
    std::array<char, MaxCandidateLength> plainPrefix_{};
    TSoundKey targetKey_{};
    long nodeReadsLeft_;
    std::vector<TRanked> ranked_;
    int order_ = 0;
};

} // namespace

const std::vector<std::string>& TDictionarySet::SuggestRanked(std::string_view word, std::uint8_t m) {
    const TUserNodeCopies userNodes(*this);
    const std::string typed(word.substr(0, MaxWordLength));
    const std::string capitals = InCapitals(typed);

    std::vector<TRanked> ranked;
    if (!capitals.empty()) ranked = TRankedSearch(*this, capitals).Run();
    const std::string target = PhonemeString(capitals);
    TPhonemeTranslator phonemes;
    for (TRanked& entry : ranked)
        entry.Cost += PhonemeEditCost * PhonemeEdits(phonemes.Translate(entry.Word()), target);
    std::sort(ranked.begin(), ranked.end(), Better);

    ResultList.clear();
    // As the other methods, at least the first candidate even when m is 0.
    const std::size_t count = std::min<std::size_t>(ranked.size(), std::max<std::size_t>(m, 1));
    for (std::size_t i = 0; i < count; ++i) {
        std::string suggestion(ranked[i].Word());
        RestoreCase(suggestion, typed);
        ResultList.push_back(std::move(suggestion));
    }
    return ResultList;
}
