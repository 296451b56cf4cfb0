#pragma once

// Plain positioned I/O on dictionary files. Files are opened without locks,
// so that other processes may read and write them at the same time.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DictFile {

// Reads up to size bytes at offset; returns the number read (short at the
// end of the file or on an error).
std::size_t ReadAt(int fd, std::int64_t offset, void* buffer, std::size_t size);
// Writes all size bytes at offset; false on any error.
bool WriteAt(int fd, std::int64_t offset, const void* buffer, std::size_t size);
// The whole file from its start, as far as it can be read.
std::vector<std::uint8_t> ReadAll(int fd);
// Size of the file, -1 when unknown.
std::int64_t Size(int fd);
// Offset just after the first byte 1A (the end of the preamble), -1 when
// the file holds none.
std::int64_t PreambleEnd(int fd);

std::uint16_t GetU16(const std::uint8_t* bytes);
std::int32_t GetI32(const std::uint8_t* bytes);
void PutU16(std::uint8_t* bytes, std::uint16_t value);
void PutI32(std::uint8_t* bytes, std::int32_t value);

} // namespace DictFile
