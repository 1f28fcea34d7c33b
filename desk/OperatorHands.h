#pragma once
// What belongs to the operator's hand rather than to the desk: a held rod
// button waits on the wall clock before it repeats, a frozen desk refuses a
// rod click (never keeps it for later) and lets go of a held one, and F12
// drops the rods from every window and box of the desk.

#include <QObject>
#include <QString>

class TForm1;

// "10×": a rate of desk time as the menu and the message lines write it.
QString DeskRateText(int rate);

// The rods' buttons wait on the desk's wall clock before they repeat and
// ask the desk's freeze before each click; F12 presses SCRAM from any window
// of the application (modal boxes and file dialogs included) for as long as
// the desk lives.
void SetUpOperatorHands(TForm1& desk);

// The desk froze or runs again: held rod buttons are let go (the frozen
// desk's filter keeps their release from them), and a refusal's note in the
// status line goes as the desk runs again.
void OperatorHandsFrozen(TForm1& desk, bool frozen);

// F12 anywhere in the application presses the desk's SCRAM button, once per
// press (the key's own repeat adds nothing).
class TScramKey : public QObject {
public:
    explicit TScramKey(TForm1& desk);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1& FDesk;
};
