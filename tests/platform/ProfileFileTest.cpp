/*
 * Checks reading, changing, loading and saving of profiles made of sections and key=value lines.
 * Most tests set a text in memory, read or write some keys and compare the result or the whole
 * text byte for byte. Written values are also read back through a second profile, so that the
 * quoting on writing and the stripping on reading stay a matching pair. The file tests work in a
 * temporary directory and take an empty string from Load and Save as success, any other as the
 * error message.
 */
#include "platform/ProfileFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The text ends at its first zero byte, since it comes as a C string. Other bytes, even those that
// are not UTF-8, go in unchanged.
TProfileFile Profile(const char* text) {
    TProfileFile profile;
    profile.SetText(text);
    return profile;
}

// Section and key names match without regard to case, and the first match wins, also when a
// section appears twice. One pair of equal quotation marks around a value is removed, so ""two
// pairs"" keeps the inner pair and a single mark stays as it is. A key with nothing after the
// equals sign gives an empty value, but a line without an equals sign gives the default.
TEST(ProfileFile, ReadsValuesAsTheWindowsProfileFunctionsDo) {
    const struct {
        const char* text;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"[MAIN]\nColumns=80\n", "MAIN", "Columns", "80"},
        {"[main]\ncolumns=80\n", "MAIN", "COLUMNS", "80"},
        {"  [ MAIN ]  \n  Columns  =  80  \n", "MAIN", "Columns", "80"},
        {"[MAIN]\r\nColumns=80\r\n", "MAIN", "Columns", "80"},
        {"\xEF\xBB\xBF[MAIN]\nColumns=80", "MAIN", "Columns", "80"},
        {"[A]\nk=\"  blanks kept  \"\n", "A", "k", "  blanks kept  "},
        {"[A]\nk='single'\n", "A", "k", "single"},
        {"[A]\nk=\"\"two pairs\"\"\n", "A", "k", "\"two pairs\""},
        {"[A]\nk=\"unbalanced\n", "A", "k", "\"unbalanced"},
        {"[A]\nk=\"mixed'\n", "A", "k", "\"mixed'"},
        {"[A]\nk=\"\n", "A", "k", "\""},
        {"[A]\nk=\"\"\n", "A", "k", ""},
        {"[A]\nk=\n", "A", "k", ""},
        {"[A]\nk=a=b\n", "A", "k", "a=b"},
        {"[A]\nk=/home/ann/a, b.txt\n", "A", "k", "/home/ann/a, b.txt"},
        {"[A]\nk=1\n[B]\nk=2\n", "B", "k", "2"},
        {"[A]\nk=first\n[a]\nk=second\n", "A", "k", "first"},
        {"[A]\nk=first\nK=second\n", "A", "k", "first"},
        {"[A]\n;k=comment\n", "A", "k", "default"},
        {"[A]\nk\n", "A", "k", "default"},
        {"[A]\n=value\n", "A", "", "default"},
        {"k=before any section\n[A]\n", "A", "k", "default"},
        {"[A]\nk=1\n", "B", "k", "default"},
        {"[A]\nother=1\n", "A", "k", "default"},
        {"", "A", "k", "default"},
        {"[A\nk=no closing bracket\n", "A", "k", "no closing bracket"},
        {"[A]\nk=caf\xC3\xA9\n", "A", "k", "caf\u00E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Profile(c.text).ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                             QStringLiteral("default")),
                  QString::fromUtf8(c.expected));
    }
}

// The quotation marks are removed before the cut. Were they counted, the result would begin with a
// mark and hold one x less.
TEST(ProfileFile, AValueIsCutToTheProfileLength) {
    const QByteArray value(TProfileFile::MaxValueLength + 50, 'x');
    const TProfileFile profile = Profile("[A]\nk=\"" + value + "\"\n");
    EXPECT_EQ(profile.ReadString("A", "k", {}), QString(TProfileFile::MaxValueLength, u'x'));
    // Never half of a character that takes two UTF-16 units.
    const QByteArray emoji = QByteArray(TProfileFile::MaxValueLength - 1, 'x') + "\xF0\x9F\x98\x80";
    // The emoji would take the last allowed unit and one beyond it, so it is dropped whole and the
    // value ends one unit short of the limit.
    EXPECT_EQ(Profile("[A]\nk=" + emoji).ReadString("A", "k", {}), QString(TProfileFile::MaxValueLength - 1, u'x'));
}

// Hexadecimal numbers may use all 32 bits, so $FFFFFFFF reads as -1, while a decimal number must
// fit a signed int and 2147483648 does not. The default of -99 is no row's real value, so it shows
// plainly that a text was refused.
TEST(ProfileFile, ReadsDecimalAndHexadecimalIntegersAndNothingElse) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {"80", 80},
        {"0x50", 80},
        {"0X50", 80},
        {"$50", 80},
        {"$ff", 255},
        {"0x7fffFFFF", 2147483647},
        {"$FFFFFFFF", -1},
        {"-12", -12},
        {"+12", 12},
        {"-0x10", -16},
        {"  42  ", 42},
        {"\"42\"", 42},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        // Each of these gives the default.
        {"2147483648", -99},
        {"-2147483649", -99},
        {"$100000000", -99},
        {"0x", -99},
        {"$", -99},
        {"-", -99},
        {"", -99},
        {"abc", -99},
        {"12abc", -99},
        {"0x1G", -99},
        {"1.5", -99},
        {"1 2", -99},
        {"--1", -99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Profile(QByteArray("[A]\nk=") + c.value).ReadInteger("A", "k", -99), c.expected);
    }
    // A missing key gives the default just as an unreadable value does.
    EXPECT_EQ(Profile("[A]\n").ReadInteger("A", "k", -99), -99);
}

// Each value is read with both defaults. A real number gives the same answer twice, while "yes"
// and an empty value follow the default.
TEST(ProfileFile, ABooleanIsAnyIntegerButZero) {
    const struct {
        const char* value;
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    } cases[] = {
        {"1", true, true},     {"0", false, false},  {"2", true, true}, {"-1", true, true},
        {"0x0", false, false}, {"yes", false, true}, {"", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const TProfileFile profile = Profile(QByteArray("[A]\nk=") + c.value);
        EXPECT_EQ(profile.ReadBool("A", "k", false), c.whenDefaultFalse);
        EXPECT_EQ(profile.ReadBool("A", "k", true), c.whenDefaultTrue);
    }
}

// A blank line goes before each section but the first, and a boolean is written as 0 or 1.
TEST(ProfileFile, WritingAnEmptyProfileGivesSectionsAndKeysInTheOrderWritten) {
    TProfileFile profile;
    profile.WriteInteger("MAIN", "Columns", 80);
    profile.WriteBool("MAIN", "FullSize", false);
    profile.WriteString("EXT", "Custom", "*.*");
    profile.WriteString("PSETTINGS", "Header", "&f", TProfileQuote::Always);
    // The section is found in spite of its case, so Width joins [MAIN] at the top and no second
    // section is begun at the end.
    profile.WriteInteger("main", "Width", -5);
    EXPECT_EQ(profile.Text(), QByteArray("[MAIN]\nColumns=80\nFullSize=0\nWidth=-5\n"
                                         "\n[EXT]\nCustom=*.*\n"
                                         "\n[PSETTINGS]\nHeader=\"&f\"\n"));
}

// The text mixes comments, a line without an equals sign and bytes that are not UTF-8, all of
// which must come out untouched.
TEST(ProfileFile, WritingChangesOnlyTheLinesOfTheKeysWritten) {
    TProfileFile profile = Profile("; written by hand\n"
                                   "[Main]\n"
                                   "  columns = 72  \n"
                                   "Unknown=kept \"as\" it was\n"
                                   "; a comment\n"
                                   "\n"
                                   "[Other]\n"
                                   "Odd line without equals\n"
                                   "Raw=\xFF\xFE not UTF-8\n"
                                   "\n");
    // The line is written anew as columns=80: the file's own spelling of the key stays, the blanks
    // around it go.
    profile.WriteInteger("MAIN", "Columns", 80);
    // A new key follows the last entry of its section, here Unknown, and so lands before the
    // comment.
    profile.WriteBool("MAIN", "FullSize", true);
    // A new section brings its own blank line even though the text already ends with one, which
    // leaves two.
    profile.WriteString("Empty", "Key", "v");
    EXPECT_EQ(profile.Text(), QByteArray("; written by hand\n"
                                         "[Main]\n"
                                         "columns=80\n"
                                         "Unknown=kept \"as\" it was\n"
                                         "FullSize=1\n"
                                         "; a comment\n"
                                         "\n"
                                         "[Other]\n"
                                         "Odd line without equals\n"
                                         "Raw=\xFF\xFE not UTF-8\n"
                                         "\n"
                                         "\n"
                                         "[Empty]\n"
                                         "Key=v\n"));
}

// With no entry to follow, the key goes below the comment but above the blank line, so the gap
// before [B] stays.
TEST(ProfileFile, ANewKeyInASectionWithoutEntriesComesAfterItsComments) {
    TProfileFile profile = Profile("[A]\n; about A\n\n[B]\nx=1\n");
    profile.WriteString("A", "k", "v");
    EXPECT_EQ(profile.Text(), QByteArray("[A]\n; about A\nk=v\n\n[B]\nx=1\n"));
}

// Marks are added when reading would otherwise change the value: around blanks or tabs at its
// ends, and around a value already enclosed in marks, which would lose them. Marks inside a value,
// or a single one, need no others.
TEST(ProfileFile, EveryWrittenStringReadsBackAsItWas) {
    const struct {
        QString value;
        TProfileQuote quote;
        const char* line;
    } cases[] = {
        {"plain", TProfileQuote::AsNeeded, "k=plain"},
        {"", TProfileQuote::AsNeeded, "k="},
        {" leading", TProfileQuote::AsNeeded, "k=\" leading\""},
        {"trailing\t", TProfileQuote::AsNeeded, "k=\"trailing\t\""},
        {"\"quoted\"", TProfileQuote::AsNeeded, "k=\"\"quoted\"\""},
        {"'quoted'", TProfileQuote::AsNeeded, "k=\"'quoted'\""},
        {"a \"b\" c", TProfileQuote::AsNeeded, "k=a \"b\" c"},
        {"\"", TProfileQuote::AsNeeded, "k=\""},
        {"/home/ann/a, b.txt", TProfileQuote::AsNeeded, "k=/home/ann/a, b.txt"},
        {"&f", TProfileQuote::Always, "k=\"&f\""},
        {" Page &p ", TProfileQuote::Always, "k=\" Page &p \""},
        {"", TProfileQuote::Always, "k=\"\""},
        {"caf\u00E9", TProfileQuote::AsNeeded, "k=caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TProfileFile profile;
        profile.WriteString("A", "k", c.value, c.quote);
        EXPECT_EQ(profile.Text(), "[A]\n" + QByteArray(c.line) + "\n");
        // A fresh profile reads the text, so nothing remembered from the writing can help.
        TProfileFile reread;
        reread.SetText(profile.Text());
        EXPECT_EQ(reread.ReadString("A", "k", "default"), c.value);
    }
}

// Were a line break written as it is, the rest of the value would be read as a line of its own,
// perhaps as a key or section.
TEST(ProfileFile, ALineBreakInAValueNeverReachesTheFile) {
    TProfileFile profile;
    // Each CR and each LF becomes one blank, so the CR LF pair leaves two between "two" and
    // "three".
    profile.WriteString("A", "k", "one\ntwo\r\nthree\r");
    // Brackets are harmless behind an equals sign, because the line does not begin with them.
    profile.WriteString("A", "next", "[B]");
    // The blank that stands for the last CR is kept by quotation marks.
    EXPECT_EQ(profile.Text(), QByteArray("[A]\nk=\"one two  three \"\nnext=[B]\n"));
    TProfileFile reread;
    reread.SetText(profile.Text());
    EXPECT_EQ(reread.ReadString("A", "next", {}), QStringLiteral("[B]"));
}

// The file name in the history has bytes that are not valid UTF-8. They must be saved as they were
// read, not decoded and encoded again. The line ends do change, from CR LF to LF.
TEST(ProfileFile, LoadAndSaveKeepEveryByteOfTheLinesNotWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("TESSALY.INI");
    const QByteArray original = "[HISTORY]\r\nFile1=/tmp/\xE9t\xE9.txt\r\nLastDir=/tmp/\r\n";
    {
        // The block closes the file, which writes out its buffer before the profile loads it.
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    TProfileFile profile;
    EXPECT_EQ(profile.Load(name), QString());
    profile.WriteString("HISTORY", "LastDir", "/home/");
    EXPECT_EQ(profile.Save(name), QString());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[HISTORY]\nFile1=/tmp/\xE9t\xE9.txt\nLastDir=/home/\n"));
    // Nothing but the file itself is left in the directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"TESSALY.INI"});
}

// Both cases leave the profile empty, whatever it held before. They differ in the returned text:
// empty for the missing file, a message with the path for the other.
TEST(ProfileFile, AMissingFileIsAnEmptyProfileAndAnUnreadableOneAnError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TProfileFile profile = Profile("[A]\nk=v\n");
    EXPECT_EQ(profile.Load(dir.filePath("missing.ini")), QString());
    EXPECT_EQ(profile.Text(), QByteArray());
    // The profile is filled again, so that the empty text below is the work of the second Load and
    // not a remainder of the first.
    profile.SetText("[A]\nk=v\n");
    // A directory cannot be read as a file.
    const QString error = profile.Load(dir.path());
    EXPECT_TRUE(error.contains(dir.path())) << error.toStdString();
    EXPECT_EQ(profile.Text(), QByteArray());
}

// The error must name the file, and the directory that stands in its place must still be there.
TEST(ProfileFile, AFailedSaveIsReportedAndLeavesTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A save over a directory cannot succeed, whoever runs the test.
    const QString name = dir.filePath("TESSALY.INI");
    ASSERT_TRUE(QDir().mkdir(name));
    TProfileFile profile = Profile("[A]\nk=v\n");
    const QString error = profile.Save(name);
    EXPECT_TRUE(error.contains(name)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(name).isDir());
    // Listing hidden entries and directories too would show any helper file that the failed save
    // left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"TESSALY.INI"});
}

} // namespace
