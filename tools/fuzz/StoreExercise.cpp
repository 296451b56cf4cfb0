#include "StoreExercise.h"

#include <array>
#include <string>

#include "text/ParaList.h"

namespace {

// The input read front to back; past its end every byte reads as 0, so any
// input is a whole program.
class TByteReader {
public:
    TByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return at_ >= size_; }
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    // A value in lo..hi, spread over one byte.
    int Pick(int lo, int hi) { return lo + Next() % (hi - lo + 1); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Bytes for the text: blanks and tabs for wrapping and trimming, a NUL to cut
// the count short, a byte above 127, and line breaks only for the multi-line
// insert, where they split paragraphs.
constexpr char PlainBytes[] = "abc de\txyz-\0\xE9";
constexpr char MultiLineBytes[] = "ab \t\r\n\nxy";

// Watches the changes as an editor does: a caret moved by the store's fix-up
// functions must stay inside the text.
class TCaretWatcher final : public TParaListObserver {
public:
    explicit TCaretWatcher(const TParaList& store) : store_(store) {}

    TParaPos Caret{1, 1};

    void ParaDeleted(int para, bool) override { store_.AdjustForDeletedPara(Caret, para); }
    void TextDeleted(int para, int offset, int count, bool) override {
        TParaList::AdjustForDeletedText(Caret, para, offset, count);
    }
    void ParaSplit(int para, int offset, int indent, bool) override {
        TParaList::AdjustForSplit(Caret, para, offset, indent);
    }
    void TextInserted(int para, int offset, int count, bool) override {
        TParaList::AdjustForInsertedText(Caret, para, offset, count);
    }
    void ParasJoined(int para, int offset, bool) override { TParaList::AdjustForJoin(Caret, para, offset); }
    void WrappingChanged() override {}

private:
    const TParaList& store_;
};

class TStoreProgram {
public:
    TStoreProgram(const std::uint8_t* data, std::size_t size)
        : in_(data, size), wordWrap_(in_.Next() % 2 == 0), undoSize_(UndoSizes[in_.Next() % UndoSizes.size()]),
          store_(wordWrap_, undoSize_), caret_(store_) {
        store_.Attach(&caret_);
    }
    ~TStoreProgram() { store_.Detach(&caret_); }
    TStoreProgram(const TStoreProgram&) = delete;
    TStoreProgram& operator=(const TStoreProgram&) = delete;

    std::string Run() {
        const std::string loaded = Load();
        if (!loaded.empty()) return loaded;
        for (int step = 1; !in_.AtEnd(); ++step) {
            const char* operation = Step();
            std::string broken = Check();
            if (!broken.empty()) return "step " + std::to_string(step) + ", " + operation + ": " + broken;
        }
        return "";
    }

private:
    // From none at all to one that keeps dropping old groups to a roomy one.
    static constexpr std::array<int, 4> UndoSizes{0, 64, 400, TParaList::DefaultUndoBufferSize};

    // The store's rules, the result code and the watching editor's caret.
    std::string Check() const {
        std::string broken = store_.CheckInvariants();
        if (!broken.empty()) return broken;
        switch (result_) {
        case errNone:
        case errOutOfMemory:
        case errTooManyParas:
        case errCannotJoin:
        case errTextTooLarge:
        case errParaTooLong: break;
        default: return "result code " + std::to_string(result_);
        }
        if (caret_.Caret.Para < 1 || caret_.Caret.Para > store_.ParaCount() || caret_.Caret.Offset < 1)
            return "caret moved to (" + std::to_string(caret_.Caret.Para) + ", " + std::to_string(caret_.Caret.Offset) +
                   ") of " + std::to_string(store_.ParaCount()) + " paragraphs";
        return "";
    }

    // The load path first, as a file open does: a few paragraphs appended.
    std::string Load() {
        const int paras = in_.Pick(0, 4);
        for (int i = 0; i < paras; ++i) {
            const std::string bytes = Text(PlainBytes, sizeof PlainBytes - 1);
            result_ = store_.AppendParaText(bytes.data(), static_cast<int>(bytes.size()), in_.Next() % 2 == 0);
            std::string broken = Check();
            if (!broken.empty()) return "load, paragraph " + std::to_string(i + 1) + ": " + broken;
        }
        return "";
    }

    // Mostly short runs; now and then one long enough to wrap several times or
    // to meet a limit.
    std::string Text(const char* alphabet, std::size_t letters) {
        const std::uint8_t length = in_.Next();
        const int count = length >= 0xF8 ? (length - 0xF7) * 200 : length % 12;
        std::string bytes;
        for (int i = 0; i < count; ++i) bytes += alphabet[in_.Next() % letters];
        return bytes;
    }

    // Paragraphs and offsets reach one past either end, where the store must
    // do nothing.
    int AnyPara() { return in_.Pick(0, store_.ParaCount() + 1); }
    int AnyOffset(int para) {
        const int length = para >= 1 && para <= store_.ParaCount() ? store_.ParaLength(para) : 3;
        return in_.Pick(-1, length + 3);
    }

    const char* Step() {
        result_ = errNone;
        switch (in_.Next() % 20) {
        case 0: {
            const int para = AnyPara(), offset = AnyOffset(para);
            const std::string bytes = Text(PlainBytes, sizeof PlainBytes - 1);
            result_ = store_.InsertText(Requester(), para, offset, bytes.data(), static_cast<int>(bytes.size()));
            return "InsertText";
        }
        case 1: {
            const int para = AnyPara(), offset = AnyOffset(para);
            result_ = store_.DeleteText(Requester(), para, offset, in_.Pick(-1, 6));
            return "DeleteText";
        }
        case 2: {
            const int para = AnyPara(), offset = AnyOffset(para), oldCount = in_.Pick(-1, 5);
            const std::string bytes = Text(PlainBytes, sizeof PlainBytes - 1);
            result_ =
                store_.ReplaceText(Requester(), para, offset, oldCount, bytes.data(), static_cast<int>(bytes.size()));
            return "ReplaceText";
        }
        case 3: {
            const int para = AnyPara();
            const std::string bytes = Text(PlainBytes, sizeof PlainBytes - 1);
            result_ = store_.InsertParaBefore(Requester(), para, bytes.data(), static_cast<int>(bytes.size()));
            return "InsertParaBefore";
        }
        case 4: {
            const int para = AnyPara();
            const std::string bytes = Text(PlainBytes, sizeof PlainBytes - 1);
            result_ = store_.InsertParaAfter(Requester(), para, bytes.data(), static_cast<int>(bytes.size()));
            return "InsertParaAfter";
        }
        case 5: result_ = store_.DeletePara(Requester(), AnyPara()); return "DeletePara";
        case 6: {
            const int para = AnyPara(), offset = AnyOffset(para);
            int indent = in_.Pick(-1, 12);
            const bool trim = in_.Next() % 2 == 0;
            result_ = store_.SplitPara(Requester(), para, offset, trim, indent, in_.Pick(0, 8));
            return "SplitPara";
        }
        case 7: {
            const int para = AnyPara();
            result_ = store_.JoinWithNext(Requester(), para, AnyOffset(para));
            return "JoinWithNext";
        }
        case 8: {
            const int startPara = AnyPara(), startOffset = AnyOffset(startPara);
            const int endPara = startPara + in_.Pick(-1, 4), endOffset = AnyOffset(endPara);
            result_ = store_.DeleteRange(Requester(), startPara, startOffset, endPara, endOffset);
            return "DeleteRange";
        }
        case 9: {
            int para = AnyPara(), offset = AnyOffset(para);
            const std::string text = Text(MultiLineBytes, sizeof MultiLineBytes - 1);
            result_ = store_.InsertMultiLine(Requester(), para, offset, text.c_str());
            return "InsertMultiLine";
        }
        case 10: return Markers();
        case 11: return Settings();
        case 12: return Limits();
        case 13: return Lookups();
        case 14:
        case 15: store_.Undo(Requester()); return "Undo";
        case 16: store_.Redo(Requester()); return "Redo";
        case 17:
            // A group held open across the next steps, as a command that makes
            // several edits does.
            if (groupOpen_)
                store_.EndGroup(outerGroup_);
            else
                outerGroup_ = store_.BeginGroup();
            groupOpen_ = !groupOpen_;
            return groupOpen_ ? "BeginGroup" : "EndGroup";
        case 18:
            // A save.
            store_.SetModified(false);
            return "SetModified(false)";
        default: return History();
        }
    }

    // Half the changes come from the watching editor, half from elsewhere.
    TParaListObserver* Requester() { return in_.Next() % 2 == 0 ? &caret_ : nullptr; }

    const char* Markers() {
        const int index = in_.Pick(-1, TParaList::MarkerCount);
        if (in_.Next() % 2 == 0) {
            const int para = AnyPara();
            store_.SetMarker(index, para, AnyOffset(para));
            return "SetMarker";
        }
        store_.SetMarkerAtLine(index, in_.Pick(-1, store_.LineCount() + 1), in_.Pick(-1, 20));
        return "SetMarkerAtLine";
    }

    const char* Settings() {
        // Markers stay adjusted: with adjusting off they keep their places
        // whatever the text does, by design.
        switch (in_.Next() % 3) {
        case 0: store_.SetWordWrap(!store_.WordWrap()); return "SetWordWrap";
        case 1: store_.SetWrapColumn(in_.Pick(-1, 30)); return "SetWrapColumn";
        default: store_.SetTabSize(in_.Pick(-1, 9)); return "SetTabSize";
        }
    }

    const char* Limits() {
        switch (in_.Next() % 3) {
        case 0:
            store_.SetParaLimit(in_.Next() % 4 == 0 ? MaxInt32 : store_.ParaCount() + in_.Pick(-2, 3));
            return "SetParaLimit";
        case 1:
            store_.SetByteLimit(in_.Next() % 4 == 0 ? MaxInt32 : store_.ByteCount() + in_.Pick(-3, 40));
            return "SetByteLimit";
        default:
            store_.SetParaLengthLimit(in_.Next() % 4 == 0 ? MaxParaLength : in_.Pick(-1, 40));
            return "SetParaLengthLimit";
        }
    }

    // Lookups move the remembered places the store keeps for the next one.
    const char* Lookups() {
        const int line = in_.Pick(-1, store_.LineCount() + 1);
        switch (in_.Next() % 5) {
        case 0: store_.GetLine(line); return "GetLine";
        case 1: store_.LineToPara(line); return "LineToPara";
        case 2: {
            const int para = AnyPara();
            store_.ParaToLine(para, AnyOffset(para));
            return "ParaToLine";
        }
        case 3: store_.FirstLineOf(AnyPara()); return "FirstLineOf";
        default: {
            TParaNode* node = store_.GetPara(AnyPara());
            if (node) node->Text();
            return "Text";
        }
        }
    }

    const char* History() {
        switch (in_.Next() % 3) {
        case 0: store_.ClearUndo(); return "ClearUndo";
        case 1: store_.SetUndoBufferSize(UndoSizes[in_.Next() % UndoSizes.size()]); return "SetUndoBufferSize";
        default: store_.RecalcWrapping(); return "RecalcWrapping";
        }
    }

    TByteReader in_;
    // The first two bytes, read in this order.
    const bool wordWrap_;
    const int undoSize_;
    TParaList store_;
    TCaretWatcher caret_;
    int result_ = errNone;
    bool groupOpen_ = false;
    bool outerGroup_ = false;
};

} // namespace

std::string ExerciseStoreBytes(const std::uint8_t* data, std::size_t size) {
    TStoreProgram program(data, size);
    return program.Run();
}
