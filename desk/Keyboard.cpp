// The desk from the keyboard: SCRAM on F12 wherever the focus is, the menu's
// letters and shortcuts, a Tab order through the panels and the focus ring.

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/FocusRing.h"
#include "controls/UMuszr.h"
#include "controls/UpDown.h"
#include "desk/Main.h"
#include "lessons/LessonTexts.h"
#include "platform/qt/DeskLook.h"
#include "texts/qt/DeskText.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

// The menu item's text with its first letter underlined, unless the language
// file marks a letter itself.
QString MenuText(const QString& text) {
    return text.contains(QLatin1Char('&')) ? text : QStringLiteral("&") + text;
}

} // namespace

void TForm1::SetUpKeyboard() {
    // SCRAM on F12 is the application's (desk/OperatorHands.h): it works in
    // every window and box of the desk, not only in this one.
    Help1->setShortcut(QKeySequence(Qt::Key_F1));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The instructor's window: no menu item, the teachers' help names the keys.
    auto* instructor = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), this);
    instructor->setContext(Qt::WindowShortcut);
    connect(instructor, &QShortcut::activated, this, &TForm1::InstructorClick);

    // Read-outs show, and are no stop of the Tab key.
    for (QLineEdit* edit : centralWidget()->findChildren<QLineEdit*>())
        if (edit->isReadOnly()) edit->setFocusPolicy(Qt::NoFocus);
    // Tab leaves the message list instead of typing into it.
    Memo1->setTabChangesFocus(true);

    // The panels in turn: safety rods, source, the meters' range controls,
    // SCRAM and reset, the messages and the note, the inlet, the pump, the control rods,
    // AUTO and the set-point.
    const QWidget* order[] = {BV1->SpinButt, BV2->SpinButt,    BitBtn6,           BitBtn7, BitBtn3,  BitBtn4,
                              BitBtn5,       BitBtn1,          BitBtn8,           Memo1,   NoteEdit, UpDown2,
                              Button1,       ManRod->SpinButt, AutoRod->SpinButt, BitBtn2, UpDown1};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));

    FocusRing = new TFocusRing(DeskCanvas);
    // It places itself around the focus, at any scale.
    FocusRing->setProperty("deskSelfPlaced", true);
}

void TForm1::SetMenuTexts(const QString& exit, const QString& trends, const QString& help) {
    Exit1->setText(MenuText(exit));
    Trend1->setText(MenuText(trends));
    Help1->setText(MenuText(help));
    OpenLesson1->setText(MenuText(DeskText(TextOpenLesson)));
}
