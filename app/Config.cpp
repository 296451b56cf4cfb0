/*
 * Builds the configuration dialog once and reuses it for each showing. Fill copies the frame's
 * settings into the widgets and remembers the starting wrap column and dictionary index; the user
 * then edits widgets and the pending font_, leaving the frame untouched. OKButtonClick checks the
 * input and stores the checked directory before it ends the dialog. Apply then writes the settings
 * back, compares them with the remembered values and brings open documents up to date. So the
 * order is Fill, a successful OK, Apply.
 */
#include "app/Config.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/ColError.h"
#include "app/TSChild.h"
#include "app/TSParent.h"
#include "editor/qt/TedFxFnt.h"
#include "editor/qt/TedWidget.h"

namespace {

// The column field is read from at most this many characters.
constexpr int ColumnTextLimit = 10;
// Three digits are enough for the largest column, and they keep the number far from integer
// overflow.
constexpr int ColumnFieldLength = 3;
// What the column field shows while the text wraps at the window.
const QString DefaultColumns = QStringLiteral("80");
// The text itself is not compared here; its length tells Fill how much to cut from a name, so
// "US.DCT" (6 characters less 4) is listed as "US".
const QString DictionaryExtension = QStringLiteral(".DCT");

QLabel* BoldLabel(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Returns the widget with its own type, so that a member can be created, named and assigned in one
// expression.
template <typename TWidget>
TWidget* Named(TWidget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The frame's Configuration1 action must exist before this runs. The action is enabled last, when
// the form is built and the slot connected, so it cannot open a half-made dialog.
TConfig::TConfig(TTSParent& frame) : QDialog(&frame), frame_(frame) {
    setObjectName(QStringLiteral("Config"));
    setWindowTitle(tr("Configuration"));
    // A fixed dialog without the title bar's buttons: it ends by OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    BuildForm();
    connect(frame.Configuration1, &QAction::triggered, this, &TConfig::Configuration1Click);
    frame.Configuration1->setEnabled(true);
}

// Meant to run once, from the constructor. Widgets are made without parents and pass to the dialog
// through the layouts, the outermost of which is installed on it near the end.
void TConfig::BuildForm() {
    // Radio buttons exclude one another through their group, so checking one in code also clears
    // the others. Fill, the event filter and the typing handlers rely on this.
    auto radio = [](const QString& caption, const char* name, QButtonGroup* group) {
        auto* button = Named(new QRadioButton(caption), name);
        group->addButton(button);
        return button;
    };
    // A label that selects a choice when clicked, as its radio button does.
    auto clickable = [this](const QString& caption, const char* name) {
        auto* label = Named(new QLabel(caption), name);
        label->installEventFilter(this);
        return label;
    };

    // User dictionary.
    UDictEdit = Named(new QLineEdit, "UDictEdit");
    auto* user = new QVBoxLayout;
    user->addWidget(BoldLabel(tr("User Dictionary Directory")));
    user->addWidget(UDictEdit);

    // Spelling.
    auto* spelling = Named(new QGroupBox, "Panel2");
    // A button group is no widget and no layout adopts it, so the dialog is given as its parent.
    auto* method = new QButtonGroup(this);
    RankedRadio = radio(tr("Best Match"), "RankedRadio", method);
    CloseRadio = radio(tr("Close Match"), "CloseRadio", method);
    PhonemeRadio = radio(tr("Phoneme"), "PhonemeRadio", method);
    auto* methods = Named(new QWidget, "Panel5");
    auto* methodRow = new QHBoxLayout(methods);
    methodRow->setContentsMargins(0, 0, 0, 0);
    methodRow->addWidget(RankedRadio);
    methodRow->addWidget(CloseRadio);
    methodRow->addWidget(PhonemeRadio);
    methodRow->addStretch();
    MoreCheck = Named(new QCheckBox(tr("Give More Suggestions")), "MoreCheck");
    DictCombo = Named(new QComboBox, "DictCombo");
    DictCombo->setEditable(false);
    DictCombo->setMinimumContentsLength(12);
    auto* dictionaryRow = new QHBoxLayout;
    dictionaryRow->addWidget(new QLabel(tr("Dictionary")));
    dictionaryRow->addWidget(DictCombo, 1);
    auto* spellingColumn = new QVBoxLayout(spelling);
    spellingColumn->addWidget(methods);
    spellingColumn->addWidget(MoreCheck);
    spellingColumn->addLayout(dictionaryRow);

    // Font.
    BtnChange = Named(new QPushButton(tr("Change &Font")), "BtnChange");
    // Without this, the button would become the default when focused, and Enter would open the
    // font dialog instead of pressing OK.
    BtnChange->setAutoDefault(false);
    connect(BtnChange, &QPushButton::clicked, this, &TConfig::BtnChangeClick);
    // A placeholder text: Fill replaces it with the real family before the dialog is shown by
    // Configuration1Click.
    FontNameLabel = Named(new QLabel(tr("Fixed Sys")), "FontNameLabel");
    auto* fontColumn = new QVBoxLayout;
    fontColumn->addWidget(BoldLabel(tr("Font")));
    fontColumn->addWidget(FontNameLabel);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(BtnChange);
    fontRow->addLayout(fontColumn, 1);

    // File mask, opening and backups.
    auto* files = Named(new QGroupBox, "Panel1");
    auto* mask = new QButtonGroup(this);
    RadioText = radio(tr("Text Files"), "RadioText", mask);
    RadioDoc = radio(tr("Doc Files"), "RadioDoc", mask);
    RadioAll = radio(tr("All Files"), "RadioAll", mask);
    RadioCustom = radio(tr("Custom"), "RadioCustom", mask);
    // The clicked signal comes from the user's action and not from setChecked, so Fill and the
    // event filter can select this button without running the handler.
    connect(RadioCustom, &QRadioButton::clicked, this, &TConfig::RadioCustomClick);
    Label3 = clickable(QStringLiteral("*.txt"), "Label3");
    Label4 = clickable(QStringLiteral("*.doc"), "Label4");
    Label5 = clickable(QStringLiteral("*.*"), "Label5");
    OtherEdit = Named(new QLineEdit(QStringLiteral("*.pas")), "OtherEdit");
    OtherEdit->installEventFilter(this);
    // A "|" would split the filter string of the file dialogs the mask goes into.
    OtherEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|]*")), OtherEdit));
    // Typing selects the custom mask; filling the field from the settings
    // does not, since it is no edit of the user's.
    connect(OtherEdit, &QLineEdit::textEdited, this, [this] { RadioCustom->setChecked(true); });
    MaxChecked = Named(new QCheckBox(tr("Open Maximized")), "MaxChecked");
    CheckBack = Named(new QCheckBox(tr("Make Backup Files")), "CheckBack");
    auto* maskGrid = new QGridLayout(files);
    maskGrid->addWidget(BoldLabel(tr("Default File Mask")), 0, 0, 1, 2);
    maskGrid->addWidget(RadioText, 1, 0);
    maskGrid->addWidget(Label3, 1, 1);
    maskGrid->addWidget(RadioDoc, 2, 0);
    maskGrid->addWidget(Label4, 2, 1);
    maskGrid->addWidget(RadioAll, 3, 0);
    maskGrid->addWidget(Label5, 3, 1);
    maskGrid->addWidget(RadioCustom, 4, 0);
    maskGrid->addWidget(OtherEdit, 4, 1);
    maskGrid->addWidget(MaxChecked, 5, 0, 1, 2);
    maskGrid->addWidget(CheckBack, 6, 0, 1, 2);

    // Word wrap.
    auto* wrap = Named(new QGroupBox, "Panel3");
    auto* wrapGroup = new QButtonGroup(this);
    WindowBtn = radio(tr("Fit To Window"), "WindowBtn", wrapGroup);
    FixedBtn = radio(tr("Fixed"), "FixedBtn", wrapGroup);
    ColEdit = Named(new QLineEdit, "ColEdit");
    ColEdit->setMaxLength(ColumnFieldLength);
    // Room for four zeros plus 12 pixels, one digit more than the field accepts, so three digits
    // fit without scrolling.
    ColEdit->setMaximumWidth(ColEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    ColEdit->installEventFilter(this);
    // A column typed in means a fixed column.
    connect(ColEdit, &QLineEdit::textEdited, this, [this] { FixedBtn->setChecked(true); });
    Label9 = clickable(tr("Columns"), "Label9");
    auto* columnRow = new QHBoxLayout;
    columnRow->addWidget(FixedBtn);
    columnRow->addWidget(ColEdit);
    columnRow->addWidget(Label9);
    columnRow->addStretch();
    auto* wrapColumn = new QVBoxLayout(wrap);
    wrapColumn->addWidget(BoldLabel(tr("Word Wrap Setting")));
    wrapColumn->addWidget(WindowBtn);
    wrapColumn->addLayout(columnRow);

    OKButton = Named(new QPushButton(tr("&OK")), "OKButton");
    OKButton->setDefault(true);
    // Connected to the dialog's own check rather than to accept, so that refused input leaves the
    // dialog open for correction.
    connect(OKButton, &QPushButton::clicked, this, &TConfig::OKButtonClick);
    CancelButton = Named(new QPushButton(tr("&Cancel")), "CancelButton");
    CancelButton->setAutoDefault(false);
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    auto* left = new QVBoxLayout;
    left->addLayout(user);
    left->addWidget(spelling);
    left->addLayout(fontRow);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(files);
    right->addWidget(wrap);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Turns a mouse press on a label or edit field into the choice of its radio button. The event is
// still passed on, so a pressed edit field takes the focus and places its cursor as usual.
bool TConfig::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Label3) RadioText->setChecked(true);
        if (watched == Label4) RadioDoc->setChecked(true);
        if (watched == Label5) RadioAll->setChecked(true);
        if (watched == Label9 || watched == ColEdit) FixedBtn->setChecked(true);
        if (watched == OtherEdit) RadioCustom->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}

void TConfig::keyPressEvent(QKeyEvent* event) {
    // Escape does not cancel: the dialog ends by its buttons only.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

// exec returns the code given to done, so any result other than ResultOK leaves the frame's
// settings as they were. Whatever was typed is overwritten by the next Fill.
void TConfig::Configuration1Click() {
    Fill();
    if (exec() != ResultOK) return;
    Apply();
}

void TConfig::Fill() {
    // Text files are the fallback: choice 1 and any unknown number keep this button, while 2, 3
    // and 4 move the check to another.
    RadioText->setChecked(true);
    switch (frame_.MaskChoice) {
    case 2: RadioDoc->setChecked(true); break;
    case 3: RadioAll->setChecked(true); break;
    case 4: RadioCustom->setChecked(true); break;
    default: break;
    }
    MaxChecked->setChecked(frame_.OpenMaximized);
    CheckBack->setChecked(frame_.MakeBackups);
    MethodRadio(frame_.SuggestMethod)->setChecked(true);
    MoreCheck->setChecked(frame_.MoreSuggestions);

    // Each entry keeps the file's real name: a name of another case is
    // another file here.
    DictCombo->clear();
    // Stays -1 when the configured dictionary is not in the list. The combo box then shows no
    // selection, and Apply keeps the configured name unless the user picks an entry.
    startDictionary_ = -1;
    for (const QString& name : MainDictionaryFiles(frame_.MainDictDir)) {
        // The count is taken before the item is added, so it equals the index that item will get:
        // with two entries present, a match becomes index 2.
        if (name.compare(frame_.MainDictFile, Qt::CaseInsensitive) == 0) startDictionary_ = DictCombo->count();
        DictCombo->addItem(name.left(name.size() - DictionaryExtension.size()), name);
    }
    DictCombo->setCurrentIndex(startDictionary_);

    // The setting may name an alias; the label and the font dialog show the
    // family the editors draw with.
    font_ = QFont(FontFamilyOf(frame_.EditorFontName));
    // font_ starts again from the settings at each filling, so a font picked in a showing that was
    // then cancelled is forgotten.
    FontNameLabel->setText(font_.family());
    font_.setPointSize(frame_.EditorFontSize);
    UDictEdit->setText(frame_.UserDictDir);
    OtherEdit->setText(frame_.CustomMask);
    // Zero columns stands for wrapping at the window. The field then shows 80 as a suggestion,
    // which Apply ignores while "Fit To Window" is selected.
    if (frame_.WrapColumns != 0) {
        ColEdit->setText(QString::number(frame_.WrapColumns));
        FixedBtn->setChecked(true);
    } else {
        ColEdit->setText(DefaultColumns);
        WindowBtn->setChecked(true);
    }
    oldColumns_ = frame_.WrapColumns;
}

// Accepts ASCII digits alone, so a sign, a blank or a digit of another script gives 0: "8a" fails
// at the "a", while "080" is read as 80 and goes on to the range test. Callers must trim the text
// first, as OKButtonClick does.
int TConfig::FixedColumns() const {
    const QString text = ColEdit->text();
    bool digits = !text.isEmpty();
    for (QChar c : text) digits = digits && c >= u'0' && c <= u'9';
    const int value = digits ? text.toInt() : 0;
    return value >= TTSSettings::MinWrapColumns && value <= TTSSettings::MaxWrapColumns ? value : 0;
}

// Success never returns an empty string, since the shortest result is "/", so the caller can take
// empty as refusal. An empty field counts as a relative path and gets the first warning.
QString TConfig::UserDictionaryDirectory() {
    QString directory = UDictEdit->text().trimmed();
    // The settings file keeps only an absolute directory, and the spell
    // checker would look for a relative one wherever the program started.
    if (!QDir::isAbsolutePath(directory)) {
        QMessageBox::warning(this, tr("User Dictionary Directory"),
                             tr("The user dictionary directory must be a whole path, starting with \"/\"."));
        return {};
    }
    // The slash is added before the directory is made, so "/home/dict" and "/home/dict/" give the
    // same stored text. mkpath also succeeds when the directory already exists.
    if (!directory.endsWith(u'/')) directory += u'/';
    if (!QDir().mkpath(directory)) {
        QMessageBox::warning(this, tr("User Dictionary Directory"),
                             tr("The directory %1 does not exist and cannot be made.").arg(directory));
        return {};
    }
    return directory;
}

// Maps a method to its button for both directions: Fill checks the button, and Apply asks each one
// whether it is checked. The return after the switch gives Fill a usable button even for a value
// outside the enumeration.
QRadioButton* TConfig::MethodRadio(TSuggestMethod method) const {
    switch (method) {
    case TSuggestMethod::Ranked: return RankedRadio;
    case TSuggestMethod::CloseMatch: return CloseRadio;
    case TSuggestMethod::Phoneme: return PhonemeRadio;
    }
    return RankedRadio;
}

// The column is checked before the directory because the directory check may create folders on
// disk; a refused column ends the attempt before that happens. With "Fit To Window" selected the
// column field is not checked at all.
void TConfig::OKButtonClick() {
    if (FixedBtn->isChecked()) {
        // The trimmed text goes back into the field because FixedColumns reads the field, both
        // here and later in Apply: " 80" becomes "80" and passes the digit test.
        ColEdit->setText(ColEdit->text().left(ColumnTextLimit).trimmed());
        if (FixedColumns() == 0) {
            TColError error(this);
            error.exec();
            return;
        }
    }
    // Kept in a member for Apply, which does not read the edit field again. On refusal it is left
    // empty and the dialog stays open.
    userDictDir_ = UserDictionaryDirectory();
    if (userDictDir_.isEmpty()) return;
    done(ResultOK);
}

// Starts from the pending font_, so a second change builds on the first even before OK. Cancelling
// the font dialog leaves font_ alone.
void TConfig::BtnChangeClick() {
    QFontDialog dialog(font_, this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setOptions(QFontDialog::MonospacedFonts | QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return;
    TakeFont(dialog.selectedFont());
}

bool TConfig::TakeFont(const QFont& font) {
    const QString family = font.family();
    // The family is tested before anything is changed, so a refused font leaves both font_ and the
    // label as they were.
    if (!TTedFixedFont::FixedPitchFamilies().contains(family)) {
        QMessageBox::warning(this, tr("Font"),
                             tr("%1 is not a fixed-pitch font: the editor's columns need one. The font stays %2.")
                                 .arg(family, font_.family()));
        return false;
    }
    const int size = font.pointSize();
    // Read before font_ is replaced, because a font built from a family name alone starts with a
    // default size. Bold, italic and other styles of the chosen font are dropped the same way.
    const int keptSize = font_.pointSize();
    font_ = QFont(family);
    // A font known only by its pixel size reports no point size.
    font_.setPointSize(size >= TTSSettings::MinFontSize && size <= TTSSettings::MaxFontSize ? size : keptSize);
    FontNameLabel->setText(family);
    return true;
}

void TConfig::RadioCustomClick() {
    // A mask already typed is kept; only an empty field is filled, so that choosing "Custom" has
    // something to match.
    if (OtherEdit->text().isEmpty()) OtherEdit->setText(QStringLiteral("*.*"));
}

// Relies on OKButtonClick having checked the column and filled userDictDir_, and on Fill having
// recorded the starting values. Called without them, it would compare and store stale or empty
// values.
void TConfig::Apply() {
    frame_.WrapColumns = FixedBtn->isChecked() ? FixedColumns() : 0;
    frame_.EditorFontName = font_.family();
    frame_.EditorFontSize = font_.pointSize();
    for (TTSChild* child : frame_.Children()) {
        child->ApplyEditorFont();
        // A text wrapped at its window's width follows the new font's
        // columns even when the setting stayed.
        if (frame_.WrapColumns != oldColumns_ || frame_.WrapColumns == 0) {
            // With old and new columns 80 and 80 this is skipped; 80 to 72 sets column 72; 80 to 0
            // and 0 to 0 both go through FormResize.
            if (frame_.WrapColumns != 0)
                child->Editor().SetWrapColumn(frame_.WrapColumns);
            else
                child->FormResize();
        }
    }
    frame_.MakeBackups = CheckBack->isChecked();
    // Compared before the assignment below, which would otherwise make the two equal and hide the
    // move.
    const bool userDictionaryMoved = userDictDir_ != frame_.UserDictDir;
    frame_.UserDictDir = userDictDir_;
    // An empty mask would list nothing; the settings file reads it as "*.*".
    frame_.CustomMask = OtherEdit->text().isEmpty() ? QStringLiteral("*.*") : OtherEdit->text();
    frame_.MaskChoice = RadioDoc->isChecked() ? 2 : RadioAll->isChecked() ? 3 : RadioCustom->isChecked() ? 4 : 1;
    // Takes the frame itself, so the custom mask and the mask choice are stored in it first.
    BuildOpenFilter(frame_);
    frame_.OpenMaximized = MaxChecked->isChecked();
    for (TSuggestMethod method : {TSuggestMethod::Ranked, TSuggestMethod::CloseMatch, TSuggestMethod::Phoneme})
        if (MethodRadio(method)->isChecked()) frame_.SuggestMethod = method;
    frame_.MoreSuggestions = MoreCheck->isChecked();
    // Picking another entry and returning to the first one counts as no change, and so does a
    // combo box with nothing selected.
    const bool dictionaryPicked = DictCombo->currentIndex() != startDictionary_ && DictCombo->currentIndex() >= 0;
    if (dictionaryPicked) frame_.MainDictFile = DictCombo->currentData().toString();
    if (dictionaryPicked || userDictionaryMoved) {
        // Raised once even when the main dictionary and the user directory change together, and
        // after both new values are stored in the frame.
        ++frame_.DictionaryGeneration;
        frame_.ApplyDictionaryPaths();
    }
}
