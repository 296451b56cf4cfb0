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

bool TUtf8Decoder::Take(std::string_view sequence, std::string& out) {
    char32_t codePoint = 0;
    if (DecodeUtf8(sequence, codePoint) != sequence.size()) return false;
    if (const auto byte = Cp1252FromUnicode(codePoint)) {
        out.push_back(static_cast<char>(*byte));
    } else {
        if (unfit_++ == 0) firstUnfit_ = codePoint;
        out.push_back('?');
    }
    return true;
}

bool TUtf8Decoder::Convert(const char* begin, const char* end, std::string& out) {
    if (cutLength_ > 0) {
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(cut_[0]));
        while (cutLength_ < length && begin < end) cut_[cutLength_++] = *begin++;
        if (cutLength_ < length) return true;
        cutLength_ = 0;
        if (!Take(std::string_view(cut_, length), out)) return false;
    }
    while (begin < end) {
        const char* high = FirstHighByte(begin, end);
        out.append(begin, high);
        if (high == end) break;
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(*high));
        if (length == 0) return false;
        if (static_cast<std::size_t>(end - high) < length) {
            cutLength_ = static_cast<std::size_t>(end - high);
            std::memcpy(cut_, high, cutLength_);
            break;
        }
        if (!Take(std::string_view(high, length), out)) return false;
        begin = high + length;
    }
    return true;
}
