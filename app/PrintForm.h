#pragma once

// The progress window of a print job: the file being printed, the page it
// is on, and a button that cancels the job after the line being printed.
// It is window-modal over the document window, so the document cannot be
// edited or printed again meanwhile while the other windows stay usable.

#include <QDialog>

class QLabel;
class QPushButton;

class TPrintForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintForm(QWidget* parent);

    // Shows the window for the file FileText, on page 1.
    void Start(const QString& FileText);
    // Shows the page and lets the events that queued up run, so that the
    // button works; false once the job is cancelled.
    bool ShowProgress(int Page);
    void BtnCancelClick();

    QLabel* Label1;
    QLabel* FileLabel;
    QLabel* PageLabel;
    QPushButton* BtnCancel;
    bool Cancelled = false;

protected:
    // Escape cancels the job too, instead of closing the window under it.
    void reject() override;

private:
    int shownPage_ = 0;
};
