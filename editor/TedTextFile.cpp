// The editor's file side: appending read lines, the document loader, the
// control's own loader, saving with an optional backup, and the file name.

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "editor/TedEdit.h"
#include "editor/TedExcept.h"
#include "text/TextFile.h"

namespace {

// Hands every read line to the editor; after each part of an over-long line
// the window may handle its events. With emptyFirst the editor is emptied
// when the first line arrives, so a file that cannot be read at all leaves
// the text as it was.
class TEditorLineSink final : public TTextLineSink {
public:
    explicit TEditorLineSink(TTedCustomEditor& editor, bool emptyFirst = false)
        : editor_(editor), emptied_(!emptyFirst) {}
    int TakeLine(std::string_view line) override {
        if (!emptied_) {
            editor_.ClearAll(true);
            emptied_ = true;
        }
        return editor_.AppendPara(line.data(), static_cast<int>(line.size()));
    }
    void PartDone() override { editor_.Window().ProcessEvents(); }
    bool Emptied() const { return emptied_; }
    void Restart() override { editor_.ClearAll(true); }

private:
    TTedCustomEditor& editor_;
    bool emptied_;
};

// A load stopped by the text's limits: the limit's message together with
// the line of the file where loading stopped.
class ELoadStopped final : public EEditorError {
public:
    ELoadStopped(const std::string& message, int code) : EEditorError(message) { ErrorCode = code; }
};

void ReportLoadStop(TTedCustomEditor& editor, const TTextReadResult& result, const std::string& name) {
    if (editor.OnError)
        editor.ErrorNotify(result.ErrorCode);
    else
        throw ELoadStopped(TextReadProblem(result, name), result.ErrorCode);
}

} // namespace

// Marks the editor as loading for as long as it lives, and tells the window
// when the outermost load has ended.
class TLoadRun {
public:
    explicit TLoadRun(TTedCustomTextFileEditor& editor) : editor_(editor) { ++editor_.loading_; }
    ~TLoadRun() {
        if (--editor_.loading_ == 0) editor_.Window().LoadEnded();
    }
    TLoadRun(const TLoadRun&) = delete;
    TLoadRun& operator=(const TLoadRun&) = delete;

private:
    TTedCustomTextFileEditor& editor_;
};

int TTedCustomEditor::AppendPara(const char* text, int length) {
    int linesBefore = list_->LineCount();
    int code = AppendParaToStore(*list_, text, static_cast<std::size_t>(std::max(length, 0)), trimWhiteSpace_);
    if (code == 0 && linesBefore <= view_.LinesInView && list_->LineCount() > view_.LinesInView) {
        UpdateVerticalScrollBar();
        InvalidateText(false);
    }
    return code;
}

TTextReadResult LoadTextFile(TTedCustomTextFileEditor& editor, const std::string& name) {
    if (name.empty()) return {};
    const TLoadRun run(editor);
    editor.ClearAll(true);
    TTextReadResult result;
    {
        TTedBusy busy(editor.Window());
        TEditorLineSink sink(editor);
        result = ReadTextFile(name, sink, DocumentReadRules);
        // A NUL byte can be neither held nor written back: such a file is
        // refused as a whole rather than altered behind the user's back.
        if (result.Status == TTextReadStatus::NulByte) editor.ClearAll(false);
        editor.Relayout(true);
    }
    editor.TakeFileLayout(result);
    // A document that holds only part of a file, or none of a file that is
    // there, must not carry its name: a plain Save would then replace the
    // file with what little was read. A missing file is a new document.
    bool partial = result.Status == TTextReadStatus::NulByte || result.Status == TTextReadStatus::LimitReached ||
                   (result.Status == TTextReadStatus::ReadFailed && result.Io != std::errc::no_such_file_or_directory);
    if (partial)
        editor.fileName_.clear();
    else
        editor.fileName_ = name;
    if (result.Status == TTextReadStatus::LimitReached) ReportLoadStop(editor, result, name);
    return result;
}

void TTedCustomTextFileEditor::TakeFileLayout(TTextReadResult& result) {
    textFormat_ = result.Format;
    mixedLineEnds_ = result.MixedLineEnds;
    readOnlyReason_ = UnfitCharactersReason(result);
    originalBytes_ = readOnlyReason_.empty() ? std::string() : std::move(result.OriginalBytes);
}

void TTedCustomTextFileEditor::SetLineEnd(TLineEnd value) {
    if (value == textFormat_.LineEnd) return;
    textFormat_.LineEnd = value;
    SetDirty(true);
}

bool TTedCustomTextFileEditor::SetEncoding(TTextEncoding value) {
    if (!readOnlyReason_.empty()) return false;
    if (value != textFormat_.Encoding) {
        // The byte-order mark stays remembered, so taking UTF-8 off and on
        // again gives back the file as it was; only UTF-8 writes it.
        textFormat_.Encoding = value;
        SetDirty(true);
    }
    return true;
}

void TTedCustomTextFileEditor::SetTextFormat(const TTextFormat& value) {
    if (!readOnlyReason_.empty() || value == textFormat_) return;
    textFormat_ = value;
    SetDirty(true);
}

void TTedCustomTextFileEditor::SetFileName(const std::string& value) { SetFileNameAsIs(NormaliseFileName(value)); }

void TTedCustomTextFileEditor::SetFileNameAsIs(const std::string& value) {
    // Names are compared exactly: on this file system two names that differ
    // only in letter case are two files.
    if (value == fileName_) return;
    isOpen_ = false;
    fileName_ = value;
}

void TTedCustomTextFileEditor::SetIsOpen(bool value) {
    if (value == isOpen_ || fileName_.empty()) return;
    if (value) {
        LoadFile(fileName_);
    } else {
        isOpen_ = false;
        ClearAll(true);
        TTextReadResult none;
        TakeFileLayout(none);
    }
}

void TTedCustomTextFileEditor::SetBackupExt(const std::string& value) { backupExt_ = value.substr(0, 3); }

void TTedCustomTextFileEditor::AttachTo(TTedCustomEditor& editor) {
    TTedCustomEditor::AttachTo(editor);
    if (auto* other = dynamic_cast<TTedCustomTextFileEditor*>(&editor)) fileName_ = other->fileName_;
}

void TTedCustomTextFileEditor::LoadFile(const std::string& name) {
    if (name.empty()) return;
    const TLoadRun run(*this);
    fileName_ = NormaliseFileName(name);
    const bool wasOpen = isOpen_;
    TTextReadResult result;
    bool emptied = false;
    try {
        TTedBusy busy(Window());
        TEditorLineSink sink(*this, true);
        result = ReadTextFile(fileName_, sink, ControlReadRules);
        emptied = sink.Emptied();
        // An empty file: no line came to empty the editor.
        if (result.Status == TTextReadStatus::Complete && !emptied) ClearAll(true);
        Relayout(true);
    } catch (...) {
        isOpen_ = false;
        ClearAll(true);
        TTextReadResult none;
        TakeFileLayout(none);
        throw;
    }
    switch (result.Status) {
    case TTextReadStatus::Complete:
        TakeFileLayout(result);
        isOpen_ = true;
        return;
    case TTextReadStatus::LimitReached:
        TakeFileLayout(result);
        // As LoadTextFile: the part read stays, but the control is not bound
        // to the file, so a Save cannot replace the file with the fragment.
        isOpen_ = false;
        fileName_.clear();
        ReportLoadStop(*this, result, name);
        return;
    case TTextReadStatus::ReadFailed:
    case TTextReadStatus::NulByte:
        // Half a file is not the file: the control is closed, and emptied
        // when reading had begun or when it was open (as switching IsOpen
        // off empties it); a file that could not be read at all leaves a
        // closed control's text alone.
        isOpen_ = false;
        if (emptied || wasOpen) {
            ClearAll(true);
            TTextReadResult none;
            TakeFileLayout(none);
        }
        if (result.Status == TTextReadStatus::NulByte) throw std::runtime_error(TextReadProblem(result, fileName_));
        ThrowFileError(result.Io.value(), "read", fileName_);
    }
}

void TTedCustomTextFileEditor::SaveFile(const std::string& name) {
    if (name.empty()) return;
    TTedBusy busy(Window());
    // A backup that cannot be made does not stop the save.
    if (makeBackup_) MakeBackupFile(name, backupExt_);
    if (readOnlyReason_.empty()) {
        SaveTextFile(Store(), name, textFormat_);
        // Every line of the file now ends the same way.
        mixedLineEnds_ = false;
    } else {
        WriteFileSafely(name, [this](TBlockWriter& writer) { writer.Write(originalBytes_); });
    }
    SetDirty(false);
}
