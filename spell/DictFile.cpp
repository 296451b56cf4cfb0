/*
 * Moves bytes between dictionary files and memory at explicit offsets, leaving the descriptor's
 * own file position unused. ReadAt and WriteAt carry the loops over partial transfers; ReadAll and
 * PreambleEnd build on ReadAt and take a short count as the end. The integer helpers fix the
 * stored byte order, low byte first, whatever the machine's.
 */
#include "spell/DictFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace DictFile {

std::size_t ReadAt(int fd, std::int64_t offset, void* buffer, std::size_t size) {
    if (fd < 0 || offset < 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, offset + static_cast<std::int64_t>(done));
        // A signal cut the call off before any byte moved, so the same piece is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool WriteAt(int fd, std::int64_t offset, const void* buffer, std::size_t size) {
    if (fd < 0 || offset < 0) return false;
    const auto* in = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, in + done, size - done, offset + static_cast<std::int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // Bytes written before the failure stay in the file.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<std::uint8_t> ReadAll(int fd) {
    // Read until the end rather than to the size seen first: the file may
    // change while it is read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(Size(fd), 0)) + 1);
    std::size_t done = 0;
    for (;;) {
        done += ReadAt(fd, static_cast<std::int64_t>(done), bytes.data() + done, bytes.size() - done);
        // The buffer starts one byte larger than the size seen, so an unchanged file of 100 bytes
        // fills 100 of 101 and ends here; a full buffer means there may be more.
        if (done < bytes.size()) break;
        bytes.resize(2 * bytes.size());
    }
    bytes.resize(done);
    return bytes;
}

std::int64_t Size(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return -1;
    return info.st_size;
}

// Scans in pieces of 4096 bytes: a first 1A at index 10 of the second piece gives 4096 + 10 + 1 =
// 4107.
std::int64_t PreambleEnd(int fd) {
    unsigned char chunk[4096];
    std::int64_t offset = 0;
    for (;;) {
        const std::size_t n = ReadAt(fd, offset, chunk, sizeof chunk);
        for (std::size_t i = 0; i < n; ++i)
            if (chunk[i] == 0x1A) return offset + static_cast<std::int64_t>(i) + 1;
        if (n < sizeof chunk) return -1;
        offset += static_cast<std::int64_t>(n);
    }
}

std::uint16_t GetU16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

// Widening to unsigned first keeps the shift by 24 clear of int overflow; FF FF FF FF comes back
// as -1.
std::int32_t GetI32(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
}

void PutU16(std::uint8_t* bytes, std::uint16_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutI32(std::uint8_t* bytes, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

} // namespace DictFile
