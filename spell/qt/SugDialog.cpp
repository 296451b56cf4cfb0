/*
 * Takes the user's verdict on one word at a time and signals it. The deciding buttons, Enter, a
 * double click on a suggestion, Escape and closing the window all go through SetAnswer, which
 * stores the answer and emits Answered. Suggest and Phoneme only refill the list and leave the
 * answer alone. Picking a suggestion copies it into WordEdit, so the replacement is read from that
 * one field, by ChangeToText, after the answer has been given.
 */
#include "spell/qt/SugDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "platform/Cp1252.h"
#include "spell/DictionarySet.h"

TSugDialog::TSugDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("SugDialog"));
    setWindowTitle(tr("Suggestions"));
    setModal(false);

    Label1 = new QLabel(tr("Not in Dictionary:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(tr("Change To:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    NotWord = new QLineEdit(this);
    NotWord->setObjectName(QStringLiteral("NotWord"));
    NotWord->setReadOnly(true);
    WordEdit = new QLineEdit(this);
    WordEdit->setObjectName(QStringLiteral("WordEdit"));
    // The limit counts characters, which is also the count of bytes, because a Windows-1252
    // character takes one of each.
    WordEdit->setMaxLength(MaxChangeToLength);
    SuggestList = new QListWidget(this);
    SuggestList->setObjectName(QStringLiteral("SuggestList"));
    SuggestList->setSelectionMode(QAbstractItemView::SingleSelection);

    const auto button = [this](QPushButton*& field, const char* name, const QString& caption, auto handler) {
        field = new QPushButton(caption, this);
        field->setObjectName(QString::fromLatin1(name));
        // Enter belongs to WordEdit (Change); a default button would answer
        // a second time.
        field->setAutoDefault(false);
        connect(field, &QPushButton::clicked, this, handler);
    };
    button(BtnIgnore, "BtnIgnore", tr("&Ignore"), [this] { BtnIgnoreClick(); });
    button(BtnChange, "BtnChange", tr("&Change"), [this] { BtnChangeClick(); });
    button(BtnAdd, "BtnAdd", tr("&Add"), [this] { BtnAddClick(); });
    button(BtnCancel, "BtnCancel", tr("Cancel"), [this] { BtnCancelClick(); });
    button(BtnIgnoreAll, "BtnIgnoreAll", tr("I&gnore All"), [this] { BtnIgnoreAllClick(); });
    button(BtnChangeAll, "BtnChangeAll", tr("Change Al&l"), [this] { BtnChangeAllClick(); });
    button(BtnSuggest, "BtnSuggest", tr("&Suggest"), [this] { BtnSuggestClick(); });
    button(BtnPhoneme, "BtnPhoneme", tr("&Phoneme"), [this] { BtnPhonemeClick(); });
    connect(WordEdit, &QLineEdit::returnPressed, this, [this] { WordEditReturnPressed(); });
    // Follows the current row rather than clicks, so moving through the list with the arrow keys
    // fills WordEdit as well.
    connect(SuggestList, &QListWidget::currentRowChanged, this, [this] { SuggestListClick(); });
    connect(SuggestList, &QListWidget::itemDoubleClicked, this, [this] { SuggestListDblClick(); });

    // Two columns of buttons on the left, the word, its replacement and the
    // suggestions on the right, the labels above the buttons.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(3);
    grid->addWidget(Label1, 0, 0, 1, 2, Qt::AlignRight);
    grid->addWidget(NotWord, 0, 2);
    grid->addWidget(Label2, 1, 0, 1, 2, Qt::AlignRight);
    grid->addWidget(WordEdit, 1, 2);
    grid->addWidget(BtnIgnore, 2, 0);
    grid->addWidget(BtnChange, 3, 0);
    grid->addWidget(BtnAdd, 4, 0);
    grid->addWidget(BtnCancel, 5, 0);
    grid->addWidget(BtnIgnoreAll, 2, 1);
    grid->addWidget(BtnChangeAll, 3, 1);
    grid->addWidget(BtnSuggest, 4, 1);
    grid->addWidget(BtnPhoneme, 5, 1);
    grid->addWidget(SuggestList, 2, 2, 4, 1);
    grid->setColumnMinimumWidth(2, 165);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // As tall as the four button rows it spans with the three gaps between them: buttons 25 high
    // and a spacing of 3 give 109.
    SuggestList->setFixedHeight(4 * BtnIgnore->sizeHint().height() + 3 * grid->spacing());
    // Focus given to the dialog itself lands on Ignore, the answer that leaves the text alone.
    setFocusProxy(BtnIgnore);
}

// The answer is stored before the signal goes out, so a slot that reads Answer() sees the new
// value. None is stored silently, which lets the run reset the dialog before it waits again.
void TSugDialog::SetAnswer(TSugAnswer answer) {
    answer_ = answer;
    if (answer != TSugAnswer::None) emit Answered();
}

std::string TSugDialog::ChangeToText() const { return Cp1252FromTyped(WordEdit->text()); }

void TSugDialog::ShowWord(const std::string& word) {
    const QString text = QStringFromCp1252(word);
    NotWord->setText(text);
    // The word is its own first replacement, so the user can correct it in place instead of typing
    // it anew.
    WordEdit->setText(text);
}

void TSugDialog::SetSuggestions(const std::vector<std::string>& words) {
    // Filling the list must not put its first entry into WordEdit.
    const QSignalBlocker quiet(SuggestList);
    SuggestList->clear();
    for (const std::string& word : words) SuggestList->addItem(QStringFromCp1252(word));
}

void TSugDialog::SetControlsEnabled(bool enabled) {
    for (QWidget* control : std::initializer_list<QWidget*>{BtnIgnore, BtnIgnoreAll, BtnChange, BtnChangeAll, BtnAdd,
                                                            BtnSuggest, BtnPhoneme, NotWord, WordEdit, SuggestList})
        control->setEnabled(enabled);
    const QString readOnly = tr("The document is read-only: words can be checked but not changed.");
    // Narrows the loop above: with enabled true but ChangesAllowed false, these two end up off
    // while the others are on. The buttons follow ChangesAllowed only when this method runs, so it
    // has to be set before the controls are switched.
    for (QPushButton* change : {BtnChange, BtnChangeAll}) {
        change->setEnabled(enabled && ChangesAllowed);
        change->setToolTip(ChangesAllowed ? QString() : readOnly);
    }
}

void TSugDialog::DisableControls() { SetControlsEnabled(false); }

void TSugDialog::EnableControls() { SetControlsEnabled(true); }

std::optional<std::string> TSugDialog::WordEditBytes() {
    // An empty field passes this check and gives an empty string, not nullopt, so Change with
    // nothing typed counts as an answer.
    const QString foreign = FirstForeignCharacter(WordEdit->text());
    if (foreign.isEmpty()) return Cp1252FromTyped(WordEdit->text());
    QMessageBox::warning(
        this, windowTitle(),
        tr("\"%1\" holds the character \"%2\", which a document cannot hold.").arg(WordEdit->text(), foreign));
    return std::nullopt;
}

void TSugDialog::BtnChangeClick() {
    // ChangesAllowed is tested here too because Enter in WordEdit and a double click arrive
    // without going through the button, so its disabled state does not stop them.
    if (ChangesAllowed && WordEditBytes()) SetAnswer(TSugAnswer::Change);
}

void TSugDialog::BtnChangeAllClick() {
    if (ChangesAllowed && WordEditBytes()) SetAnswer(TSugAnswer::ChangeAll);
}

void TSugDialog::SuggestListClick() {
    // With no current item, WordEdit keeps what it holds.
    if (const QListWidgetItem* item = SuggestList->currentItem()) WordEdit->setText(item->text());
}

void TSugDialog::SuggestListDblClick() {
    if (!SuggestList->currentItem()) return;
    // Copied again because WordEdit may have been edited since the row was chosen, and
    // double-clicking the same row changes no current row.
    SuggestListClick();
    BtnChangeClick();
}

void TSugDialog::BtnSuggestClick() {
    const std::optional<std::string> word = WordEditBytes();
    // Asks about the text in WordEdit, not the word in NotWord, so the user can try another
    // spelling and look that up.
    if (word && Dictionaries) SetSuggestions(Dictionaries->SuggestCloseMatch(*word, SuggestLimit));
}

void TSugDialog::BtnPhonemeClick() {
    const std::optional<std::string> word = WordEditBytes();
    if (word && Dictionaries) SetSuggestions(Dictionaries->SuggestPhoneme(*word, SuggestLimit));
}

// Does not call QDialog::reject, which would hide the dialog; Escape only answers, and hiding is
// left to the run.
void TSugDialog::reject() { SetAnswer(TSugAnswer::Cancel); }

void TSugDialog::closeEvent(QCloseEvent* event) {
    // The run hides the dialog when it ends; until then it stays where the
    // user can see that the check goes on.
    event->ignore();
    SetAnswer(TSugAnswer::Cancel);
}
