/*
 * Shows a caption and a short text in a fixed dialog that blocks its caller until the user closes
 * it.
 */
#include "app/FindError.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFindError::TFindError(QWidget* parent, const QString& caption, const QString& text) : QDialog(parent) {
    setObjectName(QStringLiteral("FindError"));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    Label1 = new QLabel(text);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The text can quote what the user typed to search for, so "<b>" must appear as typed and not
    // as markup.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton(tr("&OK"));
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    // Escape rejects the dialog, which closes it just as OK does.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
}

// The box lives on the stack for one call. The result of exec is dropped, so OK and Escape mean
// the same to the caller.
void TFindError::Show(QWidget* parent, const QString& caption, const QString& text) {
    TFindError box(parent, caption, text);
    box.exec();
}
