#include "spell/Suggest.h"

#include <algorithm>
#include <bitset>
#include <initializer_list>
#include <utility>

#include "spell/CandidateList.h"
#include "spell/DictionarySet.h"
#include "spell/LetterMaps.h"
#include "spell/Phoneme.h"

namespace {

using TByteMap = std::array<std::uint8_t, 256>;
using TByteSet = std::bitset<256>;

TByteSet ByteSet(std::initializer_list<std::pair<int, int>> Ranges) {
    TByteSet set;
    for (const auto& [from, to] : Ranges)
        for (int b = from; b <= to; ++b) set.set(b);
    return set;
}

constexpr TByteMap IdentityMap() {
    TByteMap map{};
    for (int b = 0; b < 256; ++b) map[b] = static_cast<std::uint8_t>(b);
    return map;
}

constexpr void MapRange(TByteMap& Map, int From, int To, int Value) {
    for (int b = From; b <= To; ++b) Map[b] = static_cast<std::uint8_t>(Value);
}

constexpr void MapBytes(TByteMap& Map, std::string_view Bytes, int Value) {
    for (const char b : Bytes) Map[static_cast<std::uint8_t>(b)] = static_cast<std::uint8_t>(Value);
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

// Vowels, vowel-like letters and H, W, Y carry little of a word's sound; the
// sound key leaves them out after the first character.
const TByteSet KeyDropSet = ByteSet({{'A', 'A'},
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

const TByteSet SmallLetters =
    ByteSet({{0x61, 0x7A}, {0x9A, 0x9A}, {0x9C, 0x9C}, {0xE0, 0xEF}, {0xF1, 0xF6}, {0xF8, 0xFF}});
// The letters RestoreCase pairs. The two sets differ in F1..F6, which count
// in a suggestion but are skipped in the typed word.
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
const TByteSet SuggestionLetters = ByteSet({{'\'', '\''},
                                            {0x41, 0x5A},
                                            {0x61, 0x7A},
                                            {0x8A, 0x8A},
                                            {0x8C, 0x8C},
                                            {0x9A, 0x9A},
                                            {0x9C, 0x9C},
                                            {0x9F, 0x9F},
                                            {0xC0, 0xD6},
                                            {0xD8, 0xF6},
                                            {0xF8, 0xFF}});
const TByteSet Capitals =
    ByteSet({{0x41, 0x5A}, {0x8A, 0x8A}, {0x8C, 0x8C}, {0x9F, 0x9F}, {0xC0, 0xD6}, {0xD8, 0xDF}, {0xF0, 0xF0}});

std::uint8_t ByteAt(std::string_view S, std::size_t I) { return static_cast<std::uint8_t>(S[I]); }

// Builds a sound key one character at a time, so that the trie walk extends
// its prefix's key by the one letter it adds instead of recomputing it.
class TSoundKeyBuilder {
public:
    void Add(std::uint8_t Byte) {
        if (length == 0) {
            key[length++] = static_cast<char>(Byte); // the first character stays as it is
            return;
        }
        if (length == key.size() || KeyDropSet.test(Byte)) return;
        const char code = static_cast<char>(SoundCodeMap[Byte]);
        // Only the first occurrence of a code counts, near or far.
        if (std::find(key.begin() + 1, key.begin() + length, code) == key.begin() + length) key[length++] = code;
    }

    // Whether the positions the key has agree with Ref.
    bool AgreesWith(const TSoundKey& Ref) const {
        // At most four bytes, tested once per trie node: a loop, not memcmp.
        for (std::size_t pos = 0; pos < length; ++pos)
            if (key[pos] != Ref[pos]) return false;
        return true;
    }

    TSoundKey Completed(std::string_view Ref, bool Pad) const {
        TSoundKey result = key;
        for (std::size_t pos = length; pos < result.size(); ++pos)
            result[pos] = !Pad && pos < Ref.size() ? Ref[pos] : '\0';
        return result;
    }

private:
    TSoundKey key{};
    std::size_t length = 0;
};

// Characters of A[Lo1..Hi1] and B[Lo2..Hi2] (1-based, inclusive) covered by
// common substrings. The first longest run is taken, then the parts to its
// right and to its left are matched the same way. Once a run of length N is
// found, the search goes on only for runs that end before Hi - N: the window
// shrinks with each improvement. That bias is part of what the scores mean,
// so it stays.
int MatchRanges(const char* A, const char* B, int Lo1, int Hi1, int Lo2, int Hi2) {
    if (Lo1 == Hi1 || Lo2 == Hi2) return 0; // one character on either side adds nothing
    int best = 0, bestI = 0, bestJ = 0;
    int lim1 = Hi1, lim2 = Hi2;
    int i = Lo1 - 1;
    while (i < lim1) {
        ++i;
        // No run from here on can be longer than best: the rest of the search
        // would change nothing.
        if (lim1 - i + 1 <= best) break;
        int j = Lo2 - 1;
        while (j < lim2) {
            ++j;
            if (std::min(lim1 - i, lim2 - j) + 1 <= best) break;
            if (A[i - 1] != B[j - 1]) continue;
            int n = 1;
            while (i + n <= lim1 && j + n <= lim2 && A[i + n - 1] == B[j + n - 1]) ++n;
            if (n > best) {
                bestI = i;
                bestJ = j;
                best = n;
                lim1 = Hi1 - n - 1;
                lim2 = Hi2 - n - 1;
                i += n;
            }
            j += n;
        }
    }
    if (best == 0) return 0;
    return 2 * best + MatchRanges(A, B, bestI + best, Hi1, bestJ + best, Hi2) +
           MatchRanges(A, B, Lo1, bestI - 1, Lo2, bestJ - 1);
}

std::string InCapitals(std::string_view S) {
    std::string capitals(S);
    for (char& c : capitals) c = static_cast<char>(UpperMap[static_cast<std::uint8_t>(c)]);
    return capitals;
}

// An upper bound of SimilarityScore(S, Target): every character the score
// counts is one that both strings hold, so twice the characters they share
// (repeats included) over their total length is never exceeded.
class TScoreBound {
public:
    explicit TScoreBound(std::string_view Target) : targetLength(Target.size()) {
        for (const char c : Target) ++counts[static_cast<std::uint8_t>(c)];
        remaining = counts;
    }

    // Counts C against the characters of the target not matched yet; true
    // when it found one, which Release gives back.
    bool Take(std::uint8_t C) {
        if (remaining[C] == 0) return false;
        --remaining[C];
        return true;
    }
    void Release(std::uint8_t C) { ++remaining[C]; }

    // The bound for a string of Length characters that shares Shared with
    // the target.
    int For(int Shared, std::size_t Length) const {
        const std::size_t total = Length + targetLength;
        return total == 0 ? 0 : 2 * Shared * 100 / static_cast<int>(total);
    }

    // The bound for S; nothing may be taken at the time.
    int Of(std::string_view S) {
        int shared = 0;
        for (const char c : S) shared += Take(static_cast<std::uint8_t>(c));
        for (const char c : S) remaining[static_cast<std::uint8_t>(c)] = counts[static_cast<std::uint8_t>(c)];
        return For(shared, S.size());
    }

private:
    std::size_t targetLength;
    std::array<std::uint8_t, 256> counts{};
    std::array<std::uint8_t, 256> remaining{};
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
    TSuggestionSearch(TDictionarySet& Set, TSuggestMethod Method, std::string_view Word, std::uint8_t M)
        : set(Set), method(Method), typed(Word.substr(0, MaxWordLength)), word(InCapitals(typed)),
          scoreTarget(method == TSuggestMethod::Phoneme ? PhonemeString(word).substr(0, TCandidateList::MaxWordLength)
                                                        : word),
          bound(scoreTarget), candidates(M) {}

    void Run() {
        set.RefreshUserHeaders();
        nodeReadsLeft = NodeReadBudget(set);
        if (!word.empty()) {
            TSoundKeyBuilder key;
            for (const char c : word) key.Add(static_cast<std::uint8_t>(c));
            targetKey = key.Completed({}, true);
            for (const char first : FirstLetterAlternatives(ByteAt(word, 0))) {
                targetKey[0] = first;
                for (std::size_t s = 0; s < set.SectionCount(); ++s) WalkList(set.Section(s), 1, TPrefixState{}, 0);
            }
            OfferSplits();
        }
        set.ResultList.clear();
        for (const auto& entry : candidates.Entries()) {
            std::string suggestion(entry.Word());
            RestoreCase(suggestion, typed);
            set.ResultList.push_back(std::move(suggestion));
        }
    }

private:
    // Longer words are cut to this length before they are looked for.
    static constexpr std::size_t MaxWordLength = 25;
    // Dictionary words longer than a candidate entry holds are not offered:
    // cut short they would no longer be words. So the walk never needs a
    // prefix that long.
    static constexpr std::size_t MaxPrefixLength = TCandidateList::MaxWordLength - 1;
    // Node reads allowed per call: a damaged file (lists that loop back,
    // children that point everywhere) must not make one call run for ever.
    // A sound dictionary stays far below: on the large US dictionary (some
    // 130,000 nodes) no call of the benchmark's 5,000 words reads 10,000.
    static long NodeReadBudget(TDictionarySet& Set) {
        long nodes = 0;
        for (std::size_t s = 0; s < Set.SectionCount(); ++s) nodes += Set.Section(s).NodeLimit();
        return 64 * nodes + 4096;
    }

    // Scans the sibling list from node Index. The prefix is prefix[0..Depth)
    // and Parent describes it.
    void WalkList(TDictSection& Section, int Index, const TPrefixState& Parent, std::size_t Depth) {
        for (int i = Index; Section.HasNode(i) && nodeReadsLeft > 0; ++i) {
            --nodeReadsLeft;
            const TDictNode node = Section.ReadNode(i);
            const std::uint8_t letter = LetterAlphabet[node.Letter()];
            prefix[Depth] = static_cast<char>(letter);
            // The close-match bound is counted on the way down, a letter at a
            // time, instead of once for every word met.
            const bool shared = method == TSuggestMethod::CloseMatch && letter != '\'' && bound.Take(letter);
            TPrefixState state{Parent.Key, Parent.Shared + shared, Parent.Apostrophes + (letter == '\'')};
            // A word is offered before its key is tested, so a word whose last
            // letter breaks the key still comes up.
            if (node.IsWordEnd()) OfferWalked(Depth + 1, state);
            if (node.Child != 0 && Depth + 1 <= MaxPrefixLength && Section.HasNode(node.Child)) {
                state.Key.Add(letter);
                if (state.Key.AgreesWith(targetKey)) WalkList(Section, node.Child, state, Depth + 1);
            }
            if (shared) bound.Release(letter);
            if (node.IsLast()) break;
        }
    }

    // A word the walk met. For close match, the bound counted on the way down
    // decides whether it is scored at all.
    void OfferWalked(std::size_t Length, const TPrefixState& State) {
        const std::string_view candidate(prefix.data(), Length);
        if (method == TSuggestMethod::Phoneme) return Offer(candidate);
        if (Length > TCandidateList::MaxWordLength ||
            !candidates.Takes(bound.For(State.Shared, Length - State.Apostrophes)))
            return;
        std::string storage;
        candidates.Insert(candidate, SimilarityScore(Scored(candidate, storage), scoreTarget));
    }

    // Two dictionary words run together. Only A and I may stand alone at
    // either end, since IsWord passes any single character.
    void OfferSplits() {
        const auto isAorI = [](char C) { return C == 'A' || C == 'I'; };
        const int length = static_cast<int>(word.size());
        const int first = isAorI(word.front()) ? 1 : 2;
        const int last = isAorI(word.back()) ? length - 1 : length - 2;
        for (int d = first; d <= last; ++d) {
            const std::string_view head = std::string_view(word).substr(0, d);
            const std::string_view tail = std::string_view(word).substr(d);
            if (set.IsWord(head) && set.IsWord(tail)) {
                std::string split;
                split.reserve(word.size() + 1);
                split.append(head).append(" ").append(tail);
                Offer(split);
            }
        }
    }

    // What the score compares with the target: the candidate's phonemes, or
    // the candidate without apostrophes. Storage holds it when it is not the
    // candidate itself.
    std::string_view Scored(std::string_view Candidate, std::string& Storage) const {
        if (method == TSuggestMethod::Phoneme) {
            Storage = PhonemeString(Candidate);
            return std::string_view(Storage).substr(0, TCandidateList::MaxWordLength);
        }
        if (Candidate.find('\'') == std::string_view::npos) return Candidate;
        Storage = Candidate;
        std::erase(Storage, '\'');
        return Storage;
    }

    // Scores a candidate and keeps it if the list takes it. Not for the close
    // match walk, whose bound bookkeeping Of would upset.
    void Offer(std::string_view Candidate) {
        if (Candidate.size() > TCandidateList::MaxWordLength) return;
        std::string storage;
        const std::string_view scored = Scored(Candidate, storage);
        // Most candidates cannot reach the list; the bound finds them without
        // the full score.
        if (!candidates.Takes(bound.Of(scored))) return;
        candidates.Insert(Candidate, SimilarityScore(scored, scoreTarget));
    }

    TDictionarySet& set;
    TSuggestMethod method;
    std::string typed; // the word as typed, cut to MaxWordLength
    std::string word;  // the same in capitals
    // What candidates are scored against: the word, or its phonemes.
    std::string scoreTarget;
    TScoreBound bound;
    TSoundKey targetKey{};
    TCandidateList candidates;
    std::array<char, MaxPrefixLength + 1> prefix{};
    long nodeReadsLeft = 0;
};

} // namespace

constinit const std::array<std::uint8_t, 256> SoundCodeMap = BuildSoundCodeMap();

TSoundKey SoundKey(std::string_view S, std::string_view Ref, bool Pad) {
    constexpr std::size_t maxKeyedLength = 80;
    TSoundKeyBuilder key;
    for (const char c : S.substr(0, maxKeyedLength)) key.Add(static_cast<std::uint8_t>(c));
    return key.Completed(Ref, Pad);
}

int SimilarityScore(std::string_view A, std::string_view B) {
    const int total = static_cast<int>(A.size() + B.size());
    if (total == 0) return 0;
    return MatchRanges(A.data(), B.data(), 1, static_cast<int>(A.size()), 1, static_cast<int>(B.size())) * 100 / total;
}

void RestoreCase(std::string& S, std::string_view Typed) {
    if (std::none_of(Typed.begin(), Typed.end(),
                     [](char C) { return SmallLetters.test(static_cast<std::uint8_t>(C)); }))
        return;
    for (char& c : S) c = static_cast<char>(LowerMap[static_cast<std::uint8_t>(c)]);
    std::size_t i = 0, j = 0;
    while (i < Typed.size() && j < S.size()) {
        while (i + 1 < Typed.size() && !TypedLetters.test(ByteAt(Typed, i))) ++i;
        while (j + 1 < S.size() && !SuggestionLetters.test(ByteAt(S, j))) ++j;
        if (Capitals.test(ByteAt(Typed, i))) S[j] = static_cast<char>(UpperMap[ByteAt(S, j)]);
        ++i;
        ++j;
    }
}

std::string_view FirstLetterAlternatives(std::uint8_t First) {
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
    if (const std::uint8_t base = baseLetter[First]; base != 0) return rows[base - 'A'];
    return {reinterpret_cast<const char*>(&alone[First]), 1};
}

const std::vector<std::string>& TDictionarySet::SuggestCloseMatch(std::string_view Word, std::uint8_t M) {
    TSuggestionSearch(*this, TSuggestMethod::CloseMatch, Word, M).Run();
    return ResultList;
}

const std::vector<std::string>& TDictionarySet::SuggestPhoneme(std::string_view Word, std::uint8_t M) {
    TSuggestionSearch(*this, TSuggestMethod::Phoneme, Word, M).Run();
    return ResultList;
}
