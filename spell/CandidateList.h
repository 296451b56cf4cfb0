#pragma once

// The best suggestions found so far during one suggestion call, highest
// score first.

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

    // Keeps at most M entries, except that the first candidate offered is
    // always kept (M = 0 still yields one suggestion).
    explicit TCandidateList(std::uint8_t M);

    // Puts the candidate after every entry with an equal or higher score, so
    // that among equal scores the one offered first stays in front; a
    // candidate that would land past the limit is dropped.
    void Insert(std::string_view Word, int Score);

    // Whether a candidate with this score would be kept. A caller that knows
    // a bound on a candidate's score can skip scoring it exactly.
    bool Takes(int Score) const {
        return List.empty() || (List.size() < Limit) || (Limit != 0 && List.back().Score < Score);
    }

    const std::vector<TCandidate>& Entries() const { return List; }

private:
    std::size_t Limit;
    std::vector<TCandidate> List;
};
