#pragma once

// How a document's text is laid out in its file: the line end written
// between paragraphs and the encoding of its characters. A document is held
// as Windows-1252 bytes whatever its file holds; a UTF-8 file is converted
// on the way in and on the way out.

#include <cstdint>
#include <string>
#include <string_view>

enum class TLineEnd : unsigned char { Lf, CrLf, Cr };

enum class TTextEncoding : unsigned char {
    Windows1252, // the bytes of the file, one per character, unconverted
    Utf8,        // valid UTF-8 holding at least one multi-byte sequence
};

struct TTextFormat {
    // A new document, and a file without a line break, take the Linux line end.
    TLineEnd LineEnd = TLineEnd::Lf;
    TTextEncoding Encoding = TTextEncoding::Windows1252;
    bool Bom = false; // a UTF-8 file that began with a byte-order mark keeps it
    friend bool operator==(const TTextFormat&, const TTextFormat&) = default;
};

inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

std::string_view LineEndBytes(TLineEnd lineEnd);
// What the status line and the menus call them: "LF", "CR LF", "CR";
// "Windows-1252", "UTF-8", "UTF-8 with BOM".
std::string_view LineEndName(TLineEnd lineEnd);
std::string_view EncodingName(const TTextFormat& format);

// The first byte at or after begin that is not ASCII, or end.
const char* FirstHighByte(const char* begin, const char* end);

// Turns a file's bytes, read in blocks, from UTF-8 into Windows-1252. A
// character the code page has no byte for becomes '?' and is counted, so
// the caller can keep the document from being saved over its file.
class TUtf8Decoder {
public:
    // Writes the Windows-1252 form of [begin, end) from `to` on and moves
    // `to` past it; no character takes more bytes than it had, so room for
    // end - begin bytes is enough, even for a sequence the last block cut. A
    // sequence cut by end waits for the next call. Returns false at the
    // first byte that is not UTF-8; what was written is then unspecified.
    bool Convert(const char* begin, const char* end, char*& to);
    // The start of a sequence the last block ended in: at the end of the
    // file it makes the file not UTF-8.
    std::string_view Cut() const { return {cut_, cutLength_}; }
    // Characters read so far that have no Windows-1252 byte.
    std::int64_t Unfit() const { return unfit_; }
    char32_t FirstUnfit() const { return firstUnfit_; }

private:
    bool Take(std::string_view sequence, char*& to);
    void PutUnfit(char32_t codePoint, char*& to);

    char cut_[4] = {};
    std::size_t cutLength_ = 0;
    std::int64_t unfit_ = 0;
    char32_t firstUnfit_ = 0;
};
