#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DictionaryFiles.h"
#include "platform/Cp1252.h"
#include "spell/DictionarySet.h"
#include "spell/qt/DictManager.h"

namespace {

using TWords = std::vector<std::string>;

class DictManagerTest : public ::testing::Test {
protected:
    DictManagerTest() {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            qputenv(name, QByteArray::fromStdString(dir_.PathOf(name)));
        std::filesystem::create_directory(dir_.PathOf("dicts"));
        id_ = set_.CreateUserDictionary(user_);
        for (const char* word : {"dog", "x",
                                 "\xE9"
                                 "clair",
                                 "cat", "Zebra",
                                 "\x9A"
                                 "arka",
                                 "emu"})
            set_.AddUserWord(id_, word);
    }

    void TearDown() override { EXPECT_EQ(pendingMessages_, 0) << "a message that was to show never did"; }

    // Shows the manager as the document window does, but without waiting.
    TDictManager& Show(std::int16_t id) {
        manager_ = std::make_unique<TDictManager>(set_, id);
        manager_->show();
        return *manager_;
    }

    // Closes the next message box that shows; its text goes to *text.
    void ExpectMessage(QString* text) {
        ++pendingMessages_;
        QTimer::singleShot(0, [this, text] { Poll(text, 0); });
    }

    static void Select(TDictManager& manager, const std::vector<int>& rows) {
        manager.WordList->clearSelection();
        for (int row : rows) manager.WordList->item(row)->setSelected(true);
    }

    TTempDir dir_;
    std::string user_ = dir_.PathOf("dicts/CUSTOM.DCT");
    TDictionarySet set_;
    std::int16_t id_ = -1;
    std::unique_ptr<TDictManager> manager_;
    int pendingMessages_ = 0;

private:
    void Poll(QString* text, int tries) {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            --pendingMessages_;
            *text = box->text();
            box->accept();
        } else if (tries < 500) {
            QTimer::singleShot(10, [this, text, tries] { Poll(text, tries + 1); });
        }
    }
};

// The listing leaves out the words of one letter; capitals, in the order of
// their bytes, shown through the code page.
TEST_F(DictManagerTest, ListsTheWordsOfTwoOrMoreLettersInCapitals) {
    TDictManager& manager = Show(id_);
    const TWords expected{"CAT",
                          "DOG",
                          "EMU",
                          "ZEBRA",
                          "\x8A"
                          "ARKA",
                          "\xC9"
                          "CLAIR"};
    EXPECT_EQ(manager.Words(), expected);
    ASSERT_EQ(manager.WordList->count(), 6);
    EXPECT_EQ(manager.WordList->item(4)->text(), QString::fromUtf8("ŠARKA"));
    EXPECT_EQ(manager.WordList->item(5)->text(), QString::fromUtf8("ÉCLAIR"));
    EXPECT_EQ(manager.windowTitle(), QStringLiteral("Dictionary Manager"));
    EXPECT_EQ(manager.WordList->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(DictManagerTest, DeleteRemovesExactlyTheSelectedWords) {
    struct TCase {
        std::vector<int> Selected;
        TWords Left;
    };
    const std::vector<TCase> cases{
        {{}, {"CAT", "DOG", "EMU", "ZEBRA"}},
        {{0}, {"DOG", "EMU", "ZEBRA"}},
        // Neighbours: the word that moves up into a removed one's row is
        // looked at too.
        {{1, 2}, {"CAT", "ZEBRA"}},
        {{0, 2}, {"DOG", "ZEBRA"}},
        {{3}, {"CAT", "DOG", "EMU"}},
        {{0, 1, 2, 3}, {}},
    };
    for (const TCase& test : cases) {
        set_.ResetUserDictionary(id_);
        for (const char* word : {"cat", "dog", "emu", "zebra"}) set_.AddUserWord(id_, word);
        TDictManager& manager = Show(id_);
        Select(manager, test.Selected);
        manager.BtnDelete->click();
        EXPECT_EQ(manager.Words(), test.Left) << test.Selected.size() << " selected";
    }
}

TEST_F(DictManagerTest, CancelAfterDeletingKeepsTheDictionaryByteForByte) {
    const std::vector<std::uint8_t> before = ReadFileBytes(user_);
    TDictManager& manager = Show(id_);
    Select(manager, {0, 2});
    manager.BtnDelete->click();
    manager.BtnCancel->click();
    EXPECT_EQ(manager.result(), QDialog::Rejected);
    EXPECT_FALSE(manager.isVisible());
    EXPECT_EQ(ReadFileBytes(user_), before);
}

// OK writes the remaining words only, keeps the words of one letter that the
// list never showed (X besides the A of every user dictionary), and works
// on the dictionary the component has open.
TEST_F(DictManagerTest, OKAfterDeletingStoresTheRemainingWordsAndKeepsOneLetterWords) {
    TDictManager& manager = Show(id_);
    Select(manager, {0, 2, 5});
    manager.BtnDelete->click();
    const TWords left = manager.Words();
    manager.BtnOK->click();
    EXPECT_EQ(manager.result(), QDialog::Accepted);
    EXPECT_EQ(manager.WordList->count(), 0);
    EXPECT_EQ(set_.ListUserWords(id_), left);
    EXPECT_TRUE(set_.HoldsExactly("X"));
    EXPECT_TRUE(set_.HoldsExactly("A"));
    EXPECT_FALSE(set_.IsWord("cat"));
    TDictionarySet other;
    EXPECT_EQ(other.ListUserWords(other.OpenUserDictionary(user_)), left);
}

TEST_F(DictManagerTest, OKWithAnEmptyListLeavesAnEmptyDictionary) {
    TDictManager& manager = Show(id_);
    manager.WordList->selectAll();
    manager.BtnDelete->click();
    manager.BtnOK->click();
    EXPECT_EQ(manager.result(), QDialog::Accepted);
    EXPECT_TRUE(set_.ListUserWords(id_).empty());
    EXPECT_TRUE(set_.HoldsExactly("X"));
}

// Typed words go in as the dictionary would store them, or are refused
// with the reason, the text left for the user to mend.
TEST_F(DictManagerTest, AddTakesWhatTheDictionaryCanStoreAndRefusesTheRest) {
    struct TCase {
        const char* Typed; // UTF-8
        const char* Added; // Windows-1252 capitals; null when refused or nothing happens
        const char* Message;
    };
    const std::vector<TCase> cases{
        {"wombat", "WOMBAT", nullptr},
        {"\xC3\xA9t\xC3\xA9", "\xC9T\xC9", nullptr}, // été
        {"\xC5\x93uvre", "\x8CUVRE", nullptr},       // œuvre: a letter of the code page's own
        {"don't", "DON'T", nullptr},
        {"Dog", "DOG", nullptr}, // already there: selected, not doubled
        {"", nullptr, nullptr},
        {"\xE6\x97\xA5\xE6\x9C\xAC", nullptr, "Windows-1252"}, // 日本: never turned into "??"
        {"caf\xC3\xA9\xE2\x98\x95", nullptr, "Windows-1252"},  // café☕: one character too many
        {"R2D2", nullptr, "letters"},
        {"two words", nullptr, "letters"},
        {"abcdefghijklmnopqrstuvwxyz", nullptr, "at most 25"},
    };
    for (const TCase& test : cases) {
        TDictManager& manager = Show(id_);
        const TWords before = manager.Words();
        const QString typed = QString::fromUtf8(test.Typed);
        manager.NewWordEdit->setText(typed);
        QString message;
        if (test.Message) ExpectMessage(&message);
        manager.BtnAdd->click();
        if (test.Message) {
            EXPECT_TRUE(message.contains(QString::fromLatin1(test.Message))) << test.Typed;
        } else {
            EXPECT_TRUE(message.isEmpty()) << test.Typed;
        }
        TWords expected = before;
        if (test.Added && std::find(before.begin(), before.end(), test.Added) == before.end()) {
            expected.push_back(test.Added);
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(manager.Words(), expected) << test.Typed;
        EXPECT_EQ(manager.NewWordEdit->text(), test.Added ? QString() : typed) << test.Typed;
        if (test.Added) {
            ASSERT_NE(manager.WordList->currentItem(), nullptr);
            EXPECT_EQ(manager.WordList->currentItem()->text(), QStringFromCp1252(test.Added));
            EXPECT_EQ(manager.WordList->selectedItems().size(), 1);
        }
    }
}

// Enter in the word box adds the word and leaves the dialog open (no button
// is the default that Enter would also press); OK then stores it.
TEST_F(DictManagerTest, EnterInTheWordBoxAddsAndOKStores) {
    TDictManager& manager = Show(id_);
    for (const QPushButton* button : manager.findChildren<QPushButton*>())
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    manager.NewWordEdit->setFocus();
    QTest::keyClicks(manager.NewWordEdit, QStringLiteral("gnu"));
    QTest::keyClick(manager.NewWordEdit, Qt::Key_Return);
    EXPECT_TRUE(manager.isVisible());
    EXPECT_EQ(manager.result(), QDialog::Rejected); // not closed by any button
    manager.BtnOK->click();
    EXPECT_TRUE(set_.IsWord("gnu"));
    EXPECT_EQ(set_.ListUserWords(id_).size(), 7u);
}

TEST_F(DictManagerTest, WithoutAUserDictionaryTheListIsEmptyAndOKChangesNothing) {
    const std::vector<std::uint8_t> before = ReadFileBytes(user_);
    TDictManager& manager = Show(-1);
    EXPECT_EQ(manager.WordList->count(), 0);
    EXPECT_FALSE(manager.NewWordEdit->isEnabled());
    EXPECT_FALSE(manager.BtnAdd->isEnabled());
    EXPECT_FALSE(manager.BtnDelete->isEnabled());
    manager.BtnOK->click();
    EXPECT_EQ(manager.result(), QDialog::Accepted);
    EXPECT_EQ(ReadFileBytes(user_), before);
}

// The dictionary's directory moved away while the dialog was open: OK says
// why it could not save and stays open with the list, and the old file is
// as it was.
TEST_F(DictManagerTest, AnOKThatCannotSaveSaysWhyAndKeepsTheDialogOpen) {
    const std::vector<std::uint8_t> before = ReadFileBytes(user_);
    TDictManager& manager = Show(id_);
    Select(manager, {0});
    manager.BtnDelete->click();
    const TWords left = manager.Words();
    std::filesystem::rename(dir_.PathOf("dicts"), dir_.PathOf("moved"));
    QString message;
    ExpectMessage(&message);
    manager.BtnOK->click();
    EXPECT_TRUE(message.contains(QStringLiteral("Could not save the user dictionary"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromStdString(user_))) << message.toStdString();
    EXPECT_TRUE(manager.isVisible());
    EXPECT_EQ(manager.Words(), left);
    EXPECT_EQ(ReadFileBytes(dir_.PathOf("moved/CUSTOM.DCT")), before);
}

} // namespace
