#include "app/DiskWatch.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/TSChild.h"
#include "editor/TedEdit.h"
#include "editor/qt/TedWidget.h"

namespace {

// One watcher for every document: each watch takes a kernel resource, and a
// file open in two windows is watched once. Paths are counted, so the last
// window to let go of one removes it.
class TSharedWatcher final : public QObject {
public:
    static TSharedWatcher& Instance() {
        static auto* instance = new TSharedWatcher(qApp);
        return *instance;
    }

    void Add(TDiskWatch* watch, const QString& path) {
        watches_.push_back({watch, path, QFileInfo(path).absolutePath()});
        Hold(path);
        Hold(watches_.back().Directory);
    }

    void Drop(TDiskWatch* watch) {
        auto it = std::find_if(watches_.begin(), watches_.end(), [watch](const TEntry& e) { return e.Watch == watch; });
        if (it == watches_.end()) return;
        Release(it->Path);
        Release(it->Directory);
        watches_.erase(it);
    }

    // A file renamed over or deleted leaves the watcher's list: the path is
    // put back once a file is there again.
    void Rewatch(const QString& path) {
        if (counts_.contains(path) && !watcher_.files().contains(path) && QFileInfo::exists(path))
            watcher_.addPath(path);
    }

private:
    struct TEntry {
        TDiskWatch* Watch;
        QString Path;
        QString Directory;
    };

    explicit TSharedWatcher(QObject* parent) : QObject(parent) {
        connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) { Tell(path, false); });
        connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
                [this](const QString& path) { Tell(path, true); });
    }

    void Hold(const QString& path) {
        if (counts_[path]++ == 0 && QFileInfo::exists(path)) watcher_.addPath(path);
    }

    void Release(const QString& path) {
        if (--counts_[path] > 0) return;
        counts_.remove(path);
        watcher_.removePath(path);
    }

    void Tell(const QString& path, bool directory) {
        // A look may end in a reload or a box, which may add or drop watches.
        std::vector<TDiskWatch*> told;
        for (const TEntry& entry : watches_)
            if ((directory ? entry.Directory : entry.Path) == path) told.push_back(entry.Watch);
        for (TDiskWatch* watch : told)
            if (std::any_of(watches_.begin(), watches_.end(), [watch](const TEntry& e) { return e.Watch == watch; }))
                watch->Check();
    }

    QFileSystemWatcher watcher_;
    QMap<QString, int> counts_;
    std::vector<TEntry> watches_;
};

} // namespace

// --- Stamps --------------------------------------------------------------------------------

TDiskStamp TDiskStamp::Of(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return {true, static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::string TDiskStamp::Text() const {
    if (!Exists) return "none";
    char text[96];
    std::snprintf(text, sizeof text, "%lld %lld %llu %llu", static_cast<long long>(Size),
                  static_cast<long long>(ModifiedNs), static_cast<unsigned long long>(Device),
                  static_cast<unsigned long long>(Inode));
    return text;
}

std::optional<TDiskStamp> TDiskStamp::FromText(const std::string& text) {
    if (text == "none") return TDiskStamp{};
    long long size = 0;
    long long modified = 0;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%lld %lld %llu %llu %c", &size, &modified, &device, &inode, &extra) != 4)
        return std::nullopt;
    return TDiskStamp{true, size, modified, device, inode};
}

// --- The watch of one document ------------------------------------------------------------

TDiskWatch::TDiskWatch(TTSChild& child) : child_(child) {
    bar_ = new QFrame;
    bar_->setObjectName(QStringLiteral("DiskBar"));
    bar_->setAutoFillBackground(true);
    bar_->setBackgroundRole(QPalette::ToolTipBase);
    bar_->setForegroundRole(QPalette::ToolTipText);
    bar_->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    LabelDisk = new QLabel(bar_);
    LabelDisk->setObjectName(QStringLiteral("LabelDisk"));
    LabelDisk->setTextFormat(Qt::PlainText);
    // One line, cut to the room there is: a wrapped notice in a narrow
    // window grows into a column taller than the text it sits over.
    LabelDisk->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    BtnReload = new QPushButton(tr("&Reload"), bar_);
    BtnKeepMine = new QPushButton(tr("&Keep Mine"), bar_);
    BtnLater = new QPushButton(tr("Compare &Later"), bar_);
    BtnReload->setToolTip(tr("Read the file again; changes of this window are lost"));
    BtnKeepMine->setToolTip(tr("Keep this text; the next save replaces the other program's"));
    BtnReload->setObjectName(QStringLiteral("BtnReload"));
    BtnKeepMine->setObjectName(QStringLiteral("BtnKeepMine"));
    BtnLater->setObjectName(QStringLiteral("BtnLater"));
    barLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, bar_);
    barLayout_->setContentsMargins(6, 3, 6, 3);
    barLayout_->addWidget(LabelDisk, 1);
    buttons_ = new QHBoxLayout;
    // Under the notice the buttons keep to the right, where they are beside it.
    buttons_->addStretch(1);
    for (QPushButton* button : {BtnReload, BtnKeepMine, BtnLater}) {
        // The keys stay with the text: a button is pressed on purpose.
        button->setFocusPolicy(Qt::NoFocus);
        buttons_->addWidget(button);
    }
    barLayout_->addLayout(buttons_);
    bar_->installEventFilter(this);
    connect(BtnReload, &QPushButton::clicked, this, [this] { child_.ReloadFromDisk(); });
    connect(BtnKeepMine, &QPushButton::clicked, this, &TDiskWatch::KeepMine);
    connect(BtnLater, &QPushButton::clicked, this, [this] { SetBarVisible(false); });
    bar_->hide();
}

TDiskWatch::~TDiskWatch() { Unwatch(); }

void TDiskWatch::SetBarVisible(bool visible) {
    if (bar_->isHidden() != visible) return;
    bar_->setVisible(visible);
    // The editor below moves once the layout has settled, and paints only
    // what it knows changed: the whole of it is painted again then, its
    // frame too (moved pixels left the frame's bottom line of the old size).
    QMetaObject::invokeMethod(
        &child_.EditorWidget(),
        [editor = &child_.EditorWidget()] {
            editor->update();
            editor->viewport()->update();
        },
        Qt::QueuedConnection);
}

QWidget* TDiskWatch::Bar() const { return bar_; }

bool TDiskWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bar_ && event->type() == QEvent::Resize) FitBar();
    return QObject::eventFilter(watched, event);
}

void TDiskWatch::FitBar() {
    const QMargins margins = barLayout_->contentsMargins();
    const int room = bar_->width() - margins.left() - margins.right();
    const int buttons = buttons_->sizeHint().width() + barLayout_->spacing();
    const QFontMetrics metrics = LabelDisk->fontMetrics();
    const bool beside = metrics.horizontalAdvance(notice_) <= room - buttons;
    const QBoxLayout::Direction direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (barLayout_->direction() != direction) barLayout_->setDirection(direction);
    const QString shown = metrics.elidedText(notice_, Qt::ElideRight, beside ? room - buttons : room);
    LabelDisk->setText(shown);
    LabelDisk->setToolTip(shown == notice_ ? QString() : notice_);
}

void TDiskWatch::Unwatch() {
    if (!path_.isEmpty()) TSharedWatcher::Instance().Drop(this);
    path_.clear();
}

void TDiskWatch::Follow(const QString& path) { Follow(path, TDiskStamp::Of(path)); }

void TDiskWatch::Follow(const QString& path, const TDiskStamp& stamp) {
    if (path != path_) {
        Unwatch();
        path_ = path;
        if (!path_.isEmpty()) TSharedWatcher::Instance().Add(this, path_);
    }
    // A save writes a new file, which the watcher has to be told of.
    if (!path_.isEmpty()) TSharedWatcher::Instance().Rewatch(path_);
    stamp_ = stamp;
    told_ = stamp;
    SetBarVisible(false);
}

TDiskWatch::TChange TDiskWatch::ChangeOnDisk() const {
    if (path_.isEmpty()) return TChange::None;
    const TDiskStamp now = TDiskStamp::Of(path_);
    if (now == stamp_) return TChange::None;
    return now.Exists ? TChange::Modified : TChange::Deleted;
}

void TDiskWatch::Check() {
    if (path_.isEmpty()) return;
    TSharedWatcher::Instance().Rewatch(path_);
    const TDiskStamp now = TDiskStamp::Of(path_);
    if (now == stamp_) {
        // Put back as it was (an undone change, a file moved back).
        told_ = now;
        SetBarVisible(false);
        return;
    }
    // Told once per change: the directory's watch fires for every file in it.
    if (now == told_) return;
    told_ = now;
    ShowBar(now.Exists ? TChange::Modified : TChange::Deleted);
}

void TDiskWatch::ShowBar(TChange change) {
    const QString name = QFileInfo(path_).fileName();
    const bool changed = child_.Editor().Dirty();
    if (change == TChange::Deleted)
        notice_ = tr("%1 was deleted or moved by another program. Saving writes it again.").arg(name);
    else if (changed)
        notice_ = tr("%1 was changed by another program; this window has changes of its own.").arg(name);
    else
        notice_ = tr("%1 was changed by another program.").arg(name);
    // The choices a user has, each saying what it does: an unchanged
    // document is reloaded or the change is let be (which also puts the bar
    // away, so a third button to put it away would only raise the question
    // of how it differs); a changed one may also leave the choice for
    // later; a deleted file leaves nothing to choose but to put the bar away.
    BtnReload->setVisible(change == TChange::Modified);
    BtnKeepMine->setVisible(change == TChange::Modified);
    BtnKeepMine->setText(changed ? tr("&Keep Mine") : tr("&Ignore"));
    BtnLater->setVisible(change == TChange::Deleted || changed);
    if (change == TChange::Modified) {
        BtnLater->setText(tr("Compare &Later"));
        BtnLater->setToolTip(tr("Leave both as they are; a save asks first"));
    } else {
        BtnLater->setText(tr("&Dismiss"));
        BtnLater->setToolTip(tr("Put this notice away"));
    }
    FitBar();
    SetBarVisible(true);
}

void TDiskWatch::KeepMine() {
    // The file as it is now is what the user has seen and chose to replace.
    stamp_ = TDiskStamp::Of(path_);
    told_ = stamp_;
    SetBarVisible(false);
}

bool TDiskWatch::ConfirmOverwrite() {
    if (ChangeOnDisk() != TChange::Modified) return true;
    QMessageBox box(QMessageBox::Warning, tr("File Changed on Disk"),
                    tr("%1 was changed by another program since it was opened or last saved.\n\n"
                       "Replace it with this document?")
                        .arg(path_),
                    QMessageBox::NoButton, &child_);
    QPushButton* overwrite = box.addButton(tr("&Replace"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    overwrite->setObjectName(QStringLiteral("BtnOverwrite"));
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    box.setDefaultButton(cancel);
    box.exec();
    return box.clickedButton() == overwrite;
}
