#pragma once

// The modeless Find and Replace dialogs of a document window: the text to
// find (and in Replace the replacement), whole word, match case and the
// direction, with Find Next, Replace, Replace All and Cancel. The dialog
// only collects; the find commands of its window act on the buttons.
// Cancel and Escape hide it, keeping its texts and options for next time.

#include <QDialog>

#include "editor/TedSearch.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFindDialog : public QDialog {
    Q_OBJECT
public:
    enum class TKind { Find, Replace };

    TFindDialog(QWidget* parent, TKind kind);

    TKind Kind() const { return kind_; }
    QString FindText() const;
    void SetFindText(const QString& text);
    // Empty in the Find dialog.
    QString ReplaceText() const;
    void SetReplaceText(const QString& text);
    // foBackward, foMatchCase and foWholeWord as the controls stand.
    TEditorFindOptions Options() const;
    // Shows the dialog, or brings it forward, with the text to find ready
    // to be typed over.
    void Present();

    QLineEdit* FindWhat = nullptr;
    QLineEdit* ReplaceWith = nullptr; // null in the Find dialog
    QCheckBox* WholeWord = nullptr;
    QCheckBox* MatchCase = nullptr;
    QRadioButton* Up = nullptr;
    QRadioButton* Down = nullptr;
    QPushButton* FindNext = nullptr;
    QPushButton* Replace = nullptr;    // null in the Find dialog
    QPushButton* ReplaceAll = nullptr; // null in the Find dialog
    QPushButton* Cancel = nullptr;

signals:
    void FindNextClicked();
    // All is true for Replace All.
    void ReplaceClicked(bool all);

private:
    void UpdateButtons();

    TKind kind_;
};
