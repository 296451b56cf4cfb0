/*
 * Edits the user dictionary through a list widget that is itself the working copy. The constructor
 * fills it from the dictionary set, adding and deleting touch the list alone, and OK hands all its
 * words back in one call, while Cancel closes without that call. Each item carries its word twice,
 * as text to show and as Windows-1252 bytes; ordering, the duplicate check and saving use the
 * bytes.
 */
#include "spell/qt/DictManager.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/Cp1252.h"
#include "spell/DictionarySet.h"
#include "spell/LetterMaps.h"

namespace {

// Reads the stored bytes rather than the item's text, so a word goes back to the dictionary as it
// came, with no second conversion.
std::string WordOf(const QListWidgetItem* item) { return item->data(Qt::UserRole).toByteArray().toStdString(); }

} // namespace

TDictManager::TDictManager(TDictionarySet& dictionaries, std::int16_t userDictId, QWidget* parent)
    : QDialog(parent), dictionaries_(dictionaries), userDictId_(userDictId) {
    setObjectName(QStringLiteral("DictManager"));
    setWindowTitle(tr("Dictionary Manager"));
    // A dialog frame without the system buttons: the dialog's own buttons
    // close it (Escape still means Cancel).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    WordList = new QListWidget(this);
    WordList->setObjectName(QStringLiteral("WordList"));
    WordList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    NewWordEdit = new QLineEdit(this);
    NewWordEdit->setObjectName(QStringLiteral("NewWordEdit"));
    // The field is taken by reference, so one call both creates the button and sets the member
    // that points to it.
    const auto button = [this](QPushButton*& field, const char* name, const QString& caption, auto handler) {
        field = new QPushButton(caption, this);
        field->setObjectName(QString::fromLatin1(name));
        // Enter in NewWordEdit adds the word; no button may fire with it.
        field->setAutoDefault(false);
        connect(field, &QPushButton::clicked, this, handler);
    };
    button(BtnAdd, "BtnAdd", tr("&Add"), [this] { BtnAddClick(); });
    button(BtnDelete, "BtnDelete", tr("Delete Selected Words"), [this] { BtnDeleteClick(); });
    button(BtnOK, "BtnOK", tr("&OK"), [this] { BtnOKClick(); });
    button(BtnCancel, "BtnCancel", tr("&Cancel"), [this] { BtnCancelClick(); });
    connect(NewWordEdit, &QLineEdit::returnPressed, this, [this] { BtnAddClick(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(3);
    column->addWidget(WordList);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(NewWordEdit);
    addRow->addWidget(BtnAdd);
    column->addLayout(addRow);
    column->addWidget(BtnDelete);
    auto* closeRow = new QHBoxLayout;
    closeRow->addWidget(BtnOK);
    closeRow->addWidget(BtnCancel);
    column->addLayout(closeRow);

    // Looked up once, for the life of the dialog. A disabled NewWordEdit takes no Enter either, so
    // the returnPressed connection is no way round the disabled Add button.
    const bool haveDictionary = dictionaries_.FindUserSection(userDictId_) != nullptr;
    for (QWidget* control :
         {static_cast<QWidget*>(NewWordEdit), static_cast<QWidget*>(BtnAdd), static_cast<QWidget*>(BtnDelete)})
        control->setEnabled(haveDictionary);
    // Must come after WordList is created, since it clears and fills it.
    FormCreate();
}

std::vector<std::string> TDictManager::Words() const {
    std::vector<std::string> words;
    for (int row = 0; row < WordList->count(); ++row) words.push_back(WordOf(WordList->item(row)));
    return words;
}

void TDictManager::FormCreate() {
    WordList->clear();
    // The set's result list is overwritten by its next operation: keep a copy.
    const std::vector<std::string> words = dictionaries_.ListUserWords(userDictId_);
    for (const std::string& word : words) InsertWord(word);
}

int TDictManager::InsertWord(const std::string& capitals) {
    // Ordered as the dictionary lists its words: by the bytes of the capitals.
    const std::vector<std::string> words = Words();
    // The binary search needs a sorted list, which holds because rows are inserted only here. With
    // APPLE and PEAR listed, FIG goes in at row 1, while PEAR finds itself at row 1 and adds
    // nothing. Bytes compare as unsigned, so a word beginning with É (C9) comes after those
    // beginning with Z (5A).
    const auto place = std::lower_bound(words.begin(), words.end(), capitals);
    const int row = static_cast<int>(place - words.begin());
    if (place != words.end() && *place == capitals) return row;
    auto* item = new QListWidgetItem(QStringFromCp1252(capitals));
    item->setData(Qt::UserRole, QByteArray::fromStdString(capitals));
    WordList->insertItem(row, item);
    return row;
}

void TDictManager::BtnDeleteClick() {
    // takeItem hands the item over to the caller, hence the delete. The next item then slides into
    // the same row, so row advances only past an item that stays; otherwise the second of two
    // selected neighbours would be skipped.
    for (int row = 0; row < WordList->count();) {
        if (WordList->item(row)->isSelected())
            delete WordList->takeItem(row);
        else
            ++row;
    }
}

void TDictManager::BtnAddClick() {
    int unfit = 0;
    // The checks run on the converted bytes, so characters that did not fit must be refused first,
    // before a substitute could be judged in their place.
    const std::string bytes = Cp1252FromTyped(NewWordEdit->text(), &unfit);
    if (unfit > 0)
        return Refuse(tr("The user dictionary holds Windows-1252 text only; \"%1\" has characters outside it.")
                          .arg(NewWordEdit->text()));
    if (bytes.empty()) return;
    if (!std::all_of(bytes.begin(), bytes.end(), [](char c) { return InAlphabet(static_cast<std::uint8_t>(c)); }))
        return Refuse(tr("A word of the user dictionary holds letters, apostrophes and hyphens only."));
    // Each character is one byte by now, so the size counts letters: É counts once, not twice as
    // in UTF-8.
    if (bytes.size() > TDictionarySet::MaxUserWordLength)
        return Refuse(
            tr("A word of the user dictionary has at most %1 letters.").arg(TDictionarySet::MaxUserWordLength));
    // A word already listed gives its existing row, so typing it again just selects it and empties
    // the field.
    const int row = InsertWord(InCapitals(bytes));
    WordList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    NewWordEdit->clear();
}

void TDictManager::BtnOKClick() {
    // With no user dictionary there is nothing to write, and the list is
    // empty and unchangeable anyway.
    if (dictionaries_.FindUserSection(userDictId_)) {
        if (const std::error_code error = dictionaries_.ReplaceUserWords(userDictId_, Words())) {
            const TDictSection& section = *dictionaries_.FindUserSection(userDictId_);
            return Refuse(tr("Could not save the user dictionary %1: %2")
                              .arg(QFile::decodeName(QByteArray::fromStdString(section.FileName)),
                                   QString::fromStdString(error.message())));
        }
    }
    // Only after the save, which reads its words from this list. Words() is therefore empty once
    // the dialog has been accepted.
    WordList->clear();
    accept();
}

void TDictManager::BtnCancelClick() { reject(); }

// Returns nothing, so a handler can refuse and leave in one statement, before the step that would
// clear its input or close the dialog.
void TDictManager::Refuse(const QString& why) { QMessageBox::warning(this, windowTitle(), why); }
