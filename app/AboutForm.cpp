/*
 * Builds the About box entirely in its constructor: a palette of white on black, a centred column
 * of three labels, and an OK button that ends the dialog as accepted. The labels and button start
 * without a parent; adding them to the layout makes the dialog their owner. The fixed size
 * constraint then holds the window to what the column needs.
 */
#include "app/AboutForm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Version.h"

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(tr("About Tessaly"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);
    setAutoFillBackground(true);

    auto* name = new QLabel(QStringLiteral("Tessaly"));
    QFont big = name->font();
    big.setPointSize(big.pointSize() * 2 + 4);
    big.setBold(true);
    name->setFont(big);
    // The bit count comes from the pointer size of the running build: 8 bytes times 8 gives 64.
    auto* version =
        new QLabel(tr("Version %1 (%2-BIT)").arg(QString::fromLatin1(ProgramVersion)).arg(sizeof(void*) * 8));
    auto* what = new QLabel(tr("Multi-File Notepad Replacement\nWith Built-in Spell Checking"));
    what->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton(tr("&OK"));
    ok->setObjectName(QStringLiteral("OkPanel"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 20);
    layout->setSpacing(10);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addWidget(what, 0, Qt::AlignHCenter);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
