/*
 * The operator's hands on the desk: SetUpOperatorHands gives each rod's spin button the desk's
 * wall clock and a refusal that, while the desk is frozen, notes it in the status line and drops
 * the click. OperatorHandsFrozen lets go of held buttons on freezing and clears that note on
 * thawing. TScramKey, installed on the whole application, turns each F12 press into one SCRAM
 * click.
 */
#include "desk/OperatorHands.h"

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "desk/DeskTimeTexts.h"
#include "desk/Main.h"
#include "platform/qt/DeskLook.h"
#include "texts/qt/DeskText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>

QString DeskRateText(int rate) {
    return QString::number(rate) + QChar(0x00D7);
}

void SetUpOperatorHands(TForm1& desk) {
    for (TCntrlRod* rod : {desk.BV1, desk.BV2, desk.ManRod, desk.AutoRod}) {
        rod->SpinButt->SetHandClock(desk.DeskTime().Wall());
        rod->SpinButt->Refuses = [&desk] {
            if (!desk.Frozen()) return false;
            desk.TellBlocked(DeskText(TextFrozenIgnored));
            return true;
        };
    }
    qApp->installEventFilter(new TScramKey(desk));
}

void OperatorHandsFrozen(TForm1& desk, bool frozen) {
    if (frozen) {
        for (TCntrlRod* rod : {desk.BV1, desk.BV2, desk.ManRod, desk.AutoRod}) rod->SpinButt->LetGo();
    } else if (desk.statusBar()->currentMessage() == DeskText(TextFrozenIgnored)) {
        desk.statusBar()->clearMessage();
    }
}

TScramKey::TScramKey(TForm1& desk)
    : QObject(&desk)
    , FDesk(desk) {}

bool TScramKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() != Qt::Key_F12) return false;
    // The button's own rules hold: nothing while tripped, refused while frozen.
    if (!key->isAutoRepeat()) FDesk.BitBtn1->click();
    // Auto-repeats are consumed too, so a held F12 reaches no other widget.
    return true;
}
