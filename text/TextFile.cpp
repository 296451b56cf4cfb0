#include "text/TextFile.h"

#include "platform/FileNameParts.h"
#include "platform/Utf8.h"
#include "text/ParaList.h"
#include "text/TextFormat.h"
#include "text/TextTypes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>

namespace {

// Large blocks keep the system calls few; the loader finds its breaks in
// each block with memchr instead of looking at every byte.
constexpr std::size_t ReadBlockSize = std::size_t{1} << 18;
constexpr std::size_t WriteBlockSize = std::size_t{1} << 18;
constexpr char CtrlZ = 26;
// Symbolic links followed before a save gives up, as the kernel does.
constexpr int MaxLinkHops = 40;

// Cuts the bytes of a file into lines and parts of lines for a sink, keeping
// its state across the blocks the file is read in.
class TLineSplitter {
public:
    TLineSplitter(TTextLineSink& sink, const TTextReadRules& rules)
        : Sink(sink), PartLength(std::max<std::size_t>(rules.PartLength, 1)),
          BareLfBreaks(rules.Breaks == TLineBreaks::CrOrLf) {}

    // Takes bytes that hold neither Ctrl-Z nor NUL. False once the sink has
    // refused a line.
    bool Feed(const char* begin, const char* end);
    // The end of the file: hands on a last line that had no break.
    bool Finish();

    std::int64_t LineNumber() const { return LineNo; }
    int ErrorCode() const { return Code; }
    // The kind of the file's first line break (LF when it has none), and
    // whether any later break is of another kind.
    TLineEnd FirstBreak() const { return First.value_or(TLineEnd::Lf); }
    bool MixedBreaks() const { return Mixed; }

private:
    bool TakePiece(const char* begin, std::size_t count, bool lineEnds);
    bool Hand(const char* bytes, std::size_t count);
    void NoteBreak(TLineEnd kind) {
        if (!First)
            First = kind;
        else if (kind != *First)
            Mixed = true;
    }

    TTextLineSink& Sink;
    const std::size_t PartLength;
    const bool BareLfBreaks;
    std::string Pending; // the start of a line that runs past the current block
    bool AfterCr = false;
    std::int64_t LineNo = 1;
    int Code = errNone;
    std::optional<TLineEnd> First;
    bool Mixed = false;
};

const char* FindByte(const char* begin, const char* end, char byte) {
    const void* hit = std::memchr(begin, byte, static_cast<std::size_t>(end - begin));
    return hit ? static_cast<const char*>(hit) : end;
}

bool TLineSplitter::Feed(const char* begin, const char* end) {
    // The next CR and LF are remembered until the scan passes them, so each
    // byte of the block is searched once whatever the mix of breaks.
    const char* nextCr = FindByte(begin, end, '\r');
    const char* nextLf = BareLfBreaks ? FindByte(begin, end, '\n') : end;
    while (begin < end) {
        if (AfterCr) {
            AfterCr = false;
            const bool crLf = *begin == '\n';
            NoteBreak(crLf ? TLineEnd::CrLf : TLineEnd::Cr);
            if (crLf) {
                ++begin;
                continue;
            }
        }
        if (nextCr < begin) nextCr = FindByte(begin, end, '\r');
        if (nextLf < begin) nextLf = FindByte(begin, end, '\n');
        const char* brk = std::min(nextCr, nextLf);
        if (brk == end) return TakePiece(begin, static_cast<std::size_t>(end - begin), false);
        if (!TakePiece(begin, static_cast<std::size_t>(brk - begin), true)) return false;
        AfterCr = *brk == '\r';
        if (!AfterCr) NoteBreak(TLineEnd::Lf);
        begin = brk + 1;
    }
    return true;
}

bool TLineSplitter::TakePiece(const char* begin, std::size_t count, bool lineEnds) {
    // A full part is handed on only once more bytes of the same line are known
    // to follow, so a line of exactly PartLength bytes stays one paragraph
    // instead of gaining an empty one after it.
    while (Pending.size() + count > PartLength) {
        const std::size_t take = PartLength - Pending.size();
        if (Pending.empty()) {
            if (!Hand(begin, take)) return false;
        } else {
            Pending.append(begin, take);
            if (!Hand(Pending.data(), Pending.size())) return false;
            Pending.clear();
        }
        begin += take;
        count -= take;
        Sink.PartDone();
    }
    if (!lineEnds) {
        Pending.append(begin, count);
        return true;
    }
    bool taken;
    if (Pending.empty()) {
        taken = Hand(begin, count);
    } else {
        Pending.append(begin, count);
        taken = Hand(Pending.data(), Pending.size());
        Pending.clear();
    }
    if (taken) ++LineNo;
    return taken;
}

bool TLineSplitter::Finish() {
    if (AfterCr) NoteBreak(TLineEnd::Cr);
    AfterCr = false;
    if (Pending.empty()) return true;
    const bool taken = Hand(Pending.data(), Pending.size());
    Pending.clear();
    if (taken) ++LineNo;
    return taken;
}

bool TLineSplitter::Hand(const char* bytes, std::size_t count) {
    Code = Sink.TakeLine(std::string_view(bytes, count));
    return Code == errNone;
}

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd = -1) : Fd(fd) {}
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor() {
        if (Fd >= 0) ::close(Fd);
    }
    int Get() const { return Fd; }
    // Closes now and reports the error of the close, which is where some file
    // systems report a failed write.
    int Close() {
        const int result = ::close(Fd);
        Fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int Fd;
};

std::error_code LastError() { return {errno, std::generic_category()}; }

// The file a save must replace: symbolic links are followed, so the link
// stays a link and its target gets the new text. A name that does not exist
// (or a link to nothing) names the file to create.
std::string ResolveSaveTarget(const std::string& fileName) {
    std::string path = fileName;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) return path;
            ThrowFileError(errno, "save", fileName);
        }
        if (!S_ISLNK(info.st_mode)) return path;
        std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t got = ::readlink(path.c_str(), target.data(), target.size());
        if (got < 0) ThrowFileError(errno, "save", fileName);
        target.resize(static_cast<std::size_t>(got));
        path = target.starts_with('/') ? target : std::string(DirectoryPart(path)) + target;
    }
    ThrowFileError(ELOOP, "save", fileName);
}

// Creates a file of a fresh name beside target, readable and writable by
// us. Returns no file, with errno set, when the directory lets us make none.
TFileDescriptor CreateTemporaryBeside(const std::string& fileName, const std::string& target, unsigned mode,
                                      std::string& tempName) {
    static std::minstd_rand generator{std::random_device{}()};
    const std::string stem = std::string(DirectoryPart(target)) + "." + std::string(FileNamePart(target)) + ".tessaly-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = stem + std::to_string(generator() % 1000000000);
        const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode | S_IRUSR | S_IWUSR);
        if (fd >= 0 || errno == EACCES || errno == EPERM) return TFileDescriptor(fd);
        if (errno != EEXIST) ThrowFileError(errno, "save", fileName);
    }
    ThrowFileError(EEXIST, "save", fileName);
}

void WriteAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(LastError());
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

// Makes the rename that replaced a file survive a crash.
void SyncDirectoryOf(const std::string& path) {
    const std::string directory(DirectoryPart(path));
    const TFileDescriptor dir(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

// The usual save: a complete new file, then one rename over the old one.
// Returns false, having touched nothing, when the directory lets us make no
// new file but the file is already there.
bool ReplaceByRename(const std::string& fileName, const std::string& target, const struct stat* old,
                     const std::function<void(TBlockWriter&)>& produce, std::optional<unsigned> mode) {
    if (!mode && old) mode = old->st_mode & 07777;
    std::string tempName;
    TFileDescriptor temp = CreateTemporaryBeside(fileName, target, mode.value_or(0666), tempName);
    if (temp.Get() < 0) {
        if (old) return false;
        ThrowFileError(errno, "save", fileName);
    }
    try {
        // The create mode went through the umask, which only a new file of no
        // given mode should feel.
        if (mode && ::fchmod(temp.Get(), *mode) != 0) throw std::system_error(LastError());
        if (old) {
            // Only a privileged user may hand the file to its old owner; anyone
            // else's save leaves the new file theirs, as any new file would be.
            if (::fchown(temp.Get(), old->st_uid, old->st_gid) != 0 && errno != EPERM)
                throw std::system_error(LastError());
        }
        TBlockWriter writer(temp.Get());
        produce(writer);
        writer.Flush();
        if (::fsync(temp.Get()) != 0) throw std::system_error(LastError());
        if (const int err = temp.Close()) throw std::system_error(err, std::generic_category());
        if (::rename(tempName.c_str(), target.c_str()) != 0) throw std::system_error(LastError());
    } catch (const std::system_error& error) {
        ::unlink(tempName.c_str());
        ThrowFileError(error.code().value(), "save", fileName);
    } catch (...) {
        ::unlink(tempName.c_str());
        throw;
    }
    SyncDirectoryOf(target);
    return true;
}

std::string ReadWhole(int fd) {
    std::string bytes;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(LastError());
        }
        if (got == 0) return bytes;
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

// The whole output of a producer, made before any file is touched, so that
// a producer that fails costs nothing.
std::string Produce(const std::function<void(TBlockWriter&)>& produce) {
    std::string bytes;
    TBlockWriter memory(bytes);
    produce(memory);
    return bytes;
}

// Overwrites a regular file where it is: one with several names must stay
// one file, and one whose directory allows no new file can only be saved
// this way. The new text is ready in memory first; the old bytes are kept
// too and put back if the write fails.
void ReplaceInPlace(const std::string& fileName, const std::string& target,
                    const std::function<void(TBlockWriter&)>& produce, std::optional<unsigned> mode) {
    const std::string newBytes = Produce(produce);
    TFileDescriptor file(::open(target.c_str(), O_RDWR | O_CLOEXEC));
    if (file.Get() < 0) ThrowFileError(errno, "save", fileName);
    std::string oldBytes;
    try {
        oldBytes = ReadWhole(file.Get());
    } catch (const std::system_error& error) {
        ThrowFileError(error.code().value(), "save", fileName);
    }
    try {
        if (::lseek(file.Get(), 0, SEEK_SET) != 0 || (mode && ::fchmod(file.Get(), *mode) != 0))
            throw std::system_error(LastError());
        WriteAll(file.Get(), newBytes.data(), newBytes.size());
        if (::ftruncate(file.Get(), static_cast<off_t>(newBytes.size())) != 0 || ::fsync(file.Get()) != 0)
            throw std::system_error(LastError());
    } catch (const std::system_error& error) {
        // The old bytes fit in the blocks the file held before, so putting them
        // back needs no space that the failed write could not get.
        if (::lseek(file.Get(), 0, SEEK_SET) == 0) {
            try {
                WriteAll(file.Get(), oldBytes.data(), oldBytes.size());
                if (::ftruncate(file.Get(), static_cast<off_t>(oldBytes.size())) == 0) ::fsync(file.Get());
            } catch (const std::system_error&) {
                // The save's own error is the one to report.
            }
        }
        ThrowFileError(error.code().value(), "save", fileName);
    }
    if (const int err = file.Close()) ThrowFileError(err, "save", fileName);
}

// A FIFO, a terminal or a device such as /dev/null is not a store of bytes
// that a new file could stand in for: it is written to, never replaced, and
// its permission bits are left alone.
void WriteToSpecialFile(const std::string& fileName, const std::string& target,
                        const std::function<void(TBlockWriter&)>& produce) {
    const std::string bytes = Produce(produce);
    // Without O_NONBLOCK, a FIFO nobody reads would hold the save for ever;
    // with it, that open fails with ENXIO, which the user is told.
    TFileDescriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) ThrowFileError(errno, "save", fileName);
    try {
        const int flags = ::fcntl(file.Get(), F_GETFL);
        if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw std::system_error(LastError());
        WriteAll(file.Get(), bytes.data(), bytes.size());
    } catch (const std::system_error& error) {
        ThrowFileError(error.code().value(), "save", fileName);
    }
    if (const int err = file.Close()) ThrowFileError(err, "save", fileName);
}

// Until a file proves to be UTF-8 its bytes are taken as they are: only
// ASCII seen so far (both readings agree), valid UTF-8 with a multi-byte
// sequence and nothing invalid yet, or a byte UTF-8 does not allow.
enum class TEncodingScan { Ascii, Utf8, Bytes };

enum class TFeedResult { Taken, Refused, ReadAgain };

// One reading of the file from its start. Returns false when the file has
// to be read again as bytes: it looked like UTF-8 long enough for converted
// text to reach the sink, then held a byte that UTF-8 does not allow.
bool ReadPass(int fd, TTextLineSink& sink, const TTextReadRules& rules, bool asBytes, TTextReadResult& result) {
    const std::unique_ptr<char[]> block(new char[ReadBlockSize]);
    TLineSplitter splitter(sink, rules);
    TUtf8Decoder decoder;
    // The decoder never makes a block longer, so one block's room holds it.
    const std::unique_ptr<char[]> converted(new char[ReadBlockSize]);
    TEncodingScan scan = asBytes ? TEncodingScan::Bytes : TEncodingScan::Ascii;
    // A converted character reached the sink: a later invalid byte now
    // means reading again rather than going on as bytes.
    bool convertedHanded = false;

    auto feed = [&](const char* begin, const char* end) {
        if (scan == TEncodingScan::Ascii) {
            const char* high = FirstHighByte(begin, end);
            if (!splitter.Feed(begin, high)) return TFeedResult::Refused;
            if (high == end) return TFeedResult::Taken;
            scan = TEncodingScan::Utf8;
            begin = high;
        }
        if (scan == TEncodingScan::Utf8) {
            char* to = converted.get();
            if (decoder.Convert(begin, end, to)) {
                convertedHanded = true;
                return splitter.Feed(converted.get(), to) ? TFeedResult::Taken : TFeedResult::Refused;
            }
            if (convertedHanded) return TFeedResult::ReadAgain;
            scan = TEncodingScan::Bytes;
        }
        return splitter.Feed(begin, end) ? TFeedResult::Taken : TFeedResult::Refused;
    };
    auto describe = [&] {
        result.Format.LineEnd = splitter.FirstBreak();
        result.MixedLineEnds = splitter.MixedBreaks();
        if (scan == TEncodingScan::Utf8) {
            result.Format.Encoding = TTextEncoding::Utf8;
            result.Unfit = decoder.Unfit();
            result.FirstUnfit = decoder.FirstUnfit();
        }
        return true;
    };
    auto refused = [&] {
        result.Status = TTextReadStatus::LimitReached;
        result.ErrorCode = splitter.ErrorCode();
        result.Line = splitter.LineNumber();
        return describe();
    };
    bool atStart = true;
    for (;;) {
        const ssize_t got = ::read(fd, block.get(), ReadBlockSize);
        if (got < 0) {
            if (errno == EINTR) continue;
            result.Io = LastError();
            // What was read stays in the document, its last line included.
            if (!splitter.Finish()) return refused();
            result.Status = TTextReadStatus::ReadFailed;
            return describe();
        }
        if (got == 0) break;
        const char* begin = block.get();
        const char* end = FindByte(begin, begin + got, CtrlZ);
        const bool endOfText = end != begin + got;
        const char* nul = FindByte(begin, end, '\0');
        if (atStart) {
            atStart = false;
            if (scan == TEncodingScan::Ascii && std::string_view(begin, nul).starts_with(Utf8Bom)) {
                // The mark is a multi-byte sequence: the file is UTF-8 unless
                // something later says otherwise, and then it is read again.
                result.Format.Bom = true;
                begin += Utf8Bom.size();
                scan = TEncodingScan::Utf8;
                convertedHanded = true;
            }
        }
        switch (feed(begin, nul)) {
        case TFeedResult::Taken: break;
        case TFeedResult::Refused: return refused();
        case TFeedResult::ReadAgain: return false;
        }
        if (nul != end) {
            result.Status = TTextReadStatus::NulByte;
            result.Line = splitter.LineNumber();
            return describe();
        }
        if (endOfText) break;
    }
    // A sequence cut by the end of the text is not UTF-8.
    if (scan == TEncodingScan::Utf8 && !decoder.Cut().empty()) return false;
    if (!splitter.Finish()) return refused();
    return describe();
}

} // namespace

TTextReadResult ReadTextFile(const std::string& fileName, TTextLineSink& sink, const TTextReadRules& rules) {
    TTextReadResult result;
    const TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        result.Status = TTextReadStatus::ReadFailed;
        result.Io = LastError();
        return result;
    }
    ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    if (!ReadPass(file.Get(), sink, rules, false, result)) {
        // UTF-8 up to a point, then not: what was converted must go back to
        // the bytes it came from, so the file is read again as bytes.
        sink.Restart();
        result = {};
        if (::lseek(file.Get(), 0, SEEK_SET) != 0) {
            result.Status = TTextReadStatus::ReadFailed;
            result.Io = LastError();
            return result;
        }
        ReadPass(file.Get(), sink, rules, true, result);
    }
    if (result.Status == TTextReadStatus::Complete && result.Unfit > 0) {
        // The document shows '?' for what it cannot hold; only the file's own
        // bytes can give every character back.
        try {
            if (::lseek(file.Get(), 0, SEEK_SET) != 0) throw std::system_error(LastError());
            result.OriginalBytes = ReadWhole(file.Get());
        } catch (const std::system_error& error) {
            result.Status = TTextReadStatus::ReadFailed;
            result.Io = error.code();
        }
    }
    return result;
}

std::string TextReadProblem(const TTextReadResult& result, std::string_view fileName) {
    const std::string name(fileName);
    switch (result.Status) {
    case TTextReadStatus::Complete: return {};
    case TTextReadStatus::LimitReached:
        return "Loading " + name + " stopped at line " + std::to_string(result.Line) + ": " +
               TextErrorMessage(result.ErrorCode);
    case TTextReadStatus::NulByte:
        return name + " holds a NUL byte in line " + std::to_string(result.Line) +
               "; it is not a plain text file and was not opened";
    case TTextReadStatus::ReadFailed: return "Cannot read " + name + ": " + result.Io.message();
    }
    return {};
}

std::string UnfitCharactersReason(const TTextReadResult& result) {
    if (result.Unfit == 0) return {};
    std::string example;
    AppendUtf8(example, result.FirstUnfit);
    char codePoint[16];
    std::snprintf(codePoint, sizeof codePoint, "U+%04X", static_cast<unsigned>(result.FirstUnfit));
    const std::string named = "\"" + example + "\" (" + codePoint + ")";
    const std::string lacking = " that Windows-1252, the character set documents are edited in, has no byte for";
    const std::string which = result.Unfit == 1 ? "a character" + lacking + ": " + named + ", shown as \"?\"."
                                                : std::to_string(result.Unfit) + " characters" + lacking +
                                                      ", such as " + named + "; each is shown as \"?\".";
    return "This UTF-8 file holds " + which +
           " The file is open read-only, so nothing is lost; Save As to another name keeps every byte.";
}

std::string MixedLineEndsNotice(const TTextFormat& format) {
    return "The lines of this file do not all end the same way. Saving ends every line with " +
           std::string(LineEndName(format.LineEnd)) + ", as its first line ends.";
}

TBlockWriter::TBlockWriter(int fd) : Fd(fd), Buffer(WriteBlockSize, '\0') {}

TBlockWriter::TBlockWriter(std::string& memory) : Memory(&memory) {}

void TBlockWriter::Write(const char* bytes, std::size_t count) {
    // An empty piece may come with no buffer at all, which memcpy must not see.
    if (count == 0) return;
    if (Memory) {
        Memory->append(bytes, count);
        return;
    }
    if (Used + count > Buffer.size()) {
        Flush();
        // A piece as large as the buffer gains nothing from a copy.
        if (count >= Buffer.size()) {
            WriteOut(bytes, count);
            return;
        }
    }
    std::memcpy(Buffer.data() + Used, bytes, count);
    Used += count;
}

void TBlockWriter::Flush() {
    WriteOut(Buffer.data(), Used);
    Used = 0;
}

void TBlockWriter::WriteOut(const char* bytes, std::size_t count) { WriteAll(Fd, bytes, count); }

void WriteFileSafely(const std::string& fileName, const std::function<void(TBlockWriter&)>& produce,
                     std::optional<unsigned> mode) {
    const std::string target = ResolveSaveTarget(fileName);
    struct stat old;
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) ThrowFileError(errno, "save", fileName);
        ReplaceByRename(fileName, target, nullptr, produce, mode);
    } else if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        // A file we may not write stays as it is, although the rename would be
        // allowed by its directory.
        ThrowFileError(errno, "save", fileName);
    } else if (!S_ISREG(old.st_mode)) {
        WriteToSpecialFile(fileName, target, produce);
    } else if (old.st_nlink > 1 || !ReplaceByRename(fileName, target, &old, produce, mode)) {
        // Several names, or a directory that lets us make no temporary file
        // although the file itself is ours to write: it is written where it is
        // rather than refusing a save the user is allowed.
        ReplaceInPlace(fileName, target, produce, mode);
    }
}

std::string BackupFileName(std::string_view fileName, std::string_view ext) {
    std::string backup(fileName.substr(0, fileName.size() - ExtensionPart(fileName).size()));
    backup += '.';
    backup += ext;
    return backup;
}

std::error_code MakeBackupFile(const std::string& fileName, std::string_view ext) {
    const std::string backup = BackupFileName(fileName, ext);
    if (backup == fileName) return {};
    // O_NONBLOCK: opening a FIFO to read would otherwise wait for a writer.
    const TFileDescriptor source(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (source.Get() < 0) return errno == ENOENT ? std::error_code() : LastError();
    struct stat info;
    if (::fstat(source.Get(), &info) != 0) return LastError();
    // Only a regular file has a version to keep; a device or a FIFO is not
    // replaced by the save, so there is nothing a backup would save.
    if (!S_ISREG(info.st_mode)) return {};
    try {
        const std::string bytes = ReadWhole(source.Get());
        WriteFileSafely(
            backup, [&](TBlockWriter& writer) { writer.Write(bytes); }, info.st_mode & 07777);
    } catch (const std::system_error& error) {
        return error.code();
    }
    return {};
}

std::string NormaliseFileName(std::string_view fileName) {
    if (fileName.size() < 2 || fileName.back() != '.') return std::string(fileName);
    const std::string_view stripped = fileName.substr(0, fileName.size() - 1);
    const std::string_view last = FileNamePart(stripped);
    // "dir/." and "..." must not turn into the directory itself or its parent.
    if (last.empty() || last == "." || last == "..") return std::string(fileName);
    return std::string(stripped);
}

int AppendParaToStore(TParaList& list, const char* bytes, std::size_t count, bool trim) {
    auto checkLimits = [&list](std::size_t n) {
        return list.CheckLimits(0, 1, static_cast<int>(std::min<std::size_t>(n + 2, MaxInt32)));
    };
    int code = checkLimits(count);
    while (code == errNone) {
        std::size_t n = count;
        const auto limit = static_cast<std::size_t>(list.ParaLengthLimit());
        if (n > limit) {
            // Break after the last blank or tab that fits, as word wrap would.
            n = limit;
            while (n > 0 && bytes[n - 1] != ' ' && bytes[n - 1] != '\t') --n;
            if (n == 0) n = limit;
        }
        code = list.AppendParaText(bytes, static_cast<int>(n), trim);
        bytes += n;
        count -= n;
        if (code != errNone || count == 0) break;
        code = checkLimits(count);
    }
    return code;
}

int TStoreLineSink::TakeLine(std::string_view line) { return AppendParaToStore(List, line.data(), line.size(), Trim); }

void TStoreLineSink::Restart() {
    // The store is loading, so it holds no history worth keeping.
    List.DeleteRange(nullptr, 1, 1, List.ParaCount(), List.Last()->Length() + 1);
    List.ClearUndo();
    List.SetModified(false);
}

void SaveTextFile(const TParaList& list, const std::string& fileName, const TTextFormat& format) {
    WriteFileSafely(fileName, [&](TBlockWriter& writer) {
        const std::string_view lineEnd = LineEndBytes(format.LineEnd);
        const bool utf8 = format.Encoding == TTextEncoding::Utf8;
        if (utf8 && format.Bom) writer.Write(Utf8Bom);
        std::string converted;
        for (const TParaNode* para = list.First(); para; para = para->Next()) {
            // The empty paragraph every loaded text ends with is not a line of the file.
            if (!para->Next() && para->Length() == 0) break;
            // The two runs around the paragraph's gap, as they lie: reading
            // the text whole would move its bytes.
            if (utf8) {
                converted.clear();
                AppendUtf8FromCp1252(converted, para->Head());
                AppendUtf8FromCp1252(converted, para->Tail());
                writer.Write(converted);
            } else {
                writer.Write(para->Head());
                writer.Write(para->Tail());
            }
            writer.Write(lineEnd);
        }
    });
}

void ThrowFileError(int err, std::string_view action, std::string_view fileName) {
    throw std::system_error(err, std::generic_category(),
                            "Cannot " + std::string(action) + " " + std::string(fileName));
}
