#include "spell/Phoneme.h"

#include <algorithm>
#include <vector>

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

// What a character is to the contexts, as bits, by the character + 1: entry
// 0 stands for no character (past either end of the text), which is neither
// vowel nor consonant and equals nothing.
enum : std::uint8_t { KindVowel = 1, KindConsonant = 2, KindDotClass = 4, KindPlusClass = 8 };
using TKindTable = std::array<std::uint8_t, 257>;

constexpr TKindTable BuildKinds() {
    TKindTable kinds{};
    for (int c = 0; c < 256; ++c) kinds[static_cast<std::size_t>(c + 1)] = KindConsonant;
    for (const char c : std::string_view("AEIOU")) kinds[static_cast<std::size_t>(c + 1)] = KindVowel;
    for (const char c : std::string_view("BDGJLMNRVWZ")) kinds[static_cast<std::size_t>(c + 1)] |= KindDotClass;
    for (const char c : std::string_view("EIY")) kinds[static_cast<std::size_t>(c + 1)] |= KindPlusClass;
    return kinds;
}
constexpr TKindTable Kinds = BuildKinds();

bool IsLiteral(char c) { return c == ' ' || (c >= 'A' && c <= 'Z'); }

} // namespace

// The word being translated, with a space standing at position 0 for the
// edge before the word. Positions outside 0..LastPos() hold no character:
// At() gives -1 there. Reach() is the furthest position looked at since
// ResetReach(): a translation step that reached no further than the letters
// a word shares with another gives the same result for both.
class TPhonemeText {
public:
    // Replaces the text by word and returns how many of its first letters
    // were already there.
    int Assign(std::string_view word) {
        const std::size_t length = std::min(word.size(), PhonemeMaxLength);
        std::size_t common = 0;
        while (common < std::min(length, length_) && chars_[common + 1] == Folded(word[common])) ++common;
        for (std::size_t i = common; i < length; ++i) chars_[i + 1] = Folded(word[i]);
        length_ = length;
        last_ = static_cast<int>(length);
        // The edge after the word, unless the word fills the text.
        if (length < PhonemeMaxLength) chars_[++last_] = ' ';
        return static_cast<int>(common);
    }

    int LastPos() const { return last_; }
    int Reach() const { return reach_; }
    void ResetReach() { reach_ = 0; }

    int At(int k) const {
        reach_ = std::max(reach_, k);
        return k >= 0 && k <= last_ ? static_cast<std::uint8_t>(chars_[static_cast<std::size_t>(k)]) : -1;
    }
    bool Is(int k, std::uint8_t kinds) const { return (Kinds[static_cast<std::size_t>(At(k) + 1)] & kinds) != 0; }

    // Whether the text from pos on reads match; its first "from" characters
    // are known to.
    bool MatchesAt(int pos, std::string_view match, std::size_t from = 0) const {
        if (pos < 0) return false;
        for (std::size_t i = from; i < match.size(); ++i) {
            const int k = pos + static_cast<int>(i);
            // Past the text, whether it fits depends on letters a longer word
            // would have: that too is a look at position k.
            reach_ = std::max(reach_, k);
            if (k > last_ || chars_[static_cast<std::size_t>(k)] != match[i]) return false;
        }
        return true;
    }

private:
    static char Folded(char c) { return static_cast<char>(PhonemeFoldMap[UpperMap[static_cast<std::uint8_t>(c)]]); }

    std::array<char, PhonemeMaxLength + 2> chars_{' '};
    std::size_t length_ = 0; // letters of the word
    int last_ = 0;
    mutable int reach_ = 0;
};

namespace {

// One character of a context, decoded once: a literal, a kind of
// character, or a run.
struct TContextStep {
    enum TWhat : std::uint8_t { Literal, OneOf, Vowels, Consonants, Ending, Nothing };
    TWhat What = Nothing;
    std::uint8_t Value = 0; // the character of Literal, the kinds of OneOf

    static TContextStep Of(char c) {
        if (IsLiteral(c)) return {Literal, static_cast<std::uint8_t>(c)};
        switch (c) {
        case '#': return {Vowels, 0};
        case ':': return {Consonants, 0};
        case '^': return {OneOf, KindConsonant};
        case '.': return {OneOf, KindDotClass};
        case '+': return {OneOf, KindPlusClass};
        case '%': return {Ending, 0};
        default: return {Nothing, 0};
        }
    }

    // Whether the step can begin at a character of these kinds (the
    // character itself for Literal).
    bool CanOpenAt(int c) const {
        switch (What) {
        case Literal: return c == Value;
        case OneOf: return (Kinds[static_cast<std::size_t>(c + 1)] & Value) != 0;
        case Vowels: return (Kinds[static_cast<std::size_t>(c + 1)] & KindVowel) != 0;
        case Consonants: return true;             // zero or more
        case Ending: return c == 'E' || c == 'I'; // every ending begins with E or I
        case Nothing: return false;
        }
        return false;
    }
};

// A rule with its contexts decoded; the left context in the order it is
// read, from its last character backwards.
struct TCompiledRule {
    std::string_view Match;
    std::string_view Output;
    std::array<TContextStep, 6> Left{};
    std::array<TContextStep, 6> Right{};
    std::uint8_t LeftLength = 0;
    std::uint8_t RightLength = 0;

    explicit TCompiledRule(const TPhonemeRule& rule)
        : Match(rule.Match), Output(rule.Output), LeftLength(static_cast<std::uint8_t>(rule.Left.size())),
          RightLength(static_cast<std::uint8_t>(rule.Right.size())) {
        for (std::size_t i = 0; i < rule.Left.size(); ++i)
            Left[i] = TContextStep::Of(rule.Left[rule.Left.size() - 1 - i]);
        for (std::size_t i = 0; i < rule.Right.size(); ++i) Right[i] = TContextStep::Of(rule.Right[i]);
    }

    // The left context read backwards from k, towards the start of the word.
    bool LeftFits(const TPhonemeText& t, int k) const {
        for (std::size_t i = 0; i < LeftLength; ++i) {
            const TContextStep step = Left[i];
            switch (step.What) {
            case TContextStep::Literal:
                if (t.At(k) != step.Value) return false;
                --k;
                break;
            case TContextStep::OneOf:
                if (!t.Is(k, step.Value)) return false;
                --k;
                break;
            case TContextStep::Vowels:
                if (!t.Is(k, KindVowel)) return false;
                --k;
                while (k > 0 && t.Is(k, KindVowel)) --k;
                break;
            case TContextStep::Consonants:
                // Never steps onto the edge at position 0.
                while (k > 0 && t.Is(k, KindConsonant)) --k;
                break;
            case TContextStep::Ending:
            case TContextStep::Nothing: return false;
            }
        }
        return true;
    }

    // The right context read forwards from k.
    bool RightFits(const TPhonemeText& t, int k) const {
        for (std::size_t i = 0; i < RightLength; ++i) {
            const TContextStep step = Right[i];
            switch (step.What) {
            case TContextStep::Literal:
                if (t.At(k) != step.Value) return false;
                ++k;
                break;
            case TContextStep::OneOf:
                if (!t.Is(k, step.Value)) return false;
                ++k;
                break;
            case TContextStep::Vowels:
                if (!t.Is(k, KindVowel)) return false;
                ++k;
                while (t.Is(k, KindVowel)) ++k;
                break;
            case TContextStep::Consonants:
                while (t.Is(k, KindConsonant)) ++k;
                break;
            case TContextStep::Ending:
                if (t.MatchesAt(k, "ER") || t.MatchesAt(k, "ES") || t.MatchesAt(k, "ED"))
                    k += 2;
                else if (t.MatchesAt(k, "ING") || t.MatchesAt(k, "ELY"))
                    k += 3;
                else if (t.At(k) == 'E')
                    k += 1;
                else
                    return false;
                break;
            case TContextStep::Nothing: return false;
            }
        }
        return true;
    }

    // Whether the rule fits at pos, whose first "known" characters are known
    // to read the start of Match.
    bool FitsAt(const TPhonemeText& t, int pos, std::size_t known) const {
        return t.MatchesAt(pos, Match, known) && LeftFits(t, pos - 1) &&
               RightFits(t, pos + static_cast<int>(Match.size()));
    }
};

// The rules, decoded, with the lists of rules to try for a letter by the
// character after it (-1 past the text): a rule that matches more than one
// letter only fits when its second letter is that character, and one that
// matches the letter alone only when the first step of its right context
// takes it. Most of a group's rules are skipped this way; those left are
// tried in their order, so the first that fits is the same rule.
class TRuleBook {
public:
    static constexpr std::uint16_t EndOfList = 0xFFFF;

    TRuleBook() {
        for (const TPhonemeRule& rule : PhonemeRules) rules_.emplace_back(rule);
        for (std::size_t letter = 0; letter < RuleIndex.size(); ++letter) {
            for (int next = -1; next < 256; ++next) {
                std::vector<std::uint16_t> list;
                for (std::size_t r = static_cast<std::size_t>(RuleIndex[letter] - 1); !rules_[r].Match.empty(); ++r) {
                    const TCompiledRule& rule = rules_[r];
                    const bool mayFit = rule.Match.size() == 1 ? rule.RightLength == 0 || rule.Right[0].CanOpenAt(next)
                                                               : static_cast<std::uint8_t>(rule.Match[1]) == next;
                    if (mayFit) list.push_back(static_cast<std::uint16_t>(r));
                }
                list.push_back(EndOfList);
                // Many characters share a list; a list's tail is a list too.
                const auto same = std::search(lists_.begin(), lists_.end(), list.begin(), list.end());
                listStart_[letter][static_cast<std::size_t>(next + 1)] =
                    static_cast<std::uint16_t>(same - lists_.begin());
                if (same == lists_.end()) lists_.insert(lists_.end(), list.begin(), list.end());
            }
        }
    }

    // Translates the character at pos by the first rule of its group that
    // fits: appends the rule's output and returns the position after the
    // letters it matched. A character no rule of its group knows is skipped
    // without output.
    int Apply(const TPhonemeText& t, int pos, TPhonemeOutput& out) const {
        const int c = t.At(pos);
        if (c >= 'A' && c <= 'Z') {
            const int next = t.At(pos + 1);
            const std::size_t start = listStart_[static_cast<std::size_t>(c - 'A')][static_cast<std::size_t>(next + 1)];
            for (std::size_t i = start; lists_[i] != EndOfList; ++i) {
                const TCompiledRule& rule = rules_[lists_[i]];
                // The letter, and the next one when the rule matches more, are
                // what chose the list.
                if (rule.FitsAt(t, pos, std::min<std::size_t>(rule.Match.size(), 2))) return Applied(rule, pos, out);
            }
            return pos + 1;
        }
        // The group of the characters that are not letters, which ends with
        // an empty rule.
        for (std::size_t r = 0; !rules_[r].Match.empty(); ++r)
            if (rules_[r].FitsAt(t, pos, 0)) return Applied(rules_[r], pos, out);
        return pos + 1;
    }

private:
    static int Applied(const TCompiledRule& rule, int pos, TPhonemeOutput& out) {
        out.Append(rule.Output);
        return pos + static_cast<int>(rule.Match.size());
    }

    std::vector<TCompiledRule> rules_;
    std::array<std::array<std::uint16_t, 257>, 26> listStart_{};
    std::vector<std::uint16_t> lists_;
};

} // namespace

constinit const std::array<std::uint8_t, 256> PhonemeFoldMap = BuildPhonemeFoldMap();

std::string_view TPhonemeTranslator::Translate(std::string_view word) {
    const int common = text_->Assign(word);
    const int length = std::min(static_cast<int>(word.size()), static_cast<int>(PhonemeMaxLength));
    while (!resumes_.empty() && resumes_.back().Depth > common) resumes_.pop_back();
    const TResume start = resumes_.empty() ? TResume{} : resumes_.back();
    out_.Resize(start.OutLength);
    TResume kept = start;
    int reach = start.Depth;
    static const TRuleBook ruleBook;
    for (int pos = start.Pos; pos <= text_->LastPos();) {
        text_->ResetReach();
        pos = ruleBook.Apply(*text_, pos, out_);
        reach = std::max(reach, text_->Reach());
        // Steps that looked at no position past the word's letters hold for
        // every word that begins with those letters.
        if (reach <= length) kept = {reach, pos, out_.Length()};
    }
    if (kept.Pos > start.Pos) {
        if (!resumes_.empty() && resumes_.back().Depth == kept.Depth) resumes_.pop_back();
        resumes_.push_back(kept);
    }
    return out_.Text();
}

TPhonemeTranslator::TPhonemeTranslator() : text_(std::make_unique<TPhonemeText>()) {}
TPhonemeTranslator::~TPhonemeTranslator() = default;

std::string PhonemeString(std::string_view word) { return std::string(TPhonemeTranslator().Translate(word)); }
