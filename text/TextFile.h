#pragma once

// Text files on disk: reading a file's lines into a paragraph store and
// writing a store back without ever putting the previous file at risk.
//
// Format: on reading, a line ends at CR, at LF, or at CR LF (one break);
// byte 26 (Ctrl-Z) ends the file. The first break decides the line end the
// file is written back with, after every paragraph except an empty last one.
// A file that is valid UTF-8 with a multi-byte sequence is converted to the
// Windows-1252 bytes documents are held in, and back when saved; any other
// file is taken byte for byte (TextFormat.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "text/TextFormat.h"

class TParaList;

// Longest piece of one line that the document loader hands on at a time; an
// over-long line arrives as several parts, and the interface gets a chance
// to process its events after each.
inline constexpr std::size_t TextFilePartLength = 32762;
// The editor control's own loader reads at most a full paragraph at a time.
inline constexpr std::size_t ControlFilePartLength = 32767;

enum class TLineBreaks {
    CrOrLf, // CR, LF and CR LF each end a line
    CrOnly, // only CR (with an LF right after it) ends a line; a bare LF is a byte of the line
};

struct TTextReadRules {
    TLineBreaks Breaks = TLineBreaks::CrOrLf;
    std::size_t PartLength = TextFilePartLength;
};

// The rules of the document loader and of the editor control's loader.
inline constexpr TTextReadRules DocumentReadRules{TLineBreaks::CrOrLf, TextFilePartLength};
inline constexpr TTextReadRules ControlReadRules{TLineBreaks::CrOnly, ControlFilePartLength};

// Receives the lines of a file in order.
class TTextLineSink {
public:
    virtual ~TTextLineSink() = default;
    // One line without its break, or one part of an over-long line. Returns an
    // editor error code; anything but 0 stops the reading.
    virtual int TakeLine(std::string_view line) = 0;
    // Called after each full part of an over-long line.
    virtual void PartDone() {}
    // Forget every line taken: the file is read again from its start, as
    // bytes, because it turned out not to be UTF-8 after all.
    virtual void Restart() = 0;
};

enum class TTextReadStatus {
    Complete,     // every line up to the end of the file (or its Ctrl-Z) was taken
    LimitReached, // the sink refused a line with an editor error code
    NulByte,      // the file holds a NUL byte before its end: not a text file
    ReadFailed,   // the file could not be opened or read
};

struct TTextReadResult {
    TTextReadStatus Status = TTextReadStatus::Complete;
    int ErrorCode = 0;     // the sink's code when LimitReached
    std::int64_t Line = 0; // 1-based line of the file where reading stopped (LimitReached, NulByte)
    std::error_code Io;    // why opening or reading failed (ReadFailed)

    TTextFormat Format;         // how the file is laid out, to save it back the same way
    bool MixedLineEnds = false; // a later break differs from the first, whose kind a save writes
    std::int64_t Unfit = 0;     // UTF-8 characters without a Windows-1252 byte, each taken as '?'
    char32_t FirstUnfit = 0;    // the first of them
    // The whole file when Unfit > 0 (and the read completed): the document
    // cannot hold it, and only these bytes keep every character.
    std::string OriginalBytes;
};

// Reads the file and hands its lines to the sink. A line the sink refuses and
// a NUL byte both stop the reading, so nothing is silently dropped or altered:
// the caller learns where it stopped and decides what the document keeps.
// A NUL byte can be neither held in a paragraph nor written back unchanged,
// so a file holding one is refused as a whole; the caller empties the
// document it was loading and must not leave it bound to that file, where a
// save would replace the file by nothing. Never throws for file errors.
TTextReadResult ReadTextFile(const std::string& fileName, TTextLineSink& sink,
                             const TTextReadRules& rules = DocumentReadRules);

// The user's message for a read that did not complete (empty when it did).
std::string TextReadProblem(const TTextReadResult& result, std::string_view fileName);

// Why a document that holds this read may not be edited, in UTF-8: its
// UTF-8 file has characters Windows-1252 has no byte for. Empty when it may.
std::string UnfitCharactersReason(const TTextReadResult& result);

// The notice for a file whose line ends are mixed (MixedLineEnds).
std::string MixedLineEndsNotice(const TTextFormat& format);

// Adds one read line at the end of the store: checks the limits, cuts a line
// longer than the store's paragraph limit after its last blank or tab within
// the limit (or hard at the limit when there is none) and appends each piece,
// trimming trailing blanks and tabs when trim is set. No undo record; the
// store's Modified flag is left alone. Returns 0 or the first editor error
// code; the pieces appended before it stay.
int AppendParaToStore(TParaList& list, const char* bytes, std::size_t count, bool trim);

// A sink that appends every line to a store, for loading without an editor.
class TStoreLineSink : public TTextLineSink {
public:
    TStoreLineSink(TParaList& list, bool trim) : List(list), Trim(trim) {}
    int TakeLine(std::string_view line) override;
    void Restart() override;

private:
    TParaList& List;
    bool Trim;
};

// Gathers output into large blocks before it reaches the file descriptor,
// or gathers all of it in memory.
class TBlockWriter {
public:
    explicit TBlockWriter(int fd);
    explicit TBlockWriter(std::string& memory);
    void Write(const char* bytes, std::size_t count);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // Writes out what is buffered; throws std::system_error on failure.
    void Flush();

private:
    void WriteOut(const char* bytes, std::size_t count);

    int Fd = -1;
    std::string* Memory = nullptr;
    std::string Buffer;
    std::size_t Used = 0;
};

// Writes a file so that a failure never costs the previous version: the
// bytes go to a temporary file in the target's directory, are flushed to disk
// and replace the target by rename, keeping its permission bits (and owner
// where allowed). A symbolic link is followed and its target replaced. A
// regular file is written in place, its old bytes put back when that fails,
// when it has several hard links or when its directory lets us make no
// temporary file. A file that is not regular (a FIFO, a device, /dev/null) is
// opened and written, never replaced, and keeps its permission bits; a FIFO
// without a reader fails with ENXIO. A file we may not write is not replaced
// (EACCES), although its directory would allow the rename. The file gets
// the permission bits `mode` when it is given; else an existing file keeps
// its own and a new one gets 0666 less the umask. On failure the old file is
// unchanged, no temporary file is left, and std::system_error is thrown with
// the errno and a message naming the file.
void WriteFileSafely(const std::string& fileName, const std::function<void(TBlockWriter&)>& produce,
                     std::optional<unsigned> mode = std::nullopt);

// Writes the store's paragraphs with WriteFileSafely in the given format:
// the line end after each one, except that an empty last paragraph is not
// written at all; UTF-8 (after its mark when the format has one) or the
// bytes as they are.
void SaveTextFile(const TParaList& list, const std::string& fileName, const TTextFormat& format);

// The file name with its extension (ExtensionPart: ".profile" has none)
// replaced by "." + ext; a name without an extension gets one.
std::string BackupFileName(std::string_view fileName, std::string_view ext);

// Keeps the present version of fileName as its backup (BackupFileName) before
// a save, replacing an older backup. The backup is a copy with the same
// permission bits, so the file itself keeps its identity (links, owner) and
// stays in place should the save that follows fail. Nothing happens when the
// file does not exist, is not a regular file, or the backup name equals the
// file name. Returns the error of a failed copy; the previous backup is then
// left as it was.
std::error_code MakeBackupFile(const std::string& fileName, std::string_view ext);

// Removes one trailing dot from a file name ("notes." -> "notes") unless that
// would leave an empty last component, "." or "..".
std::string NormaliseFileName(std::string_view fileName);

// The exception for a failed file operation: errno plus a message naming the file.
[[noreturn]] void ThrowFileError(int err, std::string_view action, std::string_view fileName);
