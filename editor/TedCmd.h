#pragma once

// Command codes, command tables and the command processor that turns key
// strokes into commands. What each command does belongs to the editor's
// dispatcher; this unit only binds keys to codes.

#include "platform/VirtualKeys.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using TTedCommand = std::uint16_t;

// A command's number is its place in this alphabetical list; stored tables
// and user key files hold these numbers, so the order never changes.
inline constexpr TTedCommand ccNone = 0;
inline constexpr TTedCommand ccBack = 1;
inline constexpr TTedCommand ccBotOfPage = 2;
inline constexpr TTedCommand ccBotRightCell = 3;
inline constexpr TTedCommand ccCompleteDate = 4;
inline constexpr TTedCommand ccCompleteTime = 5;
inline constexpr TTedCommand ccCopy = 6;
inline constexpr TTedCommand ccCtrlChar = 7;
inline constexpr TTedCommand ccCut = 8;
inline constexpr TTedCommand ccDec = 9;
inline constexpr TTedCommand ccDel = 10;
inline constexpr TTedCommand ccDelBol = 11;
inline constexpr TTedCommand ccDelEol = 12;
inline constexpr TTedCommand ccDelLine = 13;
inline constexpr TTedCommand ccDelWord = 14;
inline constexpr TTedCommand ccDown = 15;
inline constexpr TTedCommand ccEnd = 16;
inline constexpr TTedCommand ccExtendDown = 17;
inline constexpr TTedCommand ccExtendEnd = 18;
inline constexpr TTedCommand ccExtendHome = 19;
inline constexpr TTedCommand ccExtendLeft = 20;
inline constexpr TTedCommand ccExtendPgDn = 21;
inline constexpr TTedCommand ccExtendPgUp = 22;
inline constexpr TTedCommand ccExtendRight = 23;
inline constexpr TTedCommand ccExtendUp = 24;
inline constexpr TTedCommand ccExtBotOfPage = 25;
inline constexpr TTedCommand ccExtFirstPage = 26;
inline constexpr TTedCommand ccExtLastPage = 27;
inline constexpr TTedCommand ccExtTopOfPage = 28;
inline constexpr TTedCommand ccExtWordLeft = 29;
inline constexpr TTedCommand ccExtWordRight = 30;
inline constexpr TTedCommand ccFirstPage = 31;
inline constexpr TTedCommand ccGotoMarker0 = 32;
inline constexpr TTedCommand ccGotoMarker1 = 33;
inline constexpr TTedCommand ccGotoMarker2 = 34;
inline constexpr TTedCommand ccGotoMarker3 = 35;
inline constexpr TTedCommand ccGotoMarker4 = 36;
inline constexpr TTedCommand ccGotoMarker5 = 37;
inline constexpr TTedCommand ccGotoMarker6 = 38;
inline constexpr TTedCommand ccGotoMarker7 = 39;
inline constexpr TTedCommand ccGotoMarker8 = 40;
inline constexpr TTedCommand ccGotoMarker9 = 41;
inline constexpr TTedCommand ccHome = 42;
inline constexpr TTedCommand ccInc = 43;
inline constexpr TTedCommand ccIns = 44;
inline constexpr TTedCommand ccLastPage = 45;
inline constexpr TTedCommand ccLeft = 46;
inline constexpr TTedCommand ccNewLine = 47;
inline constexpr TTedCommand ccNextPage = 48;
inline constexpr TTedCommand ccPageLeft = 49;
inline constexpr TTedCommand ccPageRight = 50;
inline constexpr TTedCommand ccPaste = 51;
inline constexpr TTedCommand ccPrevPage = 52;
inline constexpr TTedCommand ccRedo = 53;
inline constexpr TTedCommand ccRestore = 54;
inline constexpr TTedCommand ccRight = 55;
inline constexpr TTedCommand ccScrollDown = 56;
inline constexpr TTedCommand ccScrollUp = 57;
inline constexpr TTedCommand ccSetMarker0 = 58;
inline constexpr TTedCommand ccSetMarker1 = 59;
inline constexpr TTedCommand ccSetMarker2 = 60;
inline constexpr TTedCommand ccSetMarker3 = 61;
inline constexpr TTedCommand ccSetMarker4 = 62;
inline constexpr TTedCommand ccSetMarker5 = 63;
inline constexpr TTedCommand ccSetMarker6 = 64;
inline constexpr TTedCommand ccSetMarker7 = 65;
inline constexpr TTedCommand ccSetMarker8 = 66;
inline constexpr TTedCommand ccSetMarker9 = 67;
inline constexpr TTedCommand ccTab = 68;
inline constexpr TTedCommand ccTableEdit = 69;
inline constexpr TTedCommand ccTopLeftCell = 70;
inline constexpr TTedCommand ccTopOfPage = 71;
inline constexpr TTedCommand ccUndo = 72;
inline constexpr TTedCommand ccUp = 73;
inline constexpr TTedCommand ccWordLeft = 74;
inline constexpr TTedCommand ccWordRight = 75;

// A typed character: the editor makes this code itself, no table holds it.
inline constexpr TTedCommand ccCharacter = 249;
// Results of translating a key.
inline constexpr TTedCommand ccNoCommand = 252;   // bound to nothing: a plain key
inline constexpr TTedCommand ccBadSequence = 254; // second key completes no sequence
inline constexpr TTedCommand ccPending = 255;     // first key of a sequence: wait
// Codes from here on are the application's own, handed to OnUserCommand.
inline constexpr TTedCommand ccUserFirst = 256;

// Shift2 value of a second key that counts with no shift key or with Ctrl
// alone, so that ^K B and ^K ^B both work.
inline constexpr TShiftState ShiftNoneOrCtrl = 128;

// One binding: a key, or a two-key sequence (Key2 != 0), and its command.
struct TTedCommandEntry {
    TVirtualKey Key1 = VirtualKey::None;
    TShiftState Shift1 = ShiftFlag::None;
    TVirtualKey Key2 = VirtualKey::None;
    TShiftState Shift2 = ShiftFlag::None;
    TTedCommand Cmd = ccNone;

    // The four key bytes as one number, Key1 in the lowest byte: the form
    // the stored tables use.
    std::uint32_t KeySequence() const;
    static TTedCommandEntry FromKeySequence(std::uint32_t keys, TTedCommand cmd);
    bool SameKeys(const TTedCommandEntry& other) const { return KeySequence() == other.KeySequence(); }

    friend bool operator==(const TTedCommandEntry&, const TTedCommandEntry&) = default;
};

class TTedCommandTable {
public:
    TTedCommandTable() = default;
    TTedCommandTable(std::string name, bool active);

    std::string TableName = "(Unknown)";
    bool IsActive = true;

    int Count() const { return static_cast<int>(entries_.size()); }
    // Index errors throw std::out_of_range.
    TTedCommandEntry GetCommand(int index) const;
    int AddCommand(const TTedCommandEntry& entry);
    void InsertCommand(int index, const TTedCommandEntry& entry);
    void PutCommand(int index, const TTedCommandEntry& entry);
    void DeleteCommand(int index);
    void ClearCommands() { entries_.clear(); }
    // First entry with the same four key bytes (the command is not compared), or -1.
    int IndexOfKeys(const TTedCommandEntry& entry) const;

    // The first entry whose first key is key+shift, or null.
    const TTedCommandEntry* FindFirstKey(TVirtualKey key, TShiftState shift) const;
    // The first entry that completes the sequence begun by pendingKey+pendingShift
    // with key+shift, or null.
    const TTedCommandEntry* FindSecondKey(TVirtualKey pendingKey, TShiftState pendingShift, TVirtualKey key,
                                          TShiftState shift) const;

    // Text form: the name on the first line, then one entry per line as
    // five numbers. File errors throw std::system_error, a file that does
    // not parse std::ios_base::failure; either leaves the table as it was.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

    // Stored form ("CommandList"): name, active flag and the list of
    // (key sequence, command) pairs; for a table named like a built-in one
    // only its differences from the built-in entries.
    void WriteCommandList(std::ostream& out) const;
    void ReadCommandList(std::istream& in);

    // The built-in entries of "Default", "WordStar" or "Grid" (any letter
    // case); empty for any other name.
    static std::span<const TTedCommandEntry> BuiltInEntries(std::string_view tableName);

private:
    std::vector<TTedCommandEntry> entries_;
};

class TTedCommandProcessor {
public:
    // Starts with "Default" (active), "WordStar" and "Grid" (inactive).
    TTedCommandProcessor();

    int TableCount() const { return static_cast<int>(tables_.size()); }
    // Throws ETableNotFound for an index out of range.
    TTedCommandTable& Table(int index);
    const TTedCommandTable& Table(int index) const;

    // Adds the table under a name no other table has (Name, Name1, Name2 ...)
    // and returns its index.
    int AddTable(std::unique_ptr<TTedCommandTable> table);
    int CreateTable(std::string name, bool active);
    // Letter case is ignored; null when there is none.
    TTedCommandTable* FindTable(std::string_view name);
    const TTedCommandTable* FindTable(std::string_view name) const;
    // Throws ETableNotFound or EDuplicateCommand.
    int AddCommandTo(std::string_view tableName, const TTedCommandEntry& entry);
    void ClearTables() { tables_.clear(); }

    // Both return a command code, ccNoCommand, ccBadSequence or ccPending.
    TTedCommand TranslateKeyDown(const TKeyStroke& message);
    TTedCommand TranslateKey(TVirtualKey key, TShiftState shift);

    // A failed read leaves the processor without the new table and rethrows.
    int LoadTableFromFile(const std::string& fileName);
    // Does nothing when no table has that name.
    void SaveTableToFile(std::string_view tableName, const std::string& fileName) const;

    // Stored form ("TableList"): every table's stored form in list order.
    // Reading replaces all tables, and only once the whole list has been read.
    void WriteTableList(std::ostream& out) const;
    void ReadTableList(std::istream& in);

private:
    enum class TSequenceState : std::uint8_t { Idle, FirstKeyPending, PassNextKey };

    std::vector<std::unique_ptr<TTedCommandTable>> tables_;
    TSequenceState sequenceState_ = TSequenceState::Idle;
    TVirtualKey pendingKey_ = VirtualKey::None;
    TShiftState pendingShift_ = ShiftFlag::None;
};
