#pragma once

// The spell engine's dictionary set: the open sections of one main
// dictionary and any number of user dictionaries, the lookup over all of
// them, and the list that receives the result of the last suggestion or
// listing operation.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "spell/DictSection.h"
#include "spell/LetterMaps.h"
#include "spell/PhonemeCodes.h"

class TDictionarySet {
public:
    TDictionarySet() = default;
    TDictionarySet(const TDictionarySet&) = delete;
    TDictionarySet& operator=(const TDictionarySet&) = delete;
    ~TDictionarySet();

    // Reads a main dictionary file into memory (opening it read-only, shared
    // with other processes, and closing it again) and adds its sections: the
    // first in front of the list, the others at its end. False, with the list
    // unchanged, when a main dictionary is already open or the file is no
    // main dictionary.
    bool OpenMainDictionary(const std::string& fileName);

    // Whether word (Windows-1252, any case) is in any open section. Words of
    // fewer than 2 characters always pass; a word ending in 'S is also found
    // through the word without it.
    bool IsWord(std::string_view word);
    // Whether an open section stores word (of at least one character) as it
    // is, without the rules of IsWord; user sections as last refreshed.
    bool HoldsExactly(std::string_view word) const;

    // Re-reads the header of every user section, so that words another
    // instance added to the same file become visible. Does nothing while a
    // TUserNodeCopies holds the nodes.
    void RefreshUserHeaders();

    // For one suggestion call, which reads the user sections' nodes many
    // times over: refreshes their headers and has each read its nodes into
    // memory in one go, until the call ends. Words another instance adds
    // meanwhile show up in the next call, as they would with the headers
    // refreshed once per call. The lookups the call makes keep the headers
    // read with the copies: a newer header would not describe them, and
    // reading it again for each word looked up costs a system call.
    class TUserNodeCopies {
    public:
        explicit TUserNodeCopies(TDictionarySet& set);
        ~TUserNodeCopies();
        TUserNodeCopies(const TUserNodeCopies&) = delete;
        TUserNodeCopies& operator=(const TUserNodeCopies&) = delete;

    private:
        TDictionarySet& set_;
    };

    // Closes every file and forgets every section; ResultList and NextUserId
    // stay.
    void CloseDictionaries();

    // User dictionaries. Ids are handed out from NextUserId; -1 means failure.
    std::int16_t OpenUserDictionary(const std::string& fileName);
    // Creates the file, or empties an existing user dictionary, and opens it.
    // An existing file that is not a user dictionary is left alone (-1).
    std::int16_t CreateUserDictionary(const std::string& fileName);
    void ResetUserDictionary(std::int16_t id);
    // False when no open user dictionary has this id. A word longer than
    // MaxUserWordLength, or one that would fill the dictionary, is refused
    // silently (the result is still true).
    bool AddUserWord(std::int16_t id, std::string_view word);
    // The words of user dictionary id, in capitals, sorted without regard to
    // case, in ResultList.
    const std::vector<std::string>& ListUserWords(std::int16_t id);
    // Makes words (refused as AddUserWord refuses them) the words of user
    // dictionary id, keeping the words of one letter it holds: ListUserWords
    // never shows those, so a caller that writes back what it listed would
    // lose them. The new dictionary is built apart and saved the way a
    // document is, into a temporary file renamed over the old one, so that a
    // failure or a crash at any moment leaves the old words or the new ones,
    // never a part of them. On failure the dictionary stays as it was and the
    // error says why; an id of no open user dictionary gives EBADF.
    std::error_code ReplaceUserWords(std::int16_t id, const std::vector<std::string>& words);

    // Suggestions for a word not found, best first, at most m of them, in
    // ResultList (defined with the suggestion code).
    const std::vector<std::string>& SuggestCloseMatch(std::string_view word, std::uint8_t m);
    const std::vector<std::string>& SuggestPhoneme(std::string_view word, std::uint8_t m);
    // Suggestions ranked by a model of how people misspell, from the words
    // the other two methods walk and the words within two edits (defined in
    // RankedSuggest.cpp).
    const std::vector<std::string>& SuggestRanked(std::string_view word, std::uint8_t m);

    // The open sections in list order, for walks over the tries: read nodes
    // with Section(i).ReadNode(index), root list at node 1, indices within
    // 1..NodeLimit().
    std::size_t SectionCount() const { return sections_.size(); }
    TDictSection& Section(std::size_t pos) { return *sections_[pos]; }
    // The open user section with this id, or nullptr.
    TDictSection* FindUserSection(std::int16_t id);
    // The phoneme codes of the words of section pos, when it is a main
    // section whose words could be numbered; null otherwise (user sections
    // change, and their few words are translated as they are met). Made for
    // each section on the first request and kept until the dictionaries
    // close.
    TSectionPhonemes* SectionPhonemes(std::size_t pos);

    // Result of the last suggestion or listing operation; callers copy it
    // before the next such operation.
    std::vector<std::string> ResultList;
    // Common words, when the owner has a list of them (a main dictionary of
    // its own): the ranked method prefers them. Not owned.
    TDictionarySet* CommonWords = nullptr;
    // The same for the few thousand most frequent words, which the ranked
    // method prefers a little more still.
    TDictionarySet* FrequentWords = nullptr;
    // Id of the next user dictionary opened or created.
    std::int16_t NextUserId = 2;

    static constexpr std::size_t MaxUserWordLength = 25;
    // A user dictionary takes no word that would bring NodesUsed + its length
    // to this value.
    static constexpr std::int32_t UserNodeLimit = 64000;

private:
    std::int16_t AppendUserSection(int fd, const std::string& fileName);
    // Whether a user section (user) or a main one (!user) stores word.
    bool SectionsHold(std::string_view word, bool user) const;
    // A user section over the open file fd, which it owns from then on; null
    // when the file is no user dictionary.
    static std::unique_ptr<TDictSection> MakeUserSection(int fd, const std::string& fileName);

    std::vector<std::unique_ptr<TDictSection>> sections_;
    bool userNodesCopied_ = false; // a TUserNodeCopies is alive
    // By main section, in the order they were asked for.
    std::vector<std::pair<const TDictSection*, std::unique_ptr<TSectionPhonemes>>> sectionPhonemes_;
};
