#include "spell/CandidateList.h"

#include <algorithm>

TCandidateList::TCandidateList(std::uint8_t M) : Limit(M) { List.reserve(std::max<std::size_t>(M, 1) + 1); }

void TCandidateList::Insert(std::string_view Word, int Score) {
    // A full list takes only a candidate that beats its last entry; most
    // candidates of a walk end here, before anything is copied.
    if (!Takes(Score)) return;
    const auto place =
        std::find_if(List.begin(), List.end(), [Score](const TCandidate& Entry) { return Entry.Score < Score; });
    TCandidate candidate;
    candidate.Length = static_cast<std::uint8_t>(Word.copy(candidate.Letters.data(), MaxWordLength));
    candidate.Score = static_cast<std::int16_t>(Score);
    List.insert(place, candidate);
    if (List.size() > std::max<std::size_t>(Limit, 1)) List.pop_back();
}
