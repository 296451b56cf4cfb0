#include "app/Recovery.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QUrl>

#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "app/RecoveryForm.h"
#include "app/Settings.h"
#include "app/TSChild.h"
#include "app/TSParent.h"
#include "editor/TedEdit.h"
#include "text/ParaList.h"
#include "text/TextFile.h"

namespace {

constexpr std::string_view Magic = "Tessaly recovery 1";
constexpr std::string_view BodyEnd = "end\n";
// The most bytes around a paragraph in the file: its length in decimal, a
// blank and an LF.
constexpr std::size_t ParaFraming = 7;
static_assert(MaxParaLength <= 99'999, "a paragraph's length has at most five digits");
constexpr std::uintptr_t HugePageBytes = std::uintptr_t{2} << 20;
constexpr char LockName[] = "lock";
constexpr char Suffix[] = ".rec";

std::string LocalName(const QString& name) { return QFile::encodeName(name).toStdString(); }

// Paths and captions may hold any character, an LF included.
std::string Encoded(const QString& text) { return QUrl::toPercentEncoding(text).toStdString(); }
QString Decoded(const std::string& text) { return QUrl::fromPercentEncoding(QByteArray::fromStdString(text)); }

struct TLineEndKey {
    TLineEnd LineEnd;
    std::string_view Key;
};
constexpr TLineEndKey LineEndKeys[] = {{TLineEnd::Lf, "lf"}, {TLineEnd::CrLf, "crlf"}, {TLineEnd::Cr, "cr"}};

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Removes what a directory holds but its lock file.
void EmptyDirectory(const QString& directory) {
    QDir dir(directory);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name != QLatin1String(LockName)) dir.remove(name);
}

} // namespace

// --- The file's form -------------------------------------------------------------------

std::string RecoveryHeaderText(const TRecoveryHeader& header) {
    std::string out(Magic);
    out += "\npath=" + Encoded(header.Path);
    out += "\ncaption=" + Encoded(header.Caption);
    for (const TLineEndKey& key : LineEndKeys)
        if (key.LineEnd == header.Format.LineEnd) out += "\nlineend=" + std::string(key.Key);
    out += header.Format.Encoding == TTextEncoding::Utf8 ? "\nencoding=utf-8" : "\nencoding=windows-1252";
    out += header.Format.Bom ? "\nbom=1" : "\nbom=0";
    out += "\ncaret=" + std::to_string(header.CaretLine);
    out += "\nstamp=" + header.Stamp.Text();
    out += "\n\n";
    return out;
}

std::optional<TRecoveredDocument> ReadRecoveryFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    std::string bytes = file.readAll().toStdString();
    TRecoveredDocument document;
    document.FileName = fileName;
    TRecoveryHeader& header = document.Header;
    std::size_t at = 0;
    bool first = true;
    bool lineEnd = false;
    bool stamp = false;
    for (;;) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) return std::nullopt;
        const std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (first) {
            if (line != Magic) return std::nullopt;
            first = false;
            continue;
        }
        if (line.empty()) break;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) return std::nullopt;
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (name == "path") {
            header.Path = Decoded(value);
        } else if (name == "caption") {
            header.Caption = Decoded(value);
        } else if (name == "lineend") {
            for (const TLineEndKey& key : LineEndKeys)
                if (key.Key == value) header.Format.LineEnd = key.LineEnd, lineEnd = true;
        } else if (name == "encoding") {
            header.Format.Encoding = value == "utf-8" ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
        } else if (name == "bom") {
            header.Format.Bom = value == "1";
        } else if (name == "caret") {
            header.CaretLine = ParseInt(value).value_or(1);
        } else if (name == "stamp") {
            const std::optional<TDiskStamp> read = TDiskStamp::FromText(value);
            if (read) header.Stamp = *read;
            stamp = read.has_value();
        }
        // Names a later version adds are passed over.
    }
    if (!lineEnd || !stamp) return std::nullopt;
    document.Body = bytes.substr(at);
    return document;
}

void AppendRecoveryPara(std::string& out, const char* bytes, int length) {
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, length);
    out.append(digits, end);
    out += ' ';
    out.append(bytes, static_cast<std::size_t>(length));
    out += '\n';
}

void EndRecoveryBody(std::string& out) { out += BodyEnd; }

bool AppendRecoveryBody(TParaList& store, const std::string& body) {
    // A store ends with a paragraph the loader appends before: the last one
    // read goes into it.
    if (!std::string_view(body).ends_with(BodyEnd)) return false;
    const char* at = body.data();
    const char* const end = body.data() + body.size() - BodyEnd.size();
    while (at < end) {
        int length = 0;
        const auto [digitsEnd, error] = std::from_chars(at, end, length);
        if (error != std::errc() || length < 0 || digitsEnd == end || *digitsEnd != ' ') return false;
        const char* text = digitsEnd + 1;
        if (end - text <= length || text[length] != '\n') return false;
        at = text + length + 1;
        const int code = at == end ? store.InsertText(nullptr, store.ParaCount(), 1, text, length)
                                   : AppendParaToStore(store, text, static_cast<std::size_t>(length), false);
        if (code != 0) return false;
    }
    store.ClearUndo();
    return true;
}

// --- The directory of this copy ------------------------------------------------------------

QString TRecoverySession::RootDirectory() { return StateDirectory() + QStringLiteral("recovery"); }

TRecoverySession::TRecoverySession() {
    worker_.setMaxThreadCount(1);
    const QString root = RootDirectory();
    if (!QDir().mkpath(root)) return;
    // The process id names the directory for whoever looks; the time and a
    // count keep it apart from one a dead process of the same id left.
    static int count = 0;
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(++count);
    // The texts are the user's: for the user's eyes only.
    if (!QDir(root).mkdir(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) return;
    const QString directory = root + u'/' + name;
    lock_ = std::make_unique<QLockFile>(directory + u'/' + QLatin1String(LockName));
    // Only a dead owner makes a lock stale, never its age: a copy may run
    // for weeks.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        QDir(root).rmdir(name);
        return;
    }
    directory_ = directory;
}

TRecoverySession::~TRecoverySession() { Wait(); }

QString TRecoverySession::NewFileName() {
    if (directory_.isEmpty()) return QString();
    return directory_ + QStringLiteral("/%1").arg(nextFile_++, 6, 10, QLatin1Char('0')) + QLatin1String(Suffix);
}

void TRecoverySession::Write(const QString& fileName, std::shared_ptr<const std::string> bytes, QObject* context,
                             std::function<void(bool written, const QString& why)> done) {
    if (fileName.isEmpty()) return;
    QPointer<QObject> guard(context);
    worker_.start([fileName, bytes = std::move(bytes), guard, done = std::move(done)] {
        bool written = true;
        QString why;
        try {
            WriteFileSafely(
                LocalName(fileName), [&bytes](TBlockWriter& writer) { writer.Write(*bytes); }, 0600);
        } catch (const std::exception& error) {
            written = false;
            why = QString::fromLocal8Bit(error.what());
        }
        QMetaObject::invokeMethod(
            qApp,
            [guard, done, written, why] {
                if (guard) done(written, why);
            },
            Qt::QueuedConnection);
    });
}

void TRecoverySession::Remove(const QString& fileName) {
    if (fileName.isEmpty()) return;
    worker_.start([fileName] { QFile::remove(fileName); });
}

void TRecoverySession::Prepare(std::size_t size, QObject* context, std::function<void(std::string buffer)> ready) {
    QPointer<QObject> guard(context);
    worker_.start([size, guard, ready] {
        // Filled to touch every page, then emptied: the room and its pages
        // stay.
        auto buffer = std::make_shared<std::string>();
        try {
            buffer->reserve(size);
            // Large pages where the system gives them on asking: a fault
            // each 2 MiB instead of each 4 KiB. Only whole large pages
            // inside the buffer are asked for.
            const auto start = reinterpret_cast<std::uintptr_t>(buffer->data());
            const std::uintptr_t from = (start + HugePageBytes - 1) & ~(HugePageBytes - 1);
            const std::uintptr_t to = (start + buffer->capacity()) & ~(HugePageBytes - 1);
            if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
            buffer->resize(size);
            buffer->clear();
        } catch (const std::bad_alloc&) {}
        QMetaObject::invokeMethod(
            qApp,
            [guard, ready, buffer] {
                if (guard) ready(std::move(*buffer));
            },
            Qt::QueuedConnection);
    });
}

void TRecoverySession::Wait() { worker_.waitForDone(); }

std::vector<TRecoveredDocument> TRecoverySession::LeftOver() {
    std::vector<TRecoveredDocument> found;
    const QDir root(RootDirectory());
    for (const QFileInfo& info : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString directory = info.absoluteFilePath();
        if (directory == directory_) continue;
        auto lock = std::make_unique<QLockFile>(directory + u'/' + QLatin1String(LockName));
        lock->setStaleLockTime(0);
        // Held by a copy that runs: its files are its own.
        if (!lock->tryLock(0)) continue;
        for (const QFileInfo& file :
             QDir(directory).entryInfoList({QStringLiteral("*") + QLatin1String(Suffix)}, QDir::Files, QDir::Name))
            if (std::optional<TRecoveredDocument> document = ReadRecoveryFile(file.absoluteFilePath()))
                found.push_back(std::move(*document));
        leftLocks_.push_back({directory, std::move(lock)});
    }
    return found;
}

void TRecoverySession::Settle(const QStringList& keep) {
    for (TLeftDirectory& left : leftLocks_) {
        QDir directory(left.Directory);
        bool empty = true;
        for (const QFileInfo& file : directory.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (file.fileName() == QLatin1String(LockName)) continue;
            // A temporary file of a write the crash cut short goes too.
            if (keep.contains(file.absoluteFilePath()))
                empty = false;
            else
                directory.remove(file.fileName());
        }
        left.Lock.reset();
        if (empty) QDir().rmdir(left.Directory);
    }
    leftLocks_.clear();
}

void TRecoverySession::EndCleanly() {
    if (directory_.isEmpty()) return;
    Wait();
    EmptyDirectory(directory_);
    lock_.reset();
    QDir().rmdir(directory_);
    directory_.clear();
}

// --- One document's file --------------------------------------------------------------------

TRecoveryWriter::TRecoveryWriter(TTSChild& child, TRecoverySession& session) : child_(child), session_(session) {
    delay_.setSingleShot(true);
    delay_.setInterval(DelayMilliseconds);
    connect(&delay_, &QTimer::timeout, this, &TRecoveryWriter::StartCopy);
    slice_.setInterval(0);
    connect(&slice_, &QTimer::timeout, this, [this] {
        QElapsedTimer clock;
        clock.start();
        // A new store stops the copy of the old one's paragraphs.
        AttachToStore();
        if (!slice_.isActive() || !CopySlice(&clock)) return;
        slice_.stop();
        Send();
    });
    AttachToStore();
}

TRecoveryWriter::~TRecoveryWriter() {
    if (const std::shared_ptr<TParaList> store = store_.lock()) store->Detach(this);
}

void TRecoveryWriter::AttachToStore() {
    const std::shared_ptr<TParaList> store = child_.Editor().SharedStore();
    const std::shared_ptr<TParaList> old = store_.lock();
    if (store == old) return;
    // The old store went with the editor's emptying; what was being copied
    // from it is of no use.
    if (old) old->Detach(this);
    store_ = store;
    store->Attach(this);
    slice_.stop();
}

void TRecoveryWriter::Changed() {
    // A copy under way may hold paragraphs that are no longer so, and its
    // place in the store may be gone: the next write starts it over.
    slice_.stop();
    awaitingBuffer_ = false;
    if (!delay_.isActive()) delay_.start();
}

void TRecoveryWriter::Follow() {
    AttachToStore();
    if (child_.Editor().Dirty())
        Changed();
    else
        Discard();
}

void TRecoveryWriter::StartCopy() {
    AttachToStore();
    if (!child_.Editor().Dirty()) {
        Discard();
        return;
    }
    const std::string header = HeaderText();
    const std::size_t room = Room(header);
    if (copy_.capacity() < room) {
        awaitingBuffer_ = true;
        // One at a time: a buffer made too small meanwhile brings the next.
        if (preparing_) return;
        preparing_ = true;
        session_.Prepare(room, this, [this, room](std::string buffer) {
            preparing_ = false;
            // Kept for the copy that a change meanwhile put off; let go when
            // the document needs no copy any more or one was made without it.
            if (slice_.isActive() || (!awaitingBuffer_ && !delay_.isActive())) return;
            if (buffer.capacity() < room) {
                awaitingBuffer_ = false;
                ShowFailure(tr("not enough memory"));
                return;
            }
            copy_ = std::move(buffer);
            if (!awaitingBuffer_) return;
            awaitingBuffer_ = false;
            StartCopy();
        });
        return;
    }
    BeginCopy(header);
    slice_.start();
}

std::string TRecoveryWriter::HeaderText() {
    TTedTextFileEditor& editor = child_.Editor();
    int column;
    return RecoveryHeaderText({child_.DocPath(), child_.Caption(), editor.TextFormat(), editor.GetCaretLineCol(column),
                               child_.DiskWatch().Stamp()});
}

std::size_t TRecoveryWriter::Room(const std::string& header) const {
    const TParaList& store = child_.Editor().Store();
    return header.size() + static_cast<std::size_t>(store.ByteCount()) +
           static_cast<std::size_t>(store.ParaCount()) * ParaFraming + BodyEnd.size();
}

void TRecoveryWriter::BeginCopy(const std::string& header) {
    copy_.clear();
    copy_ += header;
    nextPara_ = child_.Editor().Store().First();
}

bool TRecoveryWriter::CopySlice(const QElapsedTimer* clock) {
    int sinceClock = 0;
    while (nextPara_) {
        const int length = nextPara_->Length();
        AppendRecoveryPara(copy_, nextPara_->Span(0, length), length);
        nextPara_ = nextPara_->Next();
        sinceClock += length + ParaFraming;
        if (clock && sinceClock >= ClockCheckBytes) {
            if (clock->elapsed() >= SliceMilliseconds) break;
            sinceClock = 0;
        }
    }
    return !nextPara_;
}

void TRecoveryWriter::Send() {
    EndRecoveryBody(copy_);
    auto bytes = std::make_shared<const std::string>(std::move(copy_));
    copy_ = std::string();
    if (fileName_.isEmpty()) fileName_ = session_.NewFileName();
    session_.Write(fileName_, std::move(bytes), this, [this](bool done, const QString& why) {
        if (done)
            ClearFailure();
        else
            ShowFailure(why);
    });
    written_ = true;
}

void TRecoveryWriter::ShowFailure(const QString& why) {
    // The room beside the status fields holds a few words at the window's
    // usual width: the message says what failed, its tooltip why.
    child_.LabelMessage->setText(FailureText());
    child_.LabelMessage->setToolTip(tr("The copy kept against a crash could not be written: %1").arg(why));
}

void TRecoveryWriter::ClearFailure() {
    // Another message may have taken the place meanwhile.
    if (child_.LabelMessage->text() != FailureText()) return;
    child_.LabelMessage->clear();
    child_.LabelMessage->setToolTip(QString());
}

void TRecoveryWriter::WriteNow() {
    AttachToStore();
    if (!child_.Editor().Dirty()) return;
    delay_.stop();
    slice_.stop();
    awaitingBuffer_ = false;
    // The whole copy holds up the window anyway: no buffer is waited for.
    const std::string header = HeaderText();
    copy_.reserve(Room(header));
    BeginCopy(header);
    CopySlice(nullptr);
    Send();
}

void TRecoveryWriter::Discard() {
    delay_.stop();
    slice_.stop();
    awaitingBuffer_ = false;
    copy_ = std::string();
    if (!written_) return;
    session_.Remove(fileName_);
    written_ = false;
}

// --- Offering them back -----------------------------------------------------------------------

bool TTSChild::RestoreRecovered(const TRecoveredDocument& document) {
    TTedTextFileEditor& editor = Editor();
    editor.ClearAll(false);
    if (!AppendRecoveryBody(editor.Store(), document.Body)) {
        editor.ClearAll(true);
        return false;
    }
    editor.Relayout(true);
    const TRecoveryHeader& header = document.Header;
    if (!header.Path.isEmpty()) {
        SetDocPath(header.Path);
        diskWatch_->Follow(header.Path, header.Stamp);
    }
    editor.SetTextFormat(header.Format);
    editor.SetDirty(true);
    editor.SetCaretLineCol(std::clamp(header.CaretLine, 1, editor.CountLines()), 1);
    ShowFileNotices();
    UpdateModifiedMark();
    // In this copy's own directory before the left one goes.
    recovery_->WriteNow();
    return true;
}

void OfferRecovery(TTSParent& frame) {
    TRecoverySession& session = frame.Recovery();
    const std::vector<TRecoveredDocument> documents = session.LeftOver();
    QStringList keep;
    if (!documents.empty()) {
        TRecoveryForm form(&frame, documents);
        const TRecoveryForm::TAnswer answer = form.Ask();
        QStringList failed;
        for (std::size_t k = 0; k < documents.size(); ++k) {
            const TRecoveredDocument& document = documents[k];
            if (answer == TRecoveryForm::TAnswer::Later) {
                keep << document.FileName;
            } else if (answer == TRecoveryForm::TAnswer::Recover && form.Checked(static_cast<int>(k))) {
                const QString& path = document.Header.Path;
                // The file may be open already, from the command line, as it
                // is on disk: the recovered copy takes the place of that
                // window, so that the file has one window.
                TTSChild* open = !path.isEmpty() && frame.ActivateIfOpen(path) ? frame.ActiveChild() : nullptr;
                // A document bound to a file is named after it: only an
                // untitled one takes the next "Untitled" number.
                TTSChild* child = path.isEmpty() ? frame.NewChild() : frame.AddChild();
                if (child->RestoreRecovered(document)) {
                    if (open && !open->Editor().Dirty()) open->CloseAgreed();
                    continue;
                }
                delete child;
                // Kept for the next start, where a newer version may read it.
                keep << document.FileName;
                failed << TRecoveryForm::DisplayName(document);
            }
        }
        if (!failed.isEmpty())
            frame.ShowOpenError(failed.join(QStringLiteral(", ")),
                                QObject::tr("The copy kept against a crash is damaged or too large to restore."));
        // The restored documents are in this copy's directory before the
        // left files go.
        session.Wait();
    }
    session.Settle(keep);
}
