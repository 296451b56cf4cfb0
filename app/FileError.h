#pragma once

// The message of a file that could not be opened: "Could Not Open File",
// the name, and why.

#include <QDialog>

class QLabel;

class TFileError : public QDialog {
    Q_OBJECT
public:
    TFileError(QWidget* parent, const QString& name, const QString& why);

    QLabel* FNameLabel = nullptr;
    QLabel* WhyLabel = nullptr;
};
