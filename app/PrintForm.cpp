/*
 * Shows how far a print job has come and lets the user stop it, all on one thread. The job calls
 * ShowProgress as it prints; that call runs the waiting events, a click on the button among them,
 * and its result tells the job whether to go on.
 */
#include "app/PrintForm.h"

#include "platform/PendingEvents.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPrintForm::TPrintForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("PrintForm"));
    setWindowTitle(QStringLiteral("Printing..."));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const auto label = [&](const char* name, const QString& text) {
        auto* item = new QLabel(text, this);
        item->setObjectName(QString::fromLatin1(name));
        item->setAlignment(Qt::AlignCenter);
        item->setMinimumWidth(240);
        layout->addWidget(item);
        return item;
    };
    Label1 = label("Label1", QStringLiteral("Printing"));
    FileLabel = label("FileLabel", QString());
    PageLabel = label("PageLabel", QString());
    BtnCancel = new QPushButton(QStringLiteral("Cancel Printing"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    layout->addWidget(BtnCancel, 0, Qt::AlignCenter);
    connect(BtnCancel, &QPushButton::clicked, this, &TPrintForm::BtnCancelClick);
}

void TPrintForm::Start(const QString& FileText) {
    FileLabel->setText(FileText);
    show();
    // The result is not needed: Cancelled stays set, so the job's next call reports it.
    ShowProgress(1);
}

bool TPrintForm::ShowProgress(int Page) {
    // The job calls this after each line, so the label is touched only when the page changes.
    if (Page != shownPage_) {
        shownPage_ = Page;
        PageLabel->setText(QStringLiteral("Page %1").arg(Page));
    }
    ProcessPendingEvents();
    // Read after the events have run, so a click handled just now counts at once.
    return !Cancelled;
}

void TPrintForm::BtnCancelClick() {
    Cancelled = true;
    BtnCancel->setEnabled(false);
}

void TPrintForm::reject() { BtnCancelClick(); }
