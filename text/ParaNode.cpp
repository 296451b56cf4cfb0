#include "text/ParaNode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "text/LineWrap.h"
#include "text/ParaNodePool.h"

namespace {

// flags_ bits: which buffers live outside the node's own allocation.
constexpr std::uint16_t TextOnHeap = 1;

constexpr int MaxCapacity = 65535;

int RoundUp(int n, int step) { return (n + step - 1) / step * step; }

} // namespace

static_assert(sizeof(TParaNode) % 8 == 0, "inline text must stay 8-byte aligned");

TParaNode* TParaNode::Create(const char* bytes, int count, TParaNodePool* pool) noexcept {
  count = std::clamp(count, 0, MaxCapacity - 1);
  const int capacity = count > 0 ? std::min(RoundUp(count + 1, 8), MaxCapacity) : 0;
  const std::size_t size = sizeof(TParaNode) + static_cast<std::size_t>(capacity);
  void* block = nullptr;
  void* memory = pool ? pool->Carve(size, block) : nullptr;
  if (!memory) {
    block = nullptr;
    memory = std::malloc(size);
    if (!memory) return nullptr;
  }
  auto* node = new (memory) TParaNode;
  node->block_ = block;
  node->lineStarts_ = node->inlineStarts_;
  node->lineStartsCapacity_ = 2;
  if (capacity > 0) {
    node->text_ = node->InlineText();
    node->capacity_ = static_cast<std::uint16_t>(capacity);
    std::memcpy(node->text_, bytes, static_cast<std::size_t>(count));
    node->text_[count] = '\0';
    node->length_ = static_cast<std::uint16_t>(count);
  }
  return node;
}

void TParaNode::Destroy(TParaNode* node) noexcept {
  if (!node) return;
  if (node->flags_ & TextOnHeap) std::free(node->text_);
  if (node->lineStarts_ != node->inlineStarts_) delete[] node->lineStarts_;
  void* block = node->block_;
  node->~TParaNode();
  if (block)
    TParaNodePool::Release(block);
  else
    std::free(node);
}

int TParaNode::LineOfOffset(int offset) const {
  if (lineCount_ == 1) return 0;
  const std::uint16_t* begin = lineStarts_;
  const std::uint16_t* end = begin + lineCount_;
  // The first start at or past offset, less one: the last start below it.
  const auto* it = std::lower_bound(begin, end, offset < 1 ? 1 : offset);
  return static_cast<int>(it - lineStarts_) - 1;
}

int TParaNode::LineLength(int index) const {
  const int end = index + 1 < lineCount_ ? lineStarts_[index + 1] : length_;
  return end - lineStarts_[index];
}

bool TParaNode::GrowText(int needed) noexcept {
  if (needed + 1 <= capacity_) return true;
  if (needed + 1 > MaxCapacity) return false;
  const int capacity = std::min(RoundUp(needed + 1, 16), MaxCapacity);
  auto* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(capacity)));
  if (!text) return false;
  if (text_) std::memcpy(text, text_, static_cast<std::size_t>(length_) + 1);
  else text[0] = '\0';
  if (flags_ & TextOnHeap) std::free(text_);
  text_ = text;
  capacity_ = static_cast<std::uint16_t>(capacity);
  flags_ |= TextOnHeap;
  return true;
}

bool TParaNode::Reserve(int length) noexcept { return GrowText(length); }

bool TParaNode::InsertBytes(int pos, const char* bytes, int n) noexcept {
  if (n <= 0) return true;
  if (!GrowText(length_ + n)) return false;
  std::memmove(text_ + pos + n, text_ + pos, static_cast<std::size_t>(length_ - pos) + 1);
  std::memcpy(text_ + pos, bytes, static_cast<std::size_t>(n));
  length_ = static_cast<std::uint16_t>(length_ + n);
  return true;
}

bool TParaNode::AppendBlanks(int n) noexcept {
  if (n <= 0) return true;
  if (!GrowText(length_ + n)) return false;
  std::memset(text_ + length_, ' ', static_cast<std::size_t>(n));
  length_ = static_cast<std::uint16_t>(length_ + n);
  text_[length_] = '\0';
  return true;
}

void TParaNode::DeleteBytes(int pos, int n) noexcept {
  if (n <= 0) return;
  std::memmove(text_ + pos, text_ + pos + n, static_cast<std::size_t>(length_ - pos - n) + 1);
  length_ = static_cast<std::uint16_t>(length_ - n);
}

void TParaNode::OverwriteBytes(int pos, const char* bytes, int n) noexcept {
  if (n > 0) std::memcpy(text_ + pos, bytes, static_cast<std::size_t>(n));
}

int TParaNode::TrimTrailingBlanks() noexcept {
  int n = length_;
  while (n > 0 && (text_[n - 1] == ' ' || text_[n - 1] == '\t')) --n;
  const int cut = length_ - n;
  if (cut > 0) {
    length_ = static_cast<std::uint16_t>(n);
    text_[n] = '\0';
  }
  return cut;
}

// Makes room for `count` line starts, at least as many as a paragraph of
// this length is likely to need, keeping the present ones.
void TParaNode::EnsureLineStarts(int count, int wrapLimit) {
  if (count <= lineStartsCapacity_) return;
  const int capacity = std::min(std::max(RoundUp(count, 8), EstimateLineStarts(length_, wrapLimit)), MaxCapacity);
  auto* starts = new std::uint16_t[static_cast<std::size_t>(capacity)]();
  std::memcpy(starts, lineStarts_, sizeof(std::uint16_t) * static_cast<std::size_t>(lineStartsCapacity_));
  if (lineStarts_ != inlineStarts_) delete[] lineStarts_;
  lineStarts_ = starts;
  lineStartsCapacity_ = static_cast<std::uint16_t>(capacity);
}

void TParaNode::RecalcLines(int wrapLimit, int tabSize) {
  RecalcLines(wrapLimit, tabSize, length_ > 0 && std::memchr(text_, '\t', length_) != nullptr);
}

void TParaNode::RecalcLines(int wrapLimit, int tabSize, bool hasTab) {
  lineCount_ = 1;
  lineStarts_[0] = 0;
  if (NoWrapping(wrapLimit) || length_ == 0 || (!hasTab && length_ <= wrapLimit)) return;
  int count = 1;
  for (int s = NextLineStart(text_, length_, 0, wrapLimit, tabSize, hasTab); s < length_;
       s = NextLineStart(text_, length_, s, wrapLimit, tabSize, hasTab)) {
    if (count == lineStartsCapacity_) EnsureLineStarts(count + 1, wrapLimit);
    lineStarts_[count++] = static_cast<std::uint16_t>(s);
  }
  lineCount_ = count;
}

TParaNode::TLineRange TParaNode::UpdateLines(int pos, int oldCount, int newCount, int wrapLimit,
                                             int tabSize) {
  if (NoWrapping(wrapLimit)) {
    lineCount_ = 1;
    return {0, 0};
  }
  const int shift = newCount - oldCount;
  const int oldEnd = pos + oldCount;
  const int oldLines = lineCount_;
  // Line that held the first changed byte, and the one before it: a deletion
  // or a new blank can pull the first word of that line up.
  const int k0 = std::max(LineOfOffset(pos + 1), 0);
  const int k = std::max(k0 - 1, 0);
  // The first old start in the unchanged tail; a new start equal to it
  // (shifted) means every later line is the old one shifted, since a line's
  // breaks depend only on the bytes from its start on.
  int j = static_cast<int>(std::lower_bound(lineStarts_, lineStarts_ + oldLines, oldEnd) - lineStarts_);

  thread_local std::vector<std::uint16_t> fresh;
  fresh.clear();
  int realigned = -1;
  for (int s = lineStarts_[k];;) {
    const int next = NextLineStart(text_, length_, s, wrapLimit, tabSize, true);
    if (next >= length_) break;
    while (j < oldLines && lineStarts_[j] + shift < next) ++j;
    if (j < oldLines && lineStarts_[j] + shift == next) {
      realigned = j;
      break;
    }
    fresh.push_back(static_cast<std::uint16_t>(next));
    s = next;
  }

  const int m = static_cast<int>(fresh.size());
  const int tail = realigned >= 0 ? oldLines - realigned : 0;
  const int count = k + 1 + m + tail;
  EnsureLineStarts(count, wrapLimit);
  if (tail > 0) {
    std::memmove(lineStarts_ + k + 1 + m, lineStarts_ + realigned, sizeof(std::uint16_t) * static_cast<std::size_t>(tail));
    for (int i = k + 1 + m; i < count; ++i) lineStarts_[i] = static_cast<std::uint16_t>(lineStarts_[i] + shift);
  }
  std::copy(fresh.begin(), fresh.end(), lineStarts_ + k + 1);
  lineCount_ = count;
  const int last = realigned >= 0 ? k + m : count - 1;
  return {k, std::max(last, k0)};
}
