#include "DictionaryExercise.h"

#include <fstream>

#include "spell/DictionarySet.h"

namespace {

void WriteAll(const std::string& Path, const std::uint8_t* Data, std::size_t Size) {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
}

void Exercise(TDictionarySet& Set, std::int16_t UserId, const std::string& Probe, TExerciseOutcome& Outcome) {
    for (const char* word : {"AB", "CAT", "cat's", "B2B", "\xE9t\xE9"}) Set.IsWord(word);
    Set.IsWord(Probe);
    const auto suggest = [&](bool Phoneme, const std::string& Word, std::uint8_t Limit) {
        const auto& list = Phoneme ? Set.SuggestPhoneme(Word, Limit) : Set.SuggestCloseMatch(Word, Limit);
        // A limit of 0 still offers the first candidate found.
        if (list.size() > std::max<std::size_t>(Limit, 1)) Outcome.SuggestionsWithinLimit = false;
    };
    suggest(false, "CAT", 10);
    suggest(true, "kat", 10);
    suggest(false, Probe, 25);
    if (UserId < 0) return;
    Set.ListUserWords(UserId);
    // A full dictionary refuses words; one with room must take this one.
    Set.RefreshUserHeaders();
    const std::int32_t used = Set.FindUserSection(UserId)->NodesUsed;
    const bool room = used >= 0 && used < TDictionarySet::UserNodeLimit - 4;
    Set.AddUserWord(UserId, "CATS");
    if (room && !Set.IsWord("cats")) Outcome.AddedWordFound = false;
    Set.AddUserWord(UserId, Probe);
    Set.IsWord(Probe);
    Set.ListUserWords(UserId);
}

} // namespace

TExerciseOutcome ExerciseDictionaryBytes(const std::uint8_t* Data, std::size_t Size, const std::string& ScratchPrefix) {
    const std::string mainPath = ScratchPrefix + "main.dct";
    const std::string userPath = ScratchPrefix + "user.dct";
    // The last bytes of the input double as a word to look up and add.
    const std::size_t probeLength = Size < 12 ? Size : 12;
    const std::string probe(reinterpret_cast<const char*>(Data) + (Size - probeLength), probeLength);

    TExerciseOutcome outcome;
    WriteAll(mainPath, Data, Size);
    WriteAll(userPath, Data, Size);
    {
        TDictionarySet set;
        outcome.MainOpened = set.OpenMainDictionary(mainPath);
        Exercise(set, -1, probe, outcome);
    }
    {
        TDictionarySet set;
        const std::int16_t id = set.OpenUserDictionary(userPath);
        outcome.UserOpened = id >= 0;
        set.OpenMainDictionary(mainPath);
        Exercise(set, id, probe, outcome);
        set.ResetUserDictionary(id);
        set.IsWord(probe);
    }
    return outcome;
}
