#pragma once

// The page setup dialog: header and footer texts with their codes, and the
// four page margins in inches.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
struct TTSSettings;

class TPageSetup : public QDialog {
    Q_OBJECT
public:
    explicit TPageSetup(QWidget* parent);

    // Fills the fields from the settings, and takes them back.
    void ReadFrom(const TTSSettings& settings);
    void WriteTo(TTSSettings& settings) const;

    // A margin field passes when it is empty (it becomes "0.0") or holds a
    // number of inches from 0 to 10 made of digits and at most one point; a
    // point at either end gets its zero ("0.5", "2.0"). A field that fails
    // is left as typed and MarginError says why.
    bool ValidateMarginEdit(QLineEdit& Edit);
    // Ends the dialog with OK when all four margins pass, checked top,
    // bottom, left, right; otherwise the first that fails takes the focus.
    void BtnOKClick();

    // What the Printer button does: the frame's printer setup.
    std::function<void()> OnPrinter;
    // Opens the manual at the header and footer codes, in a window that
    // belongs to this dialog, so that it can be read while the dialog waits.
    void BtnHelpClick();

    QLineEdit* HeadEdit;
    QLineEdit* FootEdit;
    QLineEdit* LeftEdit;
    QLineEdit* RightEdit;
    QLineEdit* TopEdit;
    QLineEdit* BottomEdit;
    QLabel* MarginError;
    QPushButton* BtnOK;
    QPushButton* BtnPrinter;
    QPushButton* BtnCancel;
    QPushButton* BtnHelp;
};
