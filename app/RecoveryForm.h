#pragma once

// The offer at start of the documents a copy of the program left with
// changes when it did not end cleanly: each listed with its name and when
// it was last kept, checked to be restored. Recover opens the checked ones
// as changed documents and drops the others, Discard drops them all, and
// Later (also Escape or closing the window) keeps them for the next start,
// so that no answer given by mistake throws work away unasked.

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;
struct TRecoveredDocument;

class TRecoveryForm : public QDialog {
    Q_OBJECT
public:
    enum class TAnswer { Recover, Discard, Later };

    TRecoveryForm(QWidget* parent, const std::vector<TRecoveredDocument>& documents);
    TAnswer Ask();
    bool Checked(int index) const;
    // The file the document was bound to, or its caption when untitled.
    static QString DisplayName(const TRecoveredDocument& document);

    QListWidget* ListDocuments = nullptr;
    QPushButton* BtnRecover = nullptr;
    QPushButton* BtnDiscard = nullptr;
    QPushButton* BtnLater = nullptr;
};
