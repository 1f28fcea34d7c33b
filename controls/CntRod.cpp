#include "controls/CntRod.h"

#include "controls/ControlParts.h"
#include "platform/qt/DeskFonts.h"
#include "platform/qt/DeskLook.h"

#include <QLineEdit>

#include <cmath>
#include <string>

namespace {

constexpr int kTopPosition = 600;
constexpr int kDropStep = 200;

QLineEdit* ReadOut(QWidget* parent, int left, int top, int height) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(left, top, 31, height);
    edit->setReadOnly(true);
    edit->setFont(DeskFont(TDeskFace::MsSansSerif, DeskPixels(8)));
    // The 31-pixel field has no room for the style's margins around the text.
    edit->setTextMargins(0, 0, 0, 0);
    edit->setFocusPolicy(Qt::NoFocus); // shows, takes no keys
    return edit;
}

} // namespace

TCntrlRod::TCntrlRod(TClock& clock, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(35, 395);

    Panel = new TPanel(DeskColour::Red, this);
    Panel->setGeometry(0, 0, 32, 395);

    // Stacked bottom to top: the bar, the silver block, then the windowed
    // parts that cover them.
    Shape1 = new TShape(TShape::Kind::Rectangle, DeskColour::Black, Panel);
    Shape1->setGeometry(1, 150, 31, 300);
    Shape2 = new TShape(TShape::Kind::Rectangle, DeskColour::Silver, Panel);
    Shape2->setGeometry(1, 326, 31, 50);
    Shape2->setVisible(!FEnabled);

    // Its click repeat runs on the rod's clock too.
    SpinButt = new TSpinButton(clock, Panel);
    SpinButt->setGeometry(2, 326, 30, 49);
    SpinButt->setVisible(FEnabled);
    connect(SpinButt, &TSpinButton::UpClick, this, &TCntrlRod::SpinButton1UpClick);
    connect(SpinButt, &TSpinButton::DownClick, this, &TCntrlRod::SpinButton1DownClick);

    Edit1 = ReadOut(Panel, 1, 0, 25);
    // The caption keeps its place at 375 and ends with the control at 395.
    Edit2 = ReadOut(Panel, 1, 375, 20);
    // Show the starting position at once rather than after the first tick.
    Shape1->move(1, 325 - FPosition / 2);
    Edit1->setText(QString::fromStdString(std::to_string(FPosition)));

    Timer = StartTimer(clock, 100, [this] { Timer1Timer(); });
}

TCntrlRod::~TCntrlRod() = default;

void TCntrlRod::SpinButton1UpClick() {
    if (!FEnabled || FStuck) return;
    FUp = true;
    FDown = false;
}

void TCntrlRod::SpinButton1DownClick() {
    if (!FEnabled || FStuck) return;
    FDown = true;
    FUp = false;
}

void TCntrlRod::Timer1Timer() {
    MoveStep();
}

void TCntrlRod::MoveStep() {
    // A stuck rod lets the operator's requests pass it by. A drop waits:
    // freed, the rod falls in as the SCRAM asked.
    if (FStuck) FUp = FDown = false;
    // A drop clears the requests and runs first, so nothing else moves the rod
    // until it is at 0.
    if (FScram && !FStuck) {
        FUp = false;
        FDown = false;
        if (FPosition > 0) {
            FPosition -= kDropStep;
            FMotionStatus = -1;
        }
        if (FPosition < 0) {
            FPosition = 0;
            FMotionStatus = 0;
        }
        if (FPosition == 0) {
            FScram = false;
            FMotionStatus = 0;
        }
    }
    if (FUp) {
        if (!FBV && !FRunOn) FUp = false; // a control rod takes one step per request
        if (FPosition >= kTopPosition) {
            FUp = false;
            FMotionStatus = 2;
        } else {
            ++FPosition;
            FMotionStatus = 1;
        }
    }
    if (FDown) {
        if (!FBV && !FRunOn) FDown = false;
        if (FPosition <= 0) {
            FDown = false;
            FMotionStatus = 0;
        } else {
            --FPosition;
            FMotionStatus = -1;
        }
    }

    Show();
}

void TCntrlRod::Show() {
    SpinButt->setEnabled(!FAuto || FBV);
    PlaceBar();
    const QString position = QString::fromStdString(std::to_string(FPosition));
    if (Edit1->text() != position) Edit1->setText(position);
    if (Edit2->text() != FCaption) Edit2->setText(FCaption);
    FErtekesseg = WorthCurve(FPosition, FMaxErt);
    if (SpinButt->isVisibleTo(Panel) != FEnabled) SpinButt->setVisible(FEnabled);
}

void TCntrlRod::ScaleChanged(double scale) {
    FScale = scale;
    PlaceBar();
}

void TCntrlRod::PlaceBar() {
    // The bar's top follows the position: 325 at the bottom, 25 at the top.
    const QPoint at(static_cast<int>(std::lround(FScale)),
                    static_cast<int>(std::lround((325 - FPosition / 2) * FScale)));
    if (Shape1->pos() != at) Shape1->move(at);
}

TRodState TCntrlRod::State() const {
    return {FPosition, FMotionStatus, FStatusStored, FUp,         FDown,
            FScram,    FAuto,         FEnabled,      FErtekesseg, FCaption.toStdString()};
}

void TCntrlRod::SetState(const TRodState& state) {
    FPosition = state.Position;
    FMotionStatus = state.MotionStatus;
    FStatusStored = state.StatusStored;
    FUp = state.Up;
    FDown = state.Down;
    FScram = state.Scram;
    FAuto = state.Auto;
    FEnabled = state.Enabled;
    FCaption = QString::fromStdString(state.Caption);
    Show();
    // The worth as it was, not as the curve gives it for the position.
    FErtekesseg = state.Worth;
}

double TCntrlRod::WorthCurve(int position, double fullWorth) {
    if (position < 100) return fullWorth;
    if (position > 500) return 0.0;
    return (500 - position) * fullWorth / 400;
}
