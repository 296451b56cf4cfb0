#pragma once

// One paragraph of a store: its bytes and its display-line starts, linked to
// its neighbours.
//
// Memory: a paragraph is one allocation. The header is followed by the text
// buffer it was created with, and a paragraph of one display line keeps its
// line start inline, so a loaded line costs its bytes plus one small header.
// Nodes made by the loader are carved from large blocks (TParaNodePool);
// nodes made by edits are allocated one by one. When the text outgrows the
// buffer it was created with, it moves to a buffer of its own (grown to the
// needed size rounded up to 16, never shrunk); the inline space then stays
// unused until the node is released.

#include <cstdint>

class TParaNodePool;

class TParaNode {
public:
  TParaNode(const TParaNode&) = delete;
  TParaNode& operator=(const TParaNode&) = delete;

  // The bytes followed by a NUL; the empty string when the paragraph never
  // held a byte.
  const char* Text() const { return text_ ? text_ : EmptyText; }
  int Length() const { return length_; }
  int Capacity() const { return capacity_; }
  int LineCount() const { return lineCount_; }
  // LineCount entries, 0-based byte offsets; the first is always 0.
  const std::uint16_t* LineStarts() const { return lineStarts_; }
  int LineStart(int index) const { return lineStarts_[index]; }
  int LineStartsCapacity() const { return lineStartsCapacity_; }
  TParaNode* Next() const { return next_; }
  TParaNode* Prev() const { return prev_; }

  // 0-based index of the display line that holds the place before the byte
  // at offset (1-based): the last line whose start is below offset, so an
  // offset on a line start belongs to that later line.
  int LineOfOffset(int offset) const;
  // Bytes of display line `index` (0-based), up to the next line's start.
  int LineLength(int index) const;

  // A new unlinked paragraph holding count bytes with one display line (the
  // caller computes its lines). Carved from pool when one is given; nullptr
  // when no memory could be had.
  static TParaNode* Create(const char* bytes, int count, TParaNodePool* pool = nullptr) noexcept;
  // Releases the node and its buffers; a null node is ignored.
  static void Destroy(TParaNode* node) noexcept;

  // Byte edits at a 0-based position; none of them touches the line starts.
  // Growing fails (false, text unchanged) only for lack of memory.
  bool Reserve(int length) noexcept;
  bool InsertBytes(int pos, const char* bytes, int n) noexcept;
  bool AppendBlanks(int n) noexcept;
  void DeleteBytes(int pos, int n) noexcept;
  void OverwriteBytes(int pos, const char* bytes, int n) noexcept;
  // Cuts trailing blanks and tabs; returns how many were cut.
  int TrimTrailingBlanks() noexcept;

  // Recomputes every line start from scratch. The second form is for a
  // caller that already knows whether the text holds a tab.
  void RecalcLines(int wrapLimit, int tabSize);
  void RecalcLines(int wrapLimit, int tabSize, bool hasTab);

  // After oldCount bytes at pos were replaced by newCount bytes (an insertion
  // has oldCount 0, a deletion newCount 0), brings the line starts up to date
  // by recomputing only from the line before the change up to the first line
  // whose start realigns with its old start. Reports the first and last
  // changed lines (0-based) for repainting.
  struct TLineRange {
    int First = 0;
    int Last = 0;
  };
  TLineRange UpdateLines(int pos, int oldCount, int newCount, int wrapLimit, int tabSize);

private:
  friend class TParaList;
  friend class TParaNodePool;

  // One address for every empty text, so pointers into it compare equal.
  static constexpr char EmptyText[1] = "";

  TParaNode() = default;
  ~TParaNode() = default;

  bool GrowText(int needed) noexcept;
  void EnsureLineStarts(int count, int wrapLimit);
  char* InlineText() { return reinterpret_cast<char*>(this + 1); }

  TParaNode* next_ = nullptr;
  TParaNode* prev_ = nullptr;
  char* text_ = nullptr;
  std::uint16_t* lineStarts_ = nullptr;
  void* block_ = nullptr; // the pool block this node was carved from, if any
  std::uint16_t length_ = 0;
  std::uint16_t capacity_ = 0;
  std::uint16_t lineStartsCapacity_ = 0;
  std::uint16_t flags_ = 0;
  std::int32_t lineCount_ = 1;
  std::uint16_t inlineStarts_[2] = {0, 0};
};
