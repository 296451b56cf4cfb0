#include "app/FindCommands.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

#include <algorithm>

#include <stdexcept>

#include "app/FindDialog.h"
#include "app/FindError.h"
#include "app/TSChild.h"
#include "app/TSParent.h"
#include "editor/qt/TedWidget.h"
#include "platform/Cp1252.h"

TFindCommands::TFindCommands(TTSChild& child)
    : QObject(&child), child_(child), findDialog_(new TFindDialog(&child.EditorWidget(), TFindDialog::TKind::Find)),
      replaceDialog_(new TFindDialog(&child.EditorWidget(), TFindDialog::TKind::Replace)) {
    setObjectName(QStringLiteral("FindCommands"));
    const auto connect = [this](QAction* action, auto handler) {
        QObject::connect(action, &QAction::triggered, this, handler);
        action->setEnabled(true);
    };
    connect(child.Find1, [this] { Find1Click(); });
    connect(child.Find2, [this] { Find1Click(); });
    connect(child.FindAgain1, [this] { FindAgain1Click(); });
    connect(child.FindAgain2, [this] { FindAgain1Click(); });
    connect(child.Replace1, [this] { Replace1Click(); });
    connect(child.Replace2, [this] { Replace1Click(); });
    // The menu shows Find Again only when there is a text to find again; F3
    // and the context menu's item work in any case and then open the dialog
    // empty, so the item is enabled again once the menu closes.
    QObject::connect(child.Search1, &QMenu::aboutToShow, this,
                     [this] { child_.FindAgain1->setEnabled(!child_.Frame().LastFindText.isEmpty()); });
    QObject::connect(child.Search1, &QMenu::aboutToHide, this, [this] { child_.FindAgain1->setEnabled(true); });

    QObject::connect(findDialog_, &TFindDialog::FindNextClicked, this, [this] { DialogFind(*findDialog_); });
    QObject::connect(replaceDialog_, &TFindDialog::FindNextClicked, this, [this] { DialogFind(*replaceDialog_); });
    QObject::connect(replaceDialog_, &TFindDialog::ReplaceClicked, this,
                     [this](bool all) { ReplaceDialogReplace(all); });
}

void TFindCommands::Find1Click() { findDialog_->Present(); }

void TFindCommands::FindAgain1Click() {
    findDialog_->SetFindText(child_.Frame().LastFindText);
    findDialog_->Present();
}

void TFindCommands::Replace1Click() {
    replaceDialog_->SetFindText(child_.Frame().LastFindText);
    replaceDialog_->SetReplaceText(child_.Frame().LastReplaceText);
    replaceDialog_->Present();
}

std::optional<std::string> TFindCommands::DocumentBytes(TFindDialog& dialog, const QString& text) {
    const QString foreign = FirstForeignCharacter(text);
    if (foreign.isEmpty()) return Cp1252FromTyped(text);
    TFindError::Show(&dialog, tr("Search Error"),
                     tr("\"%1\" holds the character \"%2\", which a document cannot hold.\n"
                        "Nothing was searched or changed.")
                         .arg(text, foreign));
    return std::nullopt;
}

void TFindCommands::DialogFind(TFindDialog& dialog) {
    const QString text = dialog.FindText();
    const std::optional<std::string> findWhat = DocumentBytes(dialog, text);
    if (!findWhat) return;
    child_.Frame().LastFindText = text;
    try {
        if (!child_.Editor().LocateText(*findWhat, foFind | dialog.Options())) ShowTextNotFound();
    } catch (const std::exception& error) {
        TTedWidget::ReportException(&child_, error);
    }
}

void TFindCommands::ReplaceDialogReplace(bool all) {
    TFindDialog& dialog = *replaceDialog_;
    const std::optional<std::string> findWhat = DocumentBytes(dialog, dialog.FindText());
    if (!findWhat) return;
    const std::optional<std::string> replaceWith = DocumentBytes(dialog, dialog.ReplaceText());
    if (!replaceWith) return;
    child_.Frame().LastFindText = dialog.FindText();
    child_.Frame().LastReplaceText = dialog.ReplaceText();
    const QString caption = all ? tr("Replace All") : tr("Replace");
    TTedTextFileEditor& editor = child_.Editor();
    // The engine quietly changes nothing in a read-only text.
    if (editor.ReadOnly()) {
        TFindError::Show(&dialog, caption, tr("This document is read-only: it cannot be changed."));
        return;
    }
    const auto options = static_cast<TEditorFindOptions>((all ? foReplaceAll : foReplace) | dialog.Options());
    int result = 0;
    try {
        if (all && !MayReplaceAll(*findWhat, *replaceWith, options)) return;
        // A long run over the text, with no timer in between.
        if (all) child_.WriteRecoveryNow();
        // An empty replacement deletes: the engine's FindAndReplace would
        // leave the text alone, which the user would take for a replacement.
        result = editor.ReplaceOrDelete(*findWhat, *replaceWith, options);
        // Only selected: one press replaces one occurrence, so replace the
        // one just found.
        if (result == 0) result = editor.ReplaceOrDelete(*findWhat, *replaceWith, options);
    } catch (const std::exception& error) {
        TTedWidget::ReportException(&child_, error);
    }
    // Replacements made before an error stand too; the caption shows them
    // by the time the count is read.
    child_.UpdateModifiedMark();
    if (result == -1)
        ShowTextNotFound();
    else if (all && result > 0)
        TFindError::Show(&dialog, caption,
                         result == 1 ? tr("Replaced 1 occurrence.") : tr("Replaced %1 occurrences.").arg(result));
}

bool TFindCommands::MayReplaceAll(const std::string& findWhat, const std::string& replaceWith,
                                  TEditorFindOptions options) {
    TTedTextFileEditor& editor = child_.Editor();
    const auto length = [](const std::string& text) {
        return static_cast<int>(std::min(text.size(), MaxSearchLength));
    };
    const int most = editor.UndoableReplacements(length(findWhat), length(replaceWith));
    // Counting stops past what the buffer keeps: the answer is known there.
    if (editor.CountReplacements(findWhat, options, most) <= most) return true;
    const auto answer = QMessageBox::question(
        replaceDialog_, tr("Replace All"),
        tr("Replace All will replace more than %1 occurrences, more than the undo buffer can hold: the "
           "replacements cannot be undone.\n\nReplace them all?")
            .arg(most),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

void TFindCommands::ShowTextNotFound() { TFindError::Show(&child_.Frame(), tr("Search Error"), tr("Text Not Found")); }
