/*
 * Translates keystrokes into editor commands through a list of named binding tables, and stores
 * those tables as text files or binary streams. The processor starts with copies of three built-in
 * tables and searches the active ones in list order, remembering between calls whether the first
 * key of a two-key sequence is waiting. The built-in entries are also the base of the binary form,
 * where a table with a built-in name is stored as its differences. Loading gathers the new
 * contents completely before replacing the old, so a failed read leaves a table or the list
 * unchanged.
 */
#include "editor/TedCmd.h"

#include "editor/TedExcept.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

namespace VK = VirtualKey;
constexpr TShiftState Shift = ShiftFlag::Shift;
constexpr TShiftState Ctrl = ShiftFlag::Ctrl;
constexpr TShiftState Alt = ShiftFlag::Alt;
constexpr TShiftState CtrlShift = Ctrl | Shift;

// Fills a built-in table in its stored order; a count that does not match
// the array stops the build.
class TTableBuilder {
public:
    // The size comes from the array's type, so the builder can check the number of entries without
    // being told it.
    template <std::size_t N>
    constexpr explicit TTableBuilder(std::array<TTedCommandEntry, N>& table) : out_(table.data()), size_(N) {}

    // No second key marks a complete one-key binding. The command is an int because the callers
    // compute marker commands by adding a digit.
    constexpr void Key(TVirtualKey key, TShiftState shift, int cmd) {
        Put({key, shift, VK::None, ShiftFlag::None, static_cast<TTedCommand>(cmd)});
    }
    // The second key of a sequence counts alone or with Ctrl (^K B and ^K ^B
    // alike).
    constexpr void Sequence(TVirtualKey key1, TShiftState shift1, TVirtualKey key2, int cmd) {
        Put({key1, shift1, key2, ShiftNoneOrCtrl, static_cast<TTedCommand>(cmd)});
    }
    constexpr void Finish() const {
        // The tables are built as constant expressions, in which reaching a throw is a compile
        // error.
        if (count_ != size_) throw std::logic_error("built-in table has the wrong number of entries");
    }

private:
    constexpr void Put(const TTedCommandEntry& entry) {
        // Checked before the write, so an entry too many does not land outside the array.
        if (count_ == size_) throw std::logic_error("built-in table overflows");
        out_[count_++] = entry;
    }

    TTedCommandEntry* out_;
    std::size_t size_;
    std::size_t count_ = 0;
};

// The fourteen Shift and Ctrl+Shift selection bindings that "Default" and
// "Grid" share.
constexpr void AddSelectionKeys(TTableBuilder& t) {
    t.Key(VK::Left, Shift, ccExtendLeft);
    t.Key(VK::Right, Shift, ccExtendRight);
    t.Key(VK::Home, Shift, ccExtendHome);
    t.Key(VK::End, Shift, ccExtendEnd);
    t.Key(VK::Left, CtrlShift, ccExtWordLeft);
    t.Key(VK::Right, CtrlShift, ccExtWordRight);
    t.Key(VK::Prior, Shift, ccExtendPgUp);
    t.Key(VK::Next, Shift, ccExtendPgDn);
    t.Key(VK::Up, Shift, ccExtendUp);
    t.Key(VK::Down, Shift, ccExtendDown);
    t.Key(VK::Home, CtrlShift, ccExtFirstPage);
    t.Key(VK::End, CtrlShift, ccExtLastPage);
    t.Key(VK::Prior, CtrlShift, ccExtTopOfPage);
    t.Key(VK::Next, CtrlShift, ccExtBotOfPage);
}

constexpr auto DefaultEntries = [] {
    // 17 entries, the 14 shared selection keys, 13 more and 20 marker keys make 64. Adding or
    // removing a binding means changing this number too.
    std::array<TTedCommandEntry, 64> table{};
    TTableBuilder t(table);
    t.Key(VK::Left, 0, ccLeft);
    t.Key(VK::Right, 0, ccRight);
    t.Key(VK::Left, Ctrl, ccWordLeft);
    t.Key(VK::Right, Ctrl, ccWordRight);
    t.Key(VK::Home, 0, ccHome);
    t.Key(VK::End, 0, ccEnd);
    t.Key(VK::Delete, 0, ccDel);
    t.Key(VK::Back, 0, ccBack);
    t.Key(VK::Back, Shift, ccBack);
    t.Key(VK::Prior, Ctrl, ccTopOfPage);
    t.Key(VK::Next, Ctrl, ccBotOfPage);
    t.Key(VK::Insert, 0, ccIns);
    t.Key(VK::Letter('Z'), Ctrl, ccUndo);
    t.Key(VK::Back, Alt, ccRestore);
    t.Key(VK::Up, 0, ccUp);
    t.Key(VK::Down, 0, ccDown);
    t.Key(VK::Return, Ctrl, ccNewLine);
    AddSelectionKeys(t);
    t.Key(VK::Delete, Shift, ccCut);
    t.Key(VK::Letter('X'), Ctrl, ccCut);
    t.Key(VK::Insert, Ctrl, ccCopy);
    t.Key(VK::Letter('C'), Ctrl, ccCopy);
    t.Key(VK::Insert, Shift, ccPaste);
    t.Key(VK::Letter('V'), Ctrl, ccPaste);
    t.Key(VK::Prior, 0, ccPrevPage);
    t.Key(VK::Next, 0, ccNextPage);
    t.Key(VK::Home, Ctrl, ccFirstPage);
    t.Key(VK::End, Ctrl, ccLastPage);
    t.Key(VK::Tab, 0, ccTab);
    t.Key(VK::Tab, Ctrl, ccTab);
    t.Key(VK::Letter('Z'), CtrlShift, ccRedo);
    // Relies on the ten marker commands having consecutive codes: Ctrl+3 gives ccGotoMarker0 + 3.
    for (int n = 0; n <= 9; ++n) t.Key(VK::Digit(n), Ctrl, ccGotoMarker0 + n);
    for (int n = 0; n <= 9; ++n) t.Key(VK::Digit(n), CtrlShift, ccSetMarker0 + n);
    t.Finish();
    return table;
}();

constexpr auto WordStarEntries = [] {
    std::array<TTedCommandEntry, 40> table{};
    TTableBuilder t(table);
    // Ctrl+Q and Ctrl+K start sequences here and have no binding of their own. TranslateKey judges
    // a first key by the first entry it finds, so a one-key binding placed ahead of the sequences
    // would cut them off.
    const TVirtualKey q = VK::Letter('Q');
    t.Key(VK::Letter('S'), Ctrl, ccLeft);
    t.Key(VK::Letter('D'), Ctrl, ccRight);
    t.Key(VK::Letter('E'), Ctrl, ccUp);
    t.Key(VK::Letter('X'), Ctrl, ccDown);
    t.Key(VK::Letter('R'), Ctrl, ccPrevPage);
    t.Key(VK::Letter('C'), Ctrl, ccNextPage);
    t.Key(VK::Letter('W'), Ctrl, ccScrollUp);
    t.Key(VK::Letter('Z'), Ctrl, ccScrollDown);
    t.Key(VK::Letter('A'), Ctrl, ccWordLeft);
    t.Key(VK::Letter('F'), Ctrl, ccWordRight);
    t.Sequence(q, Ctrl, VK::Letter('S'), ccHome);
    t.Sequence(q, Ctrl, VK::Letter('D'), ccEnd);
    t.Key(VK::Letter('G'), Ctrl, ccDel);
    t.Key(VK::Letter('H'), Ctrl, ccBack);
    t.Key(VK::Letter('Y'), Ctrl, ccDelLine);
    t.Sequence(q, Ctrl, VK::Letter('Y'), ccDelEol);
    t.Key(VK::Letter('V'), Ctrl, ccIns);
    t.Key(VK::Letter('T'), Ctrl, ccDelWord);
    t.Key(VK::Letter('P'), Ctrl, ccCtrlChar);
    t.Sequence(q, Ctrl, VK::Letter('L'), ccRestore);
    for (int n = 0; n <= 9; ++n) t.Sequence(q, Ctrl, VK::Digit(n), ccGotoMarker0 + n);
    for (int n = 0; n <= 9; ++n) t.Sequence(VK::Letter('K'), Ctrl, VK::Digit(n), ccSetMarker0 + n);
    t.Finish();
    return table;
}();

constexpr auto GridEntries = [] {
    // 14 entries, the 14 shared selection keys and 10 more.
    std::array<TTedCommandEntry, 38> table{};
    TTableBuilder t(table);
    t.Key(VK::Left, 0, ccLeft);
    t.Key(VK::Right, 0, ccRight);
    t.Key(VK::Left, Ctrl, ccPageLeft);
    t.Key(VK::Right, Ctrl, ccPageRight);
    t.Key(VK::Home, 0, ccHome);
    t.Key(VK::End, 0, ccEnd);
    t.Key(VK::Delete, 0, ccDel);
    t.Key(VK::Back, 0, ccBack);
    t.Key(VK::Next, Ctrl, ccBotOfPage);
    t.Key(VK::Prior, Ctrl, ccTopOfPage);
    t.Key(VK::Insert, 0, ccIns);
    t.Key(VK::Letter('Z'), Ctrl, ccRestore);
    t.Key(VK::Up, 0, ccUp);
    t.Key(VK::Down, 0, ccDown);
    AddSelectionKeys(t);
    t.Key(VK::Letter('X'), Ctrl, ccCut);
    t.Key(VK::Letter('C'), Ctrl, ccCopy);
    t.Key(VK::Letter('V'), Ctrl, ccPaste);
    t.Key(VK::Prior, 0, ccPrevPage);
    t.Key(VK::Home, Ctrl, ccFirstPage);
    t.Key(VK::Next, 0, ccNextPage);
    t.Key(VK::End, Ctrl, ccLastPage);
    t.Key(VK::Up, Ctrl, ccTopLeftCell);
    t.Key(VK::Down, Ctrl, ccBotRightCell);
    t.Key(VK::F2, 0, ccTableEdit);
    t.Finish();
    return table;
}();

// Table names compare ignoring the case of ASCII letters; every other byte
// must match exactly.
bool SameText(std::string_view a, std::string_view b) {
    // Written out instead of using tolower, whose result depends on the locale; bytes outside A to
    // Z pass unchanged.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    // Also compares the lengths, so a name that merely begins like another is not the same.
    return std::ranges::equal(a, b, [&](char x, char y) {
        return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
    });
}

bool IsShiftTypeKey(TVirtualKey key) {
    switch (key) {
    case VK::Shift:
    case VK::Control:
    case VK::Menu:
    case VK::Capital:
    case VK::NumLock:
    case VK::ScrollLock: return true;
    default: return false;
    }
}

// Appends the table under a name no table of the list has: its own name
// when neither that nor its base (the name without trailing digits) is
// taken, else base1, base2 ... Returns its index.
int AppendUniquelyNamed(std::vector<std::unique_ptr<TTedCommandTable>>& tables,
                        std::unique_ptr<TTedCommandTable> table) {
    // Ignores case as FindTable does; otherwise two names could differ here and still be one name
    // for a lookup.
    auto taken = [&](std::string_view candidate) {
        return std::ranges::any_of(tables, [&](const auto& t) { return SameText(t->TableName, candidate); });
    };
    const std::string& name = table->TableName;
    const auto lastNonDigit = name.find_last_not_of("0123456789");
    // A name made up of digits keeps its first one as the base: "123" gives "1", while "Grid2"
    // gives "Grid".
    const std::size_t baseLength =
        lastNonDigit == std::string::npos ? std::min<std::size_t>(1, name.size()) : lastNonDigit + 1;
    // A copy, because the table's own name is replaced further down while candidates are built
    // from this.
    const std::string base = name.substr(0, baseLength);
    // A taken base is enough to renumber: with "Grid" in the list, a table named "Grid7" becomes
    // "Grid1" if that is free, even though "Grid7" was free too.
    if (taken(base) || taken(name)) {
        for (unsigned long n = 1;; ++n) {
            std::string candidate = base + std::to_string(n);
            if (!taken(candidate)) {
                table->TableName = std::move(candidate);
                break;
            }
        }
    }
    tables.push_back(std::move(table));
    // The new table is last in the list, so its index is the size less one.
    return static_cast<int>(tables.size()) - 1;
}

// The stored forms are little-endian binary: a string is its byte count
// (32 bits) and its bytes, a flag one byte, a number 32 bits.

[[noreturn]] void ThrowStreamError(const char* what) {
    throw std::ios_base::failure(what, std::make_error_code(std::io_errc::stream));
}

void PutU32(std::ostream& out, std::uint32_t value) {
    // Shifting the bytes out makes the stored order independent of the machine's: 0x01020304 is
    // written as 04 03 02 01.
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 24)};
    out.write(bytes, sizeof bytes);
}

void PutString(std::ostream& out, const std::string& text) {
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void GetBytes(std::istream& in, char* buffer, std::size_t size) {
    // A read that ends early sets the stream's fail state too, so a truncated stream raises an
    // error instead of leaving part of the buffer unset.
    if (!in.read(buffer, static_cast<std::streamsize>(size))) ThrowStreamError("Stream read error");
}

std::uint32_t GetU32(std::istream& in) {
    unsigned char bytes[4];
    GetBytes(in, reinterpret_cast<char*>(bytes), sizeof bytes);
    // The top byte is widened to 32 unsigned bits first; as a plain int, a value of 128 or more
    // would be shifted into the sign bit.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::string GetString(std::istream& in) {
    // Read in pieces so that a damaged length runs into the end of the
    // stream instead of allocating gigabytes first.
    std::uint32_t remaining = GetU32(in);
    std::string text;
    while (remaining > 0) {
        char piece[4096];
        // The last piece is what remains: a string of 5000 bytes is read as 4096 and 904.
        const auto size = std::min<std::uint32_t>(remaining, sizeof piece);
        GetBytes(in, piece, size);
        text.append(piece, size);
        remaining -= size;
    }
    return text;
}

TTedCommand GetCommandCode(std::istream& in) {
    const std::uint32_t value = GetU32(in);
    // Checked before the cast, which would otherwise cut a large number down to some other
    // command.
    if (value > std::numeric_limits<TTedCommand>::max())
        ThrowStreamError("Invalid command code in stored command table");
    return static_cast<TTedCommand>(value);
}

// A failed file operation, as the text files report theirs: errno (EIO
// when the stream left none) with a message naming the file.
[[noreturn]] void ThrowFileError(std::string_view action, const std::string& fileName) {
    // Taken before the message is built, since the string operations may change errno. Callers
    // clear errno before opening the file, so an older error is not reported.
    const int error = errno != 0 ? errno : EIO;
    throw std::system_error(error, std::generic_category(), "Cannot " + std::string(action) + " " + fileName);
}

// Appends the entry one line of the text form holds; a blank line holds
// none. False when the line holds anything but five numbers in range.
bool ParseEntryLine(std::string_view line, std::vector<TTedCommandEntry>& entries) {
    unsigned long values[5];
    std::size_t count = 0;
    // The carriage return counts as a blank, so lines ending in CR LF parse like the others.
    constexpr std::string_view blanks = " \t\r\f\v";
    for (std::size_t pos = line.find_first_not_of(blanks); pos != std::string_view::npos;
         pos = line.find_first_not_of(blanks, pos)) {
        // At the end of the line the search finds nothing and returns npos; the minimum turns that
        // into the line's length.
        const std::size_t end = std::min(line.find_first_of(blanks, pos), line.size());
        unsigned long value = 0;
        const auto [ptr, ec] = std::from_chars(line.data() + pos, line.data() + end, value);
        // The first four numbers are keys and shift states of one byte; the fifth is the command
        // and may use the whole range of its type.
        const unsigned long limit = count < 4 ? 255 : std::numeric_limits<TTedCommand>::max();
        // A count of 5 here means a sixth number. from_chars takes no sign for an unsigned value
        // and stops at the first character that is not a digit, so "-1" and "12x" are refused.
        if (count == 5 || ec != std::errc() || ptr != line.data() + end || value > limit) return false;
        values[count++] = value;
        pos = end;
    }
    // An empty or blank line is accepted and adds nothing; one to four numbers are an error.
    if (count == 0) return true;
    if (count != 5) return false;
    entries.push_back({static_cast<TVirtualKey>(values[0]), static_cast<TShiftState>(values[1]),
                       static_cast<TVirtualKey>(values[2]), static_cast<TShiftState>(values[3]),
                       static_cast<TTedCommand>(values[4])});
    return true;
}

} // namespace

// Packs the keys with Key1 in the lowest byte: 1, 2, 3 and 4 for the fields in order give
// 0x04030201. Stored tables hold this number, so the layout must not change.
std::uint32_t TTedCommandEntry::KeySequence() const {
    return Key1 | Shift1 << 8 | Key2 << 16 | static_cast<std::uint32_t>(Shift2) << 24;
}

TTedCommandEntry TTedCommandEntry::FromKeySequence(std::uint32_t keys, TTedCommand cmd) {
    // The reverse of KeySequence. The casts do the masking and so rely on key and shift types of
    // one byte.
    return {static_cast<TVirtualKey>(keys), static_cast<TShiftState>(keys >> 8), static_cast<TVirtualKey>(keys >> 16),
            static_cast<TShiftState>(keys >> 24), cmd};
}

// ---------------------------------------------------------------------------
// TTedCommandTable

TTedCommandTable::TTedCommandTable(std::string name, bool active) : TableName(std::move(name)), IsActive(active) {}

// A negative index turns into a huge unsigned one, which at() rejects with out_of_range like an
// index past the end.
TTedCommandEntry TTedCommandTable::GetCommand(int index) const { return entries_.at(static_cast<std::size_t>(index)); }

// Appends without looking for an entry with the same keys; AddCommandTo is the call that refuses
// duplicates.
int TTedCommandTable::AddCommand(const TTedCommandEntry& entry) {
    entries_.push_back(entry);
    return Count() - 1;
}

void TTedCommandTable::InsertCommand(int index, const TTedCommandEntry& entry) {
    // An index equal to the count is valid and appends.
    if (index < 0 || index > Count()) throw std::out_of_range("command index out of range");
    entries_.insert(entries_.begin() + index, entry);
}

void TTedCommandTable::PutCommand(int index, const TTedCommandEntry& entry) {
    entries_.at(static_cast<std::size_t>(index)) = entry;
}

void TTedCommandTable::DeleteCommand(int index) {
    // Tested by hand because erase does not check its iterator. Unlike insertion, the count itself
    // is out of range here.
    if (index < 0 || index >= Count()) throw std::out_of_range("command index out of range");
    entries_.erase(entries_.begin() + index);
}

int TTedCommandTable::IndexOfKeys(const TTedCommandEntry& entry) const {
    const auto it = std::ranges::find_if(entries_, [&](const auto& e) { return e.SameKeys(entry); });
    return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}

// Finds one-key bindings and sequences alike, the earliest entry winning; the caller looks at Key2
// to tell them apart. The pointer leads into the entry list and does not outlive a change to it.
const TTedCommandEntry* TTedCommandTable::FindFirstKey(TVirtualKey key, TShiftState shift) const {
    const auto it = std::ranges::find_if(entries_, [&](const auto& e) { return e.Key1 == key && e.Shift1 == shift; });
    return it == entries_.end() ? nullptr : &*it;
}

const TTedCommandEntry* TTedCommandTable::FindSecondKey(TVirtualKey firstKey, TShiftState firstShift, TVirtualKey key,
                                                        TShiftState shift) const {
    // An entry marked ShiftNoneOrCtrl accepts the second key alone or with Ctrl, but not with
    // Shift, Alt or Ctrl+Shift. An entry with an exact shift state needs that state.
    const bool plainOrCtrl = shift == ShiftFlag::None || shift == ShiftFlag::Ctrl;
    const auto it = std::ranges::find_if(entries_, [&](const auto& e) {
        return e.Key1 == firstKey && e.Shift1 == firstShift && e.Key2 == key &&
               (e.Shift2 == shift || (e.Shift2 == ShiftNoneOrCtrl && plainOrCtrl));
    });
    return it == entries_.end() ? nullptr : &*it;
}

void TTedCommandTable::LoadFromFile(const std::string& fileName) {
    // Cleared so that ThrowFileError reports an error of this operation and not one left by an
    // earlier call.
    errno = 0;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) ThrowFileError("open", fileName);
    std::string name;
    std::getline(in, name);
    // The file is opened in binary mode, so a CR before the line feed is still there and would
    // become part of the name.
    if (!name.empty() && name.back() == '\r') name.pop_back();
    std::vector<TTedCommandEntry> loaded;
    std::string line;
    for (int lineNumber = 2; std::getline(in, line); ++lineNumber) {
        if (!ParseEntryLine(line, loaded))
            throw std::ios_base::failure("Invalid command entry in " + fileName + ", line " +
                                             std::to_string(lineNumber),
                                         std::make_error_code(std::io_errc::stream));
    }
    // The loop ends at the end of the file as well as on a read error, and bad() singles out the
    // error.
    if (in.bad()) ThrowFileError("read", fileName);
    // Replaced after the last line has parsed, so an error above leaves the table as it was. The
    // text form has no active flag, and IsActive stays unchanged.
    TableName = std::move(name);
    entries_ = std::move(loaded);
}

void TTedCommandTable::SaveToFile(const std::string& fileName) const {
    // The name is the first line: one with a line break in it would be
    // written as a file that cannot be read back, so it is refused.
    if (TableName.find_first_of("\r\n") != std::string::npos)
        ThrowStreamError("A command table name with a line break cannot be saved as text");
    // The whole text is put together before the file is opened, because opening it for writing
    // empties it.
    std::string text = TableName + '\n';
    for (const auto& e : entries_) {
        char line[40];
        // A key or shift state has at most three digits in a field of four, so a blank separates
        // it from its neighbour, as ParseEntryLine needs.
        const int length =
            std::snprintf(line, sizeof line, "%4d%4d%4d%4d%6d\n", e.Key1, e.Shift1, e.Key2, e.Shift2, e.Cmd);
        text.append(line, static_cast<std::size_t>(length));
    }
    errno = 0;
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) ThrowFileError("create", fileName);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed before the last check, because buffered data may reach the disk only now and a full
    // disk would show up here.
    out.close();
    if (!out) ThrowFileError("write", fileName);
}

void TTedCommandTable::WriteCommandList(std::ostream& out) const {
    std::vector<TTedCommandEntry> pairs;
    const auto builtIn = BuiltInEntries(TableName);
    // A table with a name of its own has nothing to be compared with and is stored entry by entry.
    if (builtIn.empty()) {
        pairs = entries_;
    } else {
        // Only what differs from the built-in table: removed bindings as
        // command 0, then every binding the built-in table lacks or binds
        // to another command.
        for (const auto& b : builtIn)
            if (IndexOfKeys(b) < 0) pairs.push_back({b.Key1, b.Shift1, b.Key2, b.Shift2, ccNone});
        for (const auto& e : entries_)
            if (std::ranges::find(builtIn, e) == builtIn.end()) pairs.push_back(e);
    }
    // Name, flag, number of pairs, then the pairs: ReadCommandList reads in exactly this order.
    PutString(out, TableName);
    out.put(IsActive ? 1 : 0);
    PutU32(out, static_cast<std::uint32_t>(pairs.size()));
    for (const auto& p : pairs) {
        PutU32(out, p.KeySequence());
        PutU32(out, p.Cmd);
    }
    // One check at the end is enough, since a stream that has failed ignores further writes and
    // stays failed.
    if (!out) ThrowStreamError("Stream write error");
}

void TTedCommandTable::ReadCommandList(std::istream& in) {
    std::string name = GetString(in);
    char active = 0;
    GetBytes(in, &active, 1);
    const std::uint32_t count = GetU32(in);
    const auto builtIn = BuiltInEntries(name);
    // Starts from the built-in entries and applies the stored differences. A rebound key keeps its
    // built-in place and an added one goes to the end, so the order may differ from that of the
    // table when it was written.
    std::vector<TTedCommandEntry> list(builtIn.begin(), builtIn.end());
    for (std::uint32_t i = 0; i < count; ++i) {
        // Read in a statement of its own: as two arguments of one call, the keys and the command
        // could be read in either order.
        const std::uint32_t keys = GetU32(in);
        const auto entry = TTedCommandEntry::FromKeySequence(keys, GetCommandCode(in));
        // Without a built-in table the pairs are the table itself and are taken as they come,
        // duplicates and ccNone included.
        if (builtIn.empty()) {
            list.push_back(entry);
            continue;
        }
        const auto it = std::ranges::find_if(list, [&](const auto& e) { return e.SameKeys(entry); });
        // Keys the built-in table lacks are added; for keys it has, a command replaces the old one
        // and ccNone removes the entry.
        if (it == list.end()) {
            list.push_back(entry);
        } else if (entry.Cmd != ccNone) {
            it->Cmd = entry.Cmd;
        } else {
            list.erase(it);
        }
    }
    // Reached after all pairs were read, so a damaged stream raises its error with the table still
    // unchanged.
    TableName = std::move(name);
    IsActive = active != 0;
    entries_ = std::move(list);
}

// The views point to constants that last as long as the program. An empty result means the name is
// not a built-in one, which the stream functions use to choose the stored form.
std::span<const TTedCommandEntry> TTedCommandTable::BuiltInEntries(std::string_view tableName) {
    if (SameText(tableName, "Default")) return DefaultEntries;
    if (SameText(tableName, "WordStar")) return WordStarEntries;
    if (SameText(tableName, "Grid")) return GridEntries;
    return {};
}

// ---------------------------------------------------------------------------
// TTedCommandProcessor

TTedCommandProcessor::TTedCommandProcessor() {
    for (const char* name : {"Default", "WordStar", "Grid"}) {
        const auto builtIn = TTedCommandTable::BuiltInEntries(name);
        // tables_.empty() is evaluated before the table is added, so it is true for "Default"
        // alone: that table starts active and the other two inactive.
        auto& table = *tables_.emplace_back(std::make_unique<TTedCommandTable>(name, tables_.empty()));
        for (const auto& entry : builtIn) table.AddCommand(entry);
    }
}

TTedCommandTable& TTedCommandProcessor::Table(int index) {
    // An index out of range raises an error, while FindTable answers an unknown name with null.
    if (index < 0 || index >= TableCount()) throw ETableNotFound();
    return *tables_[static_cast<std::size_t>(index)];
}

const TTedCommandTable& TTedCommandProcessor::Table(int index) const {
    // Casting const away is harmless here, as the other overload changes nothing; the result is
    // const again.
    return const_cast<TTedCommandProcessor*>(this)->Table(index);
}

int TTedCommandProcessor::AddTable(std::unique_ptr<TTedCommandTable> table) {
    // Refused here because AppendUniquelyNamed reads the table's name at once.
    if (!table) throw std::invalid_argument("AddTable needs a table");
    return AppendUniquelyNamed(tables_, std::move(table));
}

// The table may end up under a different name than the one asked for, so callers should go on with
// the returned index.
int TTedCommandProcessor::CreateTable(std::string name, bool active) {
    return AddTable(std::make_unique<TTedCommandTable>(std::move(name), active));
}

TTedCommandTable* TTedCommandProcessor::FindTable(std::string_view name) {
    const auto it = std::ranges::find_if(tables_, [&](const auto& t) { return SameText(t->TableName, name); });
    return it == tables_.end() ? nullptr : it->get();
}

const TTedCommandTable* TTedCommandProcessor::FindTable(std::string_view name) const {
    return const_cast<TTedCommandProcessor*>(this)->FindTable(name);
}

int TTedCommandProcessor::AddCommandTo(std::string_view tableName, const TTedCommandEntry& entry) {
    // With several tables this is the first match; names added through AddTable are made unique,
    // so there is normally one.
    TTedCommandTable* table = FindTable(tableName);
    if (!table) throw ETableNotFound();
    // Two entries with the same keys would hide one another, as a lookup stops at the first.
    if (table->IndexOfKeys(entry) >= 0) throw EDuplicateCommand();
    return table->AddCommand(entry);
}

TTedCommand TTedCommandProcessor::TranslateKeyDown(const TKeyStroke& message) {
    return TranslateKey(message.Key, message.Shift);
}

TTedCommand TTedCommandProcessor::TranslateKey(TVirtualKey key, TShiftState shift) {
    // Drops flags that no binding uses, since the lookups compare the shift state for equality.
    shift &= ShiftFlag::All;
    // Shift, Ctrl and the lock keys go down on their own between the keys
    // of a sequence; they must neither complete nor cancel it.
    if (IsShiftTypeKey(key)) return sequenceState_ == TSequenceState::FirstKeyPending ? ccPending : ccNoCommand;
    // The key after ccCtrlChar is reported as no command whatever it is bound to: in "WordStar",
    // Ctrl+P followed by Ctrl+S does not give ccLeft.
    if (sequenceState_ == TSequenceState::PassNextKey) {
        sequenceState_ = TSequenceState::Idle;
        return ccNoCommand;
    }
    const bool pending = sequenceState_ == TSequenceState::FirstKeyPending;
    // List order is priority: the first active table with a usable entry decides. The second key
    // of a sequence is looked up in all active tables, so it may be found in another one than the
    // first key was.
    for (const auto& table : tables_) {
        if (!table->IsActive) continue;
        const TTedCommandEntry* entry =
            pending ? table->FindSecondKey(pendingKey_, pendingShift_, key, shift) : table->FindFirstKey(key, shift);
        if (!entry) continue;
        // The first entry found begins a sequence, so the key is remembered with its shift state
        // and the next call looks for the second key.
        if (!pending && entry->Key2 != VirtualKey::None) {
            sequenceState_ = TSequenceState::FirstKeyPending;
            pendingKey_ = key;
            pendingShift_ = shift;
            return ccPending;
        }
        // A binding to ccNone leaves the key to the tables after this one.
        if (entry->Cmd != ccNone) {
            // Any command ends a sequence that was under way; ccCtrlChar also lets the next key
            // through untranslated.
            sequenceState_ = entry->Cmd == ccCtrlChar ? TSequenceState::PassNextKey : TSequenceState::Idle;
            return entry->Cmd;
        }
    }
    sequenceState_ = TSequenceState::Idle;
    // A second key that fits no sequence abandons it and is used up: it is not tried again as a
    // first key. A single key without a binding is reported as no command.
    return pending ? ccBadSequence : ccNoCommand;
}

int TTedCommandProcessor::LoadTableFromFile(const std::string& fileName) {
    auto table = std::make_unique<TTedCommandTable>();
    // An error here leaves before the table is added, so the list stays as it was.
    table->LoadFromFile(fileName);
    return AddTable(std::move(table));
}

void TTedCommandProcessor::SaveTableToFile(std::string_view tableName, const std::string& fileName) const {
    // An unknown name is passed over without an error, and no file is created.
    if (const TTedCommandTable* table = FindTable(tableName)) table->SaveToFile(fileName);
}

void TTedCommandProcessor::WriteTableList(std::ostream& out) const {
    // The number of tables comes first, as ReadTableList has no other mark for the end of the
    // list.
    PutU32(out, static_cast<std::uint32_t>(tables_.size()));
    for (const auto& table : tables_) table->WriteCommandList(out);
}

void TTedCommandProcessor::ReadTableList(std::istream& in) {
    std::vector<std::unique_ptr<TTedCommandTable>> loaded;
    for (std::uint32_t count = GetU32(in); count > 0; --count) {
        auto table = std::make_unique<TTedCommandTable>();
        table->ReadCommandList(in);
        // Names are made unique among the loaded tables alone, because the present ones are about
        // to be replaced.
        AppendUniquelyNamed(loaded, std::move(table));
    }
    // The old tables are destroyed here, so pointers and references obtained from FindTable or
    // Table must not be used afterwards.
    tables_ = std::move(loaded);
}
