#include "text/TextFormat.h"

#include "platform/Cp1252Table.h"
#include "platform/Utf8.h"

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

const char* FirstHighByte(const char* begin, const char* end) {
    // Eight bytes at a time: most text is ASCII, and this scan runs over
    // every byte of a file that is.
    constexpr std::uint64_t HighBits = 0x8080808080808080u;
    while (end - begin >= 32) {
        std::uint64_t words[4];
        std::memcpy(words, begin, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) & HighBits) break;
        begin += 32;
    }
    while (begin < end && static_cast<unsigned char>(*begin) < 0x80) ++begin;
    return begin;
}

bool TUtf8Decoder::Take(std::string_view sequence, char*& out) {
    char32_t codePoint = 0;
    if (DecodeUtf8(sequence, codePoint) != sequence.size()) return false;
    if (const auto byte = Cp1252FromUnicode(codePoint)) {
        *out++ = static_cast<char>(*byte);
    } else {
        if (unfit_++ == 0) firstUnfit_ = codePoint;
        *out++ = '?';
    }
    return true;
}

bool TUtf8Decoder::Convert(const char* begin, const char* end, std::string& out) {
    // No sequence gives more than one byte, so the block's size is room
    // enough, with one more for a sequence the last block cut.
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(end - begin) + 1);
    char* to = out.data() + start;
    const bool taken = ConvertInto(begin, end, to);
    out.resize(static_cast<std::size_t>(to - out.data()));
    return taken;
}

bool TUtf8Decoder::ConvertInto(const char* begin, const char* end, char*& to) {
    if (cutLength_ > 0) {
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(cut_[0]));
        while (cutLength_ < length && begin < end) cut_[cutLength_++] = *begin++;
        if (cutLength_ < length) return true;
        cutLength_ = 0;
        if (!Take(std::string_view(cut_, length), to)) return false;
    }
    constexpr std::uint64_t HighBits = 0x8080808080808080u;
    while (begin < end) {
        // Runs of ASCII eight bytes at a time, then one byte or sequence.
        while (end - begin >= 8) {
            std::uint64_t word;
            std::memcpy(&word, begin, sizeof word);
            if (word & HighBits) break;
            std::memcpy(to, begin, sizeof word);
            begin += 8;
            to += 8;
        }
        if (begin == end) break;
        const auto lead = static_cast<unsigned char>(*begin);
        if (lead < 0x80) {
            *to++ = *begin++;
            continue;
        }
        // The common case in text of western languages: a two-byte sequence
        // for U+00A0 .. U+00FF, which Windows-1252 holds as the same number.
        if (lead >= 0xC2 && lead <= 0xC3 && end - begin >= 2) {
            const auto next = static_cast<unsigned char>(begin[1]);
            if ((next & 0xC0) == 0x80 && (lead == 0xC3 || next >= 0xA0)) {
                *to++ = static_cast<char>((lead & 0x1F) << 6 | (next & 0x3F));
                begin += 2;
                continue;
            }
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
