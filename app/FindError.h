#pragma once

// A short message with an OK button, stays on top: "Text Not Found" of find
// and replace (caption "Search Error") and the result of a spell check
// (caption "Spelling Result"). Escape closes it as OK does.

#include <QDialog>

class QLabel;

class TFindError : public QDialog {
    Q_OBJECT
public:
    TFindError(QWidget* parent, const QString& caption, const QString& text);

    // Shows the message modally and returns when it is closed.
    static void Show(QWidget* parent, const QString& caption, const QString& text);

    QLabel* Label1 = nullptr;
};
