// Randomised test of the paragraph store against a plain model: a vector of
// strings with its own undo stack of snapshots, markers moved by the change
// rules, and the size limits. Every step runs one random operation on both
// and compares text, counts, line starts, markers and the Modified flag:
// saves at random points, and the text is unmodified only at the saved
// point of the history, where it is the saved text.
//
// TESSALY_SEED and TESSALY_STEPS choose a longer run; the default is short and
// fixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "StoreParas.h"
#include "tests/RandomRun.h"
#include "text/LineWrap.h"
#include "text/ParaList.h"

namespace {

// Undo and redo in the model restore whole snapshots, so a record carries no text. Its place and
// lengths serve to move markers on replay and to tell whether the next change could merge with it.
struct TModelRecord {
    TUndoKind Kind;
    int Para;
    int Offset;
    int Len = 0;    // ukInsert, ukDelete
    int OldLen = 0; // ukReplace
    int NewLen = 0;
};

// Undo and Redo swap Text with the current paragraphs, so the same field serves both directions
// and a group moves between the two stacks without copying the text again.
struct TGroup {
    std::vector<TModelRecord> Records;
    std::vector<std::string> Text; // before the group (undo side) or after it (redo side)
};

// The store's semantics over a vector of strings.
class TModel {
public:
    // Paragraph numbers start at 1, and At subtracts one, so check Valid before calling At or Len.
    // The vector holds at least one string, because DeletePara refuses to remove the last one.
    std::vector<std::string> Paras{""};
    bool Modified = false;
    // How many groups could be undone at the last save (or load), -1 when
    // no undo or redo leads back there; and the text saved.
    int SavedAt = 0;
    std::vector<std::string> SavedText{""};
    std::array<TParaPos, 10> Markers{};
    int ParaLimit = MaxInt32;
    int ByteLimit = MaxInt32;
    int ParaLengthLimit = MaxParaLength;
    std::deque<TGroup> UndoGroups;
    std::vector<TGroup> RedoGroups;
    // Records of the operation now running. Step clears the list first, and Reconcile turns what
    // is left into a new group or merges it into the newest one.
    std::vector<TModelRecord> Pending;
    // Compound operations switch this off while they run their parts, so that the parts do not
    // move markers, and then apply one rule for the whole change.
    bool Adjust = true;

    int Count() const { return static_cast<int>(Paras.size()); }
    bool Valid(int p) const { return p >= 1 && p <= Count(); }
    std::string& At(int p) { return Paras[static_cast<std::size_t>(p - 1)]; }
    int Len(int p) { return static_cast<int>(At(p).size()); }

    // Each break between paragraphs counts as two bytes, and the last paragraph has none. For "ab"
    // and "c" that is 2 * 1 + 3 = 5.
    long long Bytes() const {
        long long n = 2LL * (Count() - 1);
        for (const auto& s : Paras) n += static_cast<long long>(s.size());
        return n;
    }

    // Call this before changing anything, as it judges the present text plus the additions. The
    // paragraph limit is tested first, then the total bytes, then the paragraph's length, which
    // decides the error reported when several limits are broken. A p of 0 means no existing
    // paragraph grows, so the length test is skipped.
    int CheckLimits(int p, int addP, int addB) {
        if (addP != 0 || p > ParaLimit) {
            long long allowed = ParaLimit;
            // An empty last paragraph does not count against the limit when adding. With a limit
            // of 3, three paragraphs ending in an empty one may become four. Writing into
            // paragraph 4 then fails, because p is above the limit and allowed stays 3.
            if (p <= ParaLimit && Paras.back().empty() && ParaLimit != MaxInt32) allowed = ParaLimit + 1LL;
            if (Count() + addP > allowed) return errTooManyParas;
        }
        if (Bytes() + addB > ByteLimit) return errTextTooLarge;
        if (p != 0 && addP == 0 && Valid(p) && Len(p) + addB > ParaLengthLimit) return errParaTooLong;
        return 0;
    }

    // --- change rules on markers ---
    void RuleParaDeleted(int d) {
        // A marker on the removed paragraph is reset, and those below it move up by one to stay
        // with their text.
        if (!Adjust) return;
        for (auto& m : Markers) {
            if (m.Para == d)
                m = {};
            else if (m.Para > d)
                --m.Para;
        }
    }
    // Offsets from o up to o + n - 1 lose their marker, and later ones shift left. Deleting 2
    // bytes at 3 resets markers at 3 and 4 and moves one from 5 to 3.
    void RuleTextDeleted(int d, int o, int n) {
        if (!Adjust) return;
        for (auto& m : Markers)
            if (m.Para == d && m.Offset >= o) {
                if (m.Offset < o + n)
                    m = {};
                else
                    m.Offset -= n;
            }
    }
    // i is the indent put before the moved text. Splitting at 4 with an indent of 2 takes a marker
    // from offset 6 to 6 + 2 - 3 = 5 in the next paragraph. With o = 1 and i = 0 whole paragraphs
    // just move down, which is how the paragraph insertions use it.
    void RuleSplit(int d, int o, int i) {
        if (!Adjust) return;
        for (auto& m : Markers) {
            if (m.Para > d)
                ++m.Para;
            else if (m.Para == d && m.Offset >= o)
                m = {d + 1, m.Offset + i - (o - 1)};
        }
    }
    void RuleTextInserted(int d, int o, int n) {
        if (!Adjust) return;
        for (auto& m : Markers)
            if (m.Para == d && m.Offset >= o) m.Offset += n;
    }
    // The reverse of a split without indent: the next paragraph's text starts at offset o of
    // paragraph d. Joining at 4 takes a marker from offset 2 to 5, while markers already on d
    // stay.
    void RuleJoined(int d, int o) {
        if (!Adjust) return;
        for (auto& m : Markers) {
            if (m.Para == d + 1)
                m = {d, m.Offset + o - 1};
            else if (m.Para > d + 1)
                --m.Para;
        }
    }

    // An operation that changes nothing returns before it gets here. Pending then stays empty, so
    // Reconcile makes no group and leaves the redo side alone.
    void Rec(TModelRecord r) { Pending.push_back(r); }

    // --- operations ---
    int InsertText(int p, int o, const std::string& bytes) {
        if (!Valid(p) || bytes.empty()) return 0;
        const int count = static_cast<int>(bytes.size());
        o = std::max(o, 1);
        // An offset past the end is reached by padding with blanks. With 3 bytes of text and o =
        // 6, two blanks come first. The sum is done in long long because o can be any int.
        const long long blanks = std::max(0LL, static_cast<long long>(o) - 1 - Len(p));
        // This test comes before the cast in the next step: once it passes, blanks plus count fits
        // an int.
        if (Len(p) + blanks + count > MaxParaLength) return errParaTooLong;
        if (int rc = CheckLimits(p, 0, static_cast<int>(blanks) + count)) return rc;
        const int pos = blanks > 0 ? Len(p) : o - 1;
        At(p).append(static_cast<std::size_t>(blanks), ' ');
        At(p).insert(static_cast<std::size_t>(o - 1), bytes);
        // The record starts at the padding, so its length covers blanks and text together. The
        // marker rule after it starts at o instead, so markers standing over the padding keep
        // their place on the first run.
        Rec({ukInsert, p, pos + 1, static_cast<int>(blanks) + count});
        RuleTextInserted(p, o, count);
        Modified = true;
        return 0;
    }
    int DeleteText(int p, int o, int n) {
        if (!Valid(p) || n <= 0) return 0;
        o = std::max(o, 1);
        // Clips the deletion to the text. With 5 bytes, o = 4 and n = 9, two bytes go. An offset
        // past the end gives zero or less, which counts as no change rather than an error.
        n = static_cast<int>(std::min<long long>(n, static_cast<long long>(Len(p)) - o + 1));
        if (n <= 0) return 0;
        Rec({ukDelete, p, o, n});
        At(p).erase(static_cast<std::size_t>(o - 1), static_cast<std::size_t>(n));
        RuleTextDeleted(p, o, n);
        Modified = true;
        return 0;
    }
    // Unlike InsertText, this does not pad: an offset beyond the place just after the text is
    // ignored. It tests only MaxParaLength and does not go through CheckLimits.
    int ReplaceText(int p, int o, int oc, const std::string& bytes) {
        if (!Valid(p)) return 0;
        o = std::max(o, 1);
        if (o > Len(p) + 1) return 0;
        // The early return for a large o keeps the upper bound at zero or more, which std::clamp
        // needs.
        oc = std::clamp(oc, 0, Len(p) - o + 1);
        const int nc = static_cast<int>(bytes.size());
        if (oc == 0 && nc == 0) return 0;
        if (Len(p) + nc - oc > MaxParaLength) return errParaTooLong;
        Rec({ukReplace, p, o, 0, oc, nc});
        At(p).replace(static_cast<std::size_t>(o - 1), static_cast<std::size_t>(oc), bytes);
        // Bytes that are overwritten keep their markers, and only the difference in length moves
        // or resets any. Replacing 3 bytes at 2 by 1 keeps a marker at 2, resets those at 3 and 4,
        // and moves one from 5 to 3.
        if (nc >= oc)
            RuleTextInserted(p, o + oc, nc - oc);
        else
            RuleTextDeleted(p, o + nc, oc - nc);
        Modified = true;
        return 0;
    }
    int InsertParaBefore(int p, const std::string& bytes) {
        if (!Valid(p)) return 0;
        // The extra 2 is the break that comes with the new paragraph, counted as in Bytes. Passing
        // 0 as the paragraph leaves the length limit out.
        if (int rc = CheckLimits(0, 1, static_cast<int>(bytes.size()) + 2)) return rc;
        Paras.insert(Paras.begin() + (p - 1), bytes);
        Rec({ukParaBefore, p, 1});
        RuleSplit(p, 1, 0);
        Modified = true;
        return 0;
    }
    // No limits are tested here, so for a valid paragraph this cannot fail. SplitPara relies on
    // that when it ignores the result.
    int InsertParaAfter(int p, const std::string& bytes) {
        if (!Valid(p)) return 0;
        Paras.insert(Paras.begin() + p, bytes);
        Rec({ukParaAfter, p, 1});
        RuleSplit(p + 1, 1, 0);
        Modified = true;
        return 0;
    }
    int DeletePara(int p) {
        if (!Valid(p) || Count() == 1) return 0;
        Paras.erase(Paras.begin() + (p - 1));
        Rec({ukDeletePara, p, 1});
        RuleParaDeleted(p);
        Modified = true;
        return 0;
    }
    // indent goes in as a width in columns and comes out as the number of bytes inserted. With an
    // indent of 9 and tabs of 4, two tabs and one blank go in, so 3 comes back. A split at offset
    // 1 only puts an empty paragraph before p and leaves indent as it was.
    int SplitPara(int p, int o, bool trim, int& indent, int tabSize) {
        if (!Valid(p)) return 0;
        const int len = Len(p);
        o = std::clamp(o, 1, len + 1);
        if (o == 1) return InsertParaBefore(p, "");
        // Position records change no text and move no markers. The one at the end of a split is
        // also the group's last record, and as Merges refuses that kind, typing after a split
        // starts a new group.
        Rec({ukPosition, p, o});
        const bool adjust = Adjust;
        Adjust = false;
        // The tail is copied into the new paragraph before DeleteText cuts it off the old one. The
        // other order would lose it.
        InsertParaAfter(p, At(p).substr(static_cast<std::size_t>(o - 1)));
        if (o <= len) {
            int from = o;
            // Blanks and tabs just before the split go with the tail. For "ab  cd" split at 5,
            // from drops to 3 and "ab" remains. A split at the very end skips this step and keeps
            // trailing blanks.
            if (trim)
                while (from > 1 && (At(p)[static_cast<std::size_t>(from - 2)] == ' ' ||
                                    At(p)[static_cast<std::size_t>(from - 2)] == '\t'))
                    --from;
            DeleteText(p, from, len - from + 1);
        }
        if (indent > 0) {
            const int tabs = tabSize > 0 ? indent / tabSize : 0;
            const int blanks = tabSize > 0 ? indent % tabSize : indent;
            const std::string bytes =
                std::string(static_cast<std::size_t>(tabs), '\t') + std::string(static_cast<std::size_t>(blanks), ' ');
            // If the limits refuse the indent, the split still stands and the indent is reported
            // as 0. RuleSplit then gets the width really inserted.
            indent = InsertText(p + 1, 1, bytes) == 0 ? static_cast<int>(bytes.size()) : 0;
        } else {
            indent = 0;
        }
        Rec({ukPosition, p + 1, indent + 1});
        Adjust = adjust;
        RuleSplit(p, o, indent);
        return 0;
    }
    int JoinWithNext(int p, int o) {
        if (!Valid(p) || p == Count()) return 0;
        const int len = Len(p);
        // A join cannot cut into the first paragraph, so o is raised to just after its end. A
        // larger o leaves a gap that InsertText fills with blanks.
        o = std::max(o, len + 1);
        const bool adjust = Adjust;
        // Here o can only be 1 when paragraph p is empty. Removing p itself gives the joined text
        // without moving bytes, and it leaves a single record.
        if (o == 1) {
            Adjust = false;
            DeletePara(p);
            Adjust = adjust;
            RuleJoined(p, 1);
            return 0;
        }
        const std::string next = At(p + 1);
        const int n = static_cast<int>(next.size());
        // The added bytes are the next paragraph plus any padding. Whichever limit is broken, the
        // caller sees errCannotJoin, and nothing has been changed or recorded by then.
        if (CheckLimits(p, 0, n + o - 1 - len)) return errCannotJoin;
        Adjust = false;
        int rc = n > 0 ? InsertText(p, o, next) : 0;
        if (rc == 0) DeletePara(p + 1);
        Adjust = adjust;
        Rec({ukPosition, p, o});
        if (rc == 0) RuleJoined(p, o);
        return rc;
    }
    int DeleteRange(int s, int a, int e, int b) {
        if (!Valid(s) || !Valid(e) || s >= e) return 0;
        a = std::max(a, 1);
        b = std::max(b, 1);
        if (a == 1 && b == 1) {
            // Each removal moves the following paragraphs up, so the same number s is deleted e -
            // s times.
            for (int i = s; i < e; ++i) DeletePara(s);
        } else {
            if (a <= Len(s)) DeleteText(s, a, Len(s) - a + 1);
            // This must come before the paragraphs between are removed, while e still names the
            // last one. For s = 2 and e = 5, paragraph 3 is then deleted twice, and the old
            // paragraph 5 is the neighbour that joins 2.
            if (b > 1) DeleteText(e, 1, b - 1);
            for (int i = s + 1; i < e; ++i) DeletePara(s + 1);
            JoinWithNext(s, Len(s) + 1);
        }
        return 0;
    }
    // p and o end just after the inserted text. Inserting "ab\r\ncd" at (2, 1) puts "ab" before
    // paragraph 2, moves to (3, 1), inserts "cd" and ends at (3, 3). The first error stops the
    // loop, and the segments before it stay in the text.
    int InsertMultiLine(int& p, int& o, const std::string& text) {
        if (!Valid(p)) return 0;
        o = std::max(o, 1);
        // Length of a segment without the carriage returns and line feeds at its end. Segments are
        // cut only at line feeds, so a lone carriage return in the middle stays as text, while one
        // at the very end of the text counts as a break.
        auto body = [](const std::string& seg) {
            std::size_t n = seg.size();
            while (n > 0 && (seg[n - 1] == '\r' || seg[n - 1] == '\n')) --n;
            return n;
        };
        if (text.find('\n') == std::string::npos && body(text) == text.size()) {
            int rc = InsertText(p, o, text);
            if (rc == 0) o += static_cast<int>(text.size());
            return rc;
        }
        int rc = 0;
        for (std::size_t at = 0; at < text.size() && rc == 0;) {
            std::size_t lf = text.find('\n', at);
            std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
            std::string seg = text.substr(at, end - at);
            at = end;
            const std::string b = seg.substr(0, body(seg));
            const bool brk = b.size() < seg.size();
            // At the start of a paragraph a whole line can go in as a new paragraph, with no
            // insertion and split needed. Anywhere else the text is inserted first and the
            // paragraph split behind it.
            if (brk && o == 1) {
                rc = InsertParaBefore(p, b);
            } else {
                if (!b.empty()) {
                    rc = InsertText(p, o, b);
                    if (rc == 0) o += static_cast<int>(b.size());
                }
                if (rc == 0 && brk) {
                    int indent = 0;
                    rc = SplitPara(p, o, true, indent, 0);
                }
            }
            if (rc == 0 && brk) {
                ++p;
                o = 1;
            }
        }
        return rc;
    }

    // --- replay rules for Undo and Redo ---
    // Redoing a record moves the markers as the change did.
    void RedoRule(const TModelRecord& r) {
        switch (r.Kind) {
        case ukPosition: break;
        case ukInsert: RuleTextInserted(r.Para, r.Offset, r.Len); break;
        case ukParaBefore: RuleSplit(r.Para, 1, 0); break;
        case ukParaAfter: RuleSplit(r.Para + 1, 1, 0); break;
        case ukDelete: RuleTextDeleted(r.Para, r.Offset, r.Len); break;
        case ukDeletePara: RuleParaDeleted(r.Para); break;
        case ukReplace:
            if (r.NewLen >= r.OldLen)
                RuleTextInserted(r.Para, r.Offset + r.OldLen, r.NewLen - r.OldLen);
            else
                RuleTextDeleted(r.Para, r.Offset + r.NewLen, r.OldLen - r.NewLen);
            break;
        }
    }
    // Undoing one moves them as the opposite change would: an insertion's
    // undo is a deletion of the same bytes, a new paragraph's a removal.
    static TModelRecord Opposite(TModelRecord r) {
        switch (r.Kind) {
        case ukPosition: break;
        case ukInsert: r.Kind = ukDelete; break;
        case ukDelete: r.Kind = ukInsert; break;
        case ukParaBefore: r.Kind = ukDeletePara; break;
        // This record names the paragraph before the new one, so the one to remove is Para + 1.
        case ukParaAfter: r = {ukDeletePara, r.Para + 1, 1}; break;
        case ukDeletePara: r.Kind = ukParaBefore; break;
        case ukReplace: std::swap(r.OldLen, r.NewLen); break;
        }
        return r;
    }
    void UndoRule(const TModelRecord& r) { RedoRule(Opposite(r)); }

    void Undo() {
        TGroup g = std::move(UndoGroups.back());
        UndoGroups.pop_back();
        // Records are undone newest first, each by its own opposite. This is not the exact reverse
        // of a compound rule: undoing a split removes the new paragraph, which resets the markers
        // RuleSplit had carried there.
        for (auto it = g.Records.rbegin(); it != g.Records.rend(); ++it) UndoRule(*it);
        std::swap(g.Text, Paras);
        RedoGroups.push_back(std::move(g));
        Modified = !AtSavedPoint();
    }
    void Redo() {
        TGroup g = std::move(RedoGroups.back());
        RedoGroups.pop_back();
        for (const auto& r : g.Records) RedoRule(r);
        std::swap(g.Text, Paras);
        UndoGroups.push_back(std::move(g));
        Modified = !AtSavedPoint();
    }

    // A count of groups identifies a point in the history only because DiscardRedo and
    // DropOldestGroup keep SavedAt in step. A SavedAt of -1 never matches.
    bool AtSavedPoint() const { return SavedAt == static_cast<int>(UndoGroups.size()); }
    void Save() {
        Modified = false;
        SavedAt = static_cast<int>(UndoGroups.size());
        SavedText = Paras;
    }
    // A new change discards the redo side, and a saved point there with it.
    void DiscardRedo() {
        // A saved point above the current count lies among the undone groups. Saved at 5 and
        // undone to 3, a new change makes it unreachable; saved at 3, it stays valid.
        if (SavedAt > static_cast<int>(UndoGroups.size())) SavedAt = -1;
        RedoGroups.clear();
    }
    void DropOldestGroup() {
        UndoGroups.pop_front();
        // Every remaining point moves down by one, so 3 becomes 2. A saved point at 0 becomes -1,
        // as the state before the dropped group can no longer be reached.
        if (SavedAt >= 0) --SavedAt;
    }

    // Would the store extend its newest record with this single change?
    bool Merges(const TModelRecord& r) const {
        if (UndoGroups.empty()) return false;
        const TModelRecord& c = UndoGroups.back().Records.back();
        if (c.Kind != r.Kind || c.Para != r.Para) return false;
        switch (r.Kind) {
        case ukInsert: return r.Offset == c.Offset + c.Len;
        // Covers both directions of single deletions. After a deletion at 5, another at 5
        // continues forwards, and one of length 1 at 4 continues backwards, since 4 + 1 = 5.
        case ukDelete: return r.Offset == c.Offset || r.Offset + r.Len == c.Offset;
        case ukReplace: return r.Offset == c.Offset + c.NewLen;
        default: return false;
        }
    }
    // The group keeps the snapshot from before its first change, so one Undo takes back all the
    // merged changes. Deleting backwards also moves the record's start to the lower offset.
    void Merge(const TModelRecord& r) {
        TModelRecord& c = UndoGroups.back().Records.back();
        if (r.Kind == ukReplace) {
            c.OldLen += r.OldLen;
            c.NewLen += r.NewLen;
        } else {
            if (r.Kind == ukDelete && r.Offset != c.Offset) c.Offset = r.Offset;
            c.Len += r.Len;
        }
    }
    // Bytes a merge adds to the newest record's data.
    static int MergedBytes(const TModelRecord& r) { return r.Kind == ukReplace ? r.OldLen + r.NewLen : r.Len; }
};

// Number of groups the store can undo, read from its records.
int UndoGroupCount(TParaList& store) {
    // Records lie one after another, each Cost long, and those of one group are adjacent. Counting
    // changes of the group number gives the groups: 7, 7, 8 makes two.
    TUndoBuffer& buffer = store.UndoBuffer();
    const TUndoNode& node = buffer.Accessor();
    int groups = 0;
    int pos = 0;
    int last = -1;
    for (int i = 0; i < buffer.UndoCount(); ++i) {
        if (node.Group(pos) != last) ++groups;
        last = node.Group(pos);
        pos += node.Cost(pos);
    }
    return groups;
}

struct TConfig {
    int UndoSize;
    std::uint64_t Seed;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to show the parameter in
// test output.
void PrintTo(const TConfig& config, std::ostream* out) {
    *out << "undo buffer " << config.UndoSize << ", seed " << config.Seed;
}

// Drives the store and the model with the same random choices. After each operation Reconcile
// aligns the undo history, and Check then compares everything else.
class TModelRun {
public:
    explicit TModelRun(const TConfig& config) : store_(true, config.UndoSize), rng_(config.Seed) {
        store_.SetWrapColumn(12);
        store_.SetTabSize(4);
    }

    void Run(std::uint64_t steps) {
        for (std::uint64_t step = 0; step < steps; ++step) {
            Step();
            Check(step);
            // A failed ASSERT returns only from the function it stands in, so the run has to stop
            // here itself before a diverged model is used further.
            if (::testing::Test::HasFatalFailure()) return;
        }
        Finish();
    }

private:
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Rand(1, 100) <= percent; }

    std::string Bytes(int maxLen, bool breaks) {
        static const char plain[] = "abcde  -\txyz";
        static const char withBreaks[] = "ab \r\n\n-\tx";
        const int n = Rand(0, maxLen);
        std::string s;
        for (int i = 0; i < n; ++i) {
            if (breaks)
                s += withBreaks[Rand(0, sizeof withBreaks - 2)];
            else
                s += plain[Rand(0, sizeof plain - 2)];
        }
        return s;
    }

    // The range reaches one past each end, so paragraph numbers that do not exist are tried too.
    // AnyOffset does the same with offsets below 1 and beyond the text.
    int AnyPara() { return Rand(0, model_.Count() + 1); }
    int AnyOffset(int p) { return Rand(-1, (model_.Valid(p) ? model_.Len(p) : 3) + 3); }

    // Runs one random operation on store and model.
    void Step() {
        model_.Pending.clear();
        // The snapshot must be taken before the operation runs. Reconcile pushes it as the undo
        // text if the step forms a new group.
        before_ = {{}, model_.Paras};
        const int undoDataBefore =
            store_.UndoCount() > 0 ? store_.UndoBuffer().Accessor().DataLen(store_.UndoBuffer().Current()) : -1;
        bool single = false; // an ungrouped one-record change that may merge
        int rs = 0, rm = 0;
        // Deleting more once the text has grown keeps long runs fast: every
        // step compares the whole text.
        const int kind = model_.Bytes() > 3000 && Chance(30) ? 17 : Rand(0, 27);
        if (kind <= 4) {
            int p = AnyPara(), o = AnyOffset(p);
            // Half the time the edit continues where the last one ended. Purely random places
            // would seldom touch, and merging would hardly be tested.
            if (Chance(50) && model_.Valid(lastP_)) {
                p = lastP_;
                o = lastO_;
            }
            std::string b = Bytes(4, false);
            // The store gets the full length including the zero byte, while the model gets only
            // what comes before it. The store is thus expected to end the text at the first zero
            // byte.
            if (Chance(3)) b += std::string(1, '\0') + "zz";
            rs = store_.InsertText(nullptr, p, o, b.data(), static_cast<int>(b.size()));
            rm = model_.InsertText(p, o, b.substr(0, b.find('\0')));
            lastP_ = p;
            lastO_ = std::max(o, 1) + static_cast<int>(b.find('\0') == std::string::npos ? b.size() : b.find('\0'));
            single = true;
        } else if (kind <= 7) {
            int p = AnyPara(), o = AnyOffset(p), n = Rand(-1, 4);
            if (Chance(50) && model_.Valid(lastP_)) {
                p = lastP_;
                // With n = 1 these are the two ways of deleting at a cursor: the byte after it, or
                // the byte before it.
                o = Chance(50) ? lastO_ : lastO_ - 1;
                n = 1;
            }
            rs = store_.DeleteText(nullptr, p, o, n);
            rm = model_.DeleteText(p, o, n);
            lastP_ = p;
            lastO_ = std::max(o, 1);
            single = true;
        } else if (kind <= 9) {
            int p = AnyPara(), o = AnyOffset(p), oc = Rand(-1, 3);
            if (Chance(50) && model_.Valid(lastP_)) {
                p = lastP_;
                o = lastO_;
                oc = 1;
            }
            const std::string b = Bytes(3, false);
            rs = store_.ReplaceText(nullptr, p, o, oc, b.data(), static_cast<int>(b.size()));
            rm = model_.ReplaceText(p, o, oc, b);
            lastP_ = p;
            lastO_ = std::max(o, 1) + static_cast<int>(b.size());
            single = true;
        } else if (kind == 10) {
            const int p = AnyPara();
            const std::string b = Bytes(8, false);
            rs = store_.InsertParaBefore(nullptr, p, b.data(), static_cast<int>(b.size()));
            rm = model_.InsertParaBefore(p, b);
        } else if (kind == 11) {
            const int p = AnyPara();
            const std::string b = Bytes(8, false);
            rs = store_.InsertParaAfter(nullptr, p, b.data(), static_cast<int>(b.size()));
            rm = model_.InsertParaAfter(p, b);
        } else if (kind == 12) {
            const int p = AnyPara();
            rs = store_.DeletePara(nullptr, p);
            rm = model_.DeletePara(p);
        } else if (kind <= 14) {
            const int p = AnyPara(), o = AnyOffset(p), tab = Rand(0, 4);
            int is = Rand(-1, 9), im = is;
            const bool trim = Chance(70);
            rs = store_.SplitPara(nullptr, p, o, trim, is, tab);
            rm = model_.SplitPara(p, o, trim, im, tab);
            EXPECT_EQ(is, im) << "indent";
        } else if (kind <= 16) {
            const int p = AnyPara();
            // Reaches from inside the paragraph, where the offset is raised to its end, to 3 past
            // its length, where blanks fill the gap.
            const int o = model_.Valid(p) ? model_.Len(p) + Rand(-1, 3) : 1;
            rs = store_.JoinWithNext(nullptr, p, o);
            rm = model_.JoinWithNext(p, o);
        } else if (kind == 17) {
            const int s = AnyPara(), e = std::min(s + Rand(0, 3), model_.Count() + 1);
            const int a = Chance(30) ? 1 : AnyOffset(s), b = Chance(30) ? 1 : AnyOffset(e);
            rs = store_.DeleteRange(nullptr, s, a, e, b);
            rm = model_.DeleteRange(s, a, e, b);
        } else if (kind == 18) {
            int ps = AnyPara(), os = AnyOffset(ps);
            int pm = ps, om = os;
            const std::string t = Bytes(10, true);
            rs = store_.InsertMultiLine(nullptr, ps, os, t.c_str());
            rm = model_.InsertMultiLine(pm, om, t);
            EXPECT_EQ(TParaPos(ps, os), TParaPos(pm, om)) << "position after InsertMultiLine";
            // Text without a line break is a plain InsertText, which merges with
            // typing like any other.
            single = true;
        } else if (kind == 19) {
            SettingsChange();
        } else if (kind == 20) {
            LimitChange();
        } else if (kind == 21) {
            const int i = Rand(0, 9), p = AnyPara(), o = AnyOffset(p);
            store_.SetMarker(i, p, o);
            // A place outside the text is ignored; (0, 0) clears.
            if ((p == 0 && o == 0) || (model_.Valid(p) && o >= 1)) model_.Markers[static_cast<std::size_t>(i)] = {p, o};
        } else if (kind == 22) {
            store_.SetModified(false);
            model_.Save();
            saved_ = true;
        } else if (kind <= 25) {
            if (store_.UndoCount() > 0) {
                store_.Undo(nullptr);
                model_.Undo();
            }
        } else {
            if (store_.RedoCount() > 0) {
                store_.Redo(nullptr);
                model_.Redo();
            }
        }
        EXPECT_EQ(rs, rm) << "result code of operation " << kind;
        Reconcile(single, undoDataBefore);
    }

    // The model has no counterpart for these settings. Check reads them back from the store and
    // works out the expected lines from them.
    void SettingsChange() {
        switch (Rand(0, 2)) {
        case 0: store_.SetWordWrap(!store_.WordWrap()); break;
        case 1: store_.SetWrapColumn(Chance(10) ? Rand(-1, 1000) : Rand(1, 20)); break;
        case 2: store_.SetTabSize(Rand(0, 9)); break;
        }
    }

    void LimitChange() {
        switch (Rand(0, 3)) {
        case 0: {
            // Limits are drawn close to the present size so that later steps run into them. The
            // guard after each setter mirrors that the store ignores values out of range.
            const int v = Chance(50) ? MaxInt32 : model_.Count() + Rand(-1, 2);
            store_.SetParaLimit(v);
            if (v > 0) model_.ParaLimit = v;
            break;
        }
        case 1: {
            const int v = Chance(50) ? MaxInt32 : static_cast<int>(model_.Bytes()) + Rand(-3, 20);
            store_.SetByteLimit(v);
            if (v >= 0) model_.ByteLimit = v;
            break;
        }
        case 2: {
            const int v = Chance(50) ? MaxParaLength : Rand(0, 30);
            store_.SetParaLengthLimit(v);
            if (v >= 1) model_.ParaLengthLimit = v;
            break;
        }
        case 3: break;
        }
    }

    // Brings the model's undo history in line with what the store recorded:
    // the records of this step merge into the newest group or form a new one,
    // and the store may have dropped its oldest groups to make room.
    void Reconcile(bool single, int undoDataBefore) {
        auto& pending = model_.Pending;
        if (!pending.empty()) {
            // This must come before a group is pushed. Saved at 4 and undone to 3, a push would
            // bring the count back to 4 and make the new text look like the saved one.
            model_.DiscardRedo();
            // The model cannot know every reason the store has for not merging, so it looks at the
            // result: the newest record must have grown by exactly the bytes of this change. With
            // no earlier record undoDataBefore is -1, which rules out a match by accident.
            const bool merged = single && pending.size() == 1 && model_.Merges(pending[0]) && store_.UndoCount() > 0 &&
                                store_.UndoBuffer().Accessor().DataLen(store_.UndoBuffer().Current()) ==
                                    undoDataBefore + TModel::MergedBytes(pending[0]);
            ASSERT_FALSE(merged && model_.AtSavedPoint()) << "a change right after the saved point joined the one "
                                                             "before it, so Undo cannot come back to the saved text";
            if (merged) {
                model_.Merge(pending[0]);
            } else {
                before_.Records = pending;
                model_.UndoGroups.push_back(before_);
            }
        }
        const std::size_t groups = static_cast<std::size_t>(UndoGroupCount(store_));
        ASSERT_LE(groups, model_.UndoGroups.size()) << "store holds more undo groups than the model made";
        // With an undo buffer of size 0 this drops each group in the step that made it.
        while (model_.UndoGroups.size() > groups) {
            model_.DropOldestGroup();
            truncated_ = true;
        }
    }

    void Check(std::uint64_t step) {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(store_.CheckInvariants(), "");
        // The counts are compared first because the loop below indexes the model's paragraphs by
        // the store's list.
        ASSERT_EQ(store_.ParaCount(), model_.Count());
        ASSERT_EQ(store_.ByteCount(), model_.Bytes());
        const int wrap = store_.WordWrap() ? store_.WrapColumn() : 0;
        // Line starts and offset lookups leave every paragraph's gap where the
        // edits put it. The text is then read line by line, which moves a gap
        // only off a line that straddles it, or now and then whole, which closes
        // it; so most gaps one step leaves are met by the next.
        const bool whole = Chance(20);
        int lines = 0;
        int p = 1;
        for (TParaNode* node = store_.First(); node; node = node->Next(), ++p) {
            const std::string& want = model_.Paras[static_cast<std::size_t>(p - 1)];
            ASSERT_EQ(node->Length(), static_cast<int>(want.size())) << "paragraph " << p;
            const auto starts = ComputeLineStarts(want.data(), static_cast<int>(want.size()), wrap, store_.TabSize());
            ASSERT_EQ(LineStarts(*node), starts) << "line starts of paragraph " << p;
            const int offset = Rand(1, static_cast<int>(want.size()) + 2);
            // Finds the last line starting at or before the offset. With starts 0, 5, 9 and offset
            // 7, the search for 6 stops at 9, giving index 1 and column 7 - 5 = 2. Starting at the
            // second entry keeps the index from going below 0, and an offset past the end falls on
            // the last line.
            const auto index = static_cast<std::size_t>(std::upper_bound(starts.begin() + 1, starts.end(), offset - 1) -
                                                        starts.begin() - 1);
            ASSERT_EQ(store_.ParaToLine(p, offset),
                      TLinePos(lines + 1 + static_cast<int>(index), offset - starts[index]))
                << "offset " << offset << " of paragraph " << p;
            if (whole) {
                ASSERT_EQ(std::string(node->Text(), static_cast<std::size_t>(node->Length())), want)
                    << "paragraph " << p;
                ASSERT_EQ(node->Text()[node->Length()], '\0');
            } else {
                // Every line is fetched before any is read: fetching one must leave
                // the bytes of the others where they are.
                std::vector<TLineText> fetched;
                for (int i = 1; i <= node->LineCount(); ++i) fetched.push_back(store_.GetLine(lines + i));
                std::string got;
                for (const TLineText& line : fetched) {
                    ASSERT_EQ(line.Para, node);
                    got.append(line.Text, static_cast<std::size_t>(line.Length));
                }
                // Lines joined together must give back the paragraph exactly, so wrapping may not
                // drop the blanks at a line's end.
                ASSERT_EQ(got, want) << "lines of paragraph " << p;
            }
            ASSERT_EQ(LineStarts(*node), starts) << "line starts of paragraph " << p << " after reading its text";
            lines += node->LineCount();
        }
        ASSERT_EQ(store_.LineCount(), lines);
        ASSERT_EQ(store_.Modified(), model_.Modified);
        if (!model_.Modified) {
            ASSERT_EQ(model_.Paras, model_.SavedText) << "unmodified, yet not the saved text";
        }
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(store_.Marker(i), model_.Markers[static_cast<std::size_t>(i)]) << "marker " << i;
        ASSERT_EQ(store_.RedoCount() > 0, !model_.RedoGroups.empty());
        // A random line lookup agrees with the paragraph it belongs to.
        const int line = Rand(1, store_.LineCount());
        const TLineStart at = store_.LineToPara(line);
        // Start counts from 0 and offsets from 1, hence the added one.
        const TLinePos back = store_.ParaToLine(at.Para, at.Start + 1);
        ASSERT_EQ(back, TLinePos(line, 1));
        // Text is called before GetLine because it may move bytes to close the gap. A line pointer
        // fetched earlier could then point to the wrong place, and the address comparison below
        // would mean nothing.
        const char* paraText = store_.GetPara(at.Para)->Text();
        const TLineText text = store_.GetLine(line);
        ASSERT_EQ(text.Para, store_.GetPara(at.Para));
        ASSERT_EQ(text.Text, paraText + at.Start);
    }

    void Finish() {
        // The last text is the one with every change redone.
        while (store_.RedoCount() > 0) {
            store_.Redo(nullptr);
            model_.Redo();
        }
        Check(0);
        const std::vector<std::string> last = model_.Paras;
        while (store_.UndoCount() > 0) {
            store_.Undo(nullptr);
            model_.Undo();
        }
        // Both histories must run out together: the store has nothing left to undo, so the model
        // may not either.
        ASSERT_TRUE(model_.UndoGroups.empty());
        Check(0);
        // Once old groups were dropped, undoing stops at a later state than the first, and nothing
        // fixed can be expected of it.
        if (!truncated_) {
            EXPECT_EQ(model_.Paras, std::vector<std::string>{""}) << "undoing everything gives back the first text";
            // Before any save, the first state is the one loaded: unmodified.
            if (!saved_) {
                EXPECT_FALSE(store_.Modified());
            }
        }
        while (store_.RedoCount() > 0) {
            store_.Redo(nullptr);
            model_.Redo();
        }
        Check(0);
        EXPECT_EQ(model_.Paras, last) << "redoing everything gives back the last text";
    }

    TParaList store_;
    TModel model_;
    std::mt19937_64 rng_;
    TGroup before_;
    // Where the last single edit left off. The starting value 0 is no valid paragraph, so the
    // first edits pick a random place.
    int lastP_ = 0;
    int lastO_ = 0;
    bool truncated_ = false;
    bool saved_ = false;
};

class ParaListModel : public ::testing::TestWithParam<TConfig> {};

TEST_P(ParaListModel, RandomEditsUndoAndRedoMatchThePlainModel) {
    TConfig config = GetParam();
    // Combining by exclusive or keeps instances with different seeds different, whatever run seed
    // is given.
    config.Seed ^= RunSeed(0);
    const std::uint64_t steps = RunLength(4000);
    SCOPED_TRACE("seed " + std::to_string(config.Seed) + ", undo buffer " + std::to_string(config.UndoSize));
    TModelRun run(config);
    run.Run(steps);
}

// A roomy history (undoing everything reaches the empty text), a small one
// that keeps dropping old groups, and none at all.
INSTANTIATE_TEST_SUITE_P(UndoSizes, ParaListModel,
                         ::testing::Values(TConfig{65535, 1}, TConfig{65535, 2}, TConfig{400, 3}, TConfig{0, 4}));

} // namespace
