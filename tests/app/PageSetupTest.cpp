// The page setup dialog: its margin fields, its buttons, and the settings
// it changes only on OK.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "app/HelpWindow.h"
#include "app/PageSetup.h"
#include "app/Print.h"
#include "app/Settings.h"

namespace {

// One input for a margin field, whether the check accepts it, and the text in the field
// afterwards. Refused text must stay as it was typed, so the user can correct it.
struct TMarginCase {
    const char* Typed;
    bool Passes;
    const char* After;
};

// Accepted text is completed only around the point: ".5" gets a zero in front, "2." one behind,
// and "." both. A number without a point, such as "10", stays as it is, and an empty field becomes
// "0.0". Ten is still allowed, 10.01 is not. Signs, exponents, commas and blanks are refused.
const TMarginCase MarginCases[] = {
    {"", true, "0.0"},
    {".5", true, "0.5"},
    {"2.", true, "2.0"},
    {".", true, "0.0"},
    {"0.75", true, "0.75"},
    {"10", true, "10"},
    {"10.0", true, "10.0"},
    {"10.01", false, "10.01"},
    {"1,5", false, "1,5"},
    {"1.5.2", false, "1.5.2"},
    {"-1", false, "-1"},
    {"1e1", false, "1e1"},
    {" 1", false, " 1"},
    // A digit of another script is no digit here.
    {"\xd9\xa3", false, "\xd9\xa3"},
};

TEST(PageSetupTest, MarginFieldsTakeZeroToTenInchesWithOnePoint) {
    TPageSetup dialog(nullptr);
    for (const TMarginCase& c : MarginCases) {
        // Adds the typed text to a failure, since all cases run through the same lines.
        SCOPED_TRACE(c.Typed);
        // The dialog is shared by the cases, so a message left by the previous one must not count
        // for this one.
        dialog.MarginError->hide();
        dialog.TopEdit->setText(QString::fromUtf8(c.Typed));
        EXPECT_EQ(dialog.ValidateMarginEdit(*dialog.TopEdit), c.Passes);
        EXPECT_EQ(dialog.TopEdit->text(), QString::fromUtf8(c.After));
        // The dialog is never shown here, so plain isVisible() would be false in each case; this
        // asks whether the label would show together with the dialog.
        EXPECT_EQ(dialog.MarginError->isVisibleTo(&dialog), !c.Passes);
        if (!c.Passes) {
            EXPECT_TRUE(dialog.MarginError->text().startsWith(QStringLiteral("Top margin:")));
        }
    }
}

TEST(PageSetupTest, FieldsShowTheSettingsAndGiveThemBack) {
    TTSSettings settings;
    settings.HeaderText = QStringLiteral("&L&f");
    // These margins are exact in binary, so the texts and the values read back can be compared
    // without a tolerance.
    settings.MarginTop = 1.0f;
    settings.MarginLeft = 0.125f;
    TPageSetup dialog(nullptr);
    dialog.ReadFrom(settings);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Page Setup"));
    EXPECT_EQ(dialog.HeadEdit->text(), QStringLiteral("&L&f"));
    // Footer and bottom margin were not set above, so the fields show the defaults of a new
    // settings object.
    EXPECT_EQ(dialog.FootEdit->text(), QStringLiteral("Page &p"));
    EXPECT_EQ(dialog.TopEdit->text(), QStringLiteral("1.0"));
    EXPECT_EQ(dialog.LeftEdit->text(), QStringLiteral("0.125"));
    EXPECT_EQ(dialog.BottomEdit->text(), QStringLiteral("0.75"));

    // The fields take as many characters as the settings keep.
    dialog.HeadEdit->clear();
    // Typed key by key, so the field itself has to drop what goes beyond the limit.
    QTest::keyClicks(dialog.HeadEdit, QString(120, u'h'));
    EXPECT_EQ(dialog.HeadEdit->text(), QString(TTSSettings::MaxHeaderLength, u'h'));
    dialog.RightEdit->setText(QStringLiteral("2.5"));
    dialog.WriteTo(settings);
    EXPECT_EQ(settings.HeaderText, QString(TTSSettings::MaxHeaderLength, u'h'));
    EXPECT_EQ(settings.MarginRight, 2.5f);
    // A margin nobody edited comes back unchanged after its way through the text of the field.
    EXPECT_EQ(settings.MarginLeft, 0.125f);
}

// Two fields are wrong at once, which shows the order. The top passes and is completed to "0.5",
// the bottom fails at 11 and ends the check, and the left keeps its "x" because it is never
// reached.
TEST(PageSetupTest, OkChecksTopBottomLeftRightAndStopsAtTheFirstThatFails) {
    TPageSetup dialog(nullptr);
    dialog.ReadFrom(TTSSettings());
    dialog.show();
    dialog.LeftEdit->setText(QStringLiteral("x"));
    dialog.BottomEdit->setText(QStringLiteral("11"));
    dialog.TopEdit->setText(QStringLiteral(".5"));
    dialog.BtnOK->click();
    // Rejected is also the result of a dialog that has not finished, so the visible window is
    // checked as well.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.TopEdit->text(), QStringLiteral("0.5"));
    EXPECT_TRUE(dialog.MarginError->text().startsWith(QStringLiteral("Bottom margin:")));
    EXPECT_EQ(dialog.LeftEdit->text(), QStringLiteral("x"));

    dialog.BottomEdit->setText(QStringLiteral("1"));
    // An empty field passes as zero, so this removes the last error and OK can close the dialog.
    dialog.LeftEdit->clear();
    dialog.BtnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.LeftEdit->text(), QStringLiteral("0.0"));
}

// Runs the page setup command as the program does, with a modal dialog. The settings and the
// printing object last for the whole test, so one run sees what the one before it left.
class TPageSetupCommandTest : public ::testing::Test {
protected:
    QWidget window;
    TTSSettings settings;
    TPrinting printing;

    // Runs the command; Answer acts on the dialog while it is shown.
    void Run(const std::function<void(TPageSetup&)>& answer) {
        bool seen = false;
        // Set before the command, which returns only when the dialog has closed. The timer fires
        // in the dialog's event loop, so the references it captures are still alive.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TPageSetup*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            answer(*dialog);
            // An answer that leaves the dialog open would keep the command waiting, so it is
            // cancelled here.
            if (dialog->isVisible()) dialog->reject();
        });
        printing.PageSetup1Click(&window, settings);
        // Without this, a command that showed no dialog could pass unnoticed.
        EXPECT_TRUE(seen);
    }
};

TEST_F(TPageSetupCommandTest, SettingsChangeOnlyOnOk) {
    Run([](TPageSetup& dialog) {
        dialog.FootEdit->setText(QStringLiteral("&R&p"));
        dialog.BtnCancel->click();
    });
    // The cancelled text is gone, and the second run starts from the old footer.
    EXPECT_EQ(settings.FooterText, QStringLiteral("Page &p"));
    Run([](TPageSetup& dialog) {
        dialog.FootEdit->setText(QStringLiteral("&R&p"));
        dialog.BottomEdit->setText(QStringLiteral("1.5"));
        dialog.BtnOK->click();
    });
    EXPECT_EQ(settings.FooterText, QStringLiteral("&R&p"));
    EXPECT_EQ(settings.MarginBottom, 1.5f);
}

TEST_F(TPageSetupCommandTest, HelpOpensTheManualAtTheHeadingCodesBesideTheDialog) {
    // Taken out while the dialog is open: the help window is its child and may not outlive it.
    QUrl source;
    bool usable = false;
    Run([&](TPageSetup& dialog) {
        dialog.BtnHelp->click();
        auto* help = dialog.findChild<THelpWindow*>();
        ASSERT_NE(help, nullptr);
        source = help->Browser()->source();
        // A window of the modal dialog's own takes input while it waits.
        usable = help->isVisible() && help->parentWidget() == &dialog;
    });
    EXPECT_EQ(source.fragment(), QStringLiteral("TS_HEADFOOT"));
    EXPECT_TRUE(source.toLocalFile().endsWith(QStringLiteral("tessaly.hlp")));
    EXPECT_TRUE(usable);
}

TEST_F(TPageSetupCommandTest, ThePrinterButtonLeavesPortraitAlone) {
    bool printerSetupShown = false;
    Run([&](TPageSetup& dialog) {
        // Set before the button is clicked, because the click blocks in a second modal dialog.
        // This timer fires in that inner loop.
        QTimer::singleShot(0, [&] {
            QWidget* setup = QApplication::activeModalWidget();
            ASSERT_NE(setup, nullptr);
            // The active modal window must be a new one on top, not the page setup dialog itself.
            printerSetupShown = setup != &dialog;
            setup->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
            // Called by name, since the dialog is known here only as a plain widget.
            QMetaObject::invokeMethod(setup, "accept");
        });
        dialog.BtnPrinter->click();
        // Reached once the printer dialog has closed, so OK stores the settings after the
        // orientation was changed.
        dialog.BtnOK->click();
    });
    EXPECT_TRUE(printerSetupShown);
    // Landscape reaches the printer's page layout, while the stored Portrait setting stays true
    // even though OK was pressed.
    EXPECT_EQ(printing.Printer().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(settings.Portrait);
}

} // namespace
