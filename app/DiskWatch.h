#pragma once

// Noticing that another program changed, replaced, moved or deleted the
// file of an open document.
//
// Each document keeps the stamp its file had when it was loaded or last
// saved (size, modification time in nanoseconds, device and inode: an
// editor that saves by writing a new file and renaming it over the old one
// changes the inode even when size and time agree). A file system watcher
// on the file and on its directory tells when to look again; a look
// compares the stamps. The watcher loses a file that is renamed over or
// deleted, so each look puts the path back while the file exists, and the
// directory's watch sees it come back.
//
// What the window shows is a bar above the text rather than a message box:
// the change comes from elsewhere, at a moment the user did not choose, often
// while typing; a box would take the keys meant for the text, and a key such
// as Enter could answer it and throw work away. The bar waits, says what
// happened and offers the choices, and several documents changed by one
// outside operation each show their own bar instead of a row of boxes.
// Saving, which the user does choose, asks with a box.

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QBoxLayout;
class QLabel;
class QPushButton;
class QFrame;
class QWidget;
class TTSChild;

struct TDiskStamp {
    bool Exists = false;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    friend bool operator==(const TDiskStamp&, const TDiskStamp&) = default;

    // The stamp of the file the path names now (a link is followed).
    static TDiskStamp Of(const QString& path);
    // A one-line form, for the copy kept against a crash, and back.
    std::string Text() const;
    static std::optional<TDiskStamp> FromText(const std::string& text);
};

class TDiskWatch final : public QObject {
    Q_OBJECT
public:
    // What the file on disk did since the stamp was taken.
    enum class TChange { None, Modified, Deleted };

    explicit TDiskWatch(TTSChild& child);
    ~TDiskWatch() override;

    // The bar the window puts above its text; hidden until a change shows.
    QWidget* Bar() const;

    // The document now holds what the file holds, or has just been written
    // to it: the file's present stamp becomes the one to compare with, and
    // the path is watched. An empty path watches nothing.
    void Follow(const QString& path);
    // As Follow, with the stamp the file had when the document last matched
    // it: a document restored after a crash compares with that one.
    void Follow(const QString& path, const TDiskStamp& stamp);
    const TDiskStamp& Stamp() const { return stamp_; }

    TChange ChangeOnDisk() const;
    // Looks at the file and shows the bar when it changed (the watcher calls
    // it; so may anyone who has reason to think the file changed).
    void Check();
    // Before a save over the document's own file: true when the file is as
    // the document last knew it (or gone), or the user agreed to overwrite
    // what another program wrote there.
    bool ConfirmOverwrite();

    // What the bar says, whole; its label shows as much as fits on one
    // line, with the whole in its tooltip.
    const QString& Notice() const { return notice_; }

    // The bar's parts, named as tests find them.
    QLabel* LabelDisk = nullptr;
    QPushButton* BtnReload = nullptr;
    QPushButton* BtnKeepMine = nullptr;
    QPushButton* BtnLater = nullptr;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ShowBar(TChange change);
    // Lays the bar out for its width: the notice beside the buttons when it
    // fits there whole, else on a line of its own above them.
    void FitBar();
    void SetBarVisible(bool visible);
    void KeepMine();
    void Unwatch();

    TTSChild& child_;
    QFrame* bar_ = nullptr;
    QBoxLayout* barLayout_ = nullptr;
    QBoxLayout* buttons_ = nullptr;
    QString notice_;
    QString path_;
    TDiskStamp stamp_;
    // The change the bar last told of, so that it is told once.
    TDiskStamp told_;
};
