#include "spell/CandidateList.h"

#include <algorithm>

TCandidateList::TCandidateList(std::uint8_t m) : limit_(m) { list_.reserve(std::max<std::size_t>(m, 1) + 1); }

void TCandidateList::Insert(std::string_view word, int score) {
    // A full list takes only a candidate that beats its last entry; most
    // candidates of a walk end here, before anything is copied.
    if (!Takes(score)) return;
    const auto place =
        std::find_if(list_.begin(), list_.end(), [score](const TCandidate& entry) { return entry.Score < score; });
    TCandidate candidate;
    candidate.Length = static_cast<std::uint8_t>(word.copy(candidate.Letters.data(), MaxWordLength));
    candidate.Score = static_cast<std::int16_t>(score);
    list_.insert(place, candidate);
    if (list_.size() > std::max<std::size_t>(limit_, 1)) list_.pop_back();
}
