#include "text/TextFile.h"

#include "platform/Cp1252Table.h"
#include "platform/Utf8.h"
#include "tests/RandomRun.h"
#include "tests/TempDir.h"
#include "text/ParaList.h"
#include "text/TextTypes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

std::string ReadBytes(const std::string& path) { return TTempDir::Read(path); }

void WriteBytes(const std::string& path, const std::string& bytes) { TTempDir::Write(path, bytes); }

struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

unsigned PermissionBits(const std::string& path) { return StatOf(path).st_mode & 07777; }

// A fresh directory per test, removed with all it holds.
class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Open to everyone, so a test may run part of itself as an unprivileged user.
        fs::permissions(Dir, fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
    }

    std::string Path(const std::string& name) const { return temp.PathOf(name); }

    // Every name in a directory: a failed or finished save must leave no
    // temporary file behind.
    static std::vector<std::string> Names(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TTempDir temp{"tessaly-textfile"};
    const std::string Dir = temp.Root().string();
};

// Records what the reader hands on; refuses the line numbered RefuseAt.
class TRecordingSink : public TTextLineSink {
public:
    int TakeLine(std::string_view line) override {
        if (static_cast<int>(Lines.size()) + 1 == RefuseAt) return errTooManyParas;
        Lines.emplace_back(line);
        return errNone;
    }
    void PartDone() override { PartsDone.push_back(Lines.size()); }
    void Restart() override {
        Lines.clear();
        PartsDone.clear();
        ++Restarts;
    }

    std::vector<std::string> Lines;
    std::vector<std::size_t> PartsDone; // how many lines had arrived at each call
    int RefuseAt = 0;
    int Restarts = 0;
};

TRecordingSink ReadLines(const std::string& path, const std::string& bytes,
                         const TTextReadRules& rules = DocumentReadRules) {
    WriteBytes(path, bytes);
    TRecordingSink sink;
    const TTextReadResult result = ReadTextFile(path, sink, rules);
    EXPECT_EQ(result.Status, TTextReadStatus::Complete) << TextReadProblem(result, path);
    return sink;
}

// The loader's rules, byte by byte, as plainly as they can be written.
std::vector<std::string> ReferenceLines(const std::string& bytes, const TTextReadRules& rules) {
    std::vector<std::string> lines;
    std::string line;
    bool afterCr = false;
    for (const char c : bytes) {
        if (c == 26) break;
        if (afterCr) {
            afterCr = false;
            if (c == '\n') continue;
        }
        if (c == '\r' || (c == '\n' && rules.Breaks == TLineBreaks::CrOrLf)) {
            lines.push_back(line);
            line.clear();
            afterCr = c == '\r';
            continue;
        }
        if (line.size() == rules.PartLength) {
            lines.push_back(line);
            line.clear();
        }
        line += c;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

using Lines = std::vector<std::string>;

struct TSplitCase {
    const char* Name;
    std::string Bytes;
    Lines Expected;
};

TEST_F(TextFileTest, LinesEndAtCrLfOrCrLfAndCtrlZEndsTheFile) {
    const TSplitCase cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"no final break", "a\r\nb", {"a", "b"}},
        {"lf only", "a\n\nb", {"a", "", "b"}},
        {"cr only", "a\r\rb", {"a", "", "b"}},
        {"lf cr is two breaks", "a\n\rb", {"a", "", "b"}},
        {"mixed", "a\rb\nc\r\nd\n\r\ne", {"a", "b", "c", "d", "", "e"}},
        {"leading empty line", "\r\nx", {"", "x"}},
        {"ctrl-z ends the file",
         "a\x1a"
         "b\r\nc",
         {"a"}},
        {"ctrl-z after a break", "a\r\n\x1a\r\nb", {"a"}},
        {"other control bytes are text", "a\tb\x01\x7f\r\n", {"a\tb\x01\x7f"}},
        {"empty file", "", {}},
        {"only a break", "\r\n", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadLines(Path("f"), c.Bytes).Lines, c.Expected) << c.Name;
}

TEST_F(TextFileTest, TheControlLoaderBreaksOnlyAtCr) {
    const TSplitCase cases[] = {
        {"bare lf stays in the line", "a\nb\r\nc", {"a\nb", "c"}},
        {"a line longer than a paragraph goes on in the next",
         std::string(ControlFilePartLength + 10, 'x') + "\r\n",
         {std::string(ControlFilePartLength, 'x'), std::string(10, 'x')}},
        {"cr lf is one break", "a\r\n\r\nb", {"a", "", "b"}},
        {"ctrl-z",
         "a\n\x1a"
         "b",
         {"a\n"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadLines(Path("f"), c.Bytes, ControlReadRules).Lines, c.Expected) << c.Name;
}

TEST_F(TextFileTest, AnOverLongLineArrivesInPartsWithAPauseAfterEach) {
    const std::string line(TextFilePartLength + 100, 'x');
    const TRecordingSink sink = ReadLines(Path("f"), line + "\r\nz\r\n");
    ASSERT_EQ(sink.Lines.size(), 3u);
    EXPECT_EQ(sink.Lines[0], line.substr(0, TextFilePartLength));
    EXPECT_EQ(sink.Lines[1], std::string(100, 'x'));
    EXPECT_EQ(sink.Lines[2], "z");
    EXPECT_EQ(sink.PartsDone, std::vector<std::size_t>{1});
}

TEST_F(TextFileTest, ALineOfExactlyFullPartsGainsNoEmptyLine) {
    const std::string part(TextFilePartLength, 'y');
    EXPECT_EQ(ReadLines(Path("f"), part + "\r\nz").Lines, (Lines{part, "z"}));
    EXPECT_EQ(ReadLines(Path("f"), part + part + "\r\n").Lines, (Lines{part, part}));
    EXPECT_EQ(ReadLines(Path("f"), part).Lines, (Lines{part}));
}

TEST_F(TextFileTest, ACrLfSplitByTheReadBlocksIsOneBreak) {
    // The loader reads 256 KiB blocks; put the CR last in the first one.
    const std::size_t block = std::size_t{1} << 18;
    std::string bytes(block - 1, 'a');
    for (std::size_t i = 79; i < bytes.size(); i += 80) bytes[i] = '\n';
    bytes += "\r\nb";
    const TRecordingSink sink = ReadLines(Path("f"), bytes);
    EXPECT_EQ(sink.Lines, ReferenceLines(bytes, DocumentReadRules));
    ASSERT_FALSE(sink.Lines.empty());
    EXPECT_EQ(sink.Lines.back(), "b");
}

// Random files over several read blocks, dense with breaks and Ctrl-Z-free
// except near the end, against the byte-by-byte rules; small parts make the
// part logic meet every block boundary pattern. TESSALY_SEED and
// TESSALY_STEPS make a longer run.
TEST_F(TextFileTest, RandomFilesSplitLikeTheByteByByteRules) {
    const unsigned seed = static_cast<unsigned>(RunSeed(4711u));
    const int rounds = static_cast<int>(RunLength(12));
    std::mt19937 random(seed);
    const std::string alphabet = "ab \t\r\n\r\n";
    for (int round = 0; round < rounds; ++round) {
        const TTextReadRules rules{round % 2 ? TLineBreaks::CrOnly : TLineBreaks::CrOrLf,
                                   std::uniform_int_distribution<std::size_t>(1, 40)(random)};
        // Runs of one byte make long lines as well as short ones.
        std::string bytes;
        const std::size_t size = std::uniform_int_distribution<std::size_t>(1, 3 << 18)(random);
        while (bytes.size() < size) {
            const char c = alphabet[random() % alphabet.size()];
            bytes.append(random() % 8 == 0 ? random() % 100 : 1, c);
        }
        if (round % 3 == 0) bytes[bytes.size() - 1 - bytes.size() / 10] = 26;
        const TRecordingSink sink = ReadLines(Path("f"), bytes, rules);
        ASSERT_EQ(sink.Lines, ReferenceLines(bytes, rules)) << "seed " << seed << " round " << round;
    }
}

TEST_F(TextFileTest, ARefusedLineStopsTheReadAndSaysWhere) {
    WriteBytes(Path("f"), "one\r\ntwo\r\nthree\r\nfour\r\n");
    TRecordingSink sink;
    sink.RefuseAt = 3;
    const TTextReadResult result = ReadTextFile(Path("f"), sink);
    EXPECT_EQ(result.Status, TTextReadStatus::LimitReached);
    EXPECT_EQ(result.ErrorCode, errTooManyParas);
    EXPECT_EQ(result.Line, 3);
    EXPECT_EQ(sink.Lines, (Lines{"one", "two"}));
    const std::string message = TextReadProblem(result, "notes.txt");
    EXPECT_NE(message.find("line 3"), std::string::npos) << message;
    EXPECT_NE(message.find(TextErrorMessage(errTooManyParas)), std::string::npos) << message;
}

TEST_F(TextFileTest, ALineRefusedInItsSecondPartCountsAsThatFileLine) {
    WriteBytes(Path("f"), "a\n" + std::string(TextFilePartLength + 5, 'x') + "\nb\n");
    TRecordingSink sink;
    sink.RefuseAt = 3; // the second part of file line 2
    const TTextReadResult result = ReadTextFile(Path("f"), sink);
    EXPECT_EQ(result.Status, TTextReadStatus::LimitReached);
    EXPECT_EQ(result.Line, 2);
}

TEST_F(TextFileTest, ANulByteRefusesTheFileAndNamesItsLine) {
    WriteBytes(Path("f"), "a\r\nb\r\nc\0d\r\n"s);
    TRecordingSink sink;
    const TTextReadResult result = ReadTextFile(Path("f"), sink);
    EXPECT_EQ(result.Status, TTextReadStatus::NulByte);
    EXPECT_EQ(result.Line, 3);
    const std::string message = TextReadProblem(result, "f.txt");
    EXPECT_NE(message.find("NUL"), std::string::npos) << message;
    EXPECT_NE(message.find("line 3"), std::string::npos) << message;
    // Past the Ctrl-Z a NUL is no longer part of the text.
    EXPECT_EQ(ReadLines(Path("g"), "a\x1a\0"s).Lines, Lines{"a"});
}

// --- line ends and encodings ---------------------------------------------

struct TLayoutCase {
    const char* Name;
    std::string Bytes;
    Lines Expected; // the document's Windows-1252 lines
    TTextFormat Format;
    bool Mixed = false;
    std::int64_t Unfit = 0;
};

constexpr TTextFormat Lf{TLineEnd::Lf};
constexpr TTextFormat CrLf{TLineEnd::CrLf};
constexpr TTextFormat Cr{TLineEnd::Cr};
constexpr TTextFormat Utf8Lf{TLineEnd::Lf, TTextEncoding::Utf8};
constexpr TTextFormat Utf8BomLf{TLineEnd::Lf, TTextEncoding::Utf8, true};
constexpr TTextFormat Utf8BomCrLf{TLineEnd::CrLf, TTextEncoding::Utf8, true};

TEST_F(TextFileTest, TheFirstBreakAndTheBytesDecideTheFileLayout) {
    const TLayoutCase cases[] = {
        {"lf", "a\nb\n", {"a", "b"}, Lf},
        {"cr lf", "a\r\nb\r\n", {"a", "b"}, CrLf},
        {"cr", "a\rb\r", {"a", "b"}, Cr},
        {"cr as the last byte", "a\r", {"a"}, Cr},
        {"no break", "ab", {"ab"}, Lf},
        {"empty", "", {}, Lf},
        {"mixed, cr lf first", "a\r\nb\nc\r", {"a", "b", "c"}, CrLf, true},
        {"lf then cr", "a\n\rb", {"a", "", "b"}, Lf, true},
        {"a break after ctrl-z does not count", "a\n\x1a\r\n", {"a"}, Lf},
        {"utf-8", "caf\xC3\xA9\nna\xC3\xAFve\n", {"caf\xE9", "na\xEFve"}, Utf8Lf},
        {"utf-8, three-byte euro and U+0081", "\xE2\x82\xAC\xC2\x81", {"\x80\x81"}, Utf8Lf},
        {"byte-order mark, ascii",
         "\xEF\xBB\xBF"
         "ab\r\n",
         {"ab"},
         Utf8BomCrLf},
        {"byte-order mark alone", "\xEF\xBB\xBF", {}, Utf8BomLf},
        {"greek and an emoji do not fit",
         "\xCE\xB1\xCE\xB2 \xC3\xA9 \xF0\x9F\x98\x80\n",
         {"?? \xE9 ?"},
         Utf8Lf,
         false,
         3},
        {"windows-1252", "caf\xE9 na\xEFve\n", {"caf\xE9 na\xEFve"}, Lf},
        {"bad continuation", "caf\xC3(\n", {"caf\xC3("}, Lf},
        {"overlong slash", "\xC0\xAF", {"\xC0\xAF"}, Lf},
        {"surrogate", "\xED\xA0\x80", {"\xED\xA0\x80"}, Lf},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {"\xF4\x90\x80\x80"}, Lf},
        {"cut at the end", "caf\xC3", {"caf\xC3"}, Lf},
        {"cut by ctrl-z", "caf\xC3\x1a\xA9", {"caf\xC3"}, Lf},
        {"what follows ctrl-z is not read", "\xC3\xA9\x1a\xFF", {"\xE9"}, Utf8Lf},
        {"byte-order mark, then windows-1252",
         "\xEF\xBB\xBF"
         "a\xE9\n",
         {"\xEF\xBB\xBF"
          "a\xE9"},
         Lf},
    };
    for (const auto& c : cases) {
        WriteBytes(Path("f"), c.Bytes);
        TRecordingSink sink;
        const TTextReadResult result = ReadTextFile(Path("f"), sink);
        EXPECT_EQ(result.Status, TTextReadStatus::Complete) << c.Name;
        EXPECT_EQ(sink.Lines, c.Expected) << c.Name;
        EXPECT_EQ(result.Format, c.Format) << c.Name;
        EXPECT_EQ(result.MixedLineEnds, c.Mixed) << c.Name;
        EXPECT_EQ(result.Unfit, c.Unfit) << c.Name;
        // Only a file the document cannot hold is kept whole beside it.
        EXPECT_EQ(result.OriginalBytes, c.Unfit ? c.Bytes : "") << c.Name;
    }
}

TEST_F(TextFileTest, TheFirstCharacterThatDoesNotFitIsNamed) {
    WriteBytes(Path("f"), "ok \xCE\xB1\xCE\xB2\xCE\xB3\n");
    TRecordingSink sink;
    const TTextReadResult result = ReadTextFile(Path("f"), sink);
    EXPECT_EQ(result.FirstUnfit, U'\u03B1');
    const std::string reason = UnfitCharactersReason(result);
    EXPECT_NE(reason.find("3 characters"), std::string::npos) << reason;
    EXPECT_NE(reason.find("\xCE\xB1"), std::string::npos) << reason;
    EXPECT_NE(reason.find("U+03B1"), std::string::npos) << reason;
    EXPECT_NE(reason.find("read-only"), std::string::npos) << reason;
    // One character is named as the one, not as an example.
    WriteBytes(Path("f"), "ok \xF0\x9F\x98\x80\n");
    const std::string single = UnfitCharactersReason(ReadTextFile(Path("f"), sink));
    EXPECT_NE(single.find("a character"), std::string::npos) << single;
    EXPECT_NE(single.find("U+1F600"), std::string::npos) << single;
    EXPECT_EQ(single.find("such as"), std::string::npos) << single;
}

// The loader reads in blocks: a sequence cut by a block's end, and a file
// that is UTF-8 for a whole block before it is not.
TEST_F(TextFileTest, UTF8AcrossReadBlocks) {
    const std::size_t block = std::size_t{1} << 18;
    std::string ascii;
    while (ascii.size() < block - 1) ascii += ascii.size() % 80 == 79 ? '\n' : 'a';
    const std::string utf8 = ascii + "\xC3\xA9 ok\n"; // the first byte of the é ends the first block
    const std::string cp1252 = ascii + "\xE9 ok\n";
    {
        WriteBytes(Path("f"), utf8);
        TRecordingSink sink;
        const TTextReadResult result = ReadTextFile(Path("f"), sink);
        EXPECT_EQ(result.Format.Encoding, TTextEncoding::Utf8);
        EXPECT_EQ(sink.Lines, ReferenceLines(cp1252, DocumentReadRules));
        EXPECT_EQ(sink.Restarts, 0);
    }
    {
        // A whole block of UTF-8 went to the sink before the byte that is not.
        const std::string bytes = "\xC3\xA9" + std::string(block, 'b') + "\n\xE9\n";
        WriteBytes(Path("f"), bytes);
        TRecordingSink sink;
        const TTextReadResult result = ReadTextFile(Path("f"), sink);
        EXPECT_EQ(result.Status, TTextReadStatus::Complete);
        EXPECT_EQ(result.Format.Encoding, TTextEncoding::Windows1252);
        EXPECT_EQ(sink.Lines, ReferenceLines(bytes, DocumentReadRules));
        EXPECT_EQ(sink.Restarts, 1);
    }
}

// How the loader takes a file's text (the bytes before any Ctrl-Z), decoded
// over the whole text at once and as plainly as the UTF-8 rules put it.
struct TDecodedText {
    std::string Text; // what the document holds, before it is cut into lines
    TTextFormat Format;
    std::int64_t Unfit = 0;
    char32_t FirstUnfit = 0;
};

// The code point of the sequence at `at` and its length, or length 0 when
// the bytes there are not UTF-8.
std::pair<char32_t, std::size_t> ReferenceSequence(const std::string& bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
    const unsigned lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t smallest = 0;
    if (lead >= 0xC0 && lead < 0xE0) length = 2, smallest = 0x80;
    if (lead >= 0xE0 && lead < 0xF0) length = 3, smallest = 0x800;
    if (lead >= 0xF0 && lead < 0xF8) length = 4, smallest = 0x10000;
    if (length == 0) return {0, 0};
    char32_t value = lead & (0xFFu >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
        value = value << 6 | (byte(at + i) & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < smallest || value > 0x10FFFF || surrogate) return {0, 0};
    return {value, length};
}

TDecodedText ReferenceDecode(const std::string& file) {
    TDecodedText decoded;
    const std::string text = file.substr(0, file.find('\x1a'));
    std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    bool multiByte = at > 0;
    std::string converted;
    while (at < text.size()) {
        const auto [codePoint, length] = ReferenceSequence(text, at);
        if (length == 0) return {text, {}}; // not UTF-8: the bytes as they are
        multiByte |= length > 1;
        if (const auto byte = Cp1252FromUnicode(codePoint)) {
            converted += static_cast<char>(*byte);
        } else {
            if (decoded.Unfit++ == 0) decoded.FirstUnfit = codePoint;
            converted += '?';
        }
        at += length;
    }
    if (!multiByte) return {text, {}};
    decoded.Text = converted;
    decoded.Format.Encoding = TTextEncoding::Utf8;
    decoded.Format.Bom = text.starts_with("\xEF\xBB\xBF");
    return decoded;
}

// Random files of ASCII, line breaks, characters Windows-1252 holds and ones
// it does not, against the whole-text rules above. Some rounds begin with
// the byte-order mark, some hold a byte that is not UTF-8 (early, or after
// whole blocks were converted), and each puts a sequence or a CR LF across
// the first read block's end.
TEST_F(TextFileTest, RandomFilesDecodeLikeTheWholeTextRules) {
    const unsigned seed = static_cast<unsigned>(RunSeed(1252u));
    const int rounds = static_cast<int>(RunLength(16));
    std::mt19937 random(seed);
    const std::size_t block = std::size_t{1} << 18;
    // The typographic characters of the code page (dashes, curly quotes, the
    // euro and trade mark signs) are three-byte sequences, all led by E2, as
    // are neighbours of theirs the code page lacks.
    const std::vector<std::string> pieces = {
        "plain words ", "a",
        "\r\n",         "\n",
        "\r",           "\t",
        "\xC3\xA9",     "\xC3\xBF",
        "\xC5\x93",     "\xC2\x81",
        "\xE2\x82\xAC", "\xE2\x80\xA6",
        "\xE2\x84\xA2", "\xC6\x92",
        "\xE2\x80\x93", "\xE2\x80\x94",
        "\xE2\x80\x98", "\xE2\x80\x99",
        "\xE2\x80\x9C", "\xE2\x80\x9D",
        "\xE2\x80\xBA",
    };
    const std::vector<std::string> unfit = {"\xCE\xB1",     "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF",
                                            "\xC2\x80",     "\xE2\x80\x90", "\xE2\x82\xAB",     "\xE2\x84\xA1",
                                            "\xE2\x86\x92", "\xE2\x9C\x93"};
    const std::vector<std::string> invalid = {"\x80",         "\xC0\xAF",     "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                              "\xFF",         "\xC3",         "\xE2\x82",     "\xF0\x9F\x98",
                                              "\xE2\x80\x20", "\xE2\xC0\x80", "\xE2\x80\xC0", "\xE2\x80"};
    const std::vector<std::string> straddling = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\r\n"};
    const auto pick = [&random](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    for (int round = 0; round < rounds; ++round) {
        std::string bytes = round % 3 == 0 ? "\xEF\xBB\xBF" : "";
        const std::size_t size = std::uniform_int_distribution<std::size_t>(block + 16, 3 * block)(random);
        const std::size_t straddleAt = block - 1 - static_cast<std::size_t>(round) % 3;
        const bool withUnfit = round % 4 == 1;
        // Where one byte that is not UTF-8 goes; `size` for none.
        std::size_t invalidAt = round % 4 == 2 ? random() % size : size;
        bool straddled = false;
        while (bytes.size() < size) {
            if (!straddled && bytes.size() + 8 >= straddleAt) {
                bytes.resize(straddleAt, 'a');
                bytes += pick(straddling);
                straddled = true;
            } else if (bytes.size() >= invalidAt) {
                bytes += pick(invalid);
                invalidAt = size;
            } else if (withUnfit && random() % 64 == 0) {
                bytes += pick(unfit);
            } else {
                const std::string piece = pick(pieces);
                for (int count = random() % 4 == 0 ? static_cast<int>(random() % 40) : 1; count > 0; --count)
                    bytes += piece;
            }
        }
        if (round % 5 == 4) bytes[bytes.size() - 1 - random() % 100] = 26;
        WriteBytes(Path("f"), bytes);
        TRecordingSink sink;
        const TTextReadResult result = ReadTextFile(Path("f"), sink);
        const TDecodedText expected = ReferenceDecode(bytes);
        const std::string where = "seed " + std::to_string(seed) + " round " + std::to_string(round);
        ASSERT_EQ(result.Status, TTextReadStatus::Complete) << where;
        // Compared whole, not printed: the files are large.
        ASSERT_TRUE(sink.Lines == ReferenceLines(expected.Text, DocumentReadRules)) << where;
        EXPECT_EQ(result.Format.Encoding, expected.Format.Encoding) << where;
        EXPECT_EQ(result.Format.Bom, expected.Format.Bom) << where;
        EXPECT_EQ(result.Unfit, expected.Unfit) << where;
        EXPECT_EQ(result.FirstUnfit, expected.FirstUnfit) << where;
        EXPECT_TRUE(result.OriginalBytes == (expected.Unfit ? bytes : "")) << where;
    }
}

// The decoder takes most text in groups of bytes and a sequence it does not
// expect word by word: every three-byte sequence the code page holds, some
// it does not and some that are not UTF-8, at every place of a group and
// across its end, after a two-byte character that starts the decoding.
TEST(Utf8DecoderTest, ThreeByteSequencesDecodeAtEveryPlaceOfAGroup) {
    std::vector<std::string> sequences = {"\xE2\x80\x90", "\xE2\x86\x92", "\xE2\x80\x20", "\xE2\x20\x80",
                                          "\xE2\xC0\x80", "\xE2\x80\xC0", "\xE2\x80\xE2", "\xE0\x80\x80"};
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        std::string form;
        AppendUtf8(form, UnicodeFromCp1252(static_cast<unsigned char>(byte)));
        if (form.size() == 3) sequences.push_back(form);
    }
    for (const std::string& sequence : sequences) {
        for (std::size_t at = 0; at < 140; ++at) {
            const std::string bytes = "\xC3\xA9" + std::string(at, 'a') + sequence + std::string(160, 'b');
            TUtf8Decoder decoder;
            std::string converted(bytes.size(), '\0');
            char* to = converted.data();
            const bool valid = decoder.Convert(bytes.data(), bytes.data() + bytes.size(), to);
            const TDecodedText expected = ReferenceDecode(bytes);
            const bool utf8 = expected.Format.Encoding == TTextEncoding::Utf8;
            const std::string where =
                "sequence " + std::to_string(&sequence - sequences.data()) + " at " + std::to_string(at);
            ASSERT_EQ(valid, utf8) << where;
            if (!utf8) continue;
            converted.resize(static_cast<std::size_t>(to - converted.data()));
            ASSERT_EQ(converted, expected.Text) << where;
            EXPECT_EQ(decoder.Unfit(), expected.Unfit) << where;
            EXPECT_EQ(decoder.FirstUnfit(), expected.FirstUnfit) << where;
        }
    }
}

TEST_F(TextFileTest, AMissingFileIsAReadFailure) {
    TRecordingSink sink;
    const TTextReadResult result = ReadTextFile(Path("missing"), sink);
    EXPECT_EQ(result.Status, TTextReadStatus::ReadFailed);
    EXPECT_EQ(result.Io, std::errc::no_such_file_or_directory);
    EXPECT_NE(TextReadProblem(result, "missing").find("missing"), std::string::npos);
}

// --- saving -------------------------------------------------------------

void SaveBytes(const std::string& path, const std::string& bytes) {
    WriteFileSafely(path, [&](TBlockWriter& writer) {
        // Small pieces and one piece larger than the block both go through.
        const std::size_t half = bytes.size() / 2;
        for (std::size_t i = 0; i < half; ++i) writer.Write(&bytes[i], 1);
        writer.Write(std::string_view(bytes).substr(half));
    });
}

int SaveErrno(const std::string& path, const std::string& bytes) {
    try {
        SaveBytes(path, bytes);
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        return error.code().value();
    }
    return 0;
}

TEST_F(TextFileTest, ASaveReplacesTheFileAndKeepsItsPermissionBits) {
    const std::string big(700000, 'q');
    WriteBytes(Path("f"), "old");
    ::chmod(Path("f").c_str(), 0640);
    SaveBytes(Path("f"), "new" + big);
    EXPECT_EQ(ReadBytes(Path("f")), "new" + big);
    EXPECT_EQ(PermissionBits(Path("f")), 0640u);
    EXPECT_EQ(Names(Dir), Lines{"f"});
}

TEST_F(TextFileTest, ANewFileGetsTheCreationModeThroughTheUmask) {
    const mode_t old = ::umask(027);
    SaveBytes(Path("new"), "x");
    ::umask(old);
    EXPECT_EQ(ReadBytes(Path("new")), "x");
    EXPECT_EQ(PermissionBits(Path("new")), 0640u);
}

TEST_F(TextFileTest, ASaveThroughASymbolicLinkReplacesItsTarget) {
    fs::create_directory(Path("real"));
    WriteBytes(Path("real/t.txt"), "old");
    ::chmod(Path("real/t.txt").c_str(), 0600);
    fs::create_symlink("real/t.txt", Path("link"));  // relative to the link's directory
    fs::create_symlink(Path("link"), Path("link2")); // a chain
    SaveBytes(Path("link2"), "new");
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    EXPECT_TRUE(fs::is_symlink(Path("link2")));
    EXPECT_EQ(ReadBytes(Path("real/t.txt")), "new");
    EXPECT_EQ(PermissionBits(Path("real/t.txt")), 0600u);
    EXPECT_EQ(Names(Path("real")), Lines{"t.txt"});
    // A link to nothing yet makes its target.
    fs::create_symlink("real/later.txt", Path("dangling"));
    SaveBytes(Path("dangling"), "made");
    EXPECT_EQ(ReadBytes(Path("real/later.txt")), "made");
    // A loop of links is an error, not a new file.
    fs::create_symlink("loop", Path("loop"));
    EXPECT_EQ(SaveErrno(Path("loop"), "x"), ELOOP);
    EXPECT_TRUE(fs::is_symlink(Path("loop")));
}

TEST_F(TextFileTest, AFileWithSeveralHardLinksIsWrittenInPlace) {
    WriteBytes(Path("a"), "old old old");
    fs::create_hard_link(Path("a"), Path("b"));
    SaveBytes(Path("a"), "new");
    EXPECT_EQ(ReadBytes(Path("a")), "new");
    EXPECT_EQ(ReadBytes(Path("b")), "new");
    EXPECT_EQ(fs::hard_link_count(Path("a")), 2u);
    EXPECT_EQ(Names(Dir), (Lines{"a", "b"}));
}

// Root ignores permission bits, so a test about permissions runs its save
// in a child process that has given up root. Returns the errno of the failed
// save, 0 when it succeeded, and CannotDropRoot when the child could not
// become an unprivileged user (the test then says so and is skipped).
constexpr int CannotDropRoot = 255;

int SaveAsUnprivileged(const std::string& path, const std::string& bytes) {
    auto save = [&] {
        try {
            SaveBytes(path, bytes);
            return 0;
        } catch (const std::system_error& error) {
            return error.code().value();
        }
    };
    if (::geteuid() != 0) return save();
    const pid_t child = ::fork();
    if (child == 0) {
        // 65534 is "nobody".
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::geteuid() == 0) ::_exit(CannotDropRoot);
        ::_exit(save());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 254;
}

constexpr const char* RootStays =
    "skipped: running as root and cannot become the user nobody, so permission bits would not hold";

TEST_F(TextFileTest, AWritableFileInADirectoryThatTakesNoNewFileIsWrittenInPlace) {
    fs::create_directory(Path("ro"));
    WriteBytes(Path("ro/f"), "old old old\r\n");
    ::chmod(Path("ro/f").c_str(), 0666);
    ::chmod(Path("ro").c_str(), 0555);
    const struct stat before = StatOf(Path("ro/f"));
    const int result = SaveAsUnprivileged(Path("ro/f"), "new\r\n");
    if (result == CannotDropRoot) GTEST_SKIP() << RootStays;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(Path("ro/f")), "new\r\n");
    EXPECT_EQ(StatOf(Path("ro/f")).st_ino, before.st_ino);
    EXPECT_EQ(PermissionBits(Path("ro/f")), 0666u);
    EXPECT_EQ(Names(Path("ro")), Lines{"f"});
    // A new file there still cannot be made.
    EXPECT_EQ(SaveAsUnprivileged(Path("ro/g"), "x"), EACCES);
    EXPECT_EQ(Names(Path("ro")), Lines{"f"});
}

TEST_F(TextFileTest, AFifoIsWrittenToAndStaysAFifo) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0640), 0);
    // Nobody reads: the save fails at once instead of waiting for ever.
    EXPECT_EQ(SaveErrno(Path("fifo"), "lost"), ENXIO);
    // Open for reading and writing, the test is the FIFO's reader and never
    // sees an end of file it would have to wait for.
    const int reader = ::open(Path("fifo").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SaveBytes(Path("fifo"), "through the pipe\n");
    char got[64] = {};
    const ssize_t count = ::read(reader, got, sizeof got);
    ::close(reader);
    EXPECT_EQ(std::string(got, static_cast<std::size_t>(std::max<ssize_t>(count, 0))), "through the pipe\n");
    EXPECT_TRUE(S_ISFIFO(StatOf(Path("fifo")).st_mode));
    EXPECT_EQ(PermissionBits(Path("fifo")), 0640u);
    EXPECT_EQ(Names(Dir), Lines{"fifo"});
}

TEST_F(TextFileTest, ADeviceIsWrittenToAndStaysADevice) {
    // /dev/null for a user: no temporary file can be made in /dev.
    EXPECT_EQ(SaveAsUnprivileged("/dev/null", "nothing\n"), 0);
    EXPECT_TRUE(S_ISCHR(StatOf("/dev/null").st_mode));
    // A node of our own, where a rename would be allowed: it must not be used.
    if (::mknod(Path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "skipped the own device node: cannot make one here: " << std::strerror(errno);
    const unsigned bits = PermissionBits(Path("null"));
    SaveBytes(Path("null"), "nothing\n");
    EXPECT_TRUE(S_ISCHR(StatOf(Path("null")).st_mode));
    EXPECT_EQ(PermissionBits(Path("null")), bits);
    EXPECT_EQ(Names(Dir), Lines{"null"});
}

TEST_F(TextFileTest, AFileWeMayNotWriteIsNotReplaced) {
    // The directory lets anyone rename over the file; the file itself says no.
    fs::create_directory(Path("open"));
    ::chmod(Path("open").c_str(), 0777);
    WriteBytes(Path("open/f"), "read only\r\n");
    ::chmod(Path("open/f").c_str(), 0444);
    const int result = SaveAsUnprivileged(Path("open/f"), "new\r\n");
    if (result == CannotDropRoot) GTEST_SKIP() << RootStays;
    EXPECT_EQ(result, EACCES);
    EXPECT_EQ(ReadBytes(Path("open/f")), "read only\r\n");
    EXPECT_EQ(Names(Path("open")), Lines{"f"});
}

// Lets the process write no file beyond `bytes` while it lives: writes past
// it fail with EFBIG instead of the signal that would end the test.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &Saved);
        OldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &Saved);
        ::signal(SIGXFSZ, OldHandler);
    }

private:
    rlimit Saved{};
    sighandler_t OldHandler;
};

TEST_F(TextFileTest, AWriteThatFailsKeepsTheOldFileByteForByte) {
    const std::string old = "first line\r\nsecond line\r\n";
    const std::string big(200000, 'n');
    WriteBytes(Path("f"), old);
    WriteBytes(Path("linked"), old);
    fs::create_hard_link(Path("linked"), Path("other name"));
    {
        const TFileSizeLimit limit(65536);
        EXPECT_EQ(SaveErrno(Path("f"), big), EFBIG);
        EXPECT_EQ(SaveErrno(Path("linked"), big), EFBIG);
    }
    EXPECT_EQ(ReadBytes(Path("f")), old);
    EXPECT_EQ(ReadBytes(Path("linked")), old);
    EXPECT_EQ(ReadBytes(Path("other name")), old);
    EXPECT_EQ(Names(Dir), (Lines{"f", "linked", "other name"}));
}

TEST_F(TextFileTest, AFailingProducerKeepsTheOldFile) {
    WriteBytes(Path("f"), "old");
    EXPECT_THROW(WriteFileSafely(Path("f"),
                                 [](TBlockWriter& writer) {
                                     writer.Write("partial");
                                     writer.Flush();
                                     throw std::runtime_error("no more text");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(ReadBytes(Path("f")), "old");
    EXPECT_EQ(Names(Dir), Lines{"f"});
}

TEST_F(TextFileTest, ASaveOntoAFullDiskKeepsTheOldFile) {
    const std::string mountPoint = Path("small");
    fs::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    const std::string old = "kept\r\n";
    WriteBytes(mountPoint + "/f", old);
    const int err = SaveErrno(mountPoint + "/f", std::string(300000, 'z'));
    const std::string after = ReadBytes(mountPoint + "/f");
    const std::vector<std::string> names = Names(mountPoint);
    ::umount(mountPoint.c_str());
    EXPECT_EQ(err, ENOSPC);
    EXPECT_EQ(after, old);
    EXPECT_EQ(names, Lines{"f"});
}

// --- through a paragraph store --------------------------------------------

Lines Paragraphs(const TParaList& list) {
    Lines paras;
    for (const TParaNode* para = list.First(); para; para = para->Next()) paras.push_back(para->Bytes());
    return paras;
}

// Loads a file the way the document loader does: into a fresh store.
TTextReadResult LoadInto(TParaList& list, const std::string& path, bool trim = true) {
    TStoreLineSink sink(list, trim);
    return ReadTextFile(path, sink);
}

struct TRoundTrip {
    const char* Name;
    std::string Bytes;
    bool Trim;
    Lines Paras;       // what the store holds after loading
    std::string Saved; // what saving that store writes
};

std::string EveryTextByte() {
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n' && b != 26) bytes += static_cast<char>(b);
    return bytes;
}

TEST_F(TextFileTest, FilesLoadIntoParagraphsAndSaveWithTheirFirstLineEnd) {
    const std::string longLine = std::string(TextFilePartLength, 'x') + std::string(100, 'y');
    const std::string part(TextFilePartLength, 'x');
    const std::string tail(100, 'y');
    const TRoundTrip cases[] = {
        {"crlf", "a\r\nb\r\n", true, {"a", "b", ""}, "a\r\nb\r\n"},
        {"no final break", "a\r\nb", true, {"a", "b", ""}, "a\r\nb\r\n"},
        {"lf only", "a\n\nb", true, {"a", "", "b", ""}, "a\n\nb\n"},
        {"cr only", "a\r\rb", true, {"a", "", "b", ""}, "a\r\rb\r"},
        {"mixed", "a\rb\nc\r\nd\n\re", true, {"a", "b", "c", "d", "", "e", ""}, "a\rb\rc\rd\r\re\r"},
        {"leading empty line", "\r\nx", true, {"", "x", ""}, "\r\nx\r\n"},
        {"ctrl-z",
         "a\x1a"
         "b\r\n",
         true,
         {"a", ""},
         "a\n"}, // the break after the Ctrl-Z is not read: no break, so LF
        {"long line", longLine + "\r\n", true, {part, tail, ""}, part + "\r\n" + tail + "\r\n"},
        {"trailing blanks trimmed", "ab  \t\r\nc \r\n \t\r\n", true, {"ab", "c", "", ""}, "ab\r\nc\r\n\r\n"},
        {"trailing blanks kept",
         "ab  \t\r\nc \r\n \t\r\n",
         false,
         {"ab  \t", "c ", " \t", ""},
         "ab  \t\r\nc \r\n \t\r\n"},
        {"empty file", "", true, {""}, ""},
        {"only breaks", "\r\n\r\n", true, {"", "", ""}, "\r\n\r\n"},
        {"every byte value but the breaks",
         EveryTextByte() + "\r\n",
         false,
         {EveryTextByte(), ""},
         EveryTextByte() + "\r\n"},
    };
    for (const auto& c : cases) {
        WriteBytes(Path("in"), c.Bytes);
        TParaList list;
        const TTextReadResult result = LoadInto(list, Path("in"), c.Trim);
        EXPECT_EQ(result.Status, TTextReadStatus::Complete) << c.Name;
        EXPECT_EQ(Paragraphs(list), c.Paras) << c.Name;
        EXPECT_FALSE(list.Modified()) << c.Name;
        SaveTextFile(list, Path("out"), result.Format);
        EXPECT_EQ(ReadBytes(Path("out")), c.Saved) << c.Name;
        // What was saved loads back as the same text.
        TParaList again;
        LoadInto(again, Path("out"), c.Trim);
        EXPECT_EQ(Paragraphs(again), c.Paras) << c.Name;
    }
}

TEST_F(TextFileTest, AFileWithANulByteLeavesTheFileOnDiskAlone) {
    const std::string bytes = "text\r\nmore\0text\r\n"s;
    WriteBytes(Path("f"), bytes);
    TParaList list;
    const TTextReadResult result = LoadInto(list, Path("f"));
    EXPECT_EQ(result.Status, TTextReadStatus::NulByte);
    EXPECT_EQ(result.Line, 2);
    EXPECT_EQ(ReadBytes(Path("f")), bytes);
}

struct TAppendCase {
    const char* Name;
    int ParaLengthLimit;
    bool Trim;
    std::string Text;
    Lines Paras;
};

TEST(TextFileAppend, ALineOverTheParagraphLimitIsCutAfterItsLastBlankOrTab) {
    const TAppendCase cases[] = {
        {"fits", 10, true, "abcdefghij", {"abcdefghij", ""}},
        {"blank", 10, false, "aaaa bbbb cccc", {"aaaa bbbb ", "cccc", ""}},
        {"blank trimmed", 10, true, "aaaa bbbb cccc", {"aaaa bbbb", "cccc", ""}},
        {"tab", 10, false, "ab\tcdefghijklm", {"ab\t", "cdefghijkl", "m", ""}},
        {"no blank", 5, false, "abcdefghijkl", {"abcde", "fghij", "kl", ""}},
        {"blank just past the limit", 4, false, "abcd efgh", {"abcd", " ", "efgh", ""}},
        {"empty", 5, true, "", {"", ""}},
    };
    for (const auto& c : cases) {
        TParaList list;
        list.SetParaLengthLimit(c.ParaLengthLimit);
        EXPECT_EQ(AppendParaToStore(list, c.Text.data(), c.Text.size(), c.Trim), errNone) << c.Name;
        EXPECT_EQ(Paragraphs(list), c.Paras) << c.Name;
        EXPECT_FALSE(list.Modified()) << c.Name;
    }
}

TEST_F(TextFileTest, LoadingStopsAtTheFirstLineTheStoreRefuses) {
    WriteBytes(Path("f"), "12345\r\n67890\r\nabc\r\n");
    {
        TParaList list;
        list.SetByteLimit(10);
        const TTextReadResult result = LoadInto(list, Path("f"));
        EXPECT_EQ(result.Status, TTextReadStatus::LimitReached);
        EXPECT_EQ(result.ErrorCode, errTextTooLarge);
        EXPECT_EQ(result.Line, 2);
        EXPECT_EQ(Paragraphs(list), (Lines{"12345", ""}));
    }
    {
        // While loading, the empty last paragraph does not count against ParaLimit.
        TParaList list;
        list.SetParaLimit(2);
        const TTextReadResult result = LoadInto(list, Path("f"));
        EXPECT_EQ(result.Status, TTextReadStatus::LimitReached);
        EXPECT_EQ(result.ErrorCode, errTooManyParas);
        EXPECT_EQ(result.Line, 3);
        EXPECT_EQ(Paragraphs(list), (Lines{"12345", "67890", ""}));
    }
    {
        // A line cut in two by ParaLengthLimit whose second piece does not fit.
        TParaList list;
        list.SetParaLengthLimit(3);
        list.SetParaLimit(1);
        const TTextReadResult result = LoadInto(list, Path("f"));
        EXPECT_EQ(result.ErrorCode, errTooManyParas);
        EXPECT_EQ(result.Line, 1);
        EXPECT_EQ(Paragraphs(list), (Lines{"123", ""}));
    }
}

TEST_F(TextFileTest, SavingAStoreReplacesTheFileThroughItsLink) {
    WriteBytes(Path("target"), "old\r\n");
    ::chmod(Path("target").c_str(), 0604);
    fs::create_symlink("target", Path("link"));
    TParaList list;
    AppendParaToStore(list, "first", 5, true);
    AppendParaToStore(list, "second", 6, true);
    SaveTextFile(list, Path("link"), TTextFormat{TLineEnd::CrLf});
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    EXPECT_EQ(ReadBytes(Path("target")), "first\r\nsecond\r\n");
    EXPECT_EQ(PermissionBits(Path("target")), 0604u);
}

// --- names --------------------------------------------------------------

TEST(TextFileNames, BackupNameReplacesTheExtensionOfTheLastComponent) {
    const struct {
        const char* Name;
        const char* Backup;
    } cases[] = {
        {"notes.txt", "notes.BAK"}, {"/home/u/notes.txt", "/home/u/notes.BAK"},
        {"README", "README.BAK"},   {"/a.dir/README", "/a.dir/README.BAK"},
        {"x.tar.gz", "x.tar.BAK"},  {"/home/u/.profile", "/home/u/.profile.BAK"},
        {"x.BAK", "x.BAK"},         {"name.", "name.BAK"},
    };
    for (const auto& c : cases) EXPECT_EQ(BackupFileName(c.Name, "BAK"), c.Backup) << c.Name;
}

TEST(TextFileNames, OneTrailingDotIsRemovedUnlessItNamesADirectory) {
    const struct {
        const char* Name;
        const char* Normal;
    } cases[] = {
        {"name.", "name"}, {"/d/name..", "/d/name."}, {"name", "name"}, {".", "."},  {"..", ".."},
        {"/d/.", "/d/."},  {"/d/..", "/d/.."},        {"...", "..."},   {"a.", "a"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormaliseFileName(c.Name), c.Normal) << c.Name;
}

TEST_F(TextFileTest, ABackupKeepsTheOldVersionAndReplacesAnOlderBackup) {
    WriteBytes(Path("notes.txt"), "version 2");
    ::chmod(Path("notes.txt").c_str(), 0600);
    WriteBytes(Path("notes.BAK"), "version 1");
    EXPECT_FALSE(MakeBackupFile(Path("notes.txt"), "BAK"));
    EXPECT_EQ(ReadBytes(Path("notes.BAK")), "version 2");
    EXPECT_EQ(PermissionBits(Path("notes.BAK")), 0600u);
    EXPECT_EQ(ReadBytes(Path("notes.txt")), "version 2");

    WriteBytes(Path("x.BAK"), "itself");
    EXPECT_FALSE(MakeBackupFile(Path("x.BAK"), "BAK"));
    EXPECT_EQ(ReadBytes(Path("x.BAK")), "itself");

    EXPECT_FALSE(MakeBackupFile(Path("missing.txt"), "BAK"));
    EXPECT_EQ(Names(Dir), (Lines{"notes.BAK", "notes.txt", "x.BAK"}));
}

} // namespace
