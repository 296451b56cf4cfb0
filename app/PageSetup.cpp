/*
 * Builds the page setup dialog in code and carries six texts between its fields and a settings
 * object. The caller runs ReadFrom before showing the dialog and WriteTo after it was accepted. OK
 * reaches accept() only through the margin check, which also rewrites each field that passes, so
 * WriteTo can parse the margins without testing them again.
 */
#include "app/PageSetup.h"

#include "app/HelpWindow.h"
#include "app/Settings.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Room for "10.0" and a few zeros more, as the original form allowed.
constexpr int MarginEditLength = 9;

} // namespace

TPageSetup::TPageSetup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("PageSetup"));
    setWindowTitle(QStringLiteral("Page Setup"));
    auto* layout = new QVBoxLayout(this);
    // The window keeps the size its layout asks for, so it makes room by itself when MarginError
    // appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The dialog is only the first parent: adding a field to a group box's layout hands it to that
    // box, which then owns it.
    const auto edit = [this](const char* name, int maxLength) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setMaxLength(maxLength);
        return field;
    };

    auto* headings = new QGroupBox(QStringLiteral("Headings"), this);
    auto* headingsLayout = new QFormLayout(headings);
    HeadEdit = edit("HeadEdit", TTSSettings::MaxHeaderLength);
    FootEdit = edit("FootEdit", TTSSettings::MaxHeaderLength);
    HeadEdit->setMinimumWidth(280);
    headingsLayout->addRow(QStringLiteral("Header:"), HeadEdit);
    headingsLayout->addRow(QStringLiteral("Footer:"), FootEdit);
    layout->addWidget(headings);

    auto* margins = new QGroupBox(QStringLiteral("Margins (inches)"), this);
    auto* marginsLayout = new QGridLayout(margins);
    LeftEdit = edit("LeftEdit", MarginEditLength);
    RightEdit = edit("RightEdit", MarginEditLength);
    TopEdit = edit("TopEdit", MarginEditLength);
    BottomEdit = edit("BottomEdit", MarginEditLength);
    // Each pair takes two grid columns, the label in column and the field in column + 1, so pairs
    // start at 0 and 2 and a row fills columns 0 to 3.
    const auto place = [&](const QString& label, QLineEdit* field, int row, int column) {
        marginsLayout->addWidget(new QLabel(label, margins), row, column);
        marginsLayout->addWidget(field, row, column + 1);
    };
    place(QStringLiteral("Left:"), LeftEdit, 0, 0);
    place(QStringLiteral("Right:"), RightEdit, 0, 2);
    place(QStringLiteral("Top:"), TopEdit, 1, 0);
    place(QStringLiteral("Bottom:"), BottomEdit, 1, 2);
    layout->addWidget(margins);

    MarginError = new QLabel(this);
    MarginError->setObjectName(QStringLiteral("MarginError"));
    MarginError->setWordWrap(true);
    MarginError->hide();
    layout->addWidget(MarginError);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption) {
        auto* item = new QPushButton(caption, this);
        item->setObjectName(QString::fromLatin1(name));
        // Buttons in a dialog are auto-default unless told otherwise, and the focused one would
        // then take Enter. With this off, Enter goes to OK, the default set below.
        item->setAutoDefault(false);
        buttons->addWidget(item);
        return item;
    };
    BtnOK = button("BtnOK", QStringLiteral("OK"));
    BtnOK->setDefault(true);
    BtnPrinter = button("BtnPrinter", QStringLiteral("Printer"));
    BtnCancel = button("BtnCancel", QStringLiteral("Cancel"));
    BtnHelp = button("BtnHelp", QStringLiteral("Help"));
    layout->addLayout(buttons);

    connect(BtnOK, &QPushButton::clicked, this, &TPageSetup::BtnOKClick);
    // OnPrinter is looked up at the click, so it may be set after construction; while it is empty
    // the button does nothing.
    connect(BtnPrinter, &QPushButton::clicked, this, [this] {
        if (OnPrinter) OnPrinter();
    });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnHelp, &QPushButton::clicked, this, &TPageSetup::BtnHelpClick);
}

void TPageSetup::BtnHelpClick() { ShowHelp(this, QStringLiteral("TS_HEADFOOT")); }

void TPageSetup::ReadFrom(const TTSSettings& settings) {
    HeadEdit->setText(settings.HeaderText);
    FootEdit->setText(settings.FooterText);
    TopEdit->setText(FormatInches(settings.MarginTop));
    BottomEdit->setText(FormatInches(settings.MarginBottom));
    LeftEdit->setText(FormatInches(settings.MarginLeft));
    RightEdit->setText(FormatInches(settings.MarginRight));
}

void TPageSetup::WriteTo(TTSSettings& settings) const {
    settings.HeaderText = HeadEdit->text().left(TTSSettings::MaxHeaderLength);
    settings.FooterText = FootEdit->text().left(TTSSettings::MaxHeaderLength);
    // ParseInches gets the text as it stands, so the four margins must have passed
    // ValidateMarginEdit first.
    settings.MarginTop = ParseInches(TopEdit->text());
    settings.MarginBottom = ParseInches(BottomEdit->text());
    settings.MarginLeft = ParseInches(LeftEdit->text());
    settings.MarginRight = ParseInches(RightEdit->text());
}

// Works on a copy of the text and puts it back only on success. For example, ".5" becomes "0.5",
// "2." becomes "2.0", and a lone "." gets both zeros and becomes "0.0".
bool TPageSetup::ValidateMarginEdit(QLineEdit& Edit) {
    QString text = Edit.text();
    if (text.isEmpty()) text = QStringLiteral("0.0");
    // Only the digits 0 to 9 and the point pass, so a sign, a blank, a comma or an exponent fails
    // here, and no negative margin gets through.
    const bool digitsAndPoint =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; }) &&
        text.count(u'.') <= 1;
    if (digitsAndPoint) {
        if (text.startsWith(u'.')) text.prepend(u'0');
        if (text.endsWith(u'.')) text.append(u'0');
    }
    // The character test comes first, so ParseInches sees only digits with at most one point. A
    // margin equal to MaxMargin still passes.
    if (!digitsAndPoint || ParseInches(text) > TTSSettings::MaxMargin) {
        const QString name = Edit.objectName().chopped(4); // "LeftEdit" -> "Left"
        MarginError->setText(QStringLiteral("%1 margin: type a number of inches from 0 to %2, with at most one "
                                            "decimal point, such as 0.75.")
                                 .arg(name, FormatInches(TTSSettings::MaxMargin)));
        MarginError->show();
        return false;
    }
    Edit.setText(text);
    return true;
}

void TPageSetup::BtnOKClick() {
    // Stops at the first failure: fields before it keep their rewritten text, and later ones are
    // not looked at until the next OK.
    for (QLineEdit* edit : {TopEdit, BottomEdit, LeftEdit, RightEdit}) {
        if (!ValidateMarginEdit(*edit)) {
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    accept();
}
