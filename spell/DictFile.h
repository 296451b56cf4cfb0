#pragma once

// Plain positioned I/O on dictionary files. Files are opened without locks,
// so that other processes may read and write them at the same time.

#include <cstddef>
#include <cstdint>

namespace DictFile {

// Reads up to Size bytes at Offset; returns the number read (short at the
// end of the file or on an error).
std::size_t ReadAt(int Fd, std::int64_t Offset, void* Buffer, std::size_t Size);
// Writes all Size bytes at Offset; false on any error.
bool WriteAt(int Fd, std::int64_t Offset, const void* Buffer, std::size_t Size);
// Size of the file, -1 when unknown.
std::int64_t Size(int Fd);
// Offset just after the first byte 1A (the end of the preamble), -1 when
// the file holds none.
std::int64_t PreambleEnd(int Fd);

std::uint16_t GetU16(const std::uint8_t* Bytes);
std::int32_t GetI32(const std::uint8_t* Bytes);
void PutU16(std::uint8_t* Bytes, std::uint16_t Value);
void PutI32(std::uint8_t* Bytes, std::int32_t Value);

} // namespace DictFile
