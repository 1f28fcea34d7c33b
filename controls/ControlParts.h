#pragma once
// Small building blocks of the desk instruments: a plain panel, a filled
// shape and a two-way spin button. Their fonts come from platform/qt/DeskFonts.h,
// their colours from platform/qt/DeskLook.h.

#include "platform/Clock.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>

class QToolButton;

// A flat coloured panel with a one-pixel raised bevel.
class TPanel : public QWidget {
    Q_OBJECT
public:
    TPanel(const QColor& colour, QWidget* parent);
    QColor Colour() const { return FColour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FColour;
};

// A rectangle or a circle with a one-pixel black outline and a brush colour.
class TShape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Circle };
    TShape(Kind kind, const QColor& brush, QWidget* parent);
    void SetBrush(const QColor& brush);
    QColor Brush() const { return FBrush; }
    // A lamp is lit while its brush is the lit colour; lit, it shows a white
    // dot as well, so that its state is not told by colour alone.
    void SetLamp(const QColor& lit);
    bool IsLamp() const { return FLamp; }
    bool Lit() const { return FLamp && FBrush == FLitColour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind FKind;
    QColor FBrush;
    bool FLamp = false;
    QColor FLitColour;
};

// Up and down arrow buttons stacked in one control. A button clicks when it
// goes down, and holding it down repeats the click, as desktop spin buttons
// do: the first repeat after FirstRepeatDelay ms of the hand's clock (how
// long the operator holds it is the operator's time, the wall clock), then
// one every RepeatInterval ms of the clock it was given (the drive's time,
// which may run fast), so a short click is one click at any rate of that
// clock. The control takes the focus (by Tab or a click); Up and Down then
// press the buttons, with the same repeat while the key is held.
class TSpinButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int FirstRepeatDelay = 400;
    static constexpr int RepeatInterval = 100;

    // clock must outlive the control.
    TSpinButton(TClock& clock, QWidget* parent);
    ~TSpinButton() override;

    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

    // The clock that times the delay before a held button repeats (until
    // set: the clock given at construction); it must outlive the control.
    void SetHandClock(TClock& hand);
    // Asked as a button goes down and before each repeat: true refuses the
    // click (the owner tells why) and lets the button go. Empty: never.
    std::function<bool()> Refuses;
    // Lets go of a held button, as if the operator had (a frozen desk's
    // filter keeps the release from the button).
    void LetGo();

signals:
    void UpClick();
    void DownClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class THeld { None, Up, Down };
    // A button goes down: it clicks at once and starts to repeat.
    void Press(THeld which, bool byKey);
    // The held button comes up (or can no longer be held): the repeat ends.
    void Release();
    void Repeat();
    // The hand's delay has passed: the first repeat, then the drive's.
    void FirstRepeat();
    void Click(THeld which);
    QToolButton* ButtonOf(THeld which) const;

    QToolButton* FUp;
    QToolButton* FDown;
    QWidget* FFocusFrame;            // a dotted frame over the buttons while the control has the focus
    std::unique_ptr<TTimer> FDelay;  // on the hand's clock
    std::unique_ptr<TTimer> FRepeat; // on the drive's clock
    THeld FHeld = THeld::None;
    bool FByKey = false;
};
