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

// The decoder looks at this many bytes at once, one bit of a word each.
constexpr std::size_t GroupSize = 64;
// A group is taken whole only while its copies, which run up to sixteen
// bytes past it, stay inside the block.
constexpr std::ptrdiff_t GroupRoom = GroupSize + 16;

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

// The Windows-1252 byte of each two-byte sequence, indexed by PairAt; 0
// where the pair is no valid sequence or its character has no byte. Western
// text is mostly ASCII and such pairs, each then one look-up.
const std::array<unsigned char, 0x10000>& PairBytes() {
    static const std::array<unsigned char, 0x10000> table = [] {
        std::array<unsigned char, 0x10000> bytes{};
        for (unsigned lead = 0xC2; lead <= 0xDF; ++lead)
            for (unsigned next = 0x80; next <= 0xBF; ++next)
                bytes[next << 8 | lead] = Cp1252Bytes()[(lead & 0x1F) << 6 | (next & 0x3F)];
        return bytes;
    }();
    return table;
}

// The two bytes at p as an index of PairBytes: the lead byte low.
unsigned PairAt(const char* p) { return static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8; }

// How many bytes of an eight-byte word, in memory order, come before its
// first byte that is not ASCII: 8 when there is none.
std::size_t AsciiLength(std::uint64_t word) {
    const std::uint64_t high = word & HighBits;
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(high)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(high)) / 8;
}

// A bit for each byte of an eight-byte word, in memory order: set where
// the byte is not ASCII.
std::uint64_t HighByteBits(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        // Gathers the eight top bits into the top byte: no two products of
        // the multiplication meet, so nothing carries.
        return ((word & HighBits) >> 7) * 0x0102040810204080u >> 56;
    } else {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= (word >> (63 - 8 * i) & 1) << i;
        return bits;
    }
}

// The bytes of the group at p that are not ASCII, a bit each.
std::uint64_t HighBytesOfGroup(const char* p) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < GroupSize; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        bits |= HighByteBits(word) << i;
    }
    return bits;
}

// Copies count bytes sixteen at a time; up to fifteen bytes past them are
// written too, to be written over next.
void CopyAscii(const char* from, std::size_t count, char*& to) {
    std::memcpy(to, from, 16);
    for (std::size_t done = 16; done < count; done += 16) std::memcpy(to + done, from + done, 16);
    to += count;
}

// The lead byte of the three-byte sequences of U+2000 .. U+2FFF, where the
// code page's typographic characters lie: dashes, curly quotes, the
// ellipsis, the euro and trade mark signs.
constexpr unsigned char PunctuationLead = 0xE2;

// The Windows-1252 byte of the three-byte sequence at p, which begins with
// PunctuationLead; 0 when it is no valid sequence or its character has no
// byte. A lead of E2 is never overlong nor a surrogate, so valid
// continuation bytes are all the check there is.
unsigned char PunctuationByte(const char* p, const unsigned char* bytes) {
    const auto second = static_cast<unsigned char>(p[1]);
    const auto third = static_cast<unsigned char>(p[2]);
    if ((second & 0xC0) != 0x80 || (third & 0xC0) != 0x80) return 0;
    const char32_t codePoint = 0x2000 | (second & 0x3Fu) << 6 | (third & 0x3Fu);
    return codePoint < ByteTableEnd ? bytes[codePoint] : 0;
}

// Converts a group of GroupSize bytes that holds only ASCII, two-byte
// sequences of characters Windows-1252 has, as western text mostly does, and
// three-byte sequences of its punctuation; `high` marks its bytes that are
// not ASCII. Each sequence is found from the marks, so no step waits for the
// one before. Returns how many bytes it took (up to two more than the group
// when its last sequence ends past it), or 0 with `out` left alone when some
// byte is anything else.
std::size_t ConvertGroup(const char* group, std::uint64_t high, const unsigned char* pairs, const unsigned char* bytes,
                         char*& out) {
    char* to = out;
    std::size_t pos = 0;
    while (high != 0) {
        const auto at = static_cast<std::size_t>(std::countr_zero(high));
        // The lead byte and, in a valid sequence, the continuation bytes after it.
        high &= high - 1;
        high &= high - 1;
        CopyAscii(group + pos, at - pos, to);
        unsigned char byte = pairs[PairAt(group + at)];
        pos = at + 2;
        // The pairs are looked at first: in text that has both, they are
        // the more common, and text without punctuation pays nothing more.
        if (byte == 0) {
            if (static_cast<unsigned char>(group[at]) != PunctuationLead) return 0;
            byte = PunctuationByte(group + at, bytes);
            if (byte == 0) return 0;
            high &= high - 1;
            pos = at + 3;
        }
        *to++ = static_cast<char>(byte);
    }
    if (pos < GroupSize) {
        CopyAscii(group + pos, GroupSize - pos, to);
        pos = GroupSize;
    }
    out = to;
    return pos;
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
    const unsigned char* const pairs = PairBytes().data();
    const unsigned char* const bytes = Cp1252Bytes().data();
    char* out = to;
    // From here on `out` lags `begin` by at least as much as it did at the
    // start, so a copy ahead of it has as much room as the block has bytes
    // left. Past the ASCII of a word at least nine bytes are left, so no
    // sequence there is cut.
    const char* wordsUntil = begin; // a group failed: words up to here
    while (end - begin >= 16) {
        if (begin >= wordsUntil && end - begin >= GroupRoom) {
            const std::uint64_t high = HighBytesOfGroup(begin);
            if (const std::size_t taken = ConvertGroup(begin, high, pairs, bytes, out)) {
                begin += taken;
                continue;
            }
            wordsUntil = begin + GroupSize;
        }
        // ASCII eight bytes at a time, copied whole and then counted: the
        // bytes past the first that is not ASCII are written over next.
        std::uint64_t word;
        std::memcpy(&word, begin, sizeof word);
        std::memcpy(out, begin, sizeof word);
        const std::size_t ascii = AsciiLength(word);
        begin += ascii;
        out += ascii;
        if (ascii == 8) continue;
        if (const unsigned char byte = pairs[PairAt(begin)]) [[likely]] {
            *out++ = static_cast<char>(byte);
            begin += 2;
            continue;
        }
        // Anything else, which is rare, through `to`: `out` must not be
        // handed on, or it could no longer stay in a register.
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(*begin));
        to = out;
        if (length == 0 || !Take(std::string_view(begin, length), to)) return false;
        out = to;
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
