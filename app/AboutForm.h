#pragma once

// The About box: the program's name, version and what it is.

#include <QDialog>

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent);
};
