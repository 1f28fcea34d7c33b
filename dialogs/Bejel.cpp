/*
 * Builds the identifier dialog in code with fixed geometry. On each show it takes its captions
 * from the language texts, gives Password the focus and centres itself on the primary screen. On
 * acceptance, done turns the typed text into Identifier.
 */
#include "dialogs/Bejel.h"

#include "dialogs/DialogTexts.h"
#include "model/ReData.h"
#include "platform/qt/DeskFonts.h"
#include "platform/qt/DeskLook.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TBejelentkez::TBejelentkez(QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Bejelentkezés"));
    // The fixed size is the client area; the window frame adds to it on screen.
    setFixedSize(233, 93); // the client area; the frame comes on top
    SetColour(this, QPalette::Window, DeskColour::Teal);
    setAutoFillBackground(true);
    setFont(DeskFont(TDeskFace::MsSansSerif, 11));

    Label1 = new QLabel(QStringLiteral("Add meg az azonosítódat"), this);
    Label1->setFont(DeskFont(TDeskFace::MsSansSerif, 11, QFont::Bold));
    SetColour(Label1, QPalette::WindowText, DeskColour::White);
    Label1->setGeometry(8, 9, 144, 13);

    Password = new QLineEdit(this);
    Password->setGeometry(8, 27, 217, 21);

    OKBtn = new QPushButton(QStringLiteral("Rendben"), this);
    OKBtn->setGeometry(70, 59, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Mégsem"), this);
    CancelBtn->setGeometry(150, 59, 75, 25);
    // QDialog's keys: Enter presses OK (or the button that holds the focus),
    // Escape rejects, as Cancel does.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TBejelentkez::FormActivate() {
    // Runs on every show, so the captions follow the language current at that moment.
    setWindowTitle(DeskText(TextLoginCaption));
    // The label sizes itself to its caption, as a label of the desk does.
    SetCaption(Label1, DeskText(TextLoginPrompt));
    OKBtn->setText(DeskText(TextOK));
    CancelBtn->setText(DeskText(TextCancel));
    Password->setFocus(Qt::OtherFocusReason);
}

void TBejelentkez::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
    // The frame geometry is used so the whole framed window is centred within the screen's
    // available area. Nothing moves when there is no primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect frame = frameGeometry();
        move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
}

void TBejelentkez::done(int result) {
    // Set before QDialog::done, so it is in place when exec returns. It is a fixed prefix joined
    // to the text exactly as typed.
    if (result == QDialog::Accepted) Identifier = "Pelx2093_" + Password->text().toStdString();
    QDialog::done(result);
}
