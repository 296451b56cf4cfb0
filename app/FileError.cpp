/*
 * Builds a small fixed dialog that reports a failed open, with the name and reason passed in; OK
 * or Escape closes it.
 */
#include "app/FileError.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFileError::TFileError(QWidget* parent, const QString& name, const QString& why) : QDialog(parent) {
    setObjectName(QStringLiteral("FileError"));
    setWindowTitle(tr("Open File Error"));
    // CustomizeWindowHint with only the title hint asks for a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* title = new QLabel(tr("Could Not Open File"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    FNameLabel = new QLabel(name);
    FNameLabel->setObjectName(QStringLiteral("FNameLabel"));
    WhyLabel = new QLabel(why);
    WhyLabel->setObjectName(QStringLiteral("WhyLabel"));
    WhyLabel->setWordWrap(true);
    // With an empty reason the label is hidden, so the layout leaves no gap for it.
    WhyLabel->setVisible(!why.isEmpty());
    for (QLabel* label : {FNameLabel, WhyLabel}) {
        // Plain text shows a name such as "<b>.txt" as it is instead of reading it as markup.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    auto* ok = new QPushButton(tr("&OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(FNameLabel, 0, Qt::AlignHCenter);
    layout->addWidget(WhyLabel);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
}
