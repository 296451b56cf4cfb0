/*
 * Asks a question with a row of buttons, each of which ends exec() with its own TResult value. The
 * constructor builds the whole dialog, so a caller only runs exec() and compares the result.
 */
#include "app/SaveChangeForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSaveChangeForm::TSaveChangeForm(QWidget* parent, const QString& text, bool severalOpen) : QDialog(parent) {
    setObjectName(QStringLiteral("SaveChangeForm"));
    setWindowTitle(tr("Save Changes"));
    // CustomizeWindowHint turns off the default title bar hints, so that only the title is asked
    // for, without a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Info = new QLabel(text);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setWordWrap(true);
    Info->setAlignment(Qt::AlignCenter);
    // The label shows a path as it is: no markup, no accelerators.
    Info->setTextFormat(Qt::PlainText);
    Info->setMinimumHeight(53);

    auto button = [this](const char* name, const QString& caption, int result) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        // Otherwise a button that takes the focus would become the default in place of Yes.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    BtnYes = button("BtnYes", tr("&Yes"), ResultYes);
    BtnNo = button("BtnNo", tr("&No"), ResultNo);
    BtnCancel = button("BtnCancel", tr("&Cancel"), ResultCancel);
    Button1 = button("Button1", tr("No to &All"), ResultAll);
    BtnYes->setDefault(true);
    // "No to All" only means something while several documents are asked
    // in one go.
    Button1->setVisible(severalOpen);

    auto* row = new QHBoxLayout;
    for (QPushButton* b : {BtnYes, BtnNo, BtnCancel, Button1}) row->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Info);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Comes after the layouts: only through them do the buttons get the dialog as their parent, in
    // whose window the focus is kept.
    BtnYes->setFocus();
}
