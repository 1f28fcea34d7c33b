/*
 * Builds the safety-rod drop dialog, which has a caption, a two-item rod box and OK and Cancel
 * buttons. SetTexts fills in every visible string, including the two rod items, which are created
 * empty. OK closes the dialog and then passes the chosen index to OnDrop.
 */
#include "lab/qt/DropRodDialog.h"

#include "lab/LabTexts.h"
#include "platform/qt/DeskLook.h"
#include "texts/qt/DeskText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The message boxes' OK and Cancel.
constexpr int OkText = 1, CancelText = 2;
} // namespace

TDropRodDialog::TDropRodDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("DropRodDialog"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    FCaption = new QLabel(this);
    FCaption->setWordWrap(true);
    FRod = new QComboBox(this);
    // Two empty items are created so that SetTexts can name both rods by index.
    FRod->addItems({QString(), QString()});
    FCaption->setBuddy(FRod);
    auto* buttons = new QDialogButtonBox(this);
    FOk = buttons->addButton(QDialogButtonBox::Ok);
    FCancel = buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(FCaption);
    layout->addWidget(FRod);
    layout->addWidget(buttons);
    connect(FOk, &QPushButton::clicked, this, [this] {
        // The index is read before accept(), and OnDrop runs only after the dialog has been
        // closed.
        const int rod = FRod->currentIndex();
        accept();
        // OnDrop may be left unset, and then OK simply closes the dialog.
        if (OnDrop && rod >= 0) OnDrop(rod);
    });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetTexts();
}

void TDropRodDialog::SetTexts() {
    setWindowTitle(DeskText(TextLabDropTitle));
    FCaption->setText(DeskText(TextLabDropRod));
    FRod->setItemText(0, DeskText(TextLabSafetyRod1));
    FRod->setItemText(1, DeskText(TextLabSafetyRod2));
    FOk->setText(DeskText(OkText));
    FCancel->setText(DeskText(CancelText));
}
