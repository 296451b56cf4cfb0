/*
 * Builds the Find and the Replace form from one constructor, which leaves the replace controls
 * null in the Find form. Button clicks leave as the signals FindNextClicked and ReplaceClicked;
 * whoever receives them reads the texts and Options back from the dialog. Each change of the text
 * to find passes through UpdateButtons, which decides whether the action buttons can be pressed.
 */
#include "app/FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Makes one captioned edit line. The buddy link lets the caption's Alt key move the focus to the
// edit. Neither widget has a parent yet; they get the dialog as parent when the grid becomes part
// of its layout.
QLineEdit* AddTextRow(QGridLayout* grid, int row, const QString& caption, const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(220);
    auto* label = new QLabel(caption);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

} // namespace

TFindDialog::TFindDialog(QWidget* parent, TKind kind) : QDialog(parent), kind_(kind) {
    const bool replacing = kind == TKind::Replace;
    setObjectName(replacing ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    setWindowTitle(replacing ? tr("Replace") : tr("Find"));
    setModal(false);

    auto* grid = new QGridLayout;
    FindWhat = AddTextRow(grid, 0, tr("Fi&nd what:"), "FindWhat");
    if (replacing) ReplaceWith = AddTextRow(grid, 1, tr("Re&place with:"), "ReplaceWith");

    WholeWord = new QCheckBox(tr("Match &whole word only"));
    WholeWord->setObjectName(QStringLiteral("WholeWord"));
    MatchCase = new QCheckBox(tr("Match &case"));
    MatchCase->setObjectName(QStringLiteral("MatchCase"));
    auto* checks = new QVBoxLayout;
    checks->addWidget(WholeWord);
    checks->addWidget(MatchCase);
    checks->addStretch();

    // Radio buttons with the same parent exclude each other. The layout made on the group box
    // gives both that parent, so checking Up clears Down.
    auto* direction = new QGroupBox(tr("Direction"));
    Up = new QRadioButton(tr("&Up"));
    Up->setObjectName(QStringLiteral("Up"));
    Down = new QRadioButton(tr("&Down"));
    Down->setObjectName(QStringLiteral("Down"));
    // A new dialog searches down.
    Down->setChecked(true);
    auto* directionRow = new QHBoxLayout(direction);
    directionRow->addWidget(Up);
    directionRow->addWidget(Down);

    auto* options = new QHBoxLayout;
    options->addLayout(checks);
    options->addWidget(direction);

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addLayout(options);

    auto* buttons = new QVBoxLayout;
    auto button = [this, buttons](const QString& caption, const char* name) {
        auto* push = new QPushButton(caption);
        push->setObjectName(QString::fromLatin1(name));
        // In a dialog a push button is auto-default unless told otherwise and would take over
        // Enter while it has the focus. Switched off, Enter stays with Find Next even when the
        // focus is on Replace All.
        push->setAutoDefault(false);
        buttons->addWidget(push);
        return push;
    };
    FindNext = button(tr("&Find Next"), "FindNext");
    FindNext->setDefault(true);
    connect(FindNext, &QPushButton::clicked, this, &TFindDialog::FindNextClicked);
    if (replacing) {
        Replace = button(tr("&Replace"), "Replace");
        connect(Replace, &QPushButton::clicked, this, [this] { emit ReplaceClicked(false); });
        ReplaceAll = button(tr("Replace &All"), "ReplaceAll");
        connect(ReplaceAll, &QPushButton::clicked, this, [this] { emit ReplaceClicked(true); });
    }
    Cancel = button(tr("Cancel"), "Cancel");
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(FindWhat, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // The empty field has sent no textChanged yet, so the first state is set by hand.
    UpdateButtons();
}

QString TFindDialog::FindText() const { return FindWhat->text(); }

void TFindDialog::SetFindText(const QString& text) { FindWhat->setText(text); }

QString TFindDialog::ReplaceText() const { return ReplaceWith ? ReplaceWith->text() : QString(); }

void TFindDialog::SetReplaceText(const QString& text) {
    if (ReplaceWith) ReplaceWith->setText(text);
}

// Up and Match case checked give foBackward | foMatchCase; the caller adds the operation, such as
// foFind.
TEditorFindOptions TFindDialog::Options() const {
    TEditorFindOptions options = 0;
    if (Up->isChecked()) options |= foBackward;
    if (MatchCase->isChecked()) options |= foMatchCase;
    if (WholeWord->isChecked()) options |= foWholeWord;
    return options;
}

void TFindDialog::Present() {
    show();
    raise();
    activateWindow();
    FindWhat->setFocus();
    // Selected, the old text is replaced by the first key typed.
    FindWhat->selectAll();
}

void TFindDialog::UpdateButtons() {
    // With nothing to look for, no button has anything to do.
    const bool hasText = !FindWhat->text().isEmpty();
    // Replace and ReplaceAll are null in the Find form. Cancel is left out, so it stays enabled.
    for (QPushButton* push : {FindNext, Replace, ReplaceAll})
        if (push) push->setEnabled(hasText);
}
