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

// A bit for each character a rule names (the letters, the space and the
// marks of the first group), and above them the kinds: a test of one
// character against a literal or a kind is then one AND, by the character + 1
// as Kinds.
constexpr std::string_view NamedChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ '-,.?!";
constexpr int KindShift = 40;
static_assert(NamedChars.size() <= KindShift);

constexpr std::uint64_t NamedBit(int c) {
    const std::size_t i = NamedChars.find(static_cast<char>(c));
    return c < 0 || i == std::string_view::npos ? 0 : std::uint64_t{1} << i;
}

using TCharBits = std::array<std::uint64_t, 257>;
constexpr TCharBits BuildCharBits() {
    TCharBits bits{};
    for (int c = 0; c < 256; ++c)
        bits[static_cast<std::size_t>(c + 1)] = NamedBit(c) | std::uint64_t{Kinds[static_cast<std::size_t>(c + 1)]}
                                                                  << KindShift;
    return bits;
}
constexpr TCharBits CharBits = BuildCharBits();

} // namespace

// The word being translated, with a space standing at position 0 for the
// edge before the word. Positions outside 0..LastPos() hold no character:
// At() gives -1 there, read from cells around the text, so no look needs a
// test of its position. Reach() is the furthest position looked at since
// ResetReach(): a translation step that reached no further than the letters
// a word shares with another gives the same result for both. Positions before
// the one translated are shared by every such word, so Before() reads them
// without counting the look.
class TPhonemeText {
public:
    TPhonemeText() {
        cells_.fill(NoChar);
        Cell(0) = ' ';
    }

    // Replaces the text by word and returns how many of its first letters
    // were already there.
    int Assign(std::string_view word) {
        const std::size_t length = std::min(word.size(), PhonemeMaxLength);
        std::size_t common = 0;
        while (common < std::min(length, length_) && Cell(static_cast<int>(common) + 1) == Folded(word[common]))
            ++common;
        for (std::size_t i = common; i < length; ++i) Cell(static_cast<int>(i) + 1) = Folded(word[i]);
        const int oldLast = last_;
        length_ = length;
        last_ = static_cast<int>(length);
        // The edge after the word, unless the word fills the text.
        if (length < PhonemeMaxLength) Cell(++last_) = ' ';
        for (int k = last_ + 1; k <= oldLast; ++k) Cell(k) = NoChar;
        return static_cast<int>(common);
    }

    int LastPos() const { return last_; }
    int Reach() const { return reach_; }
    void ResetReach() { reach_ = 0; }

    int Before(int k) const { return cells_[static_cast<std::size_t>(k + Margin)]; }
    bool IsBefore(int k, std::uint8_t kinds) const {
        return (Kinds[static_cast<std::size_t>(Before(k) + 1)] & kinds) != 0;
    }

    // Counts a look at position k.
    void Touch(int k) const { reach_ = std::max(reach_, k); }
    int At(int k) const {
        Touch(k);
        return Before(k);
    }
    bool Is(int k, std::uint8_t kinds) const { return (Kinds[static_cast<std::size_t>(At(k) + 1)] & kinds) != 0; }

    // Whether the text from pos on reads match; its first "from" characters
    // are known to.
    bool MatchesAt(int pos, std::string_view match, std::size_t from = 0) const {
        for (std::size_t i = from; i < match.size(); ++i) {
            // Past the text, whether it fits depends on letters a longer word
            // would have: that too is a look.
            const int k = pos + static_cast<int>(i);
            if (Before(k) != static_cast<std::uint8_t>(match[i])) {
                reach_ = std::max(reach_, k);
                return false;
            }
        }
        if (!match.empty()) reach_ = std::max(reach_, pos + static_cast<int>(match.size()) - 1);
        return true;
    }

private:
    // No context reads further than this before position 0 or after the edge
    // of the word: every rule has at most this many context characters, and
    // a read that meets no character fails there.
    static constexpr int Margin = 8;
    static constexpr std::int16_t NoChar = -1;

    std::int16_t& Cell(int k) { return cells_[static_cast<std::size_t>(k + Margin)]; }
    static std::int16_t Folded(char c) { return PhonemeFoldMap[UpperMap[static_cast<std::uint8_t>(c)]]; }

    std::array<std::int16_t, PhonemeMaxLength + 2 + 2 * Margin> cells_{};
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

    // The tests of single characters at fixed offsets from the position:
    // the letters of Match after the known ones, then the context steps
    // next to it up to the first run. They run in the order the full test
    // reads, so a failing one has looked exactly as far. Furthest is the
    // furthest offset read up to and including the probe.
    struct TProbe {
        std::int8_t Offset = 0;
        std::int8_t Furthest = 0;
        std::uint64_t Mask = 0;
    };
    std::array<TProbe, 18> Probes{};
    std::uint8_t ProbeCount = 0;
    // Whether the probes leave runs or endings to test, and how far they
    // went: the rest of the test goes on from there.
    bool NeedsSteps = false;
    std::uint8_t MatchDone = 0;
    std::uint8_t LeftDone = 0;
    std::uint8_t RightDone = 0;

    explicit TCompiledRule(const TPhonemeRule& rule)
        : Match(rule.Match), Output(rule.Output), LeftLength(static_cast<std::uint8_t>(rule.Left.size())),
          RightLength(static_cast<std::uint8_t>(rule.Right.size())) {
        for (std::size_t i = 0; i < rule.Left.size(); ++i)
            Left[i] = TContextStep::Of(rule.Left[rule.Left.size() - 1 - i]);
        for (std::size_t i = 0; i < rule.Right.size(); ++i) Right[i] = TContextStep::Of(rule.Right[i]);
        // At the end of the right context a run needs no more than its
        // first character: zero or more consonants always fit, and one or
        // more vowels fit when one does. Reading no further lets more
        // words share the step (see TPhonemeTranslator).
        while (RightLength > 0 && Right[RightLength - 1].What == TContextStep::Consonants) --RightLength;
        if (RightLength > 0 && Right[RightLength - 1].What == TContextStep::Vowels)
            Right[RightLength - 1] = {TContextStep::OneOf, KindVowel};
    }

    // Makes the probes; the first known letters of Match are the ones that
    // chose the list the rule is tried from.
    void MakeProbes(std::size_t known) {
        int furthest = 0;
        MatchDone = static_cast<std::uint8_t>(known);
        const auto add = [&](int offset, std::uint64_t mask) {
            furthest = std::max(furthest, offset);
            Probes[ProbeCount++] = {static_cast<std::int8_t>(offset), static_cast<std::int8_t>(furthest), mask};
        };
        for (std::size_t i = known; i < Match.size(); ++i) {
            const std::uint64_t bit = NamedBit(static_cast<std::uint8_t>(Match[i]));
            if (bit == 0) { // a character no probe knows: the full test
                NeedsSteps = true;
                return;
            }
            add(static_cast<int>(i), bit);
            ++MatchDone;
        }
        const auto fixedPart = [](const std::array<TContextStep, 6>& steps, std::size_t length) {
            std::size_t n = 0;
            while (n < length && (steps[n].What == TContextStep::Literal || steps[n].What == TContextStep::OneOf)) ++n;
            return n;
        };
        const auto mask = [](TContextStep step) {
            return step.What == TContextStep::Literal ? NamedBit(step.Value) : std::uint64_t{step.Value} << KindShift;
        };
        const std::size_t leftFixed = fixedPart(Left, LeftLength);
        for (std::size_t i = 0; i < leftFixed; ++i) add(-1 - static_cast<int>(i), mask(Left[i]));
        LeftDone = static_cast<std::uint8_t>(leftFixed);
        // A run on the left is read before the right context: then the
        // probes stop there too.
        if (leftFixed < LeftLength) {
            NeedsSteps = true;
            return;
        }
        const std::size_t rightFixed = fixedPart(Right, RightLength);
        for (std::size_t i = 0; i < rightFixed; ++i) add(static_cast<int>(Match.size() + i), mask(Right[i]));
        RightDone = static_cast<std::uint8_t>(rightFixed);
        NeedsSteps = rightFixed < RightLength;
    }

    // Whether the rule fits at pos: the probes, then the rest of the test.
    bool Fits(const TPhonemeText& t, int pos) const {
        for (std::size_t i = 0; i < ProbeCount; ++i) {
            const TProbe probe = Probes[i];
            if ((CharBits[static_cast<std::size_t>(t.Before(pos + probe.Offset) + 1)] & probe.Mask) == 0) {
                t.Touch(pos + probe.Furthest);
                return false;
            }
        }
        if (ProbeCount > 0) t.Touch(pos + Probes[ProbeCount - 1].Furthest);
        return !NeedsSteps || RestFits(t, pos);
    }

    // The left context from its step "from" on, read backwards from k,
    // towards the start of the word.
    bool LeftFits(const TPhonemeText& t, int k, std::size_t from) const {
        for (std::size_t i = from; i < LeftLength; ++i) {
            const TContextStep step = Left[i];
            switch (step.What) {
            case TContextStep::Literal:
                if (t.Before(k) != step.Value) return false;
                --k;
                break;
            case TContextStep::OneOf:
                if (!t.IsBefore(k, step.Value)) return false;
                --k;
                break;
            case TContextStep::Vowels:
                if (!t.IsBefore(k, KindVowel)) return false;
                --k;
                while (k > 0 && t.IsBefore(k, KindVowel)) --k;
                break;
            case TContextStep::Consonants:
                // Never steps onto the edge at position 0.
                while (k > 0 && t.IsBefore(k, KindConsonant)) --k;
                break;
            case TContextStep::Ending:
            case TContextStep::Nothing: return false;
            }
        }
        return true;
    }

    // The right context from its step "from" on, read forwards from k.
    bool RightFits(const TPhonemeText& t, int k, std::size_t from) const {
        for (std::size_t i = from; i < RightLength; ++i) {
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
                // ER, ES, ED, ING, ELY or E, each looked at no further than
                // needed to tell it.
                if (const int c = t.At(k); c == 'E') {
                    const int next = t.At(k + 1);
                    if (next == 'R' || next == 'S' || next == 'D')
                        k += 2;
                    else if (next == 'L' && t.At(k + 2) == 'Y')
                        k += 3;
                    else
                        k += 1;
                } else if (c == 'I' && t.At(k + 1) == 'N' && t.At(k + 2) == 'G') {
                    k += 3;
                } else {
                    return false;
                }
                break;
            case TContextStep::Nothing: return false;
            }
        }
        return true;
    }

    // The test after the probes, reading on where they stopped. Kept out
    // of line: most tries end at a probe.
    [[gnu::noinline]] bool RestFits(const TPhonemeText& t, int pos) const {
        return t.MatchesAt(pos, Match, MatchDone) && LeftFits(t, pos - 1 - LeftDone, LeftDone) &&
               RightFits(t, pos + static_cast<int>(Match.size() + RightDone), RightDone);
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
        for (std::size_t r = 0; !rules_[r].Match.empty(); ++r) rules_[r].MakeProbes(1);
        for (int c = 0; c < 256; ++c) {
            std::vector<std::uint16_t> list;
            for (std::size_t r = 0; !rules_[r].Match.empty(); ++r)
                if (static_cast<std::uint8_t>(rules_[r].Match[0]) == c) list.push_back(static_cast<std::uint16_t>(r));
            otherStart_[static_cast<std::size_t>(c)] = AddList(list);
        }
        for (std::size_t letter = 0; letter < RuleIndex.size(); ++letter) {
            const auto first = static_cast<std::size_t>(RuleIndex[letter] - 1);
            for (std::size_t r = first; !rules_[r].Match.empty(); ++r)
                rules_[r].MakeProbes(std::min<std::size_t>(rules_[r].Match.size(), 2));
            for (int next = -1; next < 256; ++next) {
                std::vector<std::uint16_t> list;
                for (std::size_t r = first; !rules_[r].Match.empty(); ++r) {
                    const TCompiledRule& rule = rules_[r];
                    const bool mayFit = rule.Match.size() == 1 ? rule.RightLength == 0 || rule.Right[0].CanOpenAt(next)
                                                               : static_cast<std::uint8_t>(rule.Match[1]) == next;
                    if (mayFit) list.push_back(static_cast<std::uint16_t>(r));
                }
                listStart_[letter][static_cast<std::size_t>(next + 1)] = AddList(list);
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
            // The letter, and the next one when the rule matches more, are
            // what chose the list.
            for (std::size_t i = start; lists_[i] != EndOfList; ++i)
                if (const TCompiledRule& rule = rules_[lists_[i]]; rule.Fits(t, pos)) return Applied(rule, pos, out);
            return pos + 1;
        }
        // The first group, for the characters that are not letters, by the
        // character alone.
        for (std::size_t i = otherStart_[static_cast<std::size_t>(c)]; lists_[i] != EndOfList; ++i)
            if (const TCompiledRule& rule = rules_[lists_[i]]; rule.Fits(t, pos)) return Applied(rule, pos, out);
        return pos + 1;
    }

private:
    // Stores a list of rule numbers and returns where it starts. Many lists
    // are alike, and a list's tail is a list too.
    std::uint16_t AddList(std::vector<std::uint16_t> list) {
        list.push_back(EndOfList);
        const auto same = std::search(lists_.begin(), lists_.end(), list.begin(), list.end());
        const auto start = static_cast<std::uint16_t>(same - lists_.begin());
        if (same == lists_.end()) lists_.insert(lists_.end(), list.begin(), list.end());
        return start;
    }

    static int Applied(const TCompiledRule& rule, int pos, TPhonemeOutput& out) {
        out.Append(rule.Output);
        return pos + static_cast<int>(rule.Match.size());
    }

    std::vector<TCompiledRule> rules_;
    std::array<std::array<std::uint16_t, 257>, 26> listStart_{};
    std::array<std::uint16_t, 256> otherStart_{};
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
    int reach = start.Depth;
    static const TRuleBook ruleBook;
    for (int pos = start.Pos; pos <= text_->LastPos();) {
        text_->ResetReach();
        pos = ruleBook.Apply(*text_, pos, out_);
        reach = std::max(reach, text_->Reach());
        // Steps that looked at no position past the word's letters hold for
        // every word that begins with those letters.
        // Each such point is kept: a later word may share fewer letters
        // than the last point needs, but enough for an earlier one.
        if (reach <= length) {
            const TResume kept{reach, pos, out_.Length()};
            if (!resumes_.empty() && resumes_.back().Depth == reach)
                resumes_.back() = kept;
            else
                resumes_.push_back(kept);
        }
    }
    return out_.Text();
}

TPhonemeTranslator::TPhonemeTranslator() : text_(std::make_unique<TPhonemeText>()) {}
TPhonemeTranslator::~TPhonemeTranslator() = default;

std::string PhonemeString(std::string_view word) { return std::string(TPhonemeTranslator().Translate(word)); }
