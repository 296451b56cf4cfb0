#pragma once

// The settings the frame window holds for the whole run: read from
// TESSALY.INI once at start and written back once when the frame closes.
// The frame window derives from this struct, so every window reaches a
// setting by its own name through the one frame (`Frame->WrapColumns`).
// Start values are the ones a first run uses before any file is read.
//
// The frame's creation puts them in place in this order:
//
//   SetStartValues(*this, QCoreApplication::applicationDirPath());
//   ... the frame's own run-time state and its configuration dialog ...
//   LoadSettings():   error = ::LoadSettings(*this, SettingsFileName(), availableScreenRect);
//                     (show the error, if any; the run goes on with the values read)
//   setGeometry(FrameBounds) when it is valid;
//   the spell checker's DictionaryMain := MainDictionaryPath(), DictionaryUser := UserDictionaryPath().
//
// When the frame's close has been accepted by every document window:
//
//   SaveSettings():   FrameBounds := normalGeometry();
//                     error = ::SaveSettings(*this, SettingsFileName());  (show it, if any)

#include "platform/ProfileFile.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <array>

// How suggestions for a word not found are made: the dictionary engine's
// close match or phoneme walk, or the ranked method built on both, which
// puts the word meant first far more often and is what a new user gets.
enum class TSuggestMethod { Ranked, CloseMatch, Phoneme };

struct TTSSettings {
    static constexpr int HistoryCount = 4;
    static constexpr int MaxHeaderLength = 100;
    // Page margins are 0 to this many inches.
    static constexpr float MaxMargin = 10.0f;
    // The longest path the settings file is sure to give back whole: a value
    // of the profile's full length may have been cut, and a cut path names
    // another file.
    static constexpr int MaxHistoryLength = TProfileFile::MaxValueLength - 1;
    // A fixed wrap column lies in this range.
    static constexpr int MinWrapColumns = 10;
    static constexpr int MaxWrapColumns = 253;
    // Editor font sizes, in points, lie in this range.
    static constexpr int MinFontSize = 4;
    static constexpr int MaxFontSize = 144;

    // 0 wraps every document at its window's width; otherwise the fixed
    // wrap column (10..253).
    int WrapColumns = 0;
    bool OpenMaximized = false;
    // Which file mask the Open and Save As dialogs offer first: 1 text
    // files, 2 doc files, 3 all files, 4 the custom mask.
    int MaskChoice = 1;
    QString CustomMask = QStringLiteral("*.*");
    bool MakeBackups = false;
    // Fixed-pitch family of every editor; empty until the start-up puts the
    // system's fixed font there.
    QString EditorFontName;
    int EditorFontSize = 10;
    // Directories are absolute and end with "/".
    QString UserDictDir;
    QString MainDictDir;
    // File name, without directory, of the main dictionary.
    QString MainDictFile = QStringLiteral("US_LARGE.DCT");
    bool MoreSuggestions = false;
    TSuggestMethod SuggestMethod = TSuggestMethod::Ranked;
    // Whether windows opened from now on underline the words the
    // dictionaries do not know as the user types; each window's Spelling
    // menu turns it on or off there, and that choice becomes this one.
    bool SpellAsYouType = true;
    // Page header and footer with their codes (&f file, &p page...).
    QString HeaderText = QStringLiteral("&f");
    QString FooterText = QStringLiteral("Page &p");
    bool Portrait = true;
    // Page margins in inches.
    float MarginTop = 0.75f;
    float MarginBottom = 0.75f;
    float MarginLeft = 0.75f;
    float MarginRight = 0.75f;
    // Recently used files, most recent first, empty entries at the end;
    // whole absolute paths in their own case.
    std::array<QString, HistoryCount> History;
    // Where the Open and Save As dialogs start; absolute, ending with "/".
    QString LastDir;
    // The frame window's normal geometry (QWidget::normalGeometry) as last
    // stored; not valid when none was.
    QRect FrameBounds;

    // Not stored: made from MaskChoice and CustomMask by BuildOpenFilter.
    // The filter of the Open and Save As dialogs, pairs of description and
    // pattern all separated by "|" (QtNameFilters turns it into Qt's form).
    QString OpenFilter;
    // Default extension of the Save As dialog, without the dot.
    QString DefaultSaveExt = QStringLiteral("TXT");

    // The files the spell checker opens.
    QString MainDictionaryPath() const { return MainDictDir + MainDictFile; }
    QString UserDictionaryPath() const { return UserDictDir + QStringLiteral("CUSTOM.DCT"); }
};

// $XDG_CONFIG_HOME/tessaly/TESSALY.INI, ~/.config when the variable is unset
// or not an absolute path.
QString SettingsFileName();

// $XDG_DATA_HOME/tessaly/ (~/.local/share when the variable is unset or not
// absolute), made when missing: the user dictionary lives there, since the
// program's own directory is not writable for users.
QString UserDataDirectory();

// $XDG_STATE_HOME/tessaly/ (~/.local/state when the variable is unset or not
// absolute), not made: what the program keeps between runs that is neither
// a setting nor the user's data, such as the copies kept against a crash.
QString StateDirectory();

// Where the main dictionaries and the help file are: the executable's
// directory when it holds a *.DCT file (the build tree), else
// ../share/tessaly/ beside it (an installed copy). Ends with "/".
QString ProgramDataDirectory(const QString& executableDir);

// The first of US_LARGE.DCT, US_SMALL.DCT and BRITISH.DCT that exists in
// directory, else US_LARGE.DCT.
QString FindMainDictFile(const QString& directory);

// The start values that depend on the machine: the editor font is the
// system's fixed-pitch family, the dictionary directories and the main
// dictionary as found from executableDir, the user's data directory made
// when missing; then the open filter is built. The struct's initialisers
// hold the rest.
void SetStartValues(TTSSettings& settings, const QString& executableDir);

// Reads the settings file. A missing file, section or key leaves the value
// as it is (Columns reads as 80), and so does every value out of its range:
// margins 0..10 inches, font sizes 4..144 points, Columns 0 or 10..253,
// a mask choice 1..4 after keeping the low 8 bits (else 1), a directory
// that is not absolute (an empty one included), a history entry that is no
// absolute path. The frame's bounds are taken only when their width and
// height are positive, and are then moved and shrunk to lie within
// availableScreen (an empty rectangle puts no limit). Ends with
// BuildOpenFilter. Returns an empty string, or the message of a file that
// exists but cannot be read.
QString LoadSettings(TTSSettings& settings, const QString& fileName, const QRect& availableScreen);

// Writes every setting to the file in one piece, keys in their fixed order.
// What the file held besides, keys this program does not know included, is
// kept; so is its LastDir when ours is empty, and its frame bounds when ours
// are not valid. A path holding a line break cannot be stored and is written
// empty. The old file stays as it was unless the new one is complete on disk.
// Returns an empty string, or a message naming the file.
QString SaveSettings(const TTSSettings& settings, const QString& fileName);

// The main dictionaries of directory: its files whose names end in ".DCT"
// in any case, without the user dictionary CUSTOM.DCT (in any case), each
// by its real name, in the order of their names.
QStringList MainDictionaryFiles(const QString& directory);

// The family a font name stands for: an alias such as "monospace" as the
// family it resolves to, the name the fixed-pitch font list holds.
QString FontFamilyOf(const QString& name);

// Remakes OpenFilter and DefaultSaveExt from MaskChoice and CustomMask: the
// chosen entry first, then the others in their order; "DOC" for the doc
// mask, else "TXT".
void BuildOpenFilter(TTSSettings& settings);

// An open filter as QFileDialog::setNameFilters takes it: "Text Files
// (*.txt)"; patterns separated by ";" become blank-separated, and "*.*"
// becomes "*", which on Linux also lists the names without a dot.
QStringList QtNameFilters(const QString& openFilter);

// A margin in inches as text: four decimals at most, no zeros that say
// nothing, at least one digit on each side of the point ("0.75", "1.0").
QString FormatInches(float value);

// Reads a decimal number: blanks, an optional sign, digits with an optional
// point, an optional exponent after "E" or "e", blanks; the point is always
// ".", whatever the locale. Empty text gives 0; text that is not such a
// number gives NaN, which every range check rejects.
float ParseInches(const QString& text);
