#include "spell/DictFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace DictFile {

std::size_t ReadAt(int Fd, std::int64_t Offset, void* Buffer, std::size_t Size) {
    if (Fd < 0 || Offset < 0) return 0;
    auto* out = static_cast<unsigned char*>(Buffer);
    std::size_t done = 0;
    while (done < Size) {
        const ssize_t n = ::pread(Fd, out + done, Size - done, Offset + static_cast<std::int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool WriteAt(int Fd, std::int64_t Offset, const void* Buffer, std::size_t Size) {
    if (Fd < 0 || Offset < 0) return false;
    const auto* in = static_cast<const unsigned char*>(Buffer);
    std::size_t done = 0;
    while (done < Size) {
        const ssize_t n = ::pwrite(Fd, in + done, Size - done, Offset + static_cast<std::int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::int64_t Size(int Fd) {
    struct stat info {};
    if (::fstat(Fd, &info) != 0) return -1;
    return info.st_size;
}

std::int64_t PreambleEnd(int Fd) {
    unsigned char chunk[4096];
    std::int64_t offset = 0;
    for (;;) {
        const std::size_t n = ReadAt(Fd, offset, chunk, sizeof chunk);
        for (std::size_t i = 0; i < n; ++i)
            if (chunk[i] == 0x1A) return offset + static_cast<std::int64_t>(i) + 1;
        if (n < sizeof chunk) return -1;
        offset += static_cast<std::int64_t>(n);
    }
}

std::uint16_t GetU16(const std::uint8_t* Bytes) { return static_cast<std::uint16_t>(Bytes[0] | Bytes[1] << 8); }

std::int32_t GetI32(const std::uint8_t* Bytes) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bytes[0]) | static_cast<std::uint32_t>(Bytes[1]) << 8 |
                                     static_cast<std::uint32_t>(Bytes[2]) << 16 |
                                     static_cast<std::uint32_t>(Bytes[3]) << 24);
}

void PutU16(std::uint8_t* Bytes, std::uint16_t Value) {
    Bytes[0] = static_cast<std::uint8_t>(Value);
    Bytes[1] = static_cast<std::uint8_t>(Value >> 8);
}

void PutI32(std::uint8_t* Bytes, std::int32_t Value) {
    const auto bits = static_cast<std::uint32_t>(Value);
    for (int i = 0; i < 4; ++i) Bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

} // namespace DictFile
