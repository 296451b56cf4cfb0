#include "spell/Phoneme.h"

#include <algorithm>

#include "spell/LetterMaps.h"
#include "spell/PhonemeRules.h"

// The rules' contexts use these characters:
//   space or A..Z  that very character (the space is the edge of the word)
//   #              one or more vowels
//   :              zero or more consonants
//   ^              exactly one consonant
//   .              one of B D G J L M N R V W Z
//   +              one of E I Y
//   %              (right only) one of the endings ER, ES, ED, ING, ELY, or E
// Any other character in a context fits nothing. Vowels are A E I O U; every
// other character, the space included, is a consonant.

namespace {

using TByteMap = std::array<std::uint8_t, 256>;

constexpr TByteMap BuildPhonemeFoldMap() {
    TByteMap map{};
    for (int b = 0; b < 256; ++b) map[b] = static_cast<std::uint8_t>(b);
    constexpr std::string_view digitLetters = "OILGGSBIBG";
    for (int d = 0; d < 10; ++d) map['0' + d] = static_cast<std::uint8_t>(digitLetters[d]);
    auto range = [&map](int From, int To, char Letter) {
        for (int b = From; b <= To; ++b) map[b] = static_cast<std::uint8_t>(Letter);
    };
    range(0x8A, 0x8A, 'S'); // Š
    range(0x8C, 0x8C, 'C'); // Œ
    range(0x9F, 0x9F, 'Y'); // Ÿ
    range(0xC0, 0xC6, 'A'); // À..Æ
    range(0xC7, 0xC7, 'C'); // Ç
    range(0xC8, 0xCB, 'E'); // È..Ë
    range(0xCC, 0xCF, 'I'); // Ì..Ï
    range(0xD0, 0xD0, 'D'); // Ð
    range(0xD1, 0xD1, 'N'); // Ñ
    range(0xD2, 0xD6, 'O'); // Ò..Ö
    range(0xD8, 0xD8, 'O'); // Ø
    range(0xF0, 0xF0, 'O'); // ð
    range(0xD9, 0xDC, 'U'); // Ù..Ü
    range(0xDD, 0xDD, 'Y'); // Ý
    range(0xDE, 0xDE, 'P'); // Þ
    range(0xDF, 0xDF, 'B'); // ß
    return map;
}

bool IsVowel(int C) { return C == 'A' || C == 'E' || C == 'I' || C == 'O' || C == 'U'; }

bool InClass(char Class, int C) {
    if (Class == '+') return C == 'E' || C == 'I' || C == 'Y';
    return C >= 0 && std::string_view("BDGJLMNRVWZ").find(static_cast<char>(C)) != std::string_view::npos;
}

bool IsLiteral(char C) { return C == ' ' || (C >= 'A' && C <= 'Z'); }

// The word being translated, with a space standing at position 0 for the
// edge before the word. Positions outside 0..LastPos() hold no character:
// At() gives -1 there, which is neither vowel nor consonant and equals
// nothing.
class TPhonemeText {
public:
    explicit TPhonemeText(std::string_view Word) {
        const std::size_t length = std::min(Word.size(), PhonemeMaxLength);
        chars[0] = ' ';
        for (std::size_t i = 0; i < length; ++i)
            chars[i + 1] = static_cast<char>(PhonemeFoldMap[UpperMap[static_cast<std::uint8_t>(Word[i])]]);
        last = static_cast<int>(length);
        // The edge after the word, unless the word fills the text.
        if (length < PhonemeMaxLength) chars[++last] = ' ';
    }

    int LastPos() const { return last; }

    int At(int K) const { return K >= 0 && K <= last ? static_cast<std::uint8_t>(chars[K]) : -1; }

    bool IsConsonantAt(int K) const { return At(K) >= 0 && !IsVowel(At(K)); }

    bool MatchesAt(int Pos, std::string_view Match) const {
        if (Pos < 0 || Pos + static_cast<int>(Match.size()) - 1 > last) return false;
        // Strings of up to six characters, most failing at the first: a plain
        // loop beats a call to memcmp.
        for (std::size_t k = 0; k < Match.size(); ++k)
            if (chars[static_cast<std::size_t>(Pos) + k] != Match[k]) return false;
        return true;
    }

private:
    std::array<char, PhonemeMaxLength + 2> chars{};
    int last = 0;
};

// Left contexts are read from their last character backwards, K moving
// towards the start of the word.
bool LeftFits(const TPhonemeText& T, std::string_view Left, int K) {
    for (auto it = Left.rbegin(); it != Left.rend(); ++it) {
        const char c = *it;
        if (IsLiteral(c)) {
            if (T.At(K) != static_cast<std::uint8_t>(c)) return false;
            --K;
        } else if (c == '#') {
            if (!IsVowel(T.At(K))) return false;
            --K;
            while (K > 0 && IsVowel(T.At(K))) --K;
        } else if (c == ':') {
            // Never steps onto the edge at position 0.
            while (K > 0 && T.IsConsonantAt(K)) --K;
        } else if (c == '^') {
            if (!T.IsConsonantAt(K)) return false;
            --K;
        } else if (c == '.' || c == '+') {
            if (!InClass(c, T.At(K))) return false;
            --K;
        } else {
            return false;
        }
    }
    return true;
}

bool RightFits(const TPhonemeText& T, std::string_view Right, int K) {
    for (const char c : Right) {
        if (IsLiteral(c)) {
            if (T.At(K) != static_cast<std::uint8_t>(c)) return false;
            ++K;
        } else if (c == '#') {
            if (!IsVowel(T.At(K))) return false;
            ++K;
            while (K <= T.LastPos() && IsVowel(T.At(K))) ++K;
        } else if (c == ':') {
            while (K <= T.LastPos() && T.IsConsonantAt(K)) ++K;
        } else if (c == '^') {
            if (!T.IsConsonantAt(K)) return false;
            ++K;
        } else if (c == '.' || c == '+') {
            if (!InClass(c, T.At(K))) return false;
            ++K;
        } else if (c == '%') {
            if (T.MatchesAt(K, "ER") || T.MatchesAt(K, "ES") || T.MatchesAt(K, "ED"))
                K += 2;
            else if (T.MatchesAt(K, "ING") || T.MatchesAt(K, "ELY"))
                K += 3;
            else if (T.At(K) == 'E')
                K += 1;
            else
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Tries the rules from number First on, appends the output of the first that
// fits and returns the position after the letters it matched. Every group
// ends with an empty rule, so a character no rule of its group knows is
// skipped without output.
int ApplyRules(const TPhonemeText& T, int Pos, int First, std::string& Out) {
    for (std::size_t r = static_cast<std::size_t>(First - 1); r < PhonemeRules.size(); ++r) {
        const TPhonemeRule& rule = PhonemeRules[r];
        if (rule.Match.empty()) break;
        const int after = Pos + static_cast<int>(rule.Match.size());
        if (T.MatchesAt(Pos, rule.Match) && LeftFits(T, rule.Left, Pos - 1) && RightFits(T, rule.Right, after)) {
            Out += rule.Output;
            return after;
        }
    }
    return Pos + 1;
}

} // namespace

constinit const std::array<std::uint8_t, 256> PhonemeFoldMap = BuildPhonemeFoldMap();

std::string PhonemeString(std::string_view Word) {
    const TPhonemeText text(Word);
    std::string out;
    int pos = 1;
    while (pos <= text.LastPos()) {
        const int c = text.At(pos);
        const int first = c >= 'A' && c <= 'Z' ? RuleIndex[c - 'A'] : 1;
        pos = ApplyRules(text, pos, first, out);
    }
    if (out.size() > PhonemeMaxLength) out.resize(PhonemeMaxLength);
    return out;
}
