/*
 * Runs one byte string through the dictionary code twice, as a main dictionary alone and then as a
 * user dictionary with the same bytes as main. Both passes share Exercise, which looks words up,
 * asks for suggestions and, given a user dictionary, adds words. The outcome's promises start out
 * true and are only ever cleared, so one failure in either pass remains visible.
 */
#include "DictionaryExercise.h"

#include <fstream>

#include "spell/DictionarySet.h"

namespace {

// Truncating keeps bytes of a longer earlier input out of this one. The stream closes on return,
// before the file is opened for reading.
void WriteAll(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Exercise(TDictionarySet& set, std::int16_t userId, const std::string& probe, TExerciseOutcome& outcome) {
    for (const char* word : {"AB", "CAT", "cat's", "B2B", "\xE9t\xE9"}) set.IsWord(word);
    set.IsWord(probe);
    const auto suggest = [&](bool phoneme, const std::string& word, std::uint8_t limit) {
        const auto& list = phoneme ? set.SuggestPhoneme(word, limit) : set.SuggestCloseMatch(word, limit);
        // A limit of 0 still offers the first candidate found.
        if (list.size() > std::max<std::size_t>(limit, 1)) outcome.SuggestionsWithinLimit = false;
    };
    suggest(false, "CAT", 10);
    suggest(true, "kat", 10);
    suggest(false, probe, 25);
    // A negative id means no user dictionary, so the pass ends before anything is added.
    if (userId < 0) return;
    set.ListUserWords(userId);
    // A full dictionary refuses words; one with room must take this one.
    set.RefreshUserHeaders();
    // Read before the word is added, so that room describes the state AddUserWord meets. The count
    // may be negative, which counts as no room.
    const std::int32_t used = set.FindUserSection(userId)->NodesUsed;
    const bool room = used >= 0 && used < TDictionarySet::UserNodeLimit - 4;
    set.AddUserWord(userId, "CATS");
    if (room && !set.IsWord("cats")) outcome.AddedWordFound = false;
    set.AddUserWord(userId, probe);
    set.IsWord(probe);
    set.ListUserWords(userId);
}

} // namespace

TExerciseOutcome ExerciseDictionaryBytes(const std::uint8_t* data, std::size_t size, const std::string& scratchPrefix) {
    const std::string mainPath = scratchPrefix + "main.dct";
    const std::string userPath = scratchPrefix + "user.dct";
    // The last bytes of the input double as a word to look up and add.
    const std::size_t probeLength = size < 12 ? size : 12;
    // An input of 20 bytes gives bytes 8 to 19; one of 5 is used whole.
    const std::string probe(reinterpret_cast<const char*>(data) + (size - probeLength), probeLength);

    TExerciseOutcome outcome;
    WriteAll(mainPath, data, size);
    WriteAll(userPath, data, size);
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
