#include "spell/Suggest.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "spell/CandidateList.h"
#include "spell/DictionarySet.h"
#include "spell/LetterMaps.h"
#include "spell/Phoneme.h"

namespace {

using TByteMap = std::array<std::uint8_t, 256>;
using TByteSet = std::bitset<256>;

TByteSet ByteSet(std::initializer_list<std::pair<int, int>> ranges) {
    TByteSet set;
    for (const auto& [from, to] : ranges)
        for (int b = from; b <= to; ++b) set.set(b);
    return set;
}

constexpr TByteMap IdentityMap() {
    TByteMap map{};
    for (int b = 0; b < 256; ++b) map[b] = static_cast<std::uint8_t>(b);
    return map;
}

constexpr void MapRange(TByteMap& map, int from, int to, int value) {
    for (int b = from; b <= to; ++b) map[b] = static_cast<std::uint8_t>(value);
}

constexpr void MapBytes(TByteMap& map, std::string_view bytes, int value) {
    for (const char b : bytes) map[static_cast<std::uint8_t>(b)] = static_cast<std::uint8_t>(value);
}

constexpr TByteMap BuildSoundCodeMap() {
    TByteMap map = IdentityMap();
    MapBytes(map,
             "BFPV\xDE\xDF"
             "68",
             1);
    MapBytes(map,
             "CGJKQSXZ\x8A\x8C\xC7"
             "3459",
             2);
    MapBytes(map, "DT\xD0", 3);
    MapBytes(map, "L2", 4);
    MapBytes(map, "MN\xD1", 5);
    MapBytes(map, "R", 6);
    MapBytes(map, "'-`", 7);
    MapBytes(map, "0", 'O');
    MapBytes(map, "17", 'I');
    MapRange(map, 0xC0, 0xC6, 'A');
    MapRange(map, 0xC8, 0xCB, 'E');
    MapRange(map, 0xCC, 0xCF, 'I');
    MapRange(map, 0xD2, 0xD6, 'O');
    MapRange(map, 0xD8, 0xD8, 'O');
    MapRange(map, 0xD9, 0xDC, 'U');
    return map;
}

} // namespace

const std::bitset<256> KeyDropSet = ByteSet({{'A', 'A'},
                                             {'E', 'E'},
                                             {'H', 'I'},
                                             {'O', 'O'},
                                             {'U', 'U'},
                                             {'W', 'W'},
                                             {'Y', 'Y'},
                                             {0x9F, 0x9F},
                                             {0xC0, 0xC6},
                                             {0xC8, 0xCF},
                                             {0xD2, 0xD6},
                                             {0xD8, 0xDD},
                                             {0xF0, 0xF0}});

namespace {

const TByteSet SmallLetters =
    ByteSet({{0x61, 0x7A}, {0x9A, 0x9A}, {0x9C, 0x9C}, {0xE0, 0xEF}, {0xF1, 0xF6}, {0xF8, 0xFF}});
// The letters RestoreCase pairs. A suggestion's letters add F1..F6, which
// count in a suggestion but are skipped in the typed word.
const TByteSet TypedLetters = ByteSet({{'\'', '\''},
                                       {0x41, 0x5A},
                                       {0x61, 0x7A},
                                       {0x8A, 0x8A},
                                       {0x8C, 0x8C},
                                       {0x9A, 0x9A},
                                       {0x9C, 0x9C},
                                       {0x9F, 0x9F},
                                       {0xC0, 0xD6},
                                       {0xD8, 0xF0},
                                       {0xF8, 0xFF}});
const TByteSet SuggestionLetters = TypedLetters | ByteSet({{0xF1, 0xF6}});
const TByteSet Capitals =
    ByteSet({{0x41, 0x5A}, {0x8A, 0x8A}, {0x8C, 0x8C}, {0x9F, 0x9F}, {0xC0, 0xD6}, {0xD8, 0xDF}, {0xF0, 0xF0}});

std::uint8_t ByteAt(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// Characters of a[lo1..hi1] and b[lo2..hi2] (1-based, inclusive) covered by
// common substrings. The first longest run is taken, then the parts to its
// right and to its left are matched the same way. Once a run of length N is
// found, the search goes on only for runs that end before Hi - N: the window
// shrinks with each improvement. That bias is part of what the scores mean,
// so it stays.
int MatchRanges(const char* a, const char* b, int lo1, int hi1, int lo2, int hi2) {
    if (lo1 == hi1 || lo2 == hi2) return 0; // one character on either side adds nothing
    int best = 0, bestI = 0, bestJ = 0;
    int lim1 = hi1, lim2 = hi2;
    int i = lo1 - 1;
    while (i < lim1) {
        ++i;
        // No run from here on can be longer than best: the rest of the search
        // would change nothing.
        if (lim1 - i + 1 <= best) break;
        int j = lo2 - 1;
        while (j < lim2) {
            ++j;
            if (std::min(lim1 - i, lim2 - j) + 1 <= best) break;
            if (a[i - 1] != b[j - 1]) continue;
            int n = 1;
            while (i + n <= lim1 && j + n <= lim2 && a[i + n - 1] == b[j + n - 1]) ++n;
            if (n > best) {
                bestI = i;
                bestJ = j;
                best = n;
                lim1 = hi1 - n - 1;
                lim2 = hi2 - n - 1;
                i += n;
            }
            j += n;
        }
    }
    if (best == 0) return 0;
    return 2 * best + MatchRanges(a, b, bestI + best, hi1, bestJ + best, hi2) +
           MatchRanges(a, b, lo1, bestI - 1, lo2, bestJ - 1);
}

// An upper bound of SimilarityScore(s, target): every character the score
// counts is one that both strings hold, so twice the characters they share
// (repeats included) over their total length is never exceeded.
class TScoreBound {
public:
    explicit TScoreBound(std::string_view target) : targetLength_(target.size()) {
        for (const char c : target) ++remaining_[static_cast<std::uint8_t>(c)];
        for (std::size_t i = 0; i < target.size() && i < 64; ++i)
            positions_[static_cast<std::uint8_t>(target[i])] |= std::uint64_t{1} << i;
    }

    // Counts C against the characters of the target not matched yet; true
    // when it found one, which Release gives back.
    bool Take(std::uint8_t c) {
        if (remaining_[c] == 0) return false;
        --remaining_[c];
        return true;
    }
    void Release(std::uint8_t c) { ++remaining_[c]; }

    // The bound for a string of length characters that shares shared with
    // the target.
    int For(int shared, std::size_t length) const {
        const std::size_t total = length + targetLength_;
        return total == 0 ? 0 : 2 * shared * 100 / static_cast<int>(total);
    }

    // A tighter bound for s, and dearer: the characters the score counts
    // pair up with the target's in order (each run taken splits both strings
    // into the parts before it and after it, matched apart), so they are a
    // common subsequence, never longer than the longest one. That length is
    // found a word of bits at a time (Allison and Dix, as Hyyroe writes it);
    // a target of more than 64 characters gets no tighter bound.
    int InOrder(std::string_view s) const {
        if (targetLength_ > MaxInOrderTarget) return For(static_cast<int>(std::min(s.size(), targetLength_)), s.size());
        TInOrder v = InOrderStart();
        for (const char c : s) v = InOrderNext(v, c);
        return For(InOrderCount(v), s.size());
    }

    // The same count a character at a time, for a target of at most
    // MaxInOrderTarget characters: the state before any character, the state
    // after one more, and the count of a state.
    static constexpr std::size_t MaxInOrderTarget = 64;
    using TInOrder = std::uint64_t;
    TInOrder InOrderStart() const {
        return targetLength_ == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << targetLength_) - 1;
    }
    TInOrder InOrderNext(TInOrder v, char c) const {
        const std::uint64_t u = v & positions_[static_cast<std::uint8_t>(c)];
        return ((v + u) | (v - u)) & InOrderStart();
    }
    int InOrderCount(TInOrder v) const { return static_cast<int>(targetLength_) - std::popcount(v); }

private:
    std::size_t targetLength_;
    std::array<std::uint8_t, 256> remaining_{};
    std::array<std::uint64_t, 256> positions_{}; // bit i: the target's character i
};

// What the walk knows of its current prefix.
struct TPrefixState {
    TSoundKeyBuilder Key;
    int Shared = 0;      // characters shared with the word (close match)
    int Apostrophes = 0; // apostrophes, which the close-match score leaves out
};

enum class TSuggestMethod { CloseMatch, Phoneme };

// One suggestion call: walks every open trie from each alternative first
// letter, into the branches whose sound key agrees with the word's, scores
// every word it meets, then tries the word split in two.
class TSuggestionSearch {
public:
    TSuggestionSearch(TDictionarySet& set, TSuggestMethod method, std::string_view word, std::uint8_t m)
        : set_(set), method_(method), typed_(word.substr(0, MaxWordLength)), word_(InCapitals(typed_)),
          scoreTarget_(method_ == TSuggestMethod::Phoneme
                           ? PhonemeString(word_).substr(0, TCandidateList::MaxWordLength)
                           : word_),
          bound_(scoreTarget_), candidates_(m) {
        inOrder_[0] = bound_.InOrderStart();
    }

    void Run() {
        const TDictionarySet::TUserNodeCopies userNodes(set_);
        nodeReadsLeft_ = SuggestionNodeBudget(set_);
        if (!word_.empty()) {
            TSoundKeyBuilder key;
            for (const char c : word_) key.Add(static_cast<std::uint8_t>(c));
            targetKey_ = key.Completed({}, true);
            for (const char first : FirstLetterAlternatives(ByteAt(word_, 0))) {
                targetKey_[0] = first;
                for (std::size_t s = 0; s < set_.SectionCount(); ++s) {
                    sectionPhonemes_ = method_ == TSuggestMethod::Phoneme ? set_.SectionPhonemes(s) : nullptr;
                    if (sectionPhonemes_)
                        WalkList<true>(set_.Section(s), 1, TPrefixState{}, 0, 0);
                    else
                        WalkList<false>(set_.Section(s), 1, TPrefixState{}, 0, 0);
                }
            }
            OfferSplits();
            OfferPossessives();
        }
        set_.ResultList.clear();
        for (const auto& entry : candidates_.Entries()) {
            std::string suggestion(entry.Word());
            RestoreCase(suggestion, typed_);
            set_.ResultList.push_back(std::move(suggestion));
        }
    }

    // Longer words are cut to this length before they are looked for.
    static constexpr std::size_t MaxWordLength = 25;

private:
    // Dictionary words longer than a candidate entry holds are not offered:
    // cut short they would no longer be words. So the walk never needs a
    // prefix that long.
    static constexpr std::size_t MaxPrefixLength = TCandidateList::MaxWordLength - 1;
    // Scans the sibling list from node index. The prefix is prefix[0..depth)
    // and parent describes it. Numbered: the section's phoneme codes are
    // kept, and firstWord numbers the list's first word; a walk without
    // them does not pay for the numbers.
    template <bool Numbered>
    void WalkList(TDictSection& section, int index, const TPrefixState& parent, std::size_t depth,
                  std::uint32_t firstWord) {
        const std::uint32_t wordsEnd = Numbered ? firstWord + sectionPhonemes_->WordsFrom(index) : 0;
        for (int i = index; section.HasNode(i) && nodeReadsLeft_ > 0; ++i) {
            --nodeReadsLeft_;
            const TDictNode node = section.ReadNode(i);
            const std::uint8_t letter = LetterAlphabet[node.Letter()];
            prefix_[depth] = static_cast<char>(letter);
            // The close-match bound is counted on the way down, a letter at a
            // time, instead of once for every word met.
            const bool shared = method_ == TSuggestMethod::CloseMatch && letter != '\'' && bound_.Take(letter);
            TPrefixState state{parent.Key, parent.Shared + shared, parent.Apostrophes + (letter == '\'')};
            // A word is offered before its key is tested, so a word whose last
            // letter breaks the key still comes up.
            const std::uint32_t number = Numbered ? wordsEnd - sectionPhonemes_->WordsFrom(i) : 0;
            if (node.IsWordEnd()) {
                if constexpr (Numbered) {
                    // No longer than MaxWordLength: the walk goes no deeper.
                    const std::string_view candidate(prefix_.data(), depth + 1);
                    OfferPhonemes(candidate, sectionPhonemes_->Codes(number, candidate, phonemes_));
                } else {
                    OfferWalked(depth + 1, state);
                }
            }
            if (node.Child != 0 && depth + 1 <= MaxPrefixLength && section.HasNode(node.Child)) {
                state.Key.Add(letter);
                if (state.Key.AgreesWith(targetKey_))
                    WalkList<Numbered>(section, node.Child, state, depth + 1, number + (node.IsWordEnd() ? 1 : 0));
            }
            if (shared) bound_.Release(letter);
            if (node.IsLast()) break;
        }
    }

    // A word the walk met. For close match, the bound counted on the way down
    // decides whether it is scored at all.
    void OfferWalked(std::size_t length, const TPrefixState& state) {
        const std::string_view candidate(prefix_.data(), length);
        if (method_ != TSuggestMethod::CloseMatch) return Offer(candidate);
        if (length > TCandidateList::MaxWordLength ||
            !candidates_.Takes(bound_.For(state.Shared, length - state.Apostrophes)))
            return;
        std::string storage;
        const std::string_view scored = Scored(candidate, storage);
        if (!candidates_.Takes(bound_.InOrder(scored))) return;
        candidates_.Insert(candidate, SimilarityScore(scored, scoreTarget_));
    }

    void OfferSplits() {
        for (const std::string& split : TwoWordSplits(set_, word_)) Offer(split);
    }

    // A possessive typed without its apostrophe ("childrens" for children's)
    // or with an s in its place ("itss" for it's). The walk meets such a word
    // only when the apostrophe lies past the first three codes of the sound
    // key, where it no longer counts: before that its code of its own turns
    // the branch away. Offered after the splits, unless the walk already
    // put the same word in the list, and only when a dictionary stores it:
    // the 's rule of the lookup would pass "its's" as well.
    void OfferPossessives() {
        const std::size_t length = word_.size();
        if (length < 3 || word_.back() != 'S' || word_.find('\'') != std::string::npos) return;
        for (const std::size_t stemLength : {length - 1, length - 2}) {
            if (stemLength < 2 || (stemLength == length - 2 && word_[stemLength] != 'S')) continue;
            const std::string possessive = word_.substr(0, stemLength) + "'S";
            if (set_.HoldsExactly(possessive) && !candidates_.Holds(possessive)) Offer(possessive);
        }
    }

    // What the close-match score compares with the target: the candidate
    // without apostrophes. storage holds it when it is not the candidate
    // itself.
    static std::string_view Scored(std::string_view candidate, std::string& storage) {
        if (candidate.find('\'') == std::string_view::npos) return candidate;
        storage = candidate;
        std::erase(storage, '\'');
        return storage;
    }

    // Scores a candidate and keeps it if the list takes it. The close match
    // walk offers through OfferWalked, which uses the bound it counted on
    // the way down first.
    void Offer(std::string_view candidate) {
        if (candidate.size() > TCandidateList::MaxWordLength) return;
        if (method_ == TSuggestMethod::Phoneme) return OfferPhonemes(candidate, phonemes_.Translate(candidate));
        std::string storage;
        const std::string_view scored = Scored(candidate, storage);
        // Most candidates cannot reach the list; the bound finds them without
        // the full score. (Counting the characters both share first would
        // cost as much as this bound, which is never above that count.)
        if (!candidates_.Takes(bound_.InOrder(scored))) return;
        candidates_.Insert(candidate, SimilarityScore(scored, scoreTarget_));
    }

    // Offer for the phoneme method, with the candidate's phonemes. Candidates
    // met one after another share the beginnings of their phonemes, as they
    // share letters: the in-order bound of such a beginning is counted once.
    void OfferPhonemes(std::string_view candidate, std::string_view phonemes) {
        const std::string_view scored = phonemes.substr(0, TCandidateList::MaxWordLength);
        const std::size_t shared = static_cast<std::size_t>(
            std::mismatch(scored.begin(), scored.end(), lastScored_.begin(), lastScored_.begin() + inOrderCounted_)
                .first -
            scored.begin());
        for (inOrderCounted_ = shared; inOrderCounted_ < scored.size(); ++inOrderCounted_) {
            lastScored_[inOrderCounted_] = scored[inOrderCounted_];
            inOrder_[inOrderCounted_ + 1] = bound_.InOrderNext(inOrder_[inOrderCounted_], scored[inOrderCounted_]);
        }
        if (!candidates_.Takes(bound_.For(bound_.InOrderCount(inOrder_[scored.size()]), scored.size()))) return;
        candidates_.Insert(candidate, SimilarityScore(scored, scoreTarget_));
    }

    TDictionarySet& set_;
    TSuggestMethod method_;
    std::string typed_; // the word as typed, cut to MaxWordLength
    std::string word_;  // the same in capitals
    // What candidates are scored against: the word, or its phonemes.
    std::string scoreTarget_;
    TScoreBound bound_;
    // The phoneme codes kept for the section walked, if any.
    TSectionPhonemes* sectionPhonemes_ = nullptr;
    // Words of the walk share beginnings, whose translation it reuses.
    TPhonemeTranslator phonemes_;
    // The phonemes offered last (as scored) are lastScored_[0..inOrderCounted_);
    // inOrder_[i] is the in-order state of their first i characters.
    std::array<char, TCandidateList::MaxWordLength> lastScored_{};
    std::array<TScoreBound::TInOrder, TCandidateList::MaxWordLength + 1> inOrder_{};
    std::size_t inOrderCounted_ = 0;
    TSoundKey targetKey_{};
    TCandidateList candidates_;
    std::array<char, MaxPrefixLength + 1> prefix_{};
    long nodeReadsLeft_ = 0;
};

} // namespace

constinit const std::array<std::uint8_t, 256> SoundCodeMap = BuildSoundCodeMap();

TSoundKey SoundKey(std::string_view s, std::string_view ref, bool pad) {
    constexpr std::size_t maxKeyedLength = 80;
    TSoundKeyBuilder key;
    for (const char c : s.substr(0, maxKeyedLength)) key.Add(static_cast<std::uint8_t>(c));
    return key.Completed(ref, pad);
}

int SimilarityScore(std::string_view a, std::string_view b) {
    const int total = static_cast<int>(a.size() + b.size());
    if (total == 0) return 0;
    return MatchRanges(a.data(), b.data(), 1, static_cast<int>(a.size()), 1, static_cast<int>(b.size())) * 100 / total;
}

void RestoreCase(std::string& s, std::string_view typed) {
    if (std::none_of(typed.begin(), typed.end(),
                     [](char c) { return SmallLetters.test(static_cast<std::uint8_t>(c)); }))
        return;
    for (char& c : s) c = static_cast<char>(LowerMap[static_cast<std::uint8_t>(c)]);
    std::size_t i = 0, j = 0;
    while (i < typed.size() && j < s.size()) {
        while (i + 1 < typed.size() && !TypedLetters.test(ByteAt(typed, i))) ++i;
        while (j + 1 < s.size() && !SuggestionLetters.test(ByteAt(s, j))) ++j;
        if (Capitals.test(ByteAt(typed, i))) s[j] = static_cast<char>(UpperMap[ByteAt(s, j)]);
        ++i;
        ++j;
    }
}

std::string_view FirstLetterAlternatives(std::uint8_t first) {
    // Rows for A..Z; accented capitals use the row of their base letter.
    static constexpr std::array<std::string_view, 26> rows = {"EDA\xC0\xC1\xC2\xC3\xC4\xC5\xC6",
                                                              "PVNB\xDF",
                                                              "SXVC\xC7\x8C",
                                                              "FD\xD0",
                                                              "IWRE\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF",
                                                              "DGF",
                                                              "JG",
                                                              "JGH",
                                                              "EOUI\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF",
                                                              "GJ",
                                                              "CLJK",
                                                              "KL",
                                                              "NM\xD1",
                                                              "MBN\xD1",
                                                              "PIO\xD2\xD3\xD4\xD5\xD6\xCC\xCD\xCE\xCF",
                                                              "BOP\xDE",
                                                              "WQ",
                                                              "ETR",
                                                              "ACDS\x8A\x8C",
                                                              "YRT",
                                                              "YIU\xD9\xDA\xDB\xDC",
                                                              "BCV\xC7\x8C",
                                                              "QEW",
                                                              "CZX",
                                                              "TUY\x9F\xDD",
                                                              "XZ"};
    static constexpr TByteMap baseLetter = [] {
        TByteMap map{};
        for (int b = 'A'; b <= 'Z'; ++b) map[b] = static_cast<std::uint8_t>(b);
        MapRange(map, 0xC0, 0xC6, 'A');
        MapBytes(map, "\xC7\x8C", 'C');
        MapBytes(map, "\xD0", 'D');
        MapRange(map, 0xC8, 0xCB, 'E');
        MapRange(map, 0xCC, 0xCF, 'I');
        MapBytes(map, "\xD1", 'N');
        MapRange(map, 0xD2, 0xD6, 'O');
        MapBytes(map, "\xDE", 'P');
        MapRange(map, 0xD9, 0xDC, 'U');
        MapBytes(map, "\xDD\x9F", 'Y');
        MapBytes(map, "\xDF", 'B');
        return map;
    }();
    static constexpr TByteMap alone = IdentityMap();
    if (const std::uint8_t base = baseLetter[first]; base != 0) return rows[base - 'A'];
    return {reinterpret_cast<const char*>(&alone[first]), 1};
}

long SuggestionNodeBudget(TDictionarySet& set) {
    long nodes = 0;
    for (std::size_t s = 0; s < set.SectionCount(); ++s) nodes += set.Section(s).NodeLimit();
    return 64 * nodes + 4096;
}

std::vector<std::string> TwoWordSplits(TDictionarySet& set, std::string_view word) {
    std::vector<std::string> splits;
    if (word.empty()) return splits;
    // Only A and I may stand alone at either end, since IsWord passes any
    // single character.
    const auto isAorI = [](char c) { return c == 'A' || c == 'I'; };
    const int length = static_cast<int>(word.size());
    const int first = isAorI(word.front()) ? 1 : 2;
    const int last = isAorI(word.back()) ? length - 1 : length - 2;
    for (int d = first; d <= last; ++d) {
        const std::string_view head = word.substr(0, d);
        const std::string_view tail = word.substr(d);
        if (set.IsWord(head) && set.IsWord(tail)) {
            std::string split;
            split.reserve(word.size() + 1);
            split.append(head).append(" ").append(tail);
            splits.push_back(std::move(split));
        }
    }
    return splits;
}

const std::vector<std::string>& TDictionarySet::SuggestCloseMatch(std::string_view word, std::uint8_t m) {
    TSuggestionSearch(*this, TSuggestMethod::CloseMatch, word, m).Run();
    return ResultList;
}

const std::vector<std::string>& TDictionarySet::SuggestPhoneme(std::string_view word, std::uint8_t m) {
    TSuggestionSearch(*this, TSuggestMethod::Phoneme, word, m).Run();
    return ResultList;
}
