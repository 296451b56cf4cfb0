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
    auto range = [&map](int from, int to, char letter) {
        for (int b = from; b <= to; ++b) map[b] = static_cast<std::uint8_t>(letter);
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

bool IsVowel(int c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

bool InClass(char charClass, int c) {
    if (charClass == '+') return c == 'E' || c == 'I' || c == 'Y';
    return c >= 0 && std::string_view("BDGJLMNRVWZ").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsLiteral(char c) { return c == ' ' || (c >= 'A' && c <= 'Z'); }

// The word being translated, with a space standing at position 0 for the
// edge before the word. Positions outside 0..LastPos() hold no character:
// At() gives -1 there, which is neither vowel nor consonant and equals
// nothing.
class TPhonemeText {
public:
    explicit TPhonemeText(std::string_view word) {
        const std::size_t length = std::min(word.size(), PhonemeMaxLength);
        chars_[0] = ' ';
        for (std::size_t i = 0; i < length; ++i)
            chars_[i + 1] = static_cast<char>(PhonemeFoldMap[UpperMap[static_cast<std::uint8_t>(word[i])]]);
        last_ = static_cast<int>(length);
        // The edge after the word, unless the word fills the text.
        if (length < PhonemeMaxLength) chars_[++last_] = ' ';
    }

    int LastPos() const { return last_; }

    int At(int k) const { return k >= 0 && k <= last_ ? static_cast<std::uint8_t>(chars_[k]) : -1; }

    bool IsConsonantAt(int k) const { return At(k) >= 0 && !IsVowel(At(k)); }

    bool MatchesAt(int pos, std::string_view match) const {
        if (pos < 0 || pos + static_cast<int>(match.size()) - 1 > last_) return false;
        // Strings of up to six characters, most failing at the first: a plain
        // loop beats a call to memcmp.
        for (std::size_t k = 0; k < match.size(); ++k)
            if (chars_[static_cast<std::size_t>(pos) + k] != match[k]) return false;
        return true;
    }

private:
    std::array<char, PhonemeMaxLength + 2> chars_{};
    int last_ = 0;
};

// Left contexts are read from their last character backwards, k moving
// towards the start of the word.
bool LeftFits(const TPhonemeText& t, std::string_view left, int k) {
    for (auto it = left.rbegin(); it != left.rend(); ++it) {
        const char c = *it;
        if (IsLiteral(c)) {
            if (t.At(k) != static_cast<std::uint8_t>(c)) return false;
            --k;
        } else if (c == '#') {
            if (!IsVowel(t.At(k))) return false;
            --k;
            while (k > 0 && IsVowel(t.At(k))) --k;
        } else if (c == ':') {
            // Never steps onto the edge at position 0.
            while (k > 0 && t.IsConsonantAt(k)) --k;
        } else if (c == '^') {
            if (!t.IsConsonantAt(k)) return false;
            --k;
        } else if (c == '.' || c == '+') {
            if (!InClass(c, t.At(k))) return false;
            --k;
        } else {
            return false;
        }
    }
    return true;
}

bool RightFits(const TPhonemeText& t, std::string_view right, int k) {
    for (const char c : right) {
        if (IsLiteral(c)) {
            if (t.At(k) != static_cast<std::uint8_t>(c)) return false;
            ++k;
        } else if (c == '#') {
            if (!IsVowel(t.At(k))) return false;
            ++k;
            while (k <= t.LastPos() && IsVowel(t.At(k))) ++k;
        } else if (c == ':') {
            while (k <= t.LastPos() && t.IsConsonantAt(k)) ++k;
        } else if (c == '^') {
            if (!t.IsConsonantAt(k)) return false;
            ++k;
        } else if (c == '.' || c == '+') {
            if (!InClass(c, t.At(k))) return false;
            ++k;
        } else if (c == '%') {
            if (t.MatchesAt(k, "ER") || t.MatchesAt(k, "ES") || t.MatchesAt(k, "ED"))
                k += 2;
            else if (t.MatchesAt(k, "ING") || t.MatchesAt(k, "ELY"))
                k += 3;
            else if (t.At(k) == 'E')
                k += 1;
            else
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Tries the rules from number first on, appends the output of the first that
// fits and returns the position after the letters it matched. Every group
// ends with an empty rule, so a character no rule of its group knows is
// skipped without output.
int ApplyRules(const TPhonemeText& t, int pos, int first, std::string& out) {
    for (std::size_t r = static_cast<std::size_t>(first - 1); r < PhonemeRules.size(); ++r) {
        const TPhonemeRule& rule = PhonemeRules[r];
        if (rule.Match.empty()) break;
        const int after = pos + static_cast<int>(rule.Match.size());
        if (t.MatchesAt(pos, rule.Match) && LeftFits(t, rule.Left, pos - 1) && RightFits(t, rule.Right, after)) {
            out += rule.Output;
            return after;
        }
    }
    return pos + 1;
}

} // namespace

constinit const std::array<std::uint8_t, 256> PhonemeFoldMap = BuildPhonemeFoldMap();

std::string PhonemeString(std::string_view word) {
    const TPhonemeText text(word);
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
