/*
 * Draws the desk's panels and shapes and runs the spin button's press, repeat and release. A panel
 * fills itself and draws a raised bevel, and a shape draws its outline, with a white dot while it
 * is a lit lamp. In the spin button a press by mouse or key clicks at once and starts FDelay on
 * the hand's clock. When that fires, FirstRepeat clicks again and hands over to FRepeat on the
 * drive's clock. Release stops both timers and clears FHeld and FByKey, and a hide, a disable or a
 * focus loss during a key hold all end the hold through it.
 */
#include "controls/ControlParts.h"

#include "platform/qt/DeskLook.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

TPanel::TPanel(const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , FColour(colour) {
    // paintEvent covers the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), FColour);
    // r and b are the last pixel column and row; for example, 32 wide gives r = 31. White on top
    // and left with grey on right and bottom makes the bevel look raised.
    const int r = width() - 1;
    const int b = height() - 1;
    p.setPen(DeskColour::White);
    p.drawLine(0, 0, r, 0);
    p.drawLine(0, 0, 0, b);
    p.setPen(DeskColour::Grey);
    p.drawLine(r, 0, r, b);
    p.drawLine(0, b, r, b);
}

TShape::TShape(Kind kind, const QColor& brush, QWidget* parent)
    : QWidget(parent)
    , FKind(kind)
    , FBrush(brush) {}

void TShape::SetBrush(const QColor& brush) {
    if (brush == FBrush) return;
    FBrush = brush;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(DeskColour::Black, 1));
    p.setBrush(FBrush);
    // One pixel smaller than the widget, so the one-pixel outline stays inside it.
    const QRect r(0, 0, width() - 1, height() - 1);
    if (FKind == Kind::Circle) {
        p.setRenderHint(QPainter::Antialiasing);
        // Moves the rectangle half a pixel so the antialiased outline lies on pixel centres.
        p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, 0.5, 0.5));
    } else {
        p.drawRect(r);
    }
    if (Lit()) {
        // The dot is 40% of the smaller side, at least 4: a 20×30 shape gets 8, an 8×8 shape gets
        // 4 (not 3.2).
        const double d = std::max(4.0, std::min(width(), height()) * 0.4);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(DeskColour::Black, 1));
        p.setBrush(DeskColour::White);
        p.drawEllipse(QRectF(width() / 2.0 - d / 2, height() / 2.0 - d / 2, d, d));
    }
}

void TShape::SetLamp(const QColor& lit) {
    FLamp = true;
    FLitColour = lit;
    update();
}

namespace {

// Shows that the spin button has the focus, without taking any clicks.
class TFocusFrame : public QWidget {
public:
    explicit TFocusFrame(QWidget* parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(DeskColour::Black, 1, Qt::DotLine));
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
};

} // namespace

TSpinButton::TSpinButton(TClock& clock, QWidget* parent)
    : QWidget(parent)
    , FUp(new QToolButton(this))
    , FDown(new QToolButton(this))
    , FFocusFrame(new TFocusFrame(this))
    , FDelay(clock.CreateTimer())
    , FRepeat(clock.CreateTimer()) {
    setFocusPolicy(Qt::StrongFocus);
    FUp->setArrowType(Qt::UpArrow);
    FDown->setArrowType(Qt::DownArrow);
    // The buttons themselves never take the focus: a click on one gives it to
    // this control, which the keys then work.
    for (QToolButton* b : {FUp, FDown}) b->setFocusPolicy(Qt::NoFocus);
    connect(FUp, &QToolButton::pressed, this, [this] { Press(THeld::Up, false); });
    connect(FDown, &QToolButton::pressed, this, [this] { Press(THeld::Down, false); });
    for (QToolButton* b : {FUp, FDown})
        connect(b, &QToolButton::released, this, [this] {
            if (!FByKey) Release();
        });
    FDelay->SetInterval(FirstRepeatDelay);
    FDelay->SetOnTimer([this] { FirstRepeat(); });
    FRepeat->SetInterval(RepeatInterval);
    FRepeat->SetOnTimer([this] { Repeat(); });
}

TSpinButton::~TSpinButton() = default;

void TSpinButton::SetHandClock(TClock& hand) {
    const bool waiting = FDelay->Enabled();
    // Only the delay timer moves to the hand's clock; a delay running at the switch keeps running
    // on the new one.
    FDelay = hand.CreateTimer();
    FDelay->SetInterval(FirstRepeatDelay);
    FDelay->SetOnTimer([this] { FirstRepeat(); });
    FDelay->SetEnabled(waiting);
}

QToolButton* TSpinButton::ButtonOf(THeld which) const {
    return which == THeld::Up ? FUp : which == THeld::Down ? FDown : nullptr;
}

void TSpinButton::Click(THeld which) {
    if (which == THeld::Up) emit UpClick();
    if (which == THeld::Down) emit DownClick();
}

void TSpinButton::Press(THeld which, bool byKey) {
    // Only one button is held at a time: pressing the other one first lets the held one go.
    if (FHeld != THeld::None && FHeld != which) Release();
    if (Refuses && Refuses()) {
        // Refused, the button does not stay down: nothing is held for later.
        FHeld = which;
        FByKey = true;
        Release();
        return;
    }
    FHeld = which;
    FByKey = byKey;
    // Both timers are stopped before the delay starts, so a repeat from an earlier press does not
    // run on.
    FRepeat->SetEnabled(false);
    FDelay->SetEnabled(false);
    FDelay->SetEnabled(true);
    Click(which);
}

void TSpinButton::Release() {
    FDelay->SetEnabled(false);
    FRepeat->SetEnabled(false);
    // Only a button pushed down by code (a key, or one forced by LetGo or a refusal) is lifted
    // here; a mouse button comes up by itself.
    if (FByKey) {
        if (QToolButton* b = ButtonOf(FHeld)) b->setDown(false);
    }
    FHeld = THeld::None;
    FByKey = false;
}

void TSpinButton::LetGo() {
    // With nothing held this does nothing; FByKey makes Release lift a button held by the mouse
    // too.
    if (FHeld == THeld::None) return;
    FByKey = true;
    Release();
}

void TSpinButton::FirstRepeat() {
    FDelay->SetEnabled(false);
    Repeat();
    // Repeat may have released the button (refused, hidden or disabled), so FRepeat starts only
    // while one is still held.
    if (FHeld != THeld::None) FRepeat->SetEnabled(true);
}

void TSpinButton::Repeat() {
    QToolButton* b = ButtonOf(FHeld);
    // A hidden or disabled control cannot be held, so the hold ends rather than waiting.
    if (b == nullptr || !isEnabled() || !isVisible()) {
        Release();
        return;
    }
    // A mouse dragged off the button pauses the repeat until it comes back.
    if (!b->isDown()) return;
    if (Refuses && Refuses()) {
        FByKey = true; // let the button up, as a refused press does
        Release();
        return;
    }
    Click(FHeld);
}

void TSpinButton::keyPressEvent(QKeyEvent* event) {
    const THeld which = event->key() == Qt::Key_Up     ? THeld::Up
                        : event->key() == Qt::Key_Down ? THeld::Down
                                                       : THeld::None;
    // Up or Down with a modifier, such as Shift+Up, goes to the base class unhandled.
    if (which == THeld::None || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The system's own key repeat is not needed: the held key repeats on the
    // control's clock, like the mouse.
    if (!event->isAutoRepeat() && (FHeld != which || !FByKey)) {
        ButtonOf(which)->setDown(true);
        Press(which, true);
    }
    event->accept();
}

void TSpinButton::keyReleaseEvent(QKeyEvent* event) {
    const THeld which = event->key() == Qt::Key_Up     ? THeld::Up
                        : event->key() == Qt::Key_Down ? THeld::Down
                                                       : THeld::None;
    if (which == THeld::None) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // A key's release ends only a hold that the same key started; a mouse hold is left alone.
    if (!event->isAutoRepeat() && FByKey && FHeld == which) Release();
    event->accept();
}

void TSpinButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    FFocusFrame->show();
    FFocusFrame->raise();
}

void TSpinButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    FFocusFrame->hide();
    if (FByKey) Release(); // the key's release goes elsewhere now
}

void TSpinButton::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    Release();
}

void TSpinButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled()) Release();
}

void TSpinButton::resizeEvent(QResizeEvent*) {
    // On an odd height the upper button gets the extra pixel: 49 gives 25 up and 24 down.
    const int upHeight = (height() + 1) / 2;
    FUp->setGeometry(0, 0, width(), upHeight);
    FDown->setGeometry(0, upHeight, width(), height() - upHeight);
    FFocusFrame->setGeometry(rect());
}
