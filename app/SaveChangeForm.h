#pragma once

// The save prompt of a document window that closes with unsaved changes:
// Yes, No, Cancel, and "No to All" while the frame closes several documents.

#include <QDialog>

class QLabel;
class QPushButton;

class TSaveChangeForm : public QDialog {
    Q_OBJECT
public:
    // The results of exec(); Escape and the window manager's close give
    // Cancel, so that no answer ever discards a document.
    enum TResult { ResultCancel = QDialog::Rejected, ResultYes = 10, ResultNo, ResultAll };

    TSaveChangeForm(QWidget* parent, const QString& text, bool severalOpen);

    QLabel* Info = nullptr;
    QPushButton* BtnYes = nullptr;
    QPushButton* BtnNo = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* Button1 = nullptr;
};
