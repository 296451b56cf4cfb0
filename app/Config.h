#pragma once

// The configuration dialog: the settings that have no dialog of their own
// (wrap width, editor font, default file mask, maximized opening, backups,
// user dictionary directory, main dictionary, kind and number of
// suggestions). The frame makes one for the run; it connects the frame's
// Configuration items, and each showing fills it from the settings and, when
// accepted, puts the settings back and applies them to every open document.

#include <QDialog>
#include <QFont>
#include <QString>

#include "app/Settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TTSParent;

class TConfig : public QDialog {
    Q_OBJECT
public:
    // How the dialog ends: accepted, or cancelled.
    static constexpr int ResultOK = 101;
    static constexpr int ResultCancel = 102;

    explicit TConfig(TTSParent& frame);

    // Fills the dialog, shows it and applies what was accepted.
    void Configuration1Click();
    // The two halves of it, for whoever shows the dialog otherwise.
    void Fill();
    void Apply();

    // The font of the editors if the dialog is accepted: only a font the
    // font dialog confirmed, and only a fixed-pitch family, replaces it. A
    // size outside the settings' range keeps the size. False, after telling
    // the user, for a family that is not fixed pitch.
    bool TakeFont(const QFont& font);
    QFont ChosenFont() const { return font_; }

    QLineEdit* UDictEdit = nullptr;
    QRadioButton* RankedRadio = nullptr;
    QRadioButton* CloseRadio = nullptr;
    QRadioButton* PhonemeRadio = nullptr;
    QCheckBox* MoreCheck = nullptr;
    QComboBox* DictCombo = nullptr;
    QPushButton* BtnChange = nullptr;
    QLabel* FontNameLabel = nullptr;
    QRadioButton* RadioText = nullptr;
    QRadioButton* RadioDoc = nullptr;
    QRadioButton* RadioAll = nullptr;
    QRadioButton* RadioCustom = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* OtherEdit = nullptr;
    QCheckBox* MaxChecked = nullptr;
    QCheckBox* CheckBack = nullptr;
    QRadioButton* WindowBtn = nullptr;
    QRadioButton* FixedBtn = nullptr;
    QLineEdit* ColEdit = nullptr;
    QLabel* Label9 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildForm();
    void OKButtonClick();
    void BtnChangeClick();
    void RadioCustomClick();
    // The column field as the dialog takes it, or 0 when "Fixed" holds no
    // column in range.
    int FixedColumns() const;
    // The user dictionary directory as typed, ending in "/", made when
    // missing; empty, after telling the user, when it cannot be used.
    QString UserDictionaryDirectory();
    QRadioButton* MethodRadio(TSuggestMethod method) const;

    TTSParent& frame_;
    // What the dialog was filled with, to tell what the user changed.
    int oldColumns_ = 0;
    int startDictionary_ = -1;
    QFont font_;
    QString userDictDir_;
};
