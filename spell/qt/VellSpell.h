#pragma once

// The spell checker the program's windows use: it walks an editor's text word
// by word, looks every word up in the main and the user dictionary, and for
// a word it does not find selects it, shows the suggestion dialog beside it
// and carries out the user's answer: change the word (here, or everywhere
// from now on), add it to the user dictionary, ignore it (here, or from now
// on), or stop. It also gives the dictionary manager the user dictionary.
//
// A check is synchronous but keeps the user interface going: while it scans
// and while it waits for an answer it lets the program handle its events, so
// the text can be edited meanwhile and other windows stay usable. It
// therefore guards itself: a second check does nothing while one runs; the
// run reads no line outside the text as it stands; it replaces a word only
// where the text still holds it; and losing the editor (its window destroyed,
// the program quitting) ends the run as Cancel does.
//
// A check that must never wait for a user (a benchmark, a test) sets Infrom
// to false and either checks a text whose words are all found (the dialog
// then never shows) or answers through the dialog's WaitingForAnswer signal,
// which fires when an answer is wanted; a handler may answer at once, e.g.
// with Dialog().BtnIgnoreClick().

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QWidget;
class TDictionarySet;
class TSugDialog;
class TTedWidget;

// How suggestions are made for a word not found.
// stRanked orders the candidates of both walks by a model of how people
// misspell (see spell/RankedSuggest.cpp).
enum TSuggestionType : std::uint8_t { stNoSuggest = 0, stCloseMatch = 1, stPhoneme = 2, stRanked = 3 };
// Where CheckVell begins.
enum TStartCheckType : std::uint8_t { sctTop = 0, sctCursor = 1 };
// The outcome of the last check.
enum TSpellResult : std::uint8_t {
    srNoChanges = 0,          // the range was checked to its end; nothing was replaced
    srCancelledChanged = 1,   // stopped by Cancel after at least one replacement
    srCancelledUnchanged = 2, // stopped by Cancel; nothing was replaced
    srChanged = 3,            // the range was checked to its end after at least one replacement
    srNoDictionary = 4,       // the main dictionary could not be opened; nothing was checked
};

class TVellSpell : public QObject {
    Q_OBJECT
public:
    // The suggestion dialog stays above dialogOwner's window; dialogOwner,
    // when given, owns the component too.
    explicit TVellSpell(QWidget* dialogOwner = nullptr);
    ~TVellSpell() override;

    // --- Properties ----------------------------------------------------------------
    TSuggestionType SuggestType = stCloseMatch;
    // Paths of the main and the user dictionary. When they name other files
    // than the ones open, the next check or user dictionary operation opens
    // them afresh; a check under way goes on with the ones it has.
    QString DictionaryMain = QStringLiteral("morna.dct");
    QString DictionaryUser = QStringLiteral("custom.dct");
    std::uint8_t MaxSuggestions = 10;
    // Keep the dictionary files open between checks.
    bool LeaveDictionariesOpen = true;
    // Move the dialog off the line of the word it shows.
    bool AvoidHighlight = true;
    // Show the messages at the end of a check and on a missing dictionary.
    bool Infrom = true;
    TStartCheckType StartCheck = sctTop;

    // --- Checks --------------------------------------------------------------------
    // From the place StartCheck names to the end of the text.
    void CheckVell(TTedWidget& editor);
    // The selected text, words cut by its ends included whole; nothing at
    // all when nothing is selected.
    void CheckVellSelection(TTedWidget& editor);
    // The words from (startLine, startColumn) on, up to the last one that
    // starts at or before (endLine, endColumn); display positions, 1-based.
    void CheckRange(TTedWidget& editor, int startLine, int startColumn, int endLine, int endColumn);
    // Moves the dialog up or down when it covers display line `line` of
    // the editor.
    void KeepDialogOffLine(TTedWidget& editor, int line);
    TSpellResult SpellResult() const { return lastResult_; }
    bool Running() const { return running_; }

    // --- Word lists and the user dictionary ----------------------------------------
    // Forgets every Ignore All and Change All answer (they hold across checks
    // until then).
    void ClearLists();
    void ClearUserDictionary();
    void AddUserDictionary(const std::string& word);
    // The user dictionary's words of two or more letters, in capitals,
    // sorted; empty when there is no user dictionary.
    std::vector<std::string> GetUserDictionaryList();
    // Opens the user dictionary (creating it when missing) unless it is
    // open; its id in Dictionaries(), negative when there is none.
    std::int16_t UserDictionaryId();
    // Adds word to the user dictionary, opening or creating it first, and
    // fires KnownWordsChanged; an empty text, or why it could not.
    QString AddWord(const std::string& word);
    // Ignore All for word: every check and every underline passes it from
    // now on, until ClearLists.
    void IgnoreAll(std::string_view word);
    // Suggestions for a word not found, by SuggestType, at most
    // MaxSuggestions of them.
    std::vector<std::string> Suggest(const std::string& word);

    // --- Lookups as the user types ------------------------------------------------
    // Makes the dictionaries ready for Knows: opens the main dictionary, and
    // the user dictionary when it exists (it is never created just for
    // looking), unless they are open. False when there is no main
    // dictionary. A main dictionary that failed to open is not tried again
    // until the paths name another file or WordsChanged is called, so that
    // painting does not read a bad file again and again.
    bool ReadyForLookups();
    // Whether a check passes word: a dictionary holds it, or Ignore All
    // answered it; a word that ends in apostrophes passes when the word
    // without them does. For after ReadyForLookups said true.
    bool Knows(std::string_view word);
    // The words the dictionaries know may have changed behind the
    // component's back: other dictionaries chosen, the user dictionary
    // rewritten by the dictionary manager. Fires KnownWordsChanged.
    void WordsChanged();

    // --- State ---------------------------------------------------------------------
    TDictionarySet& Dictionaries() { return *dictionaries_; }
    TSugDialog& Dialog();
    bool MainOpen() const { return mainOpen_; }
    bool UserOpen() const { return userOpen_; }
    // The word being examined, or the last one a check examined.
    const std::string& CurrentWord() const { return currentWord_; }

signals:
    // What Knows answers may have changed: a word added or ignored, the
    // lists emptied, other dictionaries.
    void KnownWordsChanged();

private:
    class TRun;

    bool OpenMainDictionary();
    // Opens the user dictionary unless it is open, creating it when missing
    // and create is set.
    void OpenUserDictionary(bool create);
    // Forgets the verdicts of Knows and fires KnownWordsChanged.
    void KnownWordsMayHaveChanged();
    // Closes the dictionaries when the properties name other files now.
    void ForgetMovedDictionaries();
    void CloseDictionaries();
    void OpenWordLists();

    std::unique_ptr<TDictionarySet> dictionaries_;
    std::unique_ptr<TDictionarySet> commonWords_;
    std::unique_ptr<TDictionarySet> frequentWords_;
    QPointer<TSugDialog> dialog_;
    bool mainOpen_ = false;
    bool userOpen_ = false;
    std::int16_t userDictId_ = -1;
    // The files the open dictionaries came from.
    QString openedMain_;
    QString openedUser_;
    // The main dictionary that failed to open for lookups, and the user
    // dictionary lookups last tried to open with its file's time then (the
    // least time when there was no file); neither is tried again as it was.
    QString failedMain_;
    QString triedUser_;
    std::filesystem::file_time_type triedUserStamp_;
    // What Knows answered, by word: a word the main dictionary does not hold
    // is looked up in the user dictionary's file, which painting cannot
    // afford for every word of every row. Forgotten whenever the answers may
    // change: a word added or ignored, the lists emptied, dictionaries
    // opened or closed, or the user sections' headers (re-read by
    // ReadyForLookups) showing that another copy of the program added words.
    struct TWordHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
    };
    std::unordered_map<std::string, bool, TWordHash, std::equal_to<>> verdicts_;
    std::vector<std::int32_t> verdictUserNodes_;
    static constexpr std::size_t MaxVerdicts = 1 << 16;
    std::string currentWord_;
    // Ignore All and Change All answers, keyed by the word in capitals, so
    // that letter case never matters.
    std::set<std::string> ignoreList_;
    std::map<std::string, std::string> changeList_;
    TSpellResult lastResult_ = srNoChanges;
    bool running_ = false;
};
