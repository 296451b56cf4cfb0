#pragma once

// Copies of changed documents kept against a crash or a power cut.
//
// Every running copy of the program has a directory of its own under
// $XDG_STATE_HOME/tessaly/recovery/, locked by a lock file that holds its
// process id. Each changed document, untitled ones included, writes its
// text there a few seconds after a change, with the atomic save, and the
// file goes when the document is saved, or closed without its changes. A
// program that ends cleanly removes its directory; a directory whose lock
// names a process that no longer runs was left by a program that did not,
// and the next start offers its documents back. A directory locked by a
// running copy is never touched, so two copies never take each other's files.
//
// Writing never holds up typing: the text is copied on the interface thread
// in slices of a few milliseconds between events, starting over when the
// text changes meanwhile (a change can move or free the paragraphs still to
// be copied), and the copy is written by one worker thread. That thread also
// makes the buffer the copy goes into, with every page touched: first
// touching a page costs a fault, which for a large text costs more than the
// copying itself. It also removes files, in the order asked, so a removal
// never overtakes the write before it.
//
// A recovery file is a header of "name=value" lines ended by an empty line,
// then each paragraph as its length in decimal, a blank, its bytes and an
// LF (paragraphs go back byte for byte, whatever bytes they hold), then a
// line "end".

#include <QElapsedTimer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DiskWatch.h"
#include "text/ParaListObserver.h"
#include "text/TextFormat.h"

class TParaList;
class TParaNode;
class TTSChild;
class TTSParent;

// What a recovery file says about its document.
struct TRecoveryHeader {
    // The file the document was bound to; empty for an untitled one.
    QString Path;
    QString Caption;
    TTextFormat Format;
    int CaretLine = 1;
    // The stamp the file had when the document last matched it.
    TDiskStamp Stamp;
};

struct TRecoveredDocument {
    QString FileName; // the recovery file
    TRecoveryHeader Header;
    std::string Body; // the paragraphs in the file's form
};

// The header's text, with the empty line that ends it.
std::string RecoveryHeaderText(const TRecoveryHeader& header);
// Reads a recovery file; nothing when it is not one or is damaged.
std::optional<TRecoveredDocument> ReadRecoveryFile(const QString& fileName);
// Appends one paragraph in the file's form.
void AppendRecoveryPara(std::string& out, const char* bytes, int length);
// Appends the line that ends the paragraphs, so that a file cut short after
// a whole paragraph is not taken for the whole text.
void EndRecoveryBody(std::string& out);
// Appends the body's paragraphs to a store, untrimmed; false when the body
// is damaged or the store's limits refuse a paragraph.
bool AppendRecoveryBody(TParaList& store, const std::string& body);

// The recovery directory of one running copy.
class TRecoverySession {
public:
    // Makes and locks a directory of its own. Nothing is kept (and
    // Directory() is empty) when the state directory cannot be written.
    TRecoverySession();
    // Waits for the writes asked for. The directory stays unless EndCleanly
    // ran: a program that is torn down without its close has not ended
    // cleanly.
    ~TRecoverySession();
    TRecoverySession(const TRecoverySession&) = delete;
    TRecoverySession& operator=(const TRecoverySession&) = delete;

    // $XDG_STATE_HOME/tessaly/recovery
    static QString RootDirectory();
    const QString& Directory() const { return directory_; }
    // A file name for one more document.
    QString NewFileName();

    // Writes the bytes to the file, or removes it, on the worker thread, in
    // the order asked. How a write went is handed to done on the interface
    // thread, unless context is gone by then: whether the file was written,
    // and why not.
    void Write(const QString& fileName, std::shared_ptr<const std::string> bytes, QObject* context,
               std::function<void(bool written, const QString& why)> done);
    void Remove(const QString& fileName);
    // Makes an empty string with room for size bytes, its pages touched, on
    // the worker thread, and hands it to ready on the interface thread,
    // unless context is gone by then; with less room when no memory could
    // be had.
    void Prepare(std::size_t size, QObject* context, std::function<void(std::string buffer)> ready);
    // Waits until the worker has done everything asked so far.
    void Wait();

    // The documents of directories left by copies that no longer run. Their
    // directories are locked for this copy until Settle.
    std::vector<TRecoveredDocument> LeftOver();
    // The user decided: the files of the left directories go (they were
    // restored into documents of this copy, or discarded) but those named
    // in keep, which stay to be offered again at the next start; a
    // directory left with nothing goes too.
    void Settle(const QStringList& keep);

    // The close was agreed: no document is left with changes, so the
    // directory goes.
    void EndCleanly();

private:
    QString directory_;
    std::unique_ptr<QLockFile> lock_;
    struct TLeftDirectory {
        QString Directory;
        std::unique_ptr<QLockFile> Lock;
    };
    std::vector<TLeftDirectory> leftLocks_;
    QThreadPool worker_;
    int nextFile_ = 1;
};

// Keeps the recovery file of one document up to date.
class TRecoveryWriter final : public QObject, private TParaListObserver {
    Q_OBJECT
public:
    // How long after a change the text is written; a run of changes is
    // written at this interval, so no more than this much typing is at risk.
    static constexpr int DelayMilliseconds = 3000;
    // The longest slice of copying between two events.
    static constexpr int SliceMilliseconds = 4;
    // The clock is read after copying this many bytes: often enough that a
    // slice overruns by microseconds, whatever the paragraphs' lengths, and
    // seldom enough to cost nothing beside the copy.
    static constexpr int ClockCheckBytes = 64 * 1024;

    TRecoveryWriter(TTSChild& child, TRecoverySession& session);
    ~TRecoveryWriter() override;

    // The document changed, or its modified state did: a changed document
    // is written a little later, one without changes loses its file.
    void Follow();
    // Writes the whole text at once when it has changes (before a long
    // operation, which holds up the window anyway).
    void WriteNow();
    // The document closes without keeping its changes.
    void Discard();
    const QString& FileName() const { return fileName_; }

private:
    void ParaDeleted(int, bool) override { Changed(); }
    void TextDeleted(int, int, int, bool) override { Changed(); }
    void ParaSplit(int, int, int, bool) override { Changed(); }
    void TextInserted(int, int, int, bool) override { Changed(); }
    void ParasJoined(int, int, bool) override { Changed(); }
    void WrappingChanged() override {}

    void Changed();
    // Tells of a copy that could not be written; a later one that was takes
    // the message back.
    void ShowFailure(const QString& why);
    void ClearFailure();
    static QString FailureText() { return tr("No crash copy written"); }
    // The editor makes a new store when it is emptied or loads a file; a
    // copy under way stops then.
    void AttachToStore();
    // Starts the copy, once a buffer with room for it is at hand.
    void StartCopy();
    // What the copy of the text as it is needs: the header, and each
    // paragraph with its length, blank and LF, and the end line.
    std::size_t Room(const std::string& header) const;
    std::string HeaderText();
    void BeginCopy(const std::string& header);
    // Copies paragraphs until the deadline (none: to the end); true when
    // the copy is complete.
    bool CopySlice(const QElapsedTimer* clock);
    void Send();

    TTSChild& child_;
    TRecoverySession& session_;
    // Held weakly: the new store ClearAll makes may take the old one's
    // address, and must still be told apart from it.
    std::weak_ptr<TParaList> store_;
    QTimer delay_;
    QTimer slice_;
    QString fileName_;
    bool written_ = false;
    // A buffer with room for the copy is being made on the worker thread,
    // and the copy starts when it comes; a change meanwhile puts the copy
    // off again.
    bool preparing_ = false;
    bool awaitingBuffer_ = false;
    // The copy being made: the text so far and the next paragraph. The
    // paragraph is held between slices, not looked up again: a lookup walks
    // the list from the store's last lookup, which painting moves elsewhere.
    // Every change to the store, and a new store, stops the copy first: the
    // paragraph is good only while slice_ runs.
    std::string copy_;
    TParaNode* nextPara_ = nullptr;
};

// Offers the documents of copies that did not end cleanly: restored into
// changed documents of the frame, or discarded, or kept for the next start.
void OfferRecovery(TTSParent& frame);
// Fills a new document window of the frame with a recovered document.
TTSChild* RestoreDocument(TTSParent& frame, const TRecoveredDocument& document);
