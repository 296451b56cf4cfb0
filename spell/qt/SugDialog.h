#pragma once

// The suggestion dialog: where a spell check shows a word it did not find,
// offers replacements and takes the user's answer. The check run owns it,
// shows it at the first word not found, hides it at the end, and waits,
// between the two, for Answer to become other than None. The dialog never
// waits itself: a button only sets the answer, which the run then carries
// out. It is modeless and stays above the window it belongs to, so the
// text being checked can still be looked at and edited.
//
// Escape and the window manager's close answer Cancel: a dialog without
// system buttons must still never leave the run waiting. Enter in WordEdit
// answers Change, and no button is a default button that would fire as
// well. The replacement is document text: a character outside Windows-1252
// typed into WordEdit is refused with a message instead of becoming "?".

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDictionarySet;

enum class TSugAnswer : std::uint8_t {
    None = 0,
    Cancel = 100,
    Change = 101,
    Add = 102,
    Ignore = 103,
    IgnoreAll = 104,
    ChangeAll = 105,
};

class TSugDialog : public QDialog {
    Q_OBJECT
public:
    // The dialog stays above parent's window; it is shown and hidden only by
    // the check run.
    explicit TSugDialog(QWidget* parent = nullptr);

    // The dictionaries the Suggest and Phoneme buttons ask; not owned.
    TDictionarySet* Dictionaries = nullptr;
    // The most suggestions the Suggest and Phoneme buttons give.
    std::uint8_t SuggestLimit = 10;
    // Off while the text checked is read-only: Change and Change All stay
    // off and say why, since no answer could change a word there.
    bool ChangesAllowed = true;

    TSugAnswer Answer() const { return answer_; }
    // Records the answer; any answer but None ends the run's wait.
    void SetAnswer(TSugAnswer answer);

    // The run's part: WordEdit's text as document bytes (checked when the
    // answer was given), the word shown, the suggestions offered.
    std::string ChangeToText() const;
    void ShowWord(const std::string& word);
    void SetSuggestions(const std::vector<std::string>& words);
    // The run's signal that it waits for an answer now; a handler may answer
    // at once (a scripted answerer, a check with no one to ask).
    void AnnounceWait() { emit WaitingForAnswer(); }

    // Switch the ten controls that answer off or on; Cancel and the labels
    // stay usable, so a scan can be stopped.
    void DisableControls();
    void EnableControls();

    // The handlers of the controls.
    void BtnIgnoreClick() { SetAnswer(TSugAnswer::Ignore); }
    void BtnIgnoreAllClick() { SetAnswer(TSugAnswer::IgnoreAll); }
    void BtnChangeClick();
    void BtnChangeAllClick();
    void BtnAddClick() { SetAnswer(TSugAnswer::Add); }
    void BtnCancelClick() { SetAnswer(TSugAnswer::Cancel); }
    void WordEditReturnPressed() { BtnChangeClick(); }
    void SuggestListClick();
    void SuggestListDblClick();
    void BtnSuggestClick();
    void BtnPhonemeClick();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* NotWord = nullptr;
    QLineEdit* WordEdit = nullptr;
    QListWidget* SuggestList = nullptr;
    QPushButton* BtnIgnore = nullptr;
    QPushButton* BtnChange = nullptr;
    QPushButton* BtnAdd = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnIgnoreAll = nullptr;
    QPushButton* BtnChangeAll = nullptr;
    QPushButton* BtnSuggest = nullptr;
    QPushButton* BtnPhoneme = nullptr;

    // The longest replacement: what the editor's replace takes.
    static constexpr int MaxChangeToLength = 255;

signals:
    void Answered();
    void WaitingForAnswer();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // WordEdit's text as document bytes, or nothing after telling the user
    // which character a document cannot hold.
    std::optional<std::string> WordEditBytes();
    void SetControlsEnabled(bool enabled);

    TSugAnswer answer_ = TSugAnswer::None;
};
