// The Dictionary Manager command of a document window: it shows the user
// dictionary of the frame's spell checker, its OK rewrites that dictionary,
// and it is disabled while a check runs.

#include <QListWidget>
#include <QPushButton>

#include <string>
#include <vector>

#include "spell/qt/DictManager.h"
#include "spell/qt/VellSpell.h"
#include "tests/app/FrameFixture.h"

namespace {

// Runs the command on real document windows and compares what the dialog lists with what the
// frame's spell checker holds afterwards. SetUp gives that checker a dictionary path among the
// test's own files and three words, so both tests start from the same known list. One test sets
// its answer to the dialog first and then triggers the command; the other holds a spell check run
// open and reads the command's state in two windows.
class TDictManagerCommandTest : public TFrameTest {
protected:
    void SetUp() override {
        TFrameTest::SetUp();
        frame.VellSpell1->DictionaryUser = files.filePath(QStringLiteral("CUSTOM.DCT"));
        for (const char* word : {"wombat", "gnu", "emu"}) frame.VellSpell1->AddUserDictionary(word);
    }
};

TEST_F(TDictManagerCommandTest, ShowsTheCheckersUserDictionaryAndOKStoresTheList) {
    TTSChild* child = frame.NewChild();
    ASSERT_TRUE(child->DictionaryManager1->isEnabled());
    std::vector<std::string> shown;
    Answer([&shown](QDialog& dialog) {
        auto* manager = qobject_cast<TDictManager*>(&dialog);
        ASSERT_NE(manager, nullptr) << dialog.objectName().toStdString();
        shown = manager->Words();
        // The list shows EMU, GNU, WOMBAT, so row 1 is GNU, and deleting it leaves EMU and WOMBAT.
        manager->WordList->item(1)->setSelected(true);
        manager->BtnDelete->click();
        manager->BtnOK->click();
    });
    child->DictionaryManager1->trigger();
    EXPECT_EQ(shown, (std::vector<std::string>{"EMU", "GNU", "WOMBAT"}));
    EXPECT_EQ(frame.VellSpell1->GetUserDictionaryList(), (std::vector<std::string>{"EMU", "WOMBAT"}));
}

TEST_F(TDictManagerCommandTest, IsDisabledInEveryWindowWhileACheckRuns) {
    TTSChild* first = frame.NewChild();
    TTSChild* second = frame.NewChild();
    {
        // The run lasts as long as this object, so the inner block ends it before the commands are
        // expected enabled again.
        const TTSParent::TSpellCheckRun running(frame);
        EXPECT_FALSE(first->DictionaryManager1->isEnabled());
        EXPECT_FALSE(second->DictionaryManager1->isEnabled());
    }
    EXPECT_TRUE(first->DictionaryManager1->isEnabled());
    EXPECT_TRUE(second->DictionaryManager1->isEnabled());
}

} // namespace
