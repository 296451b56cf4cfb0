// The ranked suggestion method: candidates from the sound-alike walk of the
// other two methods and from the words within two edits of the typed word,
// ordered by a small model of how people misspell.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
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
// them: people use common words far more often than rare ones.
constexpr int RareWordExtra = 100;
// Each edit between the phoneme strings of the word and the candidate: a
// candidate that sounds like what was typed is likelier than its spelling
// alone says.
constexpr int PhonemeEditCost = 10;

constexpr int CheapestEdit =
    std::min({EditCost, DoubledLetterCost, TransposeCost, VowelCost, SoundAlikeCost, KeyNeighbourCost, ApostropheCost});

// Words longer than the other methods look at are cut the same way, and
// candidates are held to the same length.
constexpr std::size_t MaxWordLength = 25;
constexpr std::size_t MaxCandidateLength = 30;
// Words within this many plain edits are found in the tries.
constexpr int MaxEdits = 2;
// Only the best of the candidates by spelling get the phoneme opinion.
constexpr std::size_t PhonemeShortList = 40;

using TCostMatrix = std::array<std::array<std::uint8_t, 256>, 256>;

bool IsVowel(std::uint8_t c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y'; }

// Cost of typing a in place of b, both capitals.
TCostMatrix BuildSubstitutionCosts() {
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
    return costs;
}

// The weighted distance from a typed word to candidates (capitals): the
// edits that change the typed word into the candidate, each costed by the
// model above. Damerau's restricted form: a swapped pair is not edited again.
class TErrorModel {
public:
    explicit TErrorModel(std::string_view typed) : typed_(typed) {
        for (std::size_t k = 0; k < typed.size(); ++k) {
            deleteCosts_[k] = OmitCost(typed, k);
            ++typedLetters_[static_cast<std::uint8_t>(typed[k])];
        }
    }

    // The distance to candidate, or some value above limit once it is sure
    // to pass it.
    int Distance(std::string_view candidate, int limit) const {
        if (LowerBound(candidate) > limit) return limit + 1;
        static const TCostMatrix substitution = BuildSubstitutionCosts();
        const std::size_t n = typed_.size(), m = candidate.size();
        std::array<int, MaxCandidateLength + 1> insertCosts{};
        for (std::size_t j = 0; j < m; ++j) insertCosts[j] = OmitCost(candidate, j);
        // Three rows: the one before last for swaps.
        std::array<std::array<int, MaxCandidateLength + 1>, 3> rows{};
        rows[0][0] = 0;
        for (std::size_t j = 1; j <= m; ++j) rows[0][j] = rows[0][j - 1] + insertCosts[j - 1];
        int aboveSmallest = 0;
        for (std::size_t i = 1; i <= n; ++i) {
            auto& current = rows[i % 3];
            const auto& above = rows[(i - 1) % 3];
            const auto& twoAbove = rows[(i + 1) % 3];
            const std::uint8_t a = static_cast<std::uint8_t>(typed_[i - 1]);
            current[0] = above[0] + deleteCosts_[i - 1];
            int smallest = current[0];
            for (std::size_t j = 1; j <= m; ++j) {
                const std::uint8_t b = static_cast<std::uint8_t>(candidate[j - 1]);
                int best = above[j - 1];
                if (a != b) best += substitution[a][b] + (i == 1 || j == 1 ? FirstLetterExtra : 0);
                best = std::min(best, above[j] + deleteCosts_[i - 1]);
                best = std::min(best, current[j - 1] + insertCosts[j - 1]);
                if (i > 1 && j > 1 && a != b && a == static_cast<std::uint8_t>(candidate[j - 2]) &&
                    typed_[i - 2] == candidate[j - 1])
                    best = std::min(best, twoAbove[j - 2] + TransposeCost);
                current[j] = best;
                smallest = std::min(smallest, best);
            }
            // Every later entry comes from this row or the one before, at no
            // smaller cost.
            if (smallest > limit && aboveSmallest > limit) return limit + 1;
            aboveSmallest = smallest;
        }
        return rows[n % 3][m];
    }

private:
    // No edit costs less than CheapestEdit, and each changes the letters the
    // two words hold by at most one on either side; swaps change nothing.
    int LowerBound(std::string_view candidate) const {
        std::array<int, 256> surplus = typedLetters_;
        int missing = 0;
        for (const char c : candidate) missing += surplus[static_cast<std::uint8_t>(c)]-- <= 0;
        const int extra = static_cast<int>(typed_.size()) - (static_cast<int>(candidate.size()) - missing);
        return CheapestEdit * std::max(missing, extra);
    }

    // The cost of word[k] being one letter too many (in the typed word) or
    // one left out (in a candidate).
    static int OmitCost(std::string_view word, std::size_t k) {
        if (word[k] == '\'') return ApostropheCost;
        if ((k > 0 && word[k - 1] == word[k]) || (k + 1 < word.size() && word[k + 1] == word[k]))
            return DoubledLetterCost;
        return EditCost + (k == 0 ? FirstLetterExtra : 0);
    }

    std::string_view typed_;
    std::array<int, MaxWordLength> deleteCosts_{};
    std::array<int, 256> typedLetters_{}; // how often each letter comes in the typed word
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

// Finds the dictionary words within MaxEdits plain edits (insertions,
// deletions, substitutions, swaps of neighbours) of a word, walking each
// trie once: a branch is left as soon as no word below it can come within
// reach.
class TEditSearch {
public:
    TEditSearch(TDictionarySet& set, std::string_view word, std::vector<std::string>& found)
        : set_(set), word_(word), found_(found), nodeReadsLeft_(SuggestionNodeBudget(set)) {}

    void Run() {
        // Entries outside the band of a row are never written: out of reach.
        for (auto& row : rows_) row.fill(MaxEdits + 1);
        for (std::size_t j = 0; j <= std::min<std::size_t>(word_.size(), MaxEdits); ++j)
            rows_[0][j] = static_cast<std::uint8_t>(j);
        for (std::size_t s = 0; s < set_.SectionCount(); ++s) WalkList(set_.Section(s), 1, 0);
    }

private:
    void WalkList(TDictSection& section, int index, std::size_t depth) {
        for (int i = index; section.HasNode(i) && nodeReadsLeft_ > 0; ++i) {
            --nodeReadsLeft_;
            const TDictNode node = section.ReadNode(i);
            const char letter = static_cast<char>(LetterAlphabet[node.Letter()]);
            prefix_[depth] = letter;
            // People get the first letter right, and the sound-alike walk
            // tries the letters typed for one another in its place: from the
            // root only the words that begin with the first or the second
            // letter typed (the first left out or swapped) are searched.
            const bool searched = depth > 0 || letter == word_[0] || (word_.size() > 1 && letter == word_[1]);
            if (searched && FillRow(depth + 1) <= MaxEdits) {
                if (node.IsWordEnd() && rows_[depth + 1][word_.size()] <= MaxEdits)
                    found_.emplace_back(prefix_.data(), depth + 1);
                if (node.Child != 0 && depth + 1 < MaxCandidateLength && section.HasNode(node.Child))
                    WalkList(section, node.Child, depth + 1);
            }
            if (node.IsLast()) break;
        }
    }

    // Computes the row of the prefix of length depth (its last letter just
    // set) and returns its smallest entry. Only the entries within MaxEdits
    // of the diagonal can be in reach; the others stay at MaxEdits + 1.
    int FillRow(std::size_t depth) {
        auto& row = rows_[depth];
        const auto& above = rows_[depth - 1];
        const char c = prefix_[depth - 1];
        const std::size_t from = depth > MaxEdits ? depth - MaxEdits : 0;
        const std::size_t to = std::min(word_.size(), depth + MaxEdits);
        if (from == 0) row[0] = static_cast<std::uint8_t>(std::min<std::size_t>(depth, MaxEdits + 1));
        int smallest = MaxEdits + 1;
        if (from == 0) smallest = row[0];
        for (std::size_t j = std::max<std::size_t>(from, 1); j <= to; ++j) {
            int best = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + (word_[j - 1] == c ? 0 : 1)});
            if (depth > 1 && j > 1 && word_[j - 1] == prefix_[depth - 2] && word_[j - 2] == c)
                best = std::min(best, rows_[depth - 2][j - 2] + 1);
            row[j] = static_cast<std::uint8_t>(std::min(best, MaxEdits + 1));
            smallest = std::min(smallest, best);
        }
        return smallest;
    }

    TDictionarySet& set_;
    std::string_view word_;
    std::vector<std::string>& found_;
    long nodeReadsLeft_;
    std::array<char, MaxCandidateLength> prefix_{};
    std::array<std::array<std::uint8_t, MaxWordLength + 1>, MaxCandidateLength + 1> rows_{};
};

struct TRanked {
    std::string Word;
    int Cost = 0;
    int Order = 0; // when it was first found: the earlier wins a tie
};

bool Better(const TRanked& a, const TRanked& b) { return a.Cost != b.Cost ? a.Cost < b.Cost : a.Order < b.Order; }

} // namespace

const std::vector<std::string>& TDictionarySet::SuggestRanked(std::string_view word, std::uint8_t m) {
    RefreshUserHeaders();
    const std::string typed(word.substr(0, MaxWordLength));
    std::string capitals = typed;
    for (char& c : capitals) c = static_cast<char>(UpperMap[static_cast<std::uint8_t>(c)]);

    std::vector<std::string> found;
    if (!capitals.empty()) {
        TEditSearch(*this, capitals, found).Run();
        std::vector<std::string> walked = SoundAlikeWords(*this, capitals);
        found.insert(found.end(), std::make_move_iterator(walked.begin()), std::make_move_iterator(walked.end()));
    }

    // Each word once, costed by its spelling; only the best PhonemeShortList
    // are kept, so a candidate that cannot join them is not costed in full.
    const TErrorModel model(capitals);
    std::unordered_map<std::string_view, bool> seen;
    std::vector<TRanked> ranked;
    int order = 0;
    for (const std::string& candidate : found) {
        // The word typed is no suggestion for itself.
        if (candidate.size() > MaxCandidateLength || candidate == capitals || !seen.emplace(candidate, true).second)
            continue;
        const int limit = ranked.size() < PhonemeShortList ? std::numeric_limits<int>::max() / 2 : ranked.front().Cost;
        int cost = model.Distance(candidate, limit);
        if (candidate.find(' ') != std::string::npos) cost += SplitExtra;
        if (cost > limit) continue;
        if (CommonWords && !CommonWords->IsWord(candidate)) cost += RareWordExtra;
        if (cost > limit) continue;
        // A heap with the worst of the short list in front.
        ranked.push_back({candidate, cost, order++});
        std::push_heap(ranked.begin(), ranked.end(), Better);
        if (ranked.size() > PhonemeShortList) {
            std::pop_heap(ranked.begin(), ranked.end(), Better);
            ranked.pop_back();
        }
    }
    const std::string target = PhonemeString(capitals);
    TPhonemeTranslator phonemes;
    for (TRanked& entry : ranked) entry.Cost += PhonemeEditCost * PhonemeEdits(phonemes.Translate(entry.Word), target);
    std::sort(ranked.begin(), ranked.end(), Better);

    ResultList.clear();
    // As the other methods, at least the first candidate even when m is 0.
    const std::size_t count = std::min<std::size_t>(ranked.size(), std::max<std::size_t>(m, 1));
    for (std::size_t i = 0; i < count; ++i) {
        std::string suggestion = std::move(ranked[i].Word);
        RestoreCase(suggestion, typed);
        ResultList.push_back(std::move(suggestion));
    }
    return ResultList;
}
