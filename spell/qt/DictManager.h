#pragma once

// The dictionary manager: a modal dialog that lists the words of the user
// dictionary, lets the user delete some and add new ones, and on OK makes the
// list the dictionary's words. The document window opens it through the spell
// component, which hands over its dictionary set and the id of its user
// dictionary (negative when there is none: the list is then empty, nothing
// can be added or deleted, and OK changes nothing).
//
// OK replaces the dictionary in one step (TDictionarySet::ReplaceUserWords),
// so that a crash or a full disk never leaves it half written, and keeps the
// words of one letter that the list does not show. Words are Windows-1252
// bytes; typed text that the code page cannot hold is refused aloud rather
// than stored with "?" in its place.

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class TDictionarySet;

class TDictManager : public QDialog {
    Q_OBJECT
public:
    TDictManager(TDictionarySet& dictionaries, std::int16_t userDictId, QWidget* parent = nullptr);

    // The words of the list, in capitals, in its order.
    std::vector<std::string> Words() const;

    // Fills the list with the user dictionary's words of two or more letters.
    void FormCreate();
    // Removes the selected words; nothing selected, nothing removed.
    void BtnDeleteClick();
    // Puts the word typed into NewWordEdit into the list, in capitals and in
    // its sorted place, unless the user dictionary could not store it (a
    // character outside the code page, one it has no letter for, or more
    // letters than it keeps): then the user is told why and the text stays.
    void BtnAddClick();
    // Makes the list the user dictionary's words and closes; when that
    // fails the user is told why and the dialog stays open with its list.
    void BtnOKClick();
    // Closes; the user dictionary stays as it was.
    void BtnCancelClick();

    QListWidget* WordList = nullptr;
    QLineEdit* NewWordEdit = nullptr;
    QPushButton* BtnAdd = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    // Inserts a word in capitals where the order of the list wants it;
    // returns its row (that of the word already there, if any).
    int InsertWord(const std::string& capitals);
    // Tells the user why nothing happened.
    void Refuse(const QString& why);

    TDictionarySet& dictionaries_;
    std::int16_t userDictId_;
};
