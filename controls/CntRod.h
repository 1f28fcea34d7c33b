#pragma once
// One control rod drive of the desk: keeps the rod's position (0 fully
// inserted to 600 fully withdrawn), moves it one step per tick of its own
// 100 ms timer as requested, drops it under Scram, shows the position as a
// number and a black bar, and turns the position into the inserted worth.

#include "controls/DeskScale.h"
#include "controls/RodState.h"
#include "platform/Clock.h"

#include <QString>
#include <QWidget>

#include <memory>

class QLineEdit;
class TPanel;
class TShape;
class TSpinButton;

class TCntrlRod : public QWidget, public TScaledPart {
    Q_OBJECT
    // Every property reads and writes its field, with no side effect; the
    // display follows at the next tick.
    Q_PROPERTY(bool Up MEMBER FUp)
    Q_PROPERTY(bool Down MEMBER FDown)
    Q_PROPERTY(bool Auto MEMBER FAuto)
    Q_PROPERTY(bool BV MEMBER FBV)
    Q_PROPERTY(bool Scram MEMBER FScram)
    Q_PROPERTY(double Ertekesseg MEMBER FErtekesseg)
    Q_PROPERTY(double MaxErt MEMBER FMaxErt)
    Q_PROPERTY(QString Caption MEMBER FCaption)
    // Reads the motion status; writes go to a field nothing reads.
    Q_PROPERTY(int Status READ Status WRITE SetStatus)
    // The rod's own gate for clicks and the spin button, apart from QWidget's
    // enabled state, which stays untouched.
    Q_PROPERTY(bool Enabled READ RodEnabled WRITE SetRodEnabled)

public:
    // The rod's timer comes from clock, which must outlive the rod.
    explicit TCntrlRod(TClock& clock, QWidget* parent = nullptr);
    ~TCntrlRod() override;

    bool Up() const { return FUp; }
    void SetUp(bool value) { FUp = value; }
    bool Down() const { return FDown; }
    void SetDown(bool value) { FDown = value; }
    bool Auto() const { return FAuto; }
    void SetAuto(bool value) { FAuto = value; }
    bool BV() const { return FBV; }
    void SetBV(bool value) { FBV = value; }
    bool Scram() const { return FScram; }
    void SetScram(bool value) { FScram = value; }
    // Inserted worth and full worth, in dollars.
    double Ertekesseg() const { return FErtekesseg; }
    void SetErtekesseg(double value) { FErtekesseg = value; }
    double MaxErt() const { return FMaxErt; }
    void SetMaxErt(double value) { FMaxErt = value; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value) { FCaption = value; }
    // -1 moving down or dropping, 0 at the bottom or initial, 1 moving up, 2 at the top.
    int Status() const { return FMotionStatus; }
    void SetStatus(int value) { FStatusStored = value; }
    bool RodEnabled() const { return FEnabled; }
    void SetRodEnabled(bool value) { FEnabled = value; }

    // The position, read only (the desk reads it from Edit1's text).
    int Position() const { return FPosition; }
    // The bar is placed at the scale.
    void ScaleChanged(double scale) override;

    // Everything the rod is, for the desk's whole state; setting it shows
    // it at once. The step timer's phase is the desk clock's to keep.
    TRodState State() const;
    void SetState(const TRodState& state);
    const TTimer& StepTimer() const { return *Timer; }
    TTimer& StepTimer() { return *Timer; }

    // Malfunctions of the drive. A stuck rod stays where it is: it ignores
    // its buttons and automatic control, and a SCRAM's drop waits until it
    // is freed. A drive that runs on
    // takes a control rod on after one click, as a safety rod goes, to its
    // end or until the opposite button turns it.
    bool Stuck() const { return FStuck; }
    void SetStuck(bool value) { FStuck = value; }
    bool RunOn() const { return FRunOn; }
    void SetRunOn(bool value) { FRunOn = value; }

public slots:
    // Requests a motion when the rod is enabled; a control rod takes one step
    // per request, a safety rod goes on to its end.
    void SpinButton1UpClick();
    void SpinButton1DownClick();
    void Timer1Timer();

public:
    // The children, in their places; the owner reads them, never replaces them.
    TPanel* Panel;
    TShape* Shape1;        // the rod: a black bar whose top follows the position
    TSpinButton* SpinButt; // the operator's up and down buttons
    TShape* Shape2;        // the silver block seen while the spin button is hidden
    QLineEdit* Edit1;      // the position
    QLineEdit* Edit2;      // the caption

    // The inserted worth ($) at a position of a rod of full worth fullWorth:
    // all of it below 100, none above 500, linear between.
    static double WorthCurve(int position, double fullWorth);

private:
    void MoveStep();
    void PlaceBar();
    // The bar, the read-outs, the worth and the spin button as the fields stand.
    void Show();

    std::unique_ptr<TTimer> Timer;
    QString FCaption;
    bool FUp = false;
    bool FDown = false;
    bool FScram = false;
    bool FAuto = false;
    bool FBV = false;
    int FPosition = 0;
    int FStatusStored = 0;
    int FMotionStatus = 0;
    double FErtekesseg = 0.0;
    double FMaxErt = 0.0;
    bool FEnabled = false;
    double FScale = 1.0;
    bool FStuck = false;
    bool FRunOn = false;
};
