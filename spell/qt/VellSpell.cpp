#include "spell/qt/VellSpell.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "editor/qt/TedWidget.h"
#include "platform/Cp1252.h"
#include "platform/PendingEvents.h"
#include "spell/DictionarySet.h"
#include "spell/LetterMaps.h"
#include "spell/WordScan.h"
#include "spell/qt/SugDialog.h"

namespace {

std::string LocalName(const QString& path) { return QFile::encodeName(path).toStdString(); }

// When the file was last written; the least time when there is none.
std::filesystem::file_time_type FileStamp(const std::string& path) {
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time(path, error);
    return error ? std::filesystem::file_time_type::min() : stamp;
}

// Apostrophes at the end of a word close a quotation ('word') or make a
// plural possessive (the dogs' bowls): the word before them is the one to
// look up. A word begins with a letter, so something is always left.
std::string_view WithoutClosingApostrophes(std::string_view word) {
    return word.substr(0, word.find_last_not_of('\'') + 1);
}

// The scan hands the user interface its events at most this often (in
// milliseconds): often enough for the Cancel button and the other windows
// to answer at once, rarely enough that a long text of known words is not
// checked at the pace of the event loop.
constexpr qint64 DispatchInterval = 10;

// The screen the editor shows on, where the dialog goes too.
QRect ScreenArea(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// One check: the run's position and range, and what it has done. Made by
// CheckRange; its end (also by an exception) is the final step, which hides
// the dialog, closes the dictionaries when they are not to stay open, and
// gives the editor back its HideSelection.
class TVellSpell::TRun {
public:
    TRun(TVellSpell& spell, TTedWidget& widget);
    ~TRun();
    TRun(const TRun&) = delete;
    TRun& operator=(const TRun&) = delete;

    void Check(int startLine, int startColumn, int endLine, int endColumn);

private:
    TTedTextFileEditor& Editor() { return widget_->Editor(); }
    // Lets the user interface handle its events (at once when forced, else
    // when DispatchInterval has passed); true while the run is to go on:
    // the editor is still there and Cancel has not been pressed.
    bool Dispatch(bool force);
    bool Cancelled();
    // The next word from (line_, column_) on, or nothing at the end of the
    // text. Never reads a line the text does not have.
    std::optional<TWordSpan> NextWord();
    const std::string& Line(int line);
    TSugAnswer Ask(const std::string& word);
    TSugAnswer WaitForAnswer();
    // Keeps the position and the range inside the text, which may have
    // changed while the dialog waited.
    void Clamp(TWordSpan& span);
    // Replaces word at span with changeTo when the text still holds it
    // there; true when it did.
    bool Replace(const std::string& word, TWordSpan& span, const std::string& changeTo);
    void Add(const std::string& word, const std::string& capitals);

    TVellSpell& spell_;
    TSugDialog& dialog_;
    QPointer<TTedWidget> widget_;
    bool hideSelection_;
    int line_ = 1;
    int column_ = 1;
    int endLine_ = 1;
    int endColumn_ = 0;
    bool changed_ = false;
    bool cancelled_ = false;
    // Words Add could not store: ignored for the rest of this run, with one
    // message saying why.
    std::set<std::string> unstorable_;
    bool addRefusalShown_ = false;
    QElapsedTimer sinceDispatch_;
    // The text of display line textLine_, as read since the last dispatch
    // or change; 0 when nothing is held.
    std::string text_;
    int textLine_ = 0;
};

TVellSpell::TRun::TRun(TVellSpell& spell, TTedWidget& widget)
    : spell_(spell), dialog_(*spell.dialog_), widget_(&widget), hideSelection_(widget.Editor().HideSelection()) {
    spell_.running_ = true;
    // The word stays visible as selected while the dialog has the focus.
    Editor().SetHideSelection(false);
    dialog_.SuggestLimit = spell_.MaxSuggestions;
}

TVellSpell::TRun::~TRun() {
    dialog_.hide();
    if (!spell_.LeaveDictionariesOpen) spell_.CloseDictionaries();
    if (widget_) Editor().SetHideSelection(hideSelection_);
    spell_.running_ = false;
}

void TVellSpell::TRun::Check(int startLine, int startColumn, int endLine, int endColumn) {
    if (!spell_.OpenMainDictionary()) {
        if (spell_.Infrom) QMessageBox::critical(widget_, QString(), tr("Could not open dictionary"));
        spell_.lastResult_ = srNoDictionary;
        return;
    }
    spell_.UserDictionaryId();

    line_ = std::max(startLine, 1);
    column_ = std::max(startColumn, 1);
    endLine_ = endLine;
    endColumn_ = endColumn;
    dialog_.setWindowTitle(tr("Suggestions: Scanning..."));
    Editor().SetCaretLineCol(1, 1);
    if (spell_.AvoidHighlight) {
        dialog_.adjustSize();
        const QRect screen = ScreenArea(*widget_);
        const QRect bounds = dialog_.frameGeometry();
        dialog_.move(screen.left() + screen.width() / 2 - bounds.width() / 2,
                     screen.top() + screen.height() / 2 - bounds.height() / 2);
        spell_.KeepDialogOffLine(*widget_, 1);
    }
    dialog_.WordEdit->clear();
    dialog_.SuggestList->clear();
    dialog_.SetAnswer(TSugAnswer::None);
    dialog_.DisableControls();
    sinceDispatch_.start();
    bool stop = !Dispatch(true);

    while (!stop) {
        std::optional<TWordSpan> span = NextWord();
        // A word that starts past the end of the range is not the run's,
        // however the scan came to it.
        if (!span || line_ > endLine_ || (line_ == endLine_ && span->Start > endColumn_)) break;
        const std::string word =
            Line(line_).substr(static_cast<std::size_t>(span->Start - 1), static_cast<std::size_t>(span->Length()));
        spell_.currentWord_ = word;
        if (!Dispatch(false)) break;
        if (!word.empty() && !spell_.Knows(word)) {
            const std::string capitals = InCapitals(word);
            if (!unstorable_.contains(capitals)) {
                const int columns = Editor().ColumnsInView();
                Editor().SelectRange(line_, span->Start, line_, span->End, columns <= span->End);
                if (!Dispatch(true)) break;
                const auto change = spell_.changeList_.find(capitals);
                TSugAnswer answer = TSugAnswer::Change;
                std::string changeTo;
                if (change == spell_.changeList_.end()) {
                    answer = Ask(word);
                    changeTo = dialog_.ChangeToText();
                } else {
                    changeTo = change->second;
                }
                textLine_ = 0;
                if (answer == TSugAnswer::Cancel || !widget_) {
                    cancelled_ = true;
                    break;
                }
                Clamp(*span);
                switch (answer) {
                case TSugAnswer::Change: Replace(word, *span, changeTo); break;
                case TSugAnswer::ChangeAll:
                    Replace(word, *span, changeTo);
                    spell_.changeList_.try_emplace(capitals, changeTo);
                    break;
                case TSugAnswer::Add: Add(word, capitals); break;
                case TSugAnswer::IgnoreAll: spell_.IgnoreAll(word); break;
                default: break;
                }
                dialog_.setWindowTitle(tr("Suggestions: Scanning..."));
            }
        }
        column_ = span->End + 1;
        stop = !(line_ < endLine_ || column_ < endColumn_) || Cancelled();
    }
    cancelled_ = cancelled_ || Cancelled();

    if (widget_) Editor().SelectRange(1, 1, 1, 1, true);
    dialog_.hide();
    if (spell_.Infrom)
        QMessageBox::information(widget_, QString(), changed_ ? tr("Checking complete") : tr("No changes made"));
    if (cancelled_)
        spell_.lastResult_ = changed_ ? srCancelledChanged : srCancelledUnchanged;
    else
        spell_.lastResult_ = changed_ ? srChanged : srNoChanges;
}

bool TVellSpell::TRun::Dispatch(bool force) {
    if (force || sinceDispatch_.elapsed() >= DispatchInterval) {
        ProcessPendingEvents();
        sinceDispatch_.restart();
        textLine_ = 0;
    }
    return !Cancelled();
}

bool TVellSpell::TRun::Cancelled() { return !widget_ || dialog_.Answer() == TSugAnswer::Cancel; }

const std::string& TVellSpell::TRun::Line(int line) {
    if (textLine_ != line) {
        text_ = Editor().LineText(line);
        textLine_ = line;
    }
    return text_;
}

std::optional<TWordSpan> TVellSpell::TRun::NextWord() {
    const int lineCount = Editor().CountLines();
    if (line_ <= lineCount && static_cast<int>(Line(line_).size()) < column_) {
        ++line_;
        column_ = 1;
    }
    if (line_ > lineCount) return std::nullopt;
    const std::string& text = Line(line_);
    // At most one character left at the end of the text: no word to check.
    if (line_ == lineCount && static_cast<int>(text.size()) - column_ + 1 <= 1) return std::nullopt;
    return ExtractWord(text, column_);
}

TSugAnswer TVellSpell::TRun::Ask(const std::string& word) {
    dialog_.setWindowTitle(tr("Suggestions"));
    if (spell_.AvoidHighlight) spell_.KeepDialogOffLine(*widget_, line_);
    if (dialog_.isHidden()) dialog_.show();
    dialog_.ChangesAllowed = !widget_->Editor().ReadOnly();
    dialog_.DisableControls();
    dialog_.ShowWord(word);
    if (!Dispatch(true)) return TSugAnswer::Cancel;
    dialog_.SetSuggestions(spell_.Suggest(word));
    return WaitForAnswer();
}

TSugAnswer TVellSpell::TRun::WaitForAnswer() {
    dialog_.SetAnswer(TSugAnswer::None);
    dialog_.EnableControls();
    dialog_.activateWindow();
    dialog_.BtnIgnore->setFocus();
    // The loop sleeps until an answer comes or the editor goes. It also
    // ends when the program quits (which ends every event loop): no answer
    // then means Cancel.
    QEventLoop wait;
    connect(&dialog_, &TSugDialog::Answered, &wait, &QEventLoop::quit);
    connect(widget_, &QObject::destroyed, &wait, &QEventLoop::quit);
    dialog_.AnnounceWait();
    if (dialog_.Answer() == TSugAnswer::None && widget_) wait.exec();
    dialog_.DisableControls();
    const TSugAnswer answer = dialog_.Answer();
    return answer == TSugAnswer::None || !widget_ ? TSugAnswer::Cancel : answer;
}

void TVellSpell::TRun::Clamp(TWordSpan& span) {
    const int lineCount = Editor().CountLines();
    if (endLine_ > lineCount) {
        endLine_ = lineCount;
        endColumn_ = Editor().LengthOfLine(lineCount);
    }
    if (line_ > lineCount) {
        line_ = lineCount;
        span = {Editor().LengthOfLine(lineCount) + 1, Editor().LengthOfLine(lineCount) + 1};
    }
}

bool TVellSpell::TRun::Replace(const std::string& word, TWordSpan& span, const std::string& changeTo) {
    // The selection is the word's place as the run found it; the editor
    // replaces inside it only when the text there still is the word.
    Editor().SelectRange(line_, span.Start, line_, span.End, Editor().ColumnsInView() <= span.End);
    if (Editor().FindAndReplace(word, changeTo, foReplace | foSelectedText) != 1) return false;
    changed_ = true;
    const int shift = static_cast<int>(changeTo.size()) - static_cast<int>(word.size());
    span.End += shift;
    if (line_ == endLine_) endColumn_ += shift;
    return true;
}

void TVellSpell::TRun::Add(const std::string& word, const std::string& capitals) {
    const QString why = spell_.AddWord(word);
    if (why.isEmpty()) return;
    unstorable_.insert(capitals);
    if (addRefusalShown_) return;
    addRefusalShown_ = true;
    QMessageBox::warning(
        &dialog_, dialog_.windowTitle(),
        tr("%1\n\"%2\" was not added; this check ignores it from now on.").arg(why, QStringFromCp1252(word)));
}

// --- TVellSpell -------------------------------------------------------------------------

TVellSpell::TVellSpell(QWidget* dialogOwner)
    : QObject(dialogOwner), dictionaries_(std::make_unique<TDictionarySet>()),
      commonWords_(std::make_unique<TDictionarySet>()), frequentWords_(std::make_unique<TDictionarySet>()),
      dialog_(new TSugDialog(dialogOwner)) {
    dialog_->Dictionaries = dictionaries_.get();
}

TVellSpell::~TVellSpell() { delete dialog_; }

TSugDialog& TVellSpell::Dialog() { return *dialog_; }

void TVellSpell::CheckVell(TTedWidget& editor) {
    TTedTextFileEditor& text = editor.Editor();
    const int lastLine = text.CountLines();
    int line = 1;
    int column = 1;
    if (StartCheck == sctCursor) {
        line = text.GetCaretLineCol(column);
        column = WordScanStart(text.LineText(line), column);
    }
    CheckRange(editor, line, column, lastLine, text.LengthOfLine(lastLine));
}

void TVellSpell::CheckVellSelection(TTedWidget& editor) {
    TTedTextFileEditor& text = editor.Editor();
    int line1 = 0, column1 = 0, line2 = 0, column2 = 0;
    if (!text.GetSelectionBounds(line1, column1, line2, column2)) return;
    CheckRange(editor, line1, WordScanStart(text.LineText(line1), column1), line2,
               SelectionEndColumn(text.LineText(line2), column2));
}

void TVellSpell::CheckRange(TTedWidget& editor, int startLine, int startColumn, int endLine, int endColumn) {
    if (running_) return;
    ForgetMovedDictionaries();
    TRun run(*this, editor);
    run.Check(startLine, startColumn, endLine, endColumn);
}

void TVellSpell::KeepDialogOffLine(TTedWidget& editor, int line) {
    const QPoint client = editor.viewport()->mapToGlobal(QPoint(0, 0));
    const QRect dialog = dialog_->frameGeometry();
    if (dialog.left() > client.x() + editor.width() || client.x() > dialog.left() + dialog.width() ||
        client.y() + editor.height() < dialog.top() || dialog.top() + dialog.height() < client.y())
        return;
    const int lineHeight = editor.Editor().LineHeight();
    // The bottom of the line on the screen.
    const int bottom = (line - editor.Editor().TopLine() + 1) * lineHeight + client.y();
    if (bottom < dialog.top() || dialog.top() + dialog.height() < bottom - lineHeight) return;
    const QRect screen = ScreenArea(editor);
    const int top =
        bottom > screen.top() + screen.height() / 2 ? screen.top() + 20 : screen.bottom() + 1 - dialog.height() - 20;
    dialog_->move(dialog.left(), top);
}

void TVellSpell::ClearLists() {
    ignoreList_.clear();
    changeList_.clear();
    KnownWordsMayHaveChanged();
}

std::int16_t TVellSpell::UserDictionaryId() {
    ForgetMovedDictionaries();
    OpenUserDictionary(true);
    return userOpen_ ? userDictId_ : -1;
}

void TVellSpell::OpenUserDictionary(bool create) {
    if (userOpen_) return;
    verdicts_.clear();
    const std::string path = LocalName(DictionaryUser);
    userDictId_ = dictionaries_->OpenUserDictionary(path);
    if (userDictId_ < 0 && create) userDictId_ = dictionaries_->CreateUserDictionary(path);
    userOpen_ = userDictId_ >= 0;
    if (userOpen_) openedUser_ = DictionaryUser;
}

void TVellSpell::ClearUserDictionary() {
    if (UserDictionaryId() >= 0) dictionaries_->ResetUserDictionary(userDictId_);
    KnownWordsMayHaveChanged();
}

void TVellSpell::AddUserDictionary(const std::string& word) {
    if (UserDictionaryId() >= 0) dictionaries_->AddUserWord(userDictId_, word);
    KnownWordsMayHaveChanged();
}

QString TVellSpell::AddWord(const std::string& word) {
    QString why;
    if (UserDictionaryId() < 0)
        why = tr("There is no user dictionary: %1 could be neither opened nor created.")
                  .arg(QFile::decodeName(LocalName(DictionaryUser).c_str()));
    else if (word.size() > TDictionarySet::MaxUserWordLength)
        why = tr("The user dictionary takes words of at most %1 letters.").arg(TDictionarySet::MaxUserWordLength);
    else if (!dictionaries_->AddUserWord(userDictId_, word) || !dictionaries_->IsWord(word))
        why = tr("The user dictionary is full.");
    else
        KnownWordsMayHaveChanged();
    return why;
}

void TVellSpell::IgnoreAll(std::string_view word) {
    ignoreList_.insert(InCapitals(WithoutClosingApostrophes(word)));
    KnownWordsMayHaveChanged();
}

std::vector<std::string> TVellSpell::Suggest(const std::string& word) {
    switch (SuggestType) {
    case stCloseMatch: return dictionaries_->SuggestCloseMatch(word, MaxSuggestions);
    case stPhoneme: return dictionaries_->SuggestPhoneme(word, MaxSuggestions);
    case stRanked: return dictionaries_->SuggestRanked(word, MaxSuggestions);
    case stNoSuggest: break;
    }
    return {};
}

bool TVellSpell::ReadyForLookups() {
    ForgetMovedDictionaries();
    if (!mainOpen_) {
        if (DictionaryMain == failedMain_) return false;
        if (!OpenMainDictionary()) {
            failedMain_ = DictionaryMain;
            return false;
        }
    }
    if (!userOpen_) {
        // Tried again when its file changes: another copy of the program
        // may have created it since.
        const auto stamp = FileStamp(LocalName(DictionaryUser));
        if (DictionaryUser != triedUser_ || stamp != triedUserStamp_) {
            triedUser_ = DictionaryUser;
            triedUserStamp_ = stamp;
            OpenUserDictionary(false);
        }
    }
    // Another copy of the program may have added words to the user
    // dictionary: its header tells.
    dictionaries_->RefreshUserHeaders();
    std::vector<std::int32_t> userNodes;
    for (std::size_t i = 0; i < dictionaries_->SectionCount(); ++i)
        if (dictionaries_->Section(i).SectionKind == skUser) userNodes.push_back(dictionaries_->Section(i).NodesUsed);
    if (userNodes != verdictUserNodes_) {
        verdicts_.clear();
        verdictUserNodes_ = std::move(userNodes);
    }
    return true;
}

bool TVellSpell::Knows(std::string_view word) {
    word = WithoutClosingApostrophes(word);
    const auto known = verdicts_.find(word);
    if (known != verdicts_.end()) return known->second;
    const bool verdict =
        dictionaries_->IsWord(word) || (!ignoreList_.empty() && ignoreList_.contains(InCapitals(word)));
    // Scrolling through a long text meets ever more words.
    if (verdicts_.size() >= MaxVerdicts) verdicts_.clear();
    verdicts_.emplace(word, verdict);
    return verdict;
}

void TVellSpell::KnownWordsMayHaveChanged() {
    verdicts_.clear();
    emit KnownWordsChanged();
}

void TVellSpell::WordsChanged() {
    failedMain_.clear();
    triedUser_.clear();
    KnownWordsMayHaveChanged();
}

std::vector<std::string> TVellSpell::GetUserDictionaryList() {
    if (UserDictionaryId() < 0) return {};
    return dictionaries_->ListUserWords(userDictId_);
}

void TVellSpell::ForgetMovedDictionaries() {
    if (running_) return;
    if ((mainOpen_ && openedMain_ != DictionaryMain) || (userOpen_ && openedUser_ != DictionaryUser))
        CloseDictionaries();
}

bool TVellSpell::OpenMainDictionary() {
    if (!mainOpen_) {
        verdicts_.clear();
        mainOpen_ = dictionaries_->OpenMainDictionary(LocalName(DictionaryMain));
        if (mainOpen_) {
            openedMain_ = DictionaryMain;
            OpenWordLists();
        }
    }
    return mainOpen_;
}

void TVellSpell::OpenWordLists() {
    // The lists of common and of the most frequent words that come with the
    // main dictionaries, when they are beside this one: the ranked method
    // prefers their words, as the command-line checker does.
    const QString directory = QFileInfo(DictionaryMain).absolutePath() + u'/';
    if (commonWords_->OpenMainDictionary(LocalName(directory + QStringLiteral("US_SMALL.DCT"))))
        dictionaries_->CommonWords = commonWords_.get();
    if (frequentWords_->OpenMainDictionary(LocalName(directory + QStringLiteral("US_FREQUENT.DAT"))))
        dictionaries_->FrequentWords = frequentWords_.get();
}

void TVellSpell::CloseDictionaries() {
    dictionaries_->CloseDictionaries();
    dictionaries_->CommonWords = nullptr;
    dictionaries_->FrequentWords = nullptr;
    commonWords_->CloseDictionaries();
    frequentWords_->CloseDictionaries();
    verdicts_.clear();
    triedUser_.clear();
    mainOpen_ = false;
    userOpen_ = false;
    userDictId_ = -1;
}
