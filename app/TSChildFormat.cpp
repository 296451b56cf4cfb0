// The document window's side of how its text goes back to the file: the
// line end and the encoding on the status line and in the File menu, the
// notices a file gets when it opens, and what the window says about
// characters the document cannot hold.

#include "app/TSChild.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStringList>
#include <QTimer>

#include "editor/qt/TedWidget.h"
#include "text/TextFile.h"

namespace {

// How long a message about refused or replaced characters stays.
constexpr int MessageMilliseconds = 6000;

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

QLabel* TTSChild::NewNoticeBar(QWidget* parent) {
    LabelNotice = new QLabel(parent);
    LabelNotice->setObjectName(QStringLiteral("LabelNotice"));
    LabelNotice->setWordWrap(true);
    LabelNotice->setMargin(6);
    LabelNotice->setAutoFillBackground(true);
    LabelNotice->setBackgroundRole(QPalette::ToolTipBase);
    LabelNotice->setForegroundRole(QPalette::ToolTipText);
    LabelNotice->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    LabelNotice->hide();
    return LabelNotice;
}

void TTSChild::BuildFormatMenu() {
    LineEnd1 = File1->addMenu(tr("Line &End"));
    LineEnd1->setObjectName(QStringLiteral("LineEnd1"));
    auto* group = new QActionGroup(LineEnd1);
    auto lineEnd = [this, group](const char* name, const QString& caption, TLineEnd value) {
        QAction* action = LineEnd1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, value] {
            Editor().SetLineEnd(value);
            UpdateFormatItems();
            UpdateModifiedMark();
        });
        return action;
    };
    LineEndLf1 = lineEnd("LineEndLf1", tr("LF (Linux)"), TLineEnd::Lf);
    LineEndCrLf1 = lineEnd("LineEndCrLf1", tr("CR LF (Windows)"), TLineEnd::CrLf);
    LineEndCr1 = lineEnd("LineEndCr1", tr("CR"), TLineEnd::Cr);
    Utf81 = File1->addAction(tr("Save as &UTF-8"));
    Utf81->setObjectName(QStringLiteral("Utf81"));
    Utf81->setCheckable(true);
    connect(Utf81, &QAction::triggered, this, [this](bool checked) {
        Editor().SetEncoding(checked ? TTextEncoding::Utf8 : TTextEncoding::Windows1252);
        UpdateFormatItems();
        UpdateModifiedMark();
    });
    Editor().OnUnfitText = [this](TTedCustomEditor&, int count, bool pasted) { EditorUnfitText(count, pasted); };
}

void TTSChild::BuildFormatStatus(QWidget* status, QHBoxLayout* fields, QHBoxLayout* row) {
    LabelLineEnd = new QLabel(status);
    LabelEncoding = new QLabel(status);
    LabelLineEnd->setObjectName(QStringLiteral("LabelLineEnd"));
    LabelEncoding->setObjectName(QStringLiteral("LabelEncoding"));
    // The strip keeps the size it is built with: room for the widest name.
    auto reserve = [](QLabel* label, const QString& widest) {
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest) + 4);
    };
    reserve(LabelLineEnd, FromUtf8(LineEndName(TLineEnd::CrLf)));
    reserve(LabelEncoding, FromUtf8(EncodingName(TTextFormat{TLineEnd::Lf, TTextEncoding::Utf8, true})));
    fields->addSpacing(8);
    fields->addWidget(LabelLineEnd);
    fields->addSpacing(8);
    fields->addWidget(LabelEncoding);
    LabelMessage = new QLabel(row->parentWidget());
    LabelMessage->setObjectName(QStringLiteral("LabelMessage"));
    reserve(LabelMessage, PastedMessage(99999));
    row->addSpacing(8);
    row->addWidget(LabelMessage);
    UpdateFormatItems();
}

void TTSChild::UpdateFormatItems() {
    const TTedTextFileEditor& editor = Editor();
    const TTextFormat& format = editor.TextFormat();
    LabelLineEnd->setText(FromUtf8(LineEndName(format.LineEnd)));
    LabelEncoding->setText(FromUtf8(EncodingName(format)));
    // A document that cannot hold its file saves the file's own bytes, so
    // neither choice would change what is written.
    const bool free = editor.ReadOnlyReason().empty();
    LineEnd1->setEnabled(free);
    Utf81->setEnabled(free);
    Utf81->setChecked(format.Encoding == TTextEncoding::Utf8);
    LineEndLf1->setChecked(format.LineEnd == TLineEnd::Lf);
    LineEndCrLf1->setChecked(format.LineEnd == TLineEnd::CrLf);
    LineEndCr1->setChecked(format.LineEnd == TLineEnd::Cr);
}

void TTSChild::ShowFileNotices() {
    UpdateFormatItems();
    UpdateModeLabel();
    const TTedTextFileEditor& editor = Editor();
    QStringList notices;
    if (!editor.ReadOnlyReason().empty()) notices << FromUtf8(editor.ReadOnlyReason());
    if (editor.MixedLineEnds()) notices << FromUtf8(MixedLineEndsNotice(editor.TextFormat()));
    LabelNotice->setText(notices.join(QLatin1Char('\n')));
    LabelNotice->setVisible(!notices.isEmpty());
}

QString TTSChild::PastedMessage(int count) const { return tr("Pasted: %1 became \"?\"").arg(count); }

void TTSChild::EditorUnfitText(int count, bool pasted) {
    // The room beside the status fields holds a few words at the window's
    // usual width: the message says what happened, its tooltip why.
    QString why;
    if (!pasted)
        why = tr("Not typed: Windows-1252, the character set documents are edited in, has no byte for that character.");
    else if (count == 1)
        why = tr("Pasted: 1 character without a Windows-1252 byte became \"?\".");
    else
        why = tr("Pasted: %1 characters without a Windows-1252 byte became \"?\".").arg(count);
    LabelMessage->setText(pasted ? PastedMessage(count) : tr("Not in Windows-1252"));
    LabelMessage->setToolTip(why);
    QTimer::singleShot(MessageMilliseconds, LabelMessage, [label = LabelMessage, text = LabelMessage->text()] {
        if (label->text() != text) return;
        label->clear();
        label->setToolTip(QString());
    });
}
