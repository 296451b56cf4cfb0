/*
 * Loads and saves the program's settings in a profile file, and works out the directories and file
 * dialog filters that go with them. SetStartValues belongs before LoadSettings, because values
 * already in the structure stand in for many missing or unusable entries. SaveSettings writes onto
 * a freshly loaded profile and so replaces only its own keys. Both SetStartValues and LoadSettings
 * end in BuildOpenFilter, which derives the filter string and the default extension from the mask
 * settings; QtNameFilters turns that string into the form Qt reads.
 */
#include "app/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int MinFontSize = TTSSettings::MinFontSize;
constexpr int MaxFontSize = TTSSettings::MaxFontSize;
constexpr int MinWrapColumns = TTSSettings::MinWrapColumns;
constexpr int MaxWrapColumns = TTSSettings::MaxWrapColumns;
constexpr int ReadWrapColumns = 80;

const QString Main = QStringLiteral("MAIN");
const QString Ext = QStringLiteral("EXT");
const QString Backups = QStringLiteral("BACKUPS");
const QString Font = QStringLiteral("FONT");
const QString PSettings = QStringLiteral("PSETTINGS");
const QString Dictionary = QStringLiteral("DICTIONARY");
const QString HistorySection = QStringLiteral("HISTORY");

// A base directory of the XDG scheme: the variable when it holds an absolute
// path (the scheme says to ignore any other), else the fallback under home.
QString XdgDirectory(const char* variable, const QString& fallback) {
    // An unset variable reads as an empty string, which is not an absolute path, so it takes the
    // fallback as well.
    const QString value = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(value)) return value;
    return QDir::homePath() + u'/' + fallback;
}

// An empty directory stays empty: with a slash added it would name the root.
QString WithSlash(const QString& directory) {
    return directory.isEmpty() || directory.endsWith(u'/') ? directory : directory + u'/';
}

// A path we can store: absolute, and without a line break that would end
// its entry in the file.
bool IsStorablePath(const QString& path) {
    return QDir::isAbsolutePath(path) && !path.contains(u'\n') && !path.contains(u'\r');
}

// A relative or empty entry leaves the current directory in force. SaveSettings relies on this
// when it writes an empty value for a path it cannot store.
QString ReadDirectory(const TProfileFile& profile, const QString& key, const QString& current) {
    const QString value = profile.ReadString(Dictionary, key, current);
    return QDir::isAbsolutePath(value) ? WithSlash(value) : current;
}

// In the order of TSuggestMethod.
const QString SuggestMethodNames[] = {QStringLiteral("Ranked"), QStringLiteral("CloseMatch"),
                                      QStringLiteral("Phoneme")};

// The method by its own key; a file written before that key keeps the
// engine method its UseCloseMatch names, and a new user gets the ranked one.
TSuggestMethod ReadSuggestMethod(const TProfileFile& profile) {
    // The position of a name is its enum value, so the array and TSuggestMethod must change
    // together. An unknown name falls through to the older key: with UseCloseMatch present and
    // true the result is CloseMatch, not Ranked.
    const QString name = profile.ReadString(Dictionary, QStringLiteral("SuggestMethod"), QString());
    for (int k = 0; k < int(std::size(SuggestMethodNames)); ++k)
        if (name.compare(SuggestMethodNames[k], Qt::CaseInsensitive) == 0) return TSuggestMethod(k);
    if (profile.ReadString(Dictionary, QStringLiteral("UseCloseMatch"), QString()).isEmpty())
        return TSuggestMethod::Ranked;
    return profile.ReadBool(Dictionary, QStringLiteral("UseCloseMatch"), true) ? TSuggestMethod::CloseMatch
                                                                               : TSuggestMethod::Phoneme;
}

// Header and footer are stored in quotation marks so that their blanks
// survive; every mark at either end goes on reading.
QString ReadHeading(const TProfileFile& profile, const QString& key, const QString& current) {
    // The default is wrapped in marks like a stored value, so that the same stripping serves both.
    // A value made of marks alone ends with first equal to last and gives an empty text. The
    // length limit applies to what is left after stripping.
    QString value = profile.ReadString(PSettings, key, u'"' + current + u'"');
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && value[first] == u'"') ++first;
    while (last > first && value[last - 1] == u'"') --last;
    return value.mid(first, std::min<qsizetype>(last - first, TTSSettings::MaxHeaderLength));
}

// The range test also rejects the NaN that ParseInches gives for text that is no number, since NaN
// fails both comparisons. An unusable margin is replaced by the current one, not moved to the
// nearest limit.
float ReadMargin(const TProfileFile& profile, const QString& key, float current) {
    const float value = ParseInches(profile.ReadString(PSettings, key, FormatInches(current)));
    return value >= 0.0f && value <= TTSSettings::MaxMargin ? value : current;
}

QRect ReadFrameBounds(const TProfileFile& profile, const QRect& current, const QRect& screen) {
    QRect bounds(profile.ReadInteger(Main, QStringLiteral("Left"), current.left()),
                 profile.ReadInteger(Main, QStringLiteral("Top"), current.top()),
                 profile.ReadInteger(Main, QStringLiteral("Width"), current.width()),
                 profile.ReadInteger(Main, QStringLiteral("Height"), current.height()));
    // isValid() needs a width and a height above zero; otherwise all four values are dropped
    // together.
    if (!bounds.isValid()) return current;
    if (screen.isEmpty()) return bounds;
    // The size is cut first, or a window wider than the screen would give std::clamp an upper
    // bound below its lower one, which is undefined. On a screen from 0 to 1919 a window 800 wide
    // starts no further right than 1919 - 800 + 1 = 1120.
    bounds.setSize(bounds.size().boundedTo(screen.size()));
    bounds.moveLeft(std::clamp(bounds.left(), screen.left(), screen.right() - bounds.width() + 1));
    bounds.moveTop(std::clamp(bounds.top(), screen.top(), screen.bottom() - bounds.height() + 1));
    return bounds;
}

void ReadHistory(const TProfileFile& profile, TTSSettings& settings) {
    // Counts the usable entries, which move up over gaps: when File1 and File3 are good and File2
    // is a relative path, the two land in slots 0 and 1, still in file order.
    std::size_t kept = 0;
    for (int k = 0; k < TTSSettings::HistoryCount; ++k) {
        const QString path = profile.ReadString(HistorySection, QStringLiteral("File%1").arg(k + 1), QString());
        if (QDir::isAbsolutePath(path) && path.size() <= TTSSettings::MaxHistoryLength) settings.History[kept++] = path;
    }
    // Clears the slots behind the last kept entry, which could still hold paths from before the
    // load.
    std::fill(settings.History.begin() + static_cast<std::ptrdiff_t>(kept), settings.History.end(), QString());
}

} // namespace

QString SettingsFileName() {
    return XdgDirectory("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/tessaly/TESSALY.INI");
}

QString UserDataDirectory() {
    const QString directory =
        XdgDirectory("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/tessaly");
    // Unlike the settings and state paths, this directory is created when its name is asked for.
    QDir().mkpath(directory);
    return directory + u'/';
}

QString StateDirectory() {
    return XdgDirectory("XDG_STATE_HOME", QStringLiteral(".local/state")) + QStringLiteral("/tessaly/");
}

QString ProgramDataDirectory(const QString& executableDir) {
    const QDir here(executableDir);
    // A dictionary beside the executable wins over the installed layout. Without one, /usr/bin
    // leads to /usr/share/tessaly/.
    if (!here.entryList({QStringLiteral("*.DCT")}, QDir::Files).isEmpty()) return WithSlash(here.absolutePath());
    return WithSlash(QDir::cleanPath(here.absoluteFilePath(QStringLiteral("../share/tessaly"))));
}

// Takes the first file that exists, in this order of preference. The directory must end in a
// slash, as the name is appended directly. With none present the first name is given anyway, so
// the result is never empty.
QString FindMainDictFile(const QString& directory) {
    for (const char* name : {"US_LARGE.DCT", "US_SMALL.DCT", "BRITISH.DCT"})
        if (QFileInfo::exists(directory + QLatin1String(name))) return QLatin1String(name);
    return QStringLiteral("US_LARGE.DCT");
}

// QFontInfo tells the family the system actually matched, which can differ from the name asked for
// when that font is not installed.
QString FontFamilyOf(const QString& name) { return QFontInfo(QFont(name)).family(); }

QStringList MainDictionaryFiles(const QString& directory) {
    QDir dir(directory);
    dir.setNameFilters({QStringLiteral("*.DCT")});
    // Files, and links to files: a dictionary may be installed as a link.
    dir.setFilter(QDir::Files | QDir::Readable);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList names = dir.entryList();
    // CUSTOM.DCT fits the name filter too, so it has to be taken out by name, in whatever case it
    // is written.
    names.removeIf(
        [](const QString& name) { return name.compare(QLatin1String("CUSTOM.DCT"), Qt::CaseInsensitive) == 0; });
    return names;
}

void SetStartValues(TTSSettings& settings, const QString& executableDir) {
    settings.EditorFontName = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    settings.MainDictDir = ProgramDataDirectory(executableDir);
    settings.UserDictDir = UserDataDirectory();
    // Looks in MainDictDir, so that has to be set first.
    settings.MainDictFile = FindMainDictFile(settings.MainDictDir);
    BuildOpenFilter(settings);
}

QString LoadSettings(TTSSettings& settings, const QString& fileName, const QRect& availableScreen) {
    TProfileFile profile;
    // An error does not end the function: the values are still read and checked and the filter
    // built, and the error is handed back at the end.
    const QString error = profile.Load(fileName);

    settings.FrameBounds = ReadFrameBounds(profile, settings.FrameBounds, availableScreen);
    const int columns = profile.ReadInteger(Main, QStringLiteral("Columns"), ReadWrapColumns);
    // Zero is accepted beside the normal range. Other values outside it become ReadWrapColumns,
    // not the nearest limit, and the value settings held before the call is not used.
    settings.WrapColumns =
        columns == 0 || (columns >= MinWrapColumns && columns <= MaxWrapColumns) ? columns : ReadWrapColumns;
    settings.OpenMaximized = profile.ReadBool(Main, QStringLiteral("FullSize"), false);

    // Only the low byte counts: 258 is read as 2, while 0 and -1 (which becomes 255) fall outside
    // 1 to 4 and give 1.
    const int maskChoice = profile.ReadInteger(Ext, QStringLiteral("DefExt"), settings.MaskChoice) & 0xFF;
    settings.MaskChoice = maskChoice >= 1 && maskChoice <= 4 ? maskChoice : 1;
    // A "|" would split the filter string the mask goes into.
    const QString mask = profile.ReadString(Ext, QStringLiteral("Custom"), settings.CustomMask);
    settings.CustomMask = mask.isEmpty() || mask.contains(u'|') ? QStringLiteral("*.*") : mask;

    settings.MakeBackups = profile.ReadBool(Backups, QStringLiteral("MakeBackup"), settings.MakeBackups);

    const QString fontName = profile.ReadString(Font, QStringLiteral("DefaultFont"), settings.EditorFontName);
    // An empty name or a size out of range leaves the font value already set.
    if (!fontName.isEmpty()) settings.EditorFontName = fontName;
    const int fontSize = profile.ReadInteger(Font, QStringLiteral("DefaultSize"), settings.EditorFontSize);
    if (fontSize >= MinFontSize && fontSize <= MaxFontSize) settings.EditorFontSize = fontSize;

    settings.UserDictDir = ReadDirectory(profile, QStringLiteral("UserDictPath"), settings.UserDictDir);
    settings.MainDictDir = ReadDirectory(profile, QStringLiteral("MainDictPath"), settings.MainDictDir);
    const QString dictFile = profile.ReadString(Dictionary, QStringLiteral("UseUSDictionary"), settings.MainDictFile);
    // The entry is a bare file name that goes with MainDictDir; one with a slash could lead to
    // another directory and is ignored.
    if (!dictFile.isEmpty() && !dictFile.contains(u'/')) settings.MainDictFile = dictFile;
    settings.MoreSuggestions = profile.ReadBool(Dictionary, QStringLiteral("ExtraSuggestions"), false);
    settings.SuggestMethod = ReadSuggestMethod(profile);
    // A file from before the underline has no such key: the start value holds.
    settings.SpellAsYouType = profile.ReadBool(Dictionary, QStringLiteral("SpellAsYouType"), settings.SpellAsYouType);

    settings.HeaderText = ReadHeading(profile, QStringLiteral("Header"), settings.HeaderText);
    settings.FooterText = ReadHeading(profile, QStringLiteral("Footer"), settings.FooterText);
    settings.Portrait = profile.ReadBool(PSettings, QStringLiteral("OrientPort"), settings.Portrait);
    settings.MarginTop = ReadMargin(profile, QStringLiteral("Top"), settings.MarginTop);
    settings.MarginBottom = ReadMargin(profile, QStringLiteral("Bottom"), settings.MarginBottom);
    settings.MarginLeft = ReadMargin(profile, QStringLiteral("Left"), settings.MarginLeft);
    settings.MarginRight = ReadMargin(profile, QStringLiteral("Right"), settings.MarginRight);

    ReadHistory(profile, settings);
    const QString lastDir = profile.ReadString(HistorySection, QStringLiteral("LastDir"), settings.LastDir);
    if (QDir::isAbsolutePath(lastDir)) settings.LastDir = WithSlash(lastDir);

    // Has to follow the reading of MaskChoice and CustomMask, from which the filter is derived.
    BuildOpenFilter(settings);
    return error;
}

QString SaveSettings(const TTSSettings& settings, const QString& fileName) {
    // Read again, not kept from the start: keys added to the file meanwhile
    // survive too.
    TProfileFile profile;
    // Stopping here keeps a file that could not be read from being replaced by one with this
    // program's keys alone.
    if (QString error = profile.Load(fileName); !error.isEmpty()) return error;

    // Without a valid rectangle the file keeps the bounds it had.
    if (settings.FrameBounds.isValid()) {
        profile.WriteInteger(Main, QStringLiteral("Top"), settings.FrameBounds.top());
        profile.WriteInteger(Main, QStringLiteral("Left"), settings.FrameBounds.left());
        profile.WriteInteger(Main, QStringLiteral("Height"), settings.FrameBounds.height());
        profile.WriteInteger(Main, QStringLiteral("Width"), settings.FrameBounds.width());
    }
    profile.WriteInteger(Main, QStringLiteral("Columns"), settings.WrapColumns);
    profile.WriteBool(Main, QStringLiteral("FullSize"), settings.OpenMaximized);
    profile.WriteInteger(Ext, QStringLiteral("DefExt"), settings.MaskChoice);
    profile.WriteString(Ext, QStringLiteral("Custom"), settings.CustomMask);
    profile.WriteBool(Backups, QStringLiteral("MakeBackup"), settings.MakeBackups);
    profile.WriteString(Font, QStringLiteral("DefaultFont"), settings.EditorFontName);
    profile.WriteInteger(Font, QStringLiteral("DefaultSize"), settings.EditorFontSize);
    profile.WriteString(PSettings, QStringLiteral("Header"), settings.HeaderText, TProfileQuote::Always);
    profile.WriteString(PSettings, QStringLiteral("Footer"), settings.FooterText, TProfileQuote::Always);
    profile.WriteBool(PSettings, QStringLiteral("OrientPort"), settings.Portrait);
    profile.WriteString(PSettings, QStringLiteral("Top"), FormatInches(settings.MarginTop));
    profile.WriteString(PSettings, QStringLiteral("Bottom"), FormatInches(settings.MarginBottom));
    profile.WriteString(PSettings, QStringLiteral("Left"), FormatInches(settings.MarginLeft));
    profile.WriteString(PSettings, QStringLiteral("Right"), FormatInches(settings.MarginRight));
    // A path that cannot be stored is written as an empty value, which reading refuses as not
    // absolute: a directory then keeps its start value, and a gap in the history is closed.
    const auto storable = [](const QString& path) { return IsStorablePath(path) ? path : QString(); };
    profile.WriteString(Dictionary, QStringLiteral("UserDictPath"), WithSlash(storable(settings.UserDictDir)));
    profile.WriteString(Dictionary, QStringLiteral("MainDictPath"), WithSlash(storable(settings.MainDictDir)));
    // Only the part after the last slash is written, since LoadSettings refuses a name with a
    // slash: /a/US_SMALL.DCT is stored as US_SMALL.DCT.
    profile.WriteString(Dictionary, QStringLiteral("UseUSDictionary"), settings.MainDictFile.section(u'/', -1));
    profile.WriteBool(Dictionary, QStringLiteral("ExtraSuggestions"), settings.MoreSuggestions);
    profile.WriteString(Dictionary, QStringLiteral("SuggestMethod"), SuggestMethodNames[int(settings.SuggestMethod)]);
    // Kept for copies of the program that know only the two engine methods.
    profile.WriteBool(Dictionary, QStringLiteral("UseCloseMatch"), settings.SuggestMethod != TSuggestMethod::Phoneme);
    profile.WriteBool(Dictionary, QStringLiteral("SpellAsYouType"), settings.SpellAsYouType);
    // Empty slots are written too, so that older entries in the file do not come back at the next
    // load.
    for (int k = 0; k < TTSSettings::HistoryCount; ++k)
        profile.WriteString(HistorySection, QStringLiteral("File%1").arg(k + 1), storable(settings.History[k]));
    // Unlike the directories above, an unusable path here leaves the file's earlier entry as it
    // is.
    if (IsStorablePath(settings.LastDir))
        profile.WriteString(HistorySection, QStringLiteral("LastDir"), settings.LastDir);

    // At a first save the directory may not exist yet.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    return profile.Save(fileName);
}

void BuildOpenFilter(TTSSettings& settings) {
    // Each entry is a description and a pattern, both closed by a bar, so that entries can be
    // joined in any order.
    const std::array<QString, 4> entries = {
        QStringLiteral("Text Files     (*.txt)|*.txt|"),
        QStringLiteral("Doc Files     (*.doc)|*.doc|"),
        QStringLiteral("All Files       (*.*)|*.*|"),
        // Stored whole: cut, a long mask would leave its description without
        // its pattern.
        QStringLiteral("Custom        (") + settings.CustomMask + QStringLiteral(")|") + settings.CustomMask + u'|',
    };
    const int choice = settings.MaskChoice >= 1 && settings.MaskChoice <= 4 ? settings.MaskChoice : 1;
    // The chosen entry goes first and the others follow in their fixed order: choice 3 gives All,
    // Text, Doc, Custom.
    QString filter = entries[choice - 1];
    for (int k = 1; k <= 4; ++k)
        if (k != choice) filter += entries[k - 1];
    // Drops the final bar, which would leave an empty ninth part when QtNameFilters splits the
    // string; eight parts make four pairs.
    filter.chop(1);
    settings.OpenFilter = filter;
    settings.DefaultSaveExt = choice == 2 ? QStringLiteral("DOC") : QStringLiteral("TXT");
}

QStringList QtNameFilters(const QString& openFilter) {
    const QStringList parts = openFilter.split(u'|');
    QStringList filters;
    // Parts are taken in pairs of description and pattern; a last part without a partner is passed
    // over.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // The description's own "(pattern)" is replaced by the pattern in
        // the form Qt reads.
        QString description = parts[i];
        description.truncate(description.indexOf(u'('));
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // In a wildcard the dot of *.* has to be matched, which would hide files without an
            // extension.
            if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
        }
        // simplified() also shrinks the padding blanks, so the first entry becomes "Text Files
        // (*.txt)". Several patterns are parted by blanks: *.txt;*.md gives (*.txt *.md).
        filters << description.simplified() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

QString FormatInches(float value) {
    // QString::number writes a dot whatever the user's locale, so the text can be read back
    // anywhere. The dot also stops the stripping of zeros: 10 goes from 10.0000 to "10." and ends
    // as 10.0, while 0.75 goes through .75 and gets its zero back.
    QString text = QString::number(static_cast<double>(value), 'f', 4);
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u'0') ++first;
    while (last > first && text[last - 1] == u'0') --last;
    text = text.mid(first, last - first);
    if (text.isEmpty()) return QStringLiteral("0.0");
    if (text.startsWith(u'.')) text.prepend(u'0');
    if (text.endsWith(u'.')) text.append(u'0');
    return text;
}

float ParseInches(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    // Empty text counts as zero, not as a mistake. Other text that is no number gives NaN, which
    // fails a range test such as the one in ReadMargin, so no separate error flag is needed.
    if (text.trimmed().isEmpty()) return 0.0f;
    if (!number.match(text).hasMatch()) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(text.trimmed().toDouble());
}
