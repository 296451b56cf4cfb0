/*
 * Shows the recovered documents as a checklist and turns the user's click into one of three
 * answers. It is used by constructing it, calling Ask(), which blocks in exec(), and after Recover
 * asking Checked() about each document by its index. The dialog itself changes no recovery file;
 * acting on the answer is left to the code that asked.
 */
#include "app/RecoveryForm.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Recovery.h"

namespace {

// QDialog::reject() ends the dialog with 0, so both values must stay nonzero for Ask() to tell
// them from Later.
enum : int { ResultRecover = 1, ResultDiscard = 2 };

} // namespace

TRecoveryForm::TRecoveryForm(QWidget* parent, const std::vector<TRecoveredDocument>& documents) : QDialog(parent) {
    setObjectName(QStringLiteral("RecoveryForm"));
    setWindowTitle(tr("Recover Documents"));
    auto* text = new QLabel(tr("Tessaly did not end cleanly last time. These documents had changes that were not "
                               "saved; the checked ones open again as changed documents."));
    text->setWordWrap(true);
    ListDocuments = new QListWidget;
    ListDocuments->setObjectName(QStringLiteral("ListDocuments"));
    // One row per document in the order given, unsorted, so that a row's number is also the
    // document's index in Checked().
    for (const TRecoveredDocument& document : documents) {
        // The time shown is that of the recovery file, not of the document it was kept for.
        const QDateTime kept = QFileInfo(document.FileName).lastModified();
        auto* item = new QListWidgetItem(
            tr("%1   (kept %2)").arg(DisplayName(document), QLocale().toString(kept, QLocale::ShortFormat)),
            ListDocuments);
        // Without ItemIsSelectable the check box is the only state a row has.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setToolTip(document.Header.Path);
    }
    BtnRecover = new QPushButton(tr("&Recover"));
    BtnDiscard = new QPushButton(tr("&Discard"));
    BtnLater = new QPushButton(tr("&Later"));
    BtnRecover->setObjectName(QStringLiteral("BtnRecover"));
    BtnDiscard->setObjectName(QStringLiteral("BtnDiscard"));
    BtnLater->setObjectName(QStringLiteral("BtnLater"));
    BtnRecover->setDefault(true);
    connect(BtnRecover, &QPushButton::clicked, this, [this] { done(ResultRecover); });
    connect(BtnDiscard, &QPushButton::clicked, this, [this] { done(ResultDiscard); });
    connect(BtnLater, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {BtnRecover, BtnDiscard, BtnLater}) buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(ListDocuments);
    layout->addLayout(buttons);
    resize(520, 300);
}

TRecoveryForm::TAnswer TRecoveryForm::Ask() {
    switch (exec()) {
    case ResultRecover: return TAnswer::Recover;
    case ResultDiscard: return TAnswer::Discard;
    default: return TAnswer::Later;
    }
}

// item() gives null for an index outside the list, which counts as unchecked.
bool TRecoveryForm::Checked(int index) const {
    const QListWidgetItem* item = ListDocuments->item(index);
    return item && item->checkState() == Qt::Checked;
}

QString TRecoveryForm::DisplayName(const TRecoveredDocument& document) {
    return document.Header.Path.isEmpty() ? document.Header.Caption : document.Header.Path;
}
