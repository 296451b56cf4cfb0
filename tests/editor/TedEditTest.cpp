#include "EditorFixture.h"
#include "editor/TedExcept.h"

TEST_F(TEditorTest, Smoke)
{
    SetText({"hello world", "second"});
    EXPECT_EQ(Text(), "hello world|second");
    Run(ccDown);
    Type("X");
    EXPECT_EQ(Text(), "hello world|Xsecond");
    EXPECT_EQ(Caret(), std::make_pair(2, 2));
}
