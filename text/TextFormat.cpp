#include "text/TextFormat.h"

#include "platform/Cp1252Table.h"
#include "platform/Utf8.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

std::string_view LineEndBytes(TLineEnd lineEnd) {
    switch (lineEnd) {
    case TLineEnd::Lf: return "\n";
    case TLineEnd::CrLf: return "\r\n";
    case TLineEnd::Cr: return "\r";
    }
    return "\n";
}

std::string_view LineEndName(TLineEnd lineEnd) {
    switch (lineEnd) {
    case TLineEnd::Lf: return "LF";
    case TLineEnd::CrLf: return "CR LF";
    case TLineEnd::Cr: return "CR";
    }
    return "LF";
}

std::string_view EncodingName(const TTextFormat& format) {
    if (format.Encoding == TTextEncoding::Windows1252) return "Windows-1252";
    return format.Bom ? "UTF-8 with BOM" : "UTF-8";
}

namespace {

constexpr std::uint64_t HighBits = 0x8080808080808080u;

// Past U+2122, the trade mark sign: the highest code point Windows-1252 has
// a byte for.
constexpr char32_t ByteTableEnd = 0x2200;

// The Windows-1252 byte of each code point from U+0080 up to ByteTableEnd,
// 0 where the code page has none: one look-up per character of a UTF-8 file
// instead of a search.
const std::array<unsigned char, ByteTableEnd>& Cp1252Bytes() {
    static const std::array<unsigned char, ByteTableEnd> table = [] {
        std::array<unsigned char, ByteTableEnd> bytes{};
        for (char32_t codePoint = 0x80; codePoint < ByteTableEnd; ++codePoint)
            bytes[codePoint] = Cp1252FromUnicode(codePoint).value_or(0);
        return bytes;
    }();
    return table;
}

// How many bytes of an eight-byte word, in memory order, come before its
// first byte that is not ASCII: 8 when there is none.
std::size_t AsciiLength(std::uint64_t word) {
    const std::uint64_t high = word & HighBits;
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(high)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(high)) / 8;
}

} // namespace

const char* FirstHighByte(const char* begin, const char* end) {
    // Eight bytes at a time: most text is ASCII, and this scan runs over
    // every byte of a file that is.
    while (end - begin >= 32) {
        std::uint64_t words[4];
        std::memcpy(words, begin, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) & HighBits) break;
        begin += 32;
    }
    while (begin < end && static_cast<unsigned char>(*begin) < 0x80) ++begin;
    return begin;
}

void TUtf8Decoder::PutUnfit(char32_t codePoint, char*& to) {
    if (unfit_++ == 0) firstUnfit_ = codePoint;
    *to++ = '?';
}

bool TUtf8Decoder::Take(std::string_view sequence, char*& to) {
    char32_t codePoint = 0;
    if (DecodeUtf8(sequence, codePoint) != sequence.size()) return false;
    const unsigned char byte = codePoint < ByteTableEnd ? Cp1252Bytes()[codePoint] : 0;
    if (byte != 0)
        *to++ = static_cast<char>(byte);
    else
        PutUnfit(codePoint, to);
    return true;
}

bool TUtf8Decoder::Convert(const char* begin, const char* end, char*& to) {
    if (cutLength_ > 0) {
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(cut_[0]));
        while (cutLength_ < length && begin < end) cut_[cutLength_++] = *begin++;
        if (cutLength_ < length) return true;
        cutLength_ = 0;
        if (!Take(std::string_view(cut_, length), to)) return false;
    }
    // Locals, not members: every byte written could alias a member, which
    // would make the compiler load them again after each one.
    const unsigned char* const bytes = Cp1252Bytes().data();
    char* out = to;
    // From here on `out` lags `begin` by at least as much as it did at the
    // start, so a copy of eight bytes ahead always has room. Past the ASCII
    // of a word at least nine bytes are left, so no sequence there is cut.
    while (end - begin >= 16) {
        // ASCII eight bytes at a time, copied whole and then counted: the
        // bytes past the first that is not ASCII are written over next.
        std::uint64_t word;
        std::memcpy(&word, begin, sizeof word);
        std::memcpy(out, begin, sizeof word);
        const std::size_t ascii = AsciiLength(word);
        begin += ascii;
        out += ascii;
        if (ascii == 8) continue;
        const auto lead = static_cast<unsigned char>(begin[0]);
        const auto next = static_cast<unsigned char>(begin[1]);
        char32_t codePoint = 0;
        std::size_t length = 2;
        if (lead >= 0xC2 && lead <= 0xDF && (next & 0xC0) == 0x80) {
            // The common case in western text; a valid lead byte already
            // rules out an overlong form.
            codePoint = char32_t{lead & 0x1Fu} << 6 | (next & 0x3Fu);
        } else {
            length = Utf8SequenceLength(lead);
            if (length == 0 || DecodeUtf8(std::string_view(begin, length), codePoint) != length) {
                to = out;
                return false;
            }
        }
        const unsigned char byte = codePoint < ByteTableEnd ? bytes[codePoint] : 0;
        if (byte != 0) [[likely]]
            *out++ = static_cast<char>(byte);
        else
            PutUnfit(codePoint, out);
        begin += length;
    }
    to = out;
    while (begin < end) {
        const auto lead = static_cast<unsigned char>(*begin);
        if (lead < 0x80) {
            *to++ = *begin++;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(lead);
        if (length == 0) return false;
        if (static_cast<std::size_t>(end - begin) < length) {
            cutLength_ = static_cast<std::size_t>(end - begin);
            std::memcpy(cut_, begin, cutLength_);
            break;
        }
        if (!Take(std::string_view(begin, length), to)) return false;
        begin += length;
    }
    return true;
}
