#pragma once

// The best suggestions found so far during one suggestion call, highest
// score first.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TCandidateList {
public:
    // Candidate words are held to this many characters.
    static constexpr std::size_t MaxWordLength = 30;

    // Held in place: most candidates that enter the list fall off again, and
    // moving them must not cost an allocation each.
    struct TCandidate {
        std::array<char, MaxWordLength> Letters{};
        std::uint8_t Length = 0;
        std::int16_t Score = 0;

        std::string_view Word() const { return {Letters.data(), Length}; }
    };

    // Keeps at most m entries, except that the first candidate offered is
    // always kept (m = 0 still yields one suggestion).
    explicit TCandidateList(std::uint8_t m);

    // Puts the candidate after every entry with an equal or higher score, so
    // that among equal scores the one offered first stays in front; a
    // candidate that would land past the limit is dropped.
    void Insert(std::string_view word, int score);

    // Whether a candidate with this score would be kept. A caller that knows
    // a bound on a candidate's score can skip scoring it exactly.
    bool Takes(int score) const {
        return list_.empty() || (list_.size() < limit_) || (limit_ != 0 && list_.back().Score < score);
    }

    // Whether an entry holds this word.
    bool Holds(std::string_view word) const {
        return std::any_of(list_.begin(), list_.end(),
                           [word](const TCandidate& entry) { return entry.Word() == word; });
    }

    const std::vector<TCandidate>& Entries() const { return list_; }

private:
    std::size_t limit_;
    std::vector<TCandidate> list_;
};
