// The configuration dialog: filling it from the settings, the column check
// and its error window, what an accepted dialog puts in the settings and in
// every open document, the list of main dictionaries, the font dialog, and
// the user dictionary directory.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include <vector>

#include "app/Config.h"
#include "editor/qt/TedFxFnt.h"
#include "spell/qt/VellSpell.h"
#include "tests/app/FrameFixture.h"

namespace {

// The tests compare this name with that of the font the editor really uses, so the family must be
// installed where they run.
const QString Mono = QStringLiteral("DejaVu Sans Mono");

// The helpers nest. Configure prepares the answer for the configuration dialog and then opens it;
// within its steps PressExpectingMessage prepares a further answer for the window that comes up on
// top. Settings of the frame are checked after Configure has returned, the dialog's own widgets
// inside the steps.
class TConfigTest : public TFrameTest {
protected:
    TConfig& Config() {
        auto* config = frame.findChild<TConfig*>();
        EXPECT_NE(config, nullptr);
        return *config;
    }

    // Opens the dialog by the frame's menu item and runs steps in it; the
    // steps end the dialog.
    void Configure(const std::function<void(TConfig&)>& steps) {
        // The answer has to be in place before the item is triggered, as it runs while the dialog
        // is open.
        Answer([steps](QDialog& dialog) {
            auto* config = qobject_cast<TConfig*>(&dialog);
            ASSERT_NE(config, nullptr);
            steps(*config);
            // Steps that forget to press OK or Cancel are reported here, at their cause.
            EXPECT_FALSE(config->isVisible()) << "the steps left the dialog open";
        });
        frame.Configuration1->trigger();
    }

    // Presses OK and expects the message box or window that follows;
    // returns its caption and the texts of its labels, and closes it. The
    // configuration dialog then stays open.
    QString PressExpectingMessage(QPushButton* button) {
        QString message;
        Answer([&message](QDialog& dialog) {
            message = dialog.windowTitle() + QLatin1Char('|');
            // Labels without text are left out, such as one that shows a picture. A box with the
            // caption "Column Error" and one text gives "Column Error|" followed by that text and
            // another "|".
            for (QLabel* label : dialog.findChildren<QLabel*>())
                if (!label->text().isEmpty()) message += label->text() + QLatin1Char('|');
            dialog.accept();
        });
        // The window is shown and answered within the click, so the message is complete when the
        // click returns.
        button->click();
        return message;
    }

    // Makes an empty file and returns its path. The directory must end with a slash, since the
    // name is simply added to it.
    QString MakeFile(const QString& directory, const QString& name) {
        QFile file(directory + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        return directory + name;
    }
};

TEST_F(TConfigTest, TheMenuItemsOfTheFrameAndOfEveryDocumentOpenTheDialog) {
    // The document has a menu item of its own for the dialog, so there must be a window before the
    // items are listed.
    TTSChild* child = frame.NewChild();
    for (QAction* item : {frame.Configuration1, frame.Configuration2, child->Configuration1}) {
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        bool shown = false;
        Answer([&shown](QDialog& dialog) {
            shown = qobject_cast<TConfig*>(&dialog) != nullptr;
            dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        });
        item->trigger();
        EXPECT_TRUE(shown) << item->objectName().toStdString();
    }
}

TEST_F(TConfigTest, TheColumnFieldIsTrimmedAndCheckedAgainstTheLimits) {
    struct TCase {
        QString Text;
        bool Fixed;
        bool Accepted;
        int Columns;   // WrapColumns afterwards, when accepted
        QString Shown; // the field after OK
    };
    // Both limits belong to the range: 10 and 253 pass, 9 and 254 do not. Blanks around the number
    // are dropped, but "8 0" is not joined to 80. The last case has text that is no number and is
    // accepted, because the field does not count while the text wraps at the window.
    const std::vector<TCase> cases = {
        {QStringLiteral(" 80"), true, true, 80, QStringLiteral("80")},
        {QStringLiteral("10"), true, true, 10, QStringLiteral("10")},
        {QStringLiteral("253"), true, true, 253, QStringLiteral("253")},
        {QStringLiteral("9"), true, false, 0, QStringLiteral("9")},
        {QStringLiteral("254"), true, false, 0, QStringLiteral("254")},
        {QStringLiteral("abc"), true, false, 0, QStringLiteral("abc")},
        {QStringLiteral("8 0"), true, false, 0, QStringLiteral("8 0")},
        {QStringLiteral(" "), true, false, 0, QString()},
        {QStringLiteral("abc"), false, true, 0, QStringLiteral("abc")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.Text.toStdString() << "\" fixed " << c.Fixed);
        // 40 appears in none of the cases, so a refused column that reached the setting all the
        // same would be noticed.
        frame.WrapColumns = 40;
        Configure([&](TConfig& config) {
            (c.Fixed ? config.FixedBtn : config.WindowBtn)->setChecked(true);
            config.ColEdit->setText(c.Text);
            if (c.Accepted) {
                config.OKButton->click();
            } else {
                EXPECT_EQ(PressExpectingMessage(config.OKButton),
                          QStringLiteral("Column Error|Fixed Column Error\nLimit: 10 - 253|"));
                // After the error the dialog is still open for another try, so the steps have to
                // cancel it themselves.
                EXPECT_TRUE(config.isVisible());
                config.CancelButton->click();
            }
            // The field is trimmed even when its text is refused: the case with a single blank
            // ends with an empty field.
            EXPECT_EQ(config.ColEdit->text(), c.Shown);
            EXPECT_EQ(config.result(), c.Accepted ? TConfig::ResultOK : TConfig::ResultCancel);
        });
        EXPECT_EQ(frame.WrapColumns, c.Accepted ? c.Columns : 40);
    }
}

TEST_F(TConfigTest, FillingShowsTheSettings) {
    // A choice other than "Custom" goes together with a mask of its own in CustomMask. If filling
    // the mask field counted as typing, the dialog would jump to "Custom" and the check of
    // RadioAll would fail.
    frame.MaskChoice = 3;
    frame.OpenMaximized = true;
    frame.MakeBackups = true;
    frame.SuggestMethod = TSuggestMethod::Phoneme;
    frame.MoreSuggestions = true;
    frame.CustomMask = QStringLiteral("*.md");
    frame.WrapColumns = 0;
    Configure([](TConfig& config) {
        EXPECT_TRUE(config.RadioAll->isChecked());
        EXPECT_TRUE(config.MaxChecked->isChecked());
        EXPECT_TRUE(config.CheckBack->isChecked());
        EXPECT_TRUE(config.PhonemeRadio->isChecked());
        EXPECT_TRUE(config.MoreCheck->isChecked());
        // Filling the field is no edit of the user's: the choice stays.
        EXPECT_EQ(config.OtherEdit->text(), QStringLiteral("*.md"));
        EXPECT_TRUE(config.WindowBtn->isChecked());
        // With no fixed column set, the field does not show the 0 but offers 80.
        EXPECT_EQ(config.ColEdit->text(), QStringLiteral("80"));
        config.CancelButton->click();
    });
}

TEST_F(TConfigTest, AnAcceptedDialogSetsEverySettingAndACancelledOneNone) {
    // Each round sets the starting values again, and the steps change the same things in both. The
    // last button alone decides, so nothing may reach the frame while the dialog is still open.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        frame.MaskChoice = 1;
        frame.OpenMaximized = false;
        frame.MakeBackups = false;
        frame.SuggestMethod = TSuggestMethod::Ranked;
        frame.MoreSuggestions = false;
        frame.CustomMask = QStringLiteral("*.*");
        frame.WrapColumns = 0;
        Configure([accept](TConfig& config) {
            EXPECT_TRUE(config.RankedRadio->isChecked());
            config.MaxChecked->setChecked(true);
            config.CheckBack->setChecked(true);
            config.PhonemeRadio->setChecked(true);
            config.MoreCheck->setChecked(true);
            // Typing a mask selects "Custom".
            config.OtherEdit->setFocus();
            // The old mask is selected first, so that typing replaces "*.*" and does not add to
            // it.
            config.OtherEdit->selectAll();
            QTest::keyClicks(config.OtherEdit, QStringLiteral("*.md|"));
            EXPECT_TRUE(config.RadioCustom->isChecked());
            // Escape does not end the dialog.
            QTest::keyClick(&config, Qt::Key_Escape);
            EXPECT_TRUE(config.isVisible());
            config.FixedBtn->setChecked(true);
            config.ColEdit->setText(QStringLiteral("72"));
            (accept ? config.OKButton : config.CancelButton)->click();
        });
        EXPECT_EQ(frame.OpenMaximized, accept);
        EXPECT_EQ(frame.MakeBackups, accept);
        EXPECT_EQ(frame.SuggestMethod, accept ? TSuggestMethod::Phoneme : TSuggestMethod::Ranked);
        EXPECT_EQ(frame.MoreSuggestions, accept);
        // 4 is the choice "Custom", which the typing selected without a click on its button.
        EXPECT_EQ(frame.MaskChoice, accept ? 4 : 1);
        // A "|" cannot be typed: it would split the filter string.
        EXPECT_EQ(frame.CustomMask, accept ? QStringLiteral("*.md") : QStringLiteral("*.*"));
        // The filter string is built anew when the dialog is accepted, with the custom mask as its
        // first entry. File dialogs take the first entry as the one in force unless told
        // otherwise.
        EXPECT_EQ(frame.OpenFilter.startsWith(QStringLiteral("Custom")), accept);
        EXPECT_EQ(frame.WrapColumns, accept ? 72 : 0);
    }
}

TEST_F(TConfigTest, ClickingALabelSelectsItsChoice) {
    frame.MaskChoice = 1;
    frame.WrapColumns = 0;
    Configure([](TConfig& config) {
        // The order matters little, but no two neighbours lead to the same choice, so each click
        // has something to change. The last pair belongs to the other group, where WrapColumns 0
        // has selected the window's width at the start.
        const std::vector<std::pair<QWidget*, QRadioButton*>> clicks = {
            {config.Label4, config.RadioDoc},       {config.Label5, config.RadioAll}, {config.Label3, config.RadioText},
            {config.OtherEdit, config.RadioCustom}, {config.Label9, config.FixedBtn},
        };
        for (auto [target, choice] : clicks) {
            QTest::mouseClick(target, Qt::LeftButton);
            EXPECT_TRUE(choice->isChecked()) << target->objectName().toStdString();
        }
        // The click on Label9 has just selected the fixed column. It is taken back so that the
        // click into the field can be seen to select it again.
        config.WindowBtn->setChecked(true);
        QTest::mouseClick(config.ColEdit, Qt::LeftButton);
        EXPECT_TRUE(config.FixedBtn->isChecked());
        // "Custom" with nothing in its field offers every file.
        config.OtherEdit->clear();
        config.RadioCustom->click();
        EXPECT_EQ(config.OtherEdit->text(), QStringLiteral("*.*"));
        config.CancelButton->click();
    });
}

TEST_F(TConfigTest, TheWrapSettingReachesEveryOpenDocument) {
    frame.WrapColumns = 80;
    std::vector<TTSChild*> children = {frame.NewChild(), frame.NewChild()};
    // The two windows get different widths. With a fixed column both still wrap at 80.
    children[1]->resize(children[1]->width() / 2, children[1]->height());
    for (TTSChild* child : children) EXPECT_EQ(child->Editor().WrapColumn(), 80);

    Configure([](TConfig& config) {
        config.WindowBtn->setChecked(true);
        config.OKButton->click();
    });
    EXPECT_EQ(frame.WrapColumns, 0);
    // Makes sure the next check means something: with equal widths, one wrap column worked out for
    // the first window and copied to the second would pass as well.
    EXPECT_NE(children[0]->Editor().ColumnsInView(), children[1]->Editor().ColumnsInView());
    for (TTSChild* child : children) EXPECT_EQ(child->Editor().WrapColumn(), child->Editor().ColumnsInView() - 1);

    // Back to a fixed column, to show that the documents no longer follow their windows once a
    // column is set again.
    Configure([](TConfig& config) {
        config.FixedBtn->setChecked(true);
        config.ColEdit->setText(QStringLiteral("60"));
        config.OKButton->click();
    });
    for (TTSChild* child : children) EXPECT_EQ(child->Editor().WrapColumn(), 60);
}

TEST_F(TConfigTest, TheFontReachesEveryOpenDocumentOnlyWhenTheFontDialogWasConfirmed) {
    frame.EditorFontName = Mono;
    frame.EditorFontSize = 10;
    frame.WrapColumns = 70;
    std::vector<TTSChild*> children = {frame.NewChild(), frame.NewChild()};
    // The cancelled round comes first, since both rounds expect the font dialog to open with size
    // 10. After a confirmed one it would open with 14.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        Configure([this, confirm](TConfig& config) {
            // This answer is for the font dialog, which opens on top of the configuration dialog
            // when the button is clicked.
            Answer([confirm](QDialog& dialog) {
                auto* fonts = qobject_cast<QFontDialog*>(&dialog);
                ASSERT_NE(fonts, nullptr);
                EXPECT_TRUE(fonts->testOption(QFontDialog::MonospacedFonts));
                EXPECT_EQ(fonts->currentFont().pointSize(), 10);
                // The new font is chosen in both rounds, so a cancelled dialog also shows that a
                // font merely picked in it is not taken.
                fonts->setCurrentFont(QFont(Mono, 14));
                confirm ? fonts->accept() : fonts->reject();
            });
            config.BtnChange->click();
            // The configuration dialog is accepted both times. What differs between the rounds is
            // the font dialog alone.
            config.OKButton->click();
        });
        EXPECT_EQ(frame.EditorFontSize, confirm ? 14 : 10);
        for (TTSChild* child : children) {
            EXPECT_EQ(child->EditorWidget().FixedFont().Size(), confirm ? 14 : 10);
            EXPECT_EQ(child->EditorWidget().FixedFont().Name(), Mono);
            // Only the font changed: the fixed column stays.
            EXPECT_EQ(child->Editor().WrapColumn(), 70);
        }
    }
}

TEST_F(TConfigTest, AFontChangeRewrapsADocumentThatFitsItsWindow) {
    frame.EditorFontName = Mono;
    frame.EditorFontSize = 10;
    frame.WrapColumns = 0;
    TTSChild* child = frame.NewChild();
    const int before = child->Editor().WrapColumn();
    EXPECT_EQ(before, child->Editor().ColumnsInView() - 1);
    Configure([](TConfig& config) {
        // TakeFont is the step after the font dialog, called here directly. It returns whether the
        // font was accepted.
        EXPECT_TRUE(config.TakeFont(QFont(Mono, 20)));
        config.OKButton->click();
    });
    // The window keeps its width while the characters grow from 10 to 20 points, so fewer columns
    // fit and the wrap column must shrink with them.
    EXPECT_LT(child->Editor().WrapColumn(), before);
    EXPECT_EQ(child->Editor().WrapColumn(), child->Editor().ColumnsInView() - 1);
}

TEST_F(TConfigTest, AFontAliasShowsAsTheFamilyItStandsFor) {
    // "monospace" is no family but a name the system resolves to one. The dialog must show the
    // resolved name, the same that the editor reports for its font.
    frame.EditorFontName = QStringLiteral("monospace");
    TTSChild* child = frame.NewChild();
    Configure([child](TConfig& config) {
        EXPECT_EQ(config.FontNameLabel->text(), child->EditorWidget().FixedFont().Name());
        EXPECT_TRUE(TTedFixedFont::FixedPitchFamilies().contains(config.FontNameLabel->text()));
        config.CancelButton->click();
    });
}

TEST_F(TConfigTest, AFontThatIsNotFixedPitchOrHasNoSizeKeepsWhatItCannotGive) {
    frame.EditorFontName = Mono;
    frame.EditorFontSize = 12;
    Configure([this](TConfig& config) {
        const QString proportional = QStringLiteral("DejaVu Sans");
        // Without this the test could pass for the wrong reason, with a font that counts as fixed
        // pitch after all.
        ASSERT_FALSE(TTedFixedFont::FixedPitchFamilies().contains(proportional));
        QString message;
        Answer([&message](QDialog& dialog) {
            // A dialog that is not a message box leaves the text empty, which then fails the check
            // for the font's name.
            message = qobject_cast<QMessageBox*>(&dialog) ? qobject_cast<QMessageBox*>(&dialog)->text() : QString();
            dialog.accept();
        });
        // A proportional font is refused as a whole: neither its name nor its size of 16 may be
        // taken.
        EXPECT_FALSE(config.TakeFont(QFont(proportional, 16)));
        EXPECT_TRUE(message.contains(proportional)) << message.toStdString();
        EXPECT_EQ(config.FontNameLabel->text(), Mono);
        // Known by its pixels only, a font has no point size.
        QFont pixels(Mono);
        pixels.setPixelSize(20);
        // setPixelSize() takes the point size away, and Qt then reports -1.
        ASSERT_LE(pixels.pointSize(), 0);
        EXPECT_TRUE(config.TakeFont(pixels));
        // Both calls return true, as the family is a good one, but neither size can be used: the
        // first font has none and 1000 is too large. The 12 from the start has to survive both.
        EXPECT_TRUE(config.TakeFont(QFont(Mono, 1000)));
        config.OKButton->click();
    });
    EXPECT_EQ(frame.EditorFontName, Mono);
    EXPECT_EQ(frame.EditorFontSize, 12);
}

TEST_F(TConfigTest, TheDictionaryListShowsTheMainDictionariesByTheirRealNames) {
    QTemporaryDir dictionaries;
    const QString dir = dictionaries.path() + QLatin1Char('/');
    // Two of these belong in no list of main dictionaries: CUSTOM.DCT in either spelling, the name
    // of the user dictionary, and notes.txt, which has another extension. The extension counts in
    // any mixture of cases, so Old.Dct is listed.
    for (const char* name : {"US_LARGE.DCT", "british.dct", "CUSTOM.DCT", "custom.dct", "notes.txt", "Old.Dct"})
        MakeFile(dir, QString::fromLatin1(name));
    // A directory with the right extension, which must not be taken for a dictionary.
    QDir(dir).mkdir(QStringLiteral("folder.DCT"));
    frame.MainDictDir = dir;
    // The setting is spelled differently from the file US_LARGE.DCT. The dialog has to find the
    // entry without regard to case.
    frame.MainDictFile = QStringLiteral("us_large.dct");
    const int generation = frame.DictionaryGeneration;

    // Accepting without touching the list keeps the dictionary.
    Configure([](TConfig& config) {
        QStringList shown;
        for (int k = 0; k < config.DictCombo->count(); ++k) shown << config.DictCombo->itemText(k);
        // Sorted without regard to case and shown without the extension. By character codes "Old"
        // and "US_LARGE" would come before "british".
        EXPECT_EQ(shown, (QStringList{QStringLiteral("british"), QStringLiteral("Old"), QStringLiteral("US_LARGE")}));
        EXPECT_EQ(config.DictCombo->currentText(), QStringLiteral("US_LARGE"));
        config.OKButton->click();
    });
    // The setting keeps its own spelling. Had the file's real name been written back, the
    // dictionary would look like a new one and the generation would have been raised.
    EXPECT_EQ(frame.MainDictFile, QStringLiteral("us_large.dct"));
    EXPECT_EQ(frame.DictionaryGeneration, generation);

    Configure([](TConfig& config) {
        config.DictCombo->setCurrentIndex(config.DictCombo->findText(QStringLiteral("british")));
        config.OKButton->click();
    });
    EXPECT_EQ(frame.MainDictFile, QStringLiteral("british.dct"));
    EXPECT_EQ(frame.MainDictionaryPath(), dir + QStringLiteral("british.dct"));
    // The counter tells that the dictionaries are no longer the same. It goes up by one for the
    // change, and the spell checker already has the new path.
    EXPECT_EQ(frame.DictionaryGeneration, generation + 1);
    EXPECT_EQ(frame.VellSpell1->DictionaryMain, frame.MainDictionaryPath());
}

TEST_F(TConfigTest, NoMainDictionaryLeavesTheListEmptyAndTheSettingAlone) {
    QTemporaryDir empty;
    frame.MainDictDir = empty.path() + QLatin1Char('/');
    frame.MainDictFile = QStringLiteral("US_LARGE.DCT");
    Configure([](TConfig& config) {
        EXPECT_EQ(config.DictCombo->count(), 0);
        EXPECT_EQ(config.DictCombo->currentIndex(), -1);
        config.OKButton->click();
    });
    // With nothing in the list there is no current entry to read, and an empty name must not
    // replace the setting.
    EXPECT_EQ(frame.MainDictFile, QStringLiteral("US_LARGE.DCT"));
}

TEST_F(TConfigTest, ANewUserDictionaryDirectoryIsMadeAndTakenAtTheNextCheck) {
    // Two levels that are both missing, so the parent directory has to be made as well.
    const QString fresh = home.dir.filePath(QStringLiteral("words/mine"));
    ASSERT_FALSE(QFileInfo::exists(fresh));
    const int generation = frame.DictionaryGeneration;
    Configure([&fresh](TConfig& config) {
        config.UDictEdit->setText(fresh);
        config.OKButton->click();
    });
    EXPECT_TRUE(QFileInfo(fresh).isDir());
    // Typed without a slash at the end, the directory is stored with one, because file names are
    // put directly behind it.
    EXPECT_EQ(frame.UserDictDir, fresh + QLatin1Char('/'));
    EXPECT_EQ(frame.UserDictionaryPath(), fresh + QStringLiteral("/CUSTOM.DCT"));
    EXPECT_EQ(frame.DictionaryGeneration, generation + 1);
    EXPECT_EQ(frame.VellSpell1->DictionaryUser, frame.UserDictionaryPath());

    // The same directory again changes nothing the spell checker must see.
    Configure([](TConfig& config) { config.OKButton->click(); });
    EXPECT_EQ(frame.DictionaryGeneration, generation + 1);
}

TEST_F(TConfigTest, AUserDictionaryDirectoryThatCannotBeUsedKeepsTheDialogOpen) {
    const QString blocker = MakeFile(home.dir.path() + QLatin1Char('/'), QStringLiteral("plain-file"));
    const QString before = frame.UserDictDir;
    // Three ways to be unusable: a path that is not absolute, no path at all, and a directory
    // below something that is a plain file and so can never be made.
    for (const QString& typed : {QStringLiteral("relative/dir"), QString(), blocker + QStringLiteral("/sub")}) {
        SCOPED_TRACE(typed.toStdString());
        Configure([this, &typed](TConfig& config) {
            config.UDictEdit->setText(typed);
            const QString message = PressExpectingMessage(config.OKButton);
            EXPECT_TRUE(message.startsWith(QStringLiteral("User Dictionary Directory|"))) << message.toStdString();
            EXPECT_TRUE(config.isVisible());
            config.CancelButton->click();
        });
        // The message was answered and the dialog cancelled, so the earlier directory must still
        // be in force, with nothing of the typed text in the setting.
        EXPECT_EQ(frame.UserDictDir, before);
    }
}

} // namespace
