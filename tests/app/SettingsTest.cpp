// The settings file: where it lives, the start values, every key read with
// its range check and written in its fixed order, and a save that never
// costs the previous file.

#include "app/Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <functional>

namespace {

// Settings are loaded from and saved to files in a temporary directory, which the environment
// variables set for each test make the program's own lookup find. Most tests are tables: a
// fragment of the file goes through the loader into fresh settings, and one value is compared.
// Loading and saving both return an empty string on success and an error text otherwise. Start
// values must be set before loading, because the loader falls back on them for the directories and
// the font name. The last tests cover the open filter and the conversion of inches that the
// margins need.
class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // The variables belong to the process and outlive a test, so setting all four anew also undoes
    // what the previous test changed. The directory is checked first because each path is built on
    // it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("HOME", Path("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
        qputenv("XDG_DATA_HOME", Path("data").toUtf8());
        qputenv("XDG_STATE_HOME", Path("state").toUtf8());
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // Parent directories are made as needed. The file closes when the function returns, so a
    // following load sees all the bytes.
    void WriteFile(const QString& name, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray ReadFile(const QString& name) const {
        QFile file(name);
        // The marker tells a file that is not there from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // Settings as LoadSettings leaves them after reading the given file.
    TTSSettings Loaded(const QByteArray& ini, const QRect& screen = {}) const {
        TTSSettings settings;
        // Values that no row of the tables contains in its input, so a result that shows them must
        // have come from the fallback.
        settings.UserDictDir = QStringLiteral("/start/user/");
        settings.MainDictDir = QStringLiteral("/start/main/");
        settings.EditorFontName = QStringLiteral("Start Mono");
        WriteFile(Path("in.ini"), ini);
        EXPECT_EQ(LoadSettings(settings, Path("in.ini"), screen), QString());
        return settings;
    }
};

TEST_F(SettingsTest, TheFilesLiveWhereTheXdgVariablesSay) {
    EXPECT_EQ(SettingsFileName(), Path("config/tessaly/TESSALY.INI"));
    EXPECT_EQ(UserDataDirectory(), Path("data/tessaly/"));
    // Asking for the user data directory also creates it, since nothing else in this test did.
    EXPECT_TRUE(QFileInfo(Path("data/tessaly")).isDir());
    // The scheme ignores a relative path, and an unset variable means the
    // default under home.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SettingsFileName(), Path("home/.config/tessaly/TESSALY.INI"));
    EXPECT_EQ(UserDataDirectory(), Path("home/.local/share/tessaly/"));
    EXPECT_TRUE(QFileInfo(Path("home/.local/share/tessaly")).isDir());
}

TEST_F(SettingsTest, TheDataDirectoryIsBesideTheProgramOnlyWhenDictionariesAreThere) {
    WriteFile(Path("build/bin/tessaly"), "program");
    WriteFile(Path("prefix/bin/tessaly"), "program");
    // Without a dictionary beside the program the answer is share/tessaly next to the bin
    // directory, whether or not it exists: prefix/bin gives prefix/share/tessaly/.
    EXPECT_EQ(ProgramDataDirectory(Path("prefix/bin")), Path("prefix/share/tessaly/"));
    EXPECT_EQ(ProgramDataDirectory(Path("build/bin")), Path("build/share/tessaly/"));
    WriteFile(Path("build/bin/BRITISH.DCT"), "dictionary");
    EXPECT_EQ(ProgramDataDirectory(Path("build/bin")), Path("build/bin/"));
}

TEST_F(SettingsTest, TheMainDictionaryIsTheFirstCandidateThatExists) {
    // The order of preference is US_LARGE, US_SMALL, BRITISH, however many are present. If none of
    // them exists the result is still US_LARGE.DCT, and an unknown name such as OTHER.DCT is not
    // picked up.
    const struct {
        std::vector<const char*> present;
        const char* expected;
    } cases[] = {
        {{}, "US_LARGE.DCT"},
        {{"BRITISH.DCT"}, "BRITISH.DCT"},
        {{"BRITISH.DCT", "US_SMALL.DCT"}, "US_SMALL.DCT"},
        {{"BRITISH.DCT", "US_SMALL.DCT", "US_LARGE.DCT"}, "US_LARGE.DCT"},
        {{"OTHER.DCT"}, "US_LARGE.DCT"},
    };
    int run = 0;
    for (const auto& c : cases) {
        // Each case gets a directory of its own, dicts1/, dicts2/ and so on, so files of an
        // earlier case cannot count. The closing slash is needed because the file names are
        // appended directly.
        const QString directory = Path(QStringLiteral("dicts%1/").arg(++run));
        QDir().mkpath(directory);
        for (const char* name : c.present) WriteFile(directory + name, "dictionary");
        EXPECT_EQ(FindMainDictFile(directory), c.expected) << run;
    }
}

TEST_F(SettingsTest, AFirstRunWithOnlyTheBritishDictionaryWritesEveryKeyInOrder) {
    WriteFile(Path("bin/BRITISH.DCT"), "dictionary");
    TTSSettings settings;
    // Must come before the load, which keeps the dictionary found here when the file names none.
    SetStartValues(settings, Path("bin"));
    const QString family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    EXPECT_EQ(settings.EditorFontName, family);
    EXPECT_EQ(settings.MainDictFile, QStringLiteral("BRITISH.DCT"));
    EXPECT_EQ(settings.MainDictionaryPath(), Path("bin/BRITISH.DCT"));
    EXPECT_EQ(settings.UserDictionaryPath(), Path("data/tessaly/CUSTOM.DCT"));

    // No settings file exists yet. That is no error, and the keys take their defaults, such as 80
    // columns.
    EXPECT_EQ(LoadSettings(settings, SettingsFileName(), QRect(0, 0, 1920, 1080)), QString());
    EXPECT_EQ(settings.WrapColumns, 80);
    EXPECT_EQ(settings.MainDictFile, QStringLiteral("BRITISH.DCT"));
    EXPECT_FALSE(settings.FrameBounds.isValid());
    // Bounds are written only once they are known, so without this the first four keys of [MAIN]
    // would be absent from the file.
    settings.FrameBounds = QRect(10, 20, 640, 480);
    EXPECT_EQ(SaveSettings(settings, SettingsFileName()), QString());

    // The comparison is byte for byte, so a new key, another order or another number format has to
    // be entered here too. The rectangle (10, 20, 640, 480) shows which part goes where: x is Left
    // and y is Top.
    const QByteArray expected =
        "[MAIN]\nTop=20\nLeft=10\nHeight=480\nWidth=640\nColumns=80\nFullSize=0\n"
        "\n[EXT]\nDefExt=1\nCustom=*.*\n"
        "\n[BACKUPS]\nMakeBackup=0\n"
        "\n[FONT]\nDefaultFont=" +
        family.toUtf8() +
        "\nDefaultSize=10\n"
        "\n[PSETTINGS]\nHeader=\"&f\"\nFooter=\"Page &p\"\nOrientPort=1\n"
        "Top=0.75\nBottom=0.75\nLeft=0.75\nRight=0.75\n"
        "\n[DICTIONARY]\nUserDictPath=" +
        Path("data/tessaly/").toUtf8() + "\nMainDictPath=" + Path("bin/").toUtf8() +
        "\nUseUSDictionary=BRITISH.DCT\nExtraSuggestions=0\nSuggestMethod=Ranked\nUseCloseMatch=1\n"
        "SpellAsYouType=1\n"
        "\n[HISTORY]\nFile1=\nFile2=\nFile3=\nFile4=\n";
    EXPECT_EQ(ReadFile(SettingsFileName()), expected);
}

TEST_F(SettingsTest, EveryKeyIsReadWithItsRangeCheck) {
    using TGet = std::function<QString(const TTSSettings&)>;
    // Accepted are 0 and the range 10 to 253. The neighbours 9 and 254, negative numbers and text
    // give 80.
    const TGet columns = [](const TTSSettings& s) { return QString::number(s.WrapColumns); };
    // Only the low byte of the number counts, and it must lie between 1 and 4. So 260 becomes 4,
    // while 256 becomes 0, is out of range and gives 1.
    const TGet mask = [](const TTSSettings& s) { return QString::number(s.MaskChoice); };
    // A mask with a bar is refused because the bar separates the entries of the open filter. An
    // empty one also becomes *.*.
    const TGet custom = [](const TTSSettings& s) { return s.CustomMask; };
    const TGet fontName = [](const TTSSettings& s) { return s.EditorFontName; };
    // The largest size taken is 144. Numbers outside the range give 10, not the nearest limit, and
    // hexadecimal is understood: 0x0C is 12.
    const TGet fontSize = [](const TTSSettings& s) { return QString::number(s.EditorFontSize); };
    // Quotes around the text are removed, even several in a row, and blanks inside them are kept.
    // An empty pair means no header, which differs from a missing key.
    const TGet header = [](const TTSSettings& s) { return s.HeaderText; };
    const TGet footer = [](const TTSSettings& s) { return s.FooterText; };
    // Margins from 0 to 10 inches are taken, and anything outside or unreadable gives 0.75. An
    // empty value is no error but reads as 0, as the inches parser has it.
    const TGet top = [](const TTSSettings& s) { return QString::number(s.MarginTop); };
    const TGet right = [](const TTSSettings& s) { return QString::number(s.MarginRight); };
    // Both the directory and the path built from it are checked in one string: /dict gains its
    // slash and gives "/dict/|/dict/CUSTOM.DCT". Empty and relative directories leave the start
    // value.
    const TGet userDir = [](const TTSSettings& s) { return s.UserDictDir + u'|' + s.UserDictionaryPath(); };
    const TGet mainDir = [](const TTSSettings& s) { return s.MainDictDir; };
    // Only a bare file name is accepted. One with a directory in it falls back to US_LARGE.DCT.
    const TGet dictFile = [](const TTSSettings& s) { return s.MainDictFile; };
    // Four digits in the order maximized, backups, more suggestions, portrait. The defaults read
    // "0001", as only portrait is on. Any number but 0 turns a flag on, as MakeBackup=2 shows,
    // while text such as "no" keeps the default.
    const TGet flags = [](const TTSSettings& s) {
        return QStringLiteral("%1%2%3%4")
            .arg(int(s.OpenMaximized))
            .arg(int(s.MakeBackups))
            .arg(int(s.MoreSuggestions))
            .arg(int(s.Portrait));
    };
    // SuggestMethod decides when its name is known, in either case of letters. Otherwise
    // UseCloseMatch picks between the two engine methods, and with neither key usable the result
    // is ranked.
    const TGet method = [](const TTSSettings& s) {
        switch (s.SuggestMethod) {
        case TSuggestMethod::Ranked: return QStringLiteral("ranked");
        case TSuggestMethod::CloseMatch: return QStringLiteral("close match");
        case TSuggestMethod::Phoneme: return QStringLiteral("phoneme");
        }
        return QString();
    };
    // A relative directory is dropped and leaves the value empty, since there is no start value to
    // return to.
    const TGet lastDir = [](const TTSSettings& s) { return s.LastDir; };
    const TGet asYouType = [](const TTSSettings& s) { return QString::number(int(s.SpellAsYouType)); };
    // Longer than the 100 characters a header may have, so the row expects it cut to the first
    // 100.
    const QString long120(120, u'h');
    const struct {
        QByteArray ini;
        TGet get;
        QString expected;
    } cases[] = {
        {"", columns, "80"},
        {"[MAIN]\nColumns=0x50", columns, "80"},
        {"[MAIN]\nColumns=abc", columns, "80"},
        {"[MAIN]\nColumns=0", columns, "0"},
        {"[MAIN]\nColumns=10", columns, "10"},
        {"[MAIN]\nColumns=253", columns, "253"},
        {"[MAIN]\nColumns=9", columns, "80"},
        {"[MAIN]\nColumns=254", columns, "80"},
        {"[MAIN]\nColumns=-1", columns, "80"},
        {"[EXT]\nDefExt=0", mask, "1"},
        {"[EXT]\nDefExt=5", mask, "1"},
        {"[EXT]\nDefExt=260", mask, "4"},
        {"[EXT]\nDefExt=256", mask, "1"},
        {"[EXT]\nDefExt=2", mask, "2"},
        {"[EXT]\nDefExt=x", mask, "1"},
        {"[EXT]\nCustom=", custom, "*.*"},
        {"[EXT]\nCustom=*.pas", custom, "*.pas"},
        {"[EXT]\nCustom=*.a|*.b", custom, "*.*"},
        {"[FONT]\nDefaultFont=", fontName, "Start Mono"},
        {"[FONT]\nDefaultFont=DejaVu Sans Mono", fontName, "DejaVu Sans Mono"},
        {"[FONT]\nDefaultSize=0x0C", fontSize, "12"},
        {"[FONT]\nDefaultSize=3", fontSize, "10"},
        {"[FONT]\nDefaultSize=145", fontSize, "10"},
        {"[FONT]\nDefaultSize=144", fontSize, "144"},
        {"[FONT]\nDefaultSize=-10", fontSize, "10"},
        {"[PSETTINGS]\nHeader=\"\"", header, ""},
        {"[PSETTINGS]\nHeader=\"\"\"inside\"\"\"", header, "inside"},
        {"[PSETTINGS]\nHeader=\" &l&f \"", header, " &l&f "},
        {"[PSETTINGS]\nHeader=\"" + long120.toUtf8() + "\"", header, long120.left(100)},
        {"[PSETTINGS]\nFooter=plain &p", footer, "plain &p"},
        {"", footer, "Page &p"},
        {"[PSETTINGS]\nTop=1.0", top, "1"},
        {"[PSETTINGS]\nTop=0.125", top, "0.125"},
        {"[PSETTINGS]\nTop=10", top, "10"},
        {"[PSETTINGS]\nTop=10.5", top, "0.75"},
        {"[PSETTINGS]\nTop=-0.5", top, "0.75"},
        {"[PSETTINGS]\nTop=abc", top, "0.75"},
        {"[PSETTINGS]\nTop=1.5.2", top, "0.75"},
        {"[PSETTINGS]\nTop=", top, "0"},
        {"[PSETTINGS]\nRight=5e-1", right, "0.5"},
        {"[DICTIONARY]\nUserDictPath=/dict", userDir, "/dict/|/dict/CUSTOM.DCT"},
        {"[DICTIONARY]\nUserDictPath=", userDir, "/start/user/|/start/user/CUSTOM.DCT"},
        {"[DICTIONARY]\nUserDictPath=dict", userDir, "/start/user/|/start/user/CUSTOM.DCT"},
        {"[DICTIONARY]\nMainDictPath=/usr/share/tessaly/", mainDir, "/usr/share/tessaly/"},
        {"[DICTIONARY]\nMainDictPath=../share", mainDir, "/start/main/"},
        {"[DICTIONARY]\nUseUSDictionary=US_SMALL.DCT", dictFile, "US_SMALL.DCT"},
        {"[DICTIONARY]\nUseUSDictionary=", dictFile, "US_LARGE.DCT"},
        {"[DICTIONARY]\nUseUSDictionary=../x/US_SMALL.DCT", dictFile, "US_LARGE.DCT"},
        {"", flags, "0001"},
        {"[MAIN]\nFullSize=1\n[BACKUPS]\nMakeBackup=2\n[DICTIONARY]\nExtraSuggestions=1\n[PSETTINGS]\nOrientPort=0",
         flags, "1110"},
        {"[MAIN]\nFullSize=no\n[PSETTINGS]\nOrientPort=no", flags, "0001"},
        // A new user gets the ranked method; a file from before its key keeps
        // the engine method it names.
        {"", method, "ranked"},
        {"[DICTIONARY]\nUseCloseMatch=1", method, "close match"},
        {"[DICTIONARY]\nUseCloseMatch=0", method, "phoneme"},
        {"[DICTIONARY]\nUseCloseMatch=no", method, "close match"},
        {"[DICTIONARY]\nSuggestMethod=phoneme\nUseCloseMatch=1", method, "phoneme"},
        {"[DICTIONARY]\nSuggestMethod=Ranked\nUseCloseMatch=0", method, "ranked"},
        {"[DICTIONARY]\nSuggestMethod=Sideways\nUseCloseMatch=0", method, "phoneme"},
        {"[DICTIONARY]\nSuggestMethod=Sideways", method, "ranked"},
        // A file of an older version has no key for the underline: it is on.
        {"[DICTIONARY]\nUseCloseMatch=0", asYouType, "1"},
        {"[DICTIONARY]\nSpellAsYouType=0", asYouType, "0"},
        {"[DICTIONARY]\nSpellAsYouType=1", asYouType, "1"},
        {"[DICTIONARY]\nSpellAsYouType=no", asYouType, "1"},
        {"[HISTORY]\nLastDir=/home/ann", lastDir, "/home/ann/"},
        {"[HISTORY]\nLastDir=docs/", lastDir, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        // Each row loads into new settings, so no value is carried over from the row before.
        EXPECT_EQ(c.get(Loaded(c.ini)), c.expected);
    }
}

TEST_F(SettingsTest, HistoryKeepsWholeAbsolutePathsInTheirCaseMostRecentFirst) {
    // One slash and MaxHistoryLength - 1 letters make a path of exactly the greatest length
    // allowed.
    const QString longest = u'/' + QString(TTSSettings::MaxHistoryLength - 1, u'p');
    const QByteArray ini = "[HISTORY]\nFile1=notes.txt\nFile2=/Home/Ann/Notes, Draft.TXT\nFile3=\n"
                           "File4=" +
                           longest.toUtf8() + "\n";
    const TTSSettings settings = Loaded(ini);
    // Entries that are dropped leave no gap. File1 is relative and File3 is empty, so File2 and
    // File4 move up to the first two places and the rest stay empty.
    EXPECT_EQ(settings.History[0], QStringLiteral("/Home/Ann/Notes, Draft.TXT"));
    EXPECT_EQ(settings.History[1], longest);
    EXPECT_EQ(settings.History[2], QString());
    EXPECT_EQ(settings.History[3], QString());
    // One character more may be a path the file cut, so it is dropped.
    EXPECT_EQ(Loaded("[HISTORY]\nFile1=" + longest.toUtf8() + "p\n").History[0], QString());
}

TEST_F(SettingsTest, FrameBoundsAreKeptOnTheAvailableScreen) {
    const QRect screen(0, 0, 1920, 1080);
    // The bounds held before loading, which remain when the file gives no usable ones.
    const QRect current(100, 100, 800, 600);
    // A frame is moved before it is shrunk. Left=1500 with width 640 would end at 2140, so it
    // moves to 1920 - 640 = 1280, and Top=900 with height 480 moves to 600. Only a frame larger
    // than the screen, such as 9000 by 5000, is cut to its size.
    const struct {
        const char* ini;
        // The area need not begin at 0: on a screen from 1920 to 3200 a frame at 2000 stays where
        // it is. An empty rectangle means that no screen is known, and then nothing is moved.
        QRect screen;
        // A height or width of 0 or less discards the whole rectangle. A value that is no number
        // is replaced alone, so Height=x takes the 600 of the current bounds and keeps the other
        // three.
        QRect expected;
    } cases[] = {
        {"Top=20\nLeft=10\nHeight=480\nWidth=640", screen, {10, 20, 640, 480}},
        {"Top=20\nLeft=1500\nHeight=480\nWidth=640", screen, {1280, 20, 640, 480}},
        {"Top=-300\nLeft=-50\nHeight=480\nWidth=640", screen, {0, 0, 640, 480}},
        {"Top=900\nLeft=10\nHeight=480\nWidth=640", screen, {10, 600, 640, 480}},
        {"Top=0\nLeft=0\nHeight=5000\nWidth=9000", screen, {0, 0, 1920, 1080}},
        {"Top=20\nLeft=2000\nHeight=480\nWidth=640", QRect(1920, 0, 1280, 1024), {2000, 20, 640, 480}},
        {"Top=20\nLeft=5000\nHeight=480\nWidth=640", QRect(), {5000, 20, 640, 480}},
        {"Top=20\nLeft=10\nHeight=0\nWidth=640", screen, current},
        {"Top=20\nLeft=10\nHeight=480\nWidth=-640", screen, current},
        {"Top=20\nLeft=10\nHeight=x\nWidth=640", screen, {10, 20, 640, 600}},
        {"", screen, current},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        TTSSettings settings;
        settings.FrameBounds = current;
        WriteFile(Path("in.ini"), QByteArray("[MAIN]\n") + c.ini);
        EXPECT_EQ(LoadSettings(settings, Path("in.ini"), c.screen), QString());
        EXPECT_EQ(settings.FrameBounds, c.expected);
    }
}

TEST_F(SettingsTest, EverySettingReadsBackAsItWasWritten) {
    TTSSettings written;
    written.WrapColumns = 72;
    written.OpenMaximized = true;
    written.MaskChoice = 4;
    written.CustomMask = QStringLiteral("*.pas");
    written.MakeBackups = true;
    written.EditorFontName = QStringLiteral("DejaVu Sans Mono");
    written.EditorFontSize = 14;
    // The blank at the end is part of the name and has to survive. The closing slash is left out
    // here and in the next directory, and is expected after reading.
    written.UserDictDir = QStringLiteral("/home/ann/dict ");
    written.MainDictDir = QStringLiteral("/opt/tessaly/share");
    written.MainDictFile = QStringLiteral("US_SMALL.DCT");
    written.MoreSuggestions = true;
    written.SuggestMethod = TSuggestMethod::Phoneme;
    written.SpellAsYouType = false;
    written.HeaderText = QStringLiteral("  &l&f, 50&& more ");
    // An empty footer has to come back empty and not as the default "Page &p".
    written.FooterText = QString();
    written.Portrait = false;
    // A float holds these four fractions exactly and they need at most three decimals, so the
    // values can be compared for equality afterwards.
    written.MarginTop = 0.125f;
    written.MarginBottom = 1.0f;
    written.MarginLeft = 0.5f;
    written.MarginRight = 10.0f;
    // A comma, a blank at the end, quotes and a letter outside ASCII would each be lost if history
    // lines were split, trimmed or unquoted like other values.
    written.History = {QStringLiteral("/home/ann/a, b.txt"), QStringLiteral("/trailing blank/ "),
                       QStringLiteral("/\"quoted\""), QStringLiteral("/home/ann/Caf\u00E9 & Co.TXT")};
    written.LastDir = QStringLiteral("/home/ann/");
    written.FrameBounds = QRect(30, 40, 700, 500);
    ASSERT_EQ(SaveSettings(written, SettingsFileName()), QString());

    TTSSettings read;
    // The saved bounds fit on this screen, so they return unmoved.
    ASSERT_EQ(LoadSettings(read, SettingsFileName(), QRect(0, 0, 1920, 1080)), QString());
    EXPECT_EQ(read.WrapColumns, written.WrapColumns);
    EXPECT_EQ(read.OpenMaximized, written.OpenMaximized);
    EXPECT_EQ(read.MaskChoice, written.MaskChoice);
    EXPECT_EQ(read.CustomMask, written.CustomMask);
    EXPECT_EQ(read.MakeBackups, written.MakeBackups);
    EXPECT_EQ(read.EditorFontName, written.EditorFontName);
    EXPECT_EQ(read.EditorFontSize, written.EditorFontSize);
    EXPECT_EQ(read.UserDictDir, written.UserDictDir + u'/');
    EXPECT_EQ(read.MainDictDir, written.MainDictDir + u'/');
    EXPECT_EQ(read.MainDictFile, written.MainDictFile);
    EXPECT_EQ(read.MoreSuggestions, written.MoreSuggestions);
    EXPECT_EQ(read.SuggestMethod, written.SuggestMethod);
    EXPECT_EQ(read.SpellAsYouType, written.SpellAsYouType);
    EXPECT_EQ(read.HeaderText, written.HeaderText);
    EXPECT_EQ(read.FooterText, written.FooterText);
    EXPECT_EQ(read.Portrait, written.Portrait);
    EXPECT_EQ(read.MarginTop, written.MarginTop);
    EXPECT_EQ(read.MarginBottom, written.MarginBottom);
    EXPECT_EQ(read.MarginLeft, written.MarginLeft);
    EXPECT_EQ(read.MarginRight, written.MarginRight);
    EXPECT_EQ(read.History, written.History);
    EXPECT_EQ(read.LastDir, written.LastDir);
    EXPECT_EQ(read.FrameBounds, written.FrameBounds);
    // This and the filter below are not stored in the file. Loading derives them from the mask
    // choice and the custom mask.
    EXPECT_EQ(read.DefaultSaveExt, QStringLiteral("TXT"));
    EXPECT_TRUE(read.OpenFilter.startsWith(QStringLiteral("Custom        (*.pas)|*.pas|")));
}

TEST_F(SettingsTest, ADamagedFileGivesTheValuesItStillHoldsAndDefaultsForTheRest) {
    static const char damaged[] = "\x00\x01garbage\xFF\n[MAIN]\nColumns=72\n[FONT]]\nDefaultSize==12\n"
                                  "[PSETTINGS]\nTop=0.5\nLeft\nRight=\"0.25\n[HISTORY]\nFile1=/ok.txt\n"
                                  "File2=/cut-off-in-the-mi";
    // The length is passed because the data begins with a zero byte, which would end a C string at
    // once. The 1 taken off is the terminator the compiler adds.
    const TTSSettings settings = Loaded(QByteArray(damaged, sizeof damaged - 1));
    EXPECT_EQ(settings.WrapColumns, 72);
    EXPECT_EQ(settings.EditorFontSize, 10);
    EXPECT_EQ(settings.MarginTop, 0.5f);
    // A key without an equals sign counts as missing, which gives the default and not the 0 of an
    // empty value.
    EXPECT_EQ(settings.MarginLeft, 0.75f);
    // A single opening quote is not removed, so the value is no number and the default applies.
    EXPECT_EQ(settings.MarginRight, 0.75f);
    EXPECT_EQ(settings.History[0], QStringLiteral("/ok.txt"));
    // The last line is read although no line break ends it. Nothing marks it as cut, so the
    // shortened path is kept as it stands.
    EXPECT_EQ(settings.History[1], QStringLiteral("/cut-off-in-the-mi"));
    EXPECT_EQ(settings.HeaderText, QStringLiteral("&f"));
}

TEST_F(SettingsTest, SavingKeepsUnknownKeysAndTheOldLastDirWhenOursIsEmpty) {
    WriteFile(SettingsFileName(), "; kept\n[MAIN]\nColumns=60\nToolbar=1\n\n[PLUGIN]\nName=x\n\n"
                                  "[HISTORY]\nLastDir=/old/\nFile9=/nine.txt\n");
    // These settings were never loaded, so the column count is still 0 and replaces the stored 60.
    TTSSettings settings;
    ASSERT_EQ(SaveSettings(settings, SettingsFileName()), QString());
    const QByteArray text = ReadFile(SettingsFileName());
    // Known keys are changed where they stand and missing ones are added at the end of their
    // section, before the blank line. Comments, the unknown key Toolbar and the whole [PLUGIN]
    // section keep their places.
    EXPECT_TRUE(text.startsWith("; kept\n[MAIN]\nColumns=0\nToolbar=1\nFullSize=0\n\n[PLUGIN]\nName=x\n\n"))
        << text.data();
    // An empty directory does not overwrite the stored one. File1 is new to the section, so it
    // follows the keys already there.
    EXPECT_TRUE(text.contains("\nLastDir=/old/\nFile9=/nine.txt\nFile1=\n")) << text.data();
    // Bounds that were never known leave the stored ones alone.
    EXPECT_FALSE(text.contains("Width=")) << text.data();

    settings.LastDir = QStringLiteral("/new/");
    ASSERT_EQ(SaveSettings(settings, SettingsFileName()), QString());
    EXPECT_TRUE(ReadFile(SettingsFileName()).contains("\nLastDir=/new/\n"));
}

TEST_F(SettingsTest, APathWithALineBreakIsNotStoredAndTextsLoseTheirBreaks) {
    WriteFile(SettingsFileName(), "[HISTORY]\nLastDir=/old/\n");
    TTSSettings settings;
    // Written as it is, this path would become two lines, and the second would be no entry at all.
    settings.History[0] = QStringLiteral("/tmp/two\nlines.txt");
    settings.History[1] = QStringLiteral("/tmp/ok.txt");
    settings.LastDir = QStringLiteral("/tmp/new\n");
    settings.UserDictDir = QStringLiteral("/tmp/dict\r/");
    settings.HeaderText = QStringLiteral("one\ntwo");
    ASSERT_EQ(SaveSettings(settings, SettingsFileName()), QString());
    const QByteArray text = ReadFile(SettingsFileName());
    // In a header a line break can become a blank without harm to its meaning. In a path it would
    // name another file, so paths are left out instead.
    EXPECT_TRUE(text.contains("\nHeader=\"one two\"\n")) << text.data();
    // A carriage return counts as a line break too. The key is written empty, which a later load
    // reads as the start directory.
    EXPECT_TRUE(text.contains("\nUserDictPath=\n")) << text.data();
    // The refused path leaves File1 empty and the next one stays in File2, while the refused last
    // directory leaves the old one stored.
    EXPECT_TRUE(text.contains("\nLastDir=/old/\nFile1=\nFile2=/tmp/ok.txt\n")) << text.data();
    // Every line of the file is a section, an entry or blank.
    for (const QByteArray& line : text.split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.startsWith('[') || line.contains('=')) << line.data();
}

// Lets the process write no file beyond `bytes` while it lives: writes past
// it fail with EFBIG instead of the signal that would end the test. Root is
// bound by it too, unlike by permission bits.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // The signal has to be ignored before the limit is lowered, so that no write can meet the
        // limit with the default action still in force.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. An unprivileged process may raise it again up to the
        // hard limit, but could not restore a lowered hard limit.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in the opposite order: the signal gets its old handler back only after the limit is
    // gone.
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(SettingsTest, AFailedSaveIsReportedAndLeavesTheOldFileWhole) {
    const QByteArray old = "[MAIN]\nColumns=60\n";
    WriteFile(SettingsFileName(), old);
    TTSSettings settings;
    QString error;
    {
        // The old file has 18 bytes and would fit, but a full set of keys needs far more than 64,
        // so the write fails partway. The block ends the limit before the checks, and before the
        // next file is written.
        const TFileSizeLimit limit(64);
        error = SaveSettings(settings, SettingsFileName());
    }
    EXPECT_TRUE(error.contains(SettingsFileName())) << error.toStdString();
    EXPECT_EQ(ReadFile(SettingsFileName()), old);
    // Hidden files are listed as well, so a partly written temporary file left behind would be
    // found.
    EXPECT_EQ(QDir(Path("config/tessaly")).entryList(QDir::Files | QDir::Hidden), QStringList{"TESSALY.INI"});

    // A settings directory that cannot be made is reported too.
    WriteFile(Path("blocked"), "a file, not a directory");
    // The directory would have to be made below a plain file, which fails for root as well. The
    // settings path is worked out again in the next call and follows the new variable.
    qputenv("XDG_CONFIG_HOME", Path("blocked").toUtf8());
    EXPECT_FALSE(SaveSettings(settings, SettingsFileName()).isEmpty());
}

TEST_F(SettingsTest, TheOpenFilterPutsTheChosenMaskFirst) {
    // The chosen entry moves to the front and the others keep the order text, doc, all, custom.
    // The texts are compared exactly, including the runs of blanks before the brackets.
    const struct {
        int choice;
        const char* custom;
        const char* filter;
        // Only choice 2 gives DOC. The custom choice keeps TXT, even for a mask such as
        // *.markdown.
        const char* saveExt;
    } cases[] = {
        {1, "*.*",
         "Text Files     (*.txt)|*.txt|Doc Files     (*.doc)|*.doc|All Files       (*.*)|*.*|"
         "Custom        (*.*)|*.*",
         "TXT"},
        {2, "*.*",
         "Doc Files     (*.doc)|*.doc|Text Files     (*.txt)|*.txt|All Files       (*.*)|*.*|"
         "Custom        (*.*)|*.*",
         "DOC"},
        {3, "*.pas",
         "All Files       (*.*)|*.*|Text Files     (*.txt)|*.txt|Doc Files     (*.doc)|*.doc|"
         "Custom        (*.pas)|*.pas",
         "TXT"},
        {4, "*.markdown;*.md",
         "Custom        (*.markdown;*.md)|*.markdown;*.md|Text Files     (*.txt)|*.txt|"
         "Doc Files     (*.doc)|*.doc|All Files       (*.*)|*.*",
         "TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        TTSSettings settings;
        settings.MaskChoice = c.choice;
        settings.CustomMask = c.custom;
        BuildOpenFilter(settings);
        EXPECT_EQ(settings.OpenFilter, c.filter);
        EXPECT_EQ(settings.DefaultSaveExt, c.saveExt);
    }
}

TEST_F(SettingsTest, TheOpenFilterBecomesQtNameFilters) {
    TTSSettings settings;
    settings.MaskChoice = 4;
    settings.CustomMask = QStringLiteral("*.markdown; *.md");
    BuildOpenFilter(settings);
    // Each pair of name and mask becomes one Qt filter in the same order. The blanks before the
    // bracket shrink to one, semicolons become blanks, and *.* becomes *, because Qt's *.* would
    // not match a name without a dot.
    EXPECT_EQ(QtNameFilters(settings.OpenFilter),
              (QStringList{"Custom (*.markdown *.md)", "Text Files (*.txt)", "Doc Files (*.doc)", "All Files (*)"}));
}

TEST(Inches, FormatKeepsOnlyTheDigitsThatCount) {
    // Values are rounded to four decimals, then zeros at the end are dropped down to one decimal.
    // So 0.00004 rounds to 0.0000 and is written "0.0", while 0.00006 rounds up to "0.0001".
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.75f, "0.75"},   {1.0f, "1.0"},        {0.0f, "0.0"},       {10.0f, "10.0"},
        {1.5f, "1.5"},     {0.5f, "0.5"},        {0.125f, "0.125"},   {100.0f, "100.0"},
        {0.00004f, "0.0"}, {0.00006f, "0.0001"}, {2.3456f, "2.3456"}, {-0.25f, "-0.25"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatInches(c.value), c.text) << c.value;
}

TEST(Inches, ParseReadsDecimalNumbersOnly) {
    // Blanks around the number, a sign, an exponent and a missing digit on one side of the point
    // are all accepted. Empty or blank text is 0 and not an error.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"0.75", 0.75f}, {"  1", 1.0f},  {"+2.5 ", 2.5f},   {"-1", -1.0f}, {".5", 0.5f},
        {"5.", 5.0f},    {"1e1", 10.0f}, {"2.5E-1", 0.25f}, {"", 0.0f},    {"   ", 0.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInches(c.text), c.value) << c.text;
    // NaN is the answer for text that is no number. It equals nothing, itself included, so it
    // needs isnan here. The words "inf" and "nan" and hexadecimal, which the C library's strtof
    // would accept, are refused.
    for (const char* bad : {"abc", "1.5.2", "0.75x", "1,5", "0x1", "e5", ".", "--1", "1e", "inf", "nan"})
        EXPECT_TRUE(std::isnan(ParseInches(bad))) << bad;
}

TEST(Inches, EveryFormattedMarginParsesBackWithinFourDecimals) {
    // The steps run from 0 to 10 inches, the whole range a margin may have, in units of the last
    // decimal written.
    for (int tenThousandths = 0; tenThousandths <= 100000; ++tenThousandths) {
        // Dividing a whole number each time keeps rounding errors from adding up, as they would if
        // 0.0001 were added 100000 times.
        const float value = static_cast<float>(tenThousandths) / 10000.0f;
        // The tolerance is half of the last decimal, the most that rounding to four places can
        // change. ASSERT ends the loop at the first failure instead of reporting thousands.
        ASSERT_NEAR(ParseInches(FormatInches(value)), value, 0.00005) << value;
    }
}

} // namespace
