#include "desk/InstructorForm.h"

#include "controls/CntRod.h"
#include "desk/LessonTexts.h"
#include "desk/Main.h"
#include "platform/TextToNumber.h"
#include "platform/qt/DeskLook.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

namespace {

// The faults as the box lists them: kind and meter failure.
struct TChoice {
    TFaultKind Kind;
    TMeterFailure Meter;
    bool Rod;
    bool Value;
};
constexpr TChoice Choices[] = {
    {TFaultKind::RodStuck, TMeterFailure::Stuck, true, false},
    {TFaultKind::RodDrop, TMeterFailure::Stuck, true, false},
    {TFaultKind::RodRunOn, TMeterFailure::Stuck, true, false},
    {TFaultKind::PumpTrip, TMeterFailure::Stuck, false, false},
    {TFaultKind::InletDrift, TMeterFailure::Stuck, false, true},
    {TFaultKind::SourceStuck, TMeterFailure::Stuck, false, false},
    {TFaultKind::ReactivityStep, TMeterFailure::Stuck, false, true},
    {TFaultKind::PowerMeter, TMeterFailure::Stuck, false, false},
    {TFaultKind::PowerMeter, TMeterFailure::Zero, false, false},
    {TFaultKind::PeriodMeter, TMeterFailure::Stuck, false, false},
    {TFaultKind::PeriodMeter, TMeterFailure::Zero, false, false},
    {TFaultKind::FlowLoss, TMeterFailure::Stuck, false, false},
};

constexpr int FaultTexts[] = {TextRodStuck,         TextRodDrop,         TextRodRunOn,
                              TextPumpTrip,         TextInletDrift,      TextSourceStuck,
                              TextReactivityStep,   TextPowerMeterStuck, TextPowerMeterZero,
                              TextPeriodMeterStuck, TextPeriodMeterZero, TextFlowLoss};

} // namespace

TInstructorForm::TInstructorForm(TForm1& desk)
    : QWidget(&desk, Qt::Window)
    , FDesk(desk) {
    setObjectName(QStringLiteral("InstructorForm"));
    auto* grid = new QGridLayout(this);
    FFaultLabel = new QLabel(this);
    FRodLabel = new QLabel(this);
    FValueLabel = new QLabel(this);
    FLinesLabel = new QLabel(this);
    FaultBox = new QComboBox(this);
    RodBox = new QComboBox(this);
    for (const char* rod : {"BV1", "BV2", "MAN", "AUTO"}) RodBox->addItem(QString::fromLatin1(rod));
    ValueEdit = new QLineEdit(QStringLiteral("1"), this);
    SpringButton = new QPushButton(this);
    ClearButton = new QPushButton(this);
    Faults = new QLabel(this);
    // One short line a fault, room for a heading and five at once.
    Faults->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Faults->setMinimumHeight(Faults->fontMetrics().lineSpacing() * 6);
    Lines = new QPlainTextEdit(this);
    Lines->setReadOnly(true);
    grid->addWidget(FFaultLabel, 0, 0);
    grid->addWidget(FaultBox, 0, 1, 1, 2);
    grid->addWidget(FRodLabel, 1, 0);
    grid->addWidget(RodBox, 1, 1, 1, 2);
    grid->addWidget(FValueLabel, 2, 0);
    grid->addWidget(ValueEdit, 2, 1, 1, 2);
    grid->addWidget(SpringButton, 3, 1);
    grid->addWidget(ClearButton, 3, 2);
    grid->addWidget(Faults, 4, 0, 1, 3);
    grid->addWidget(FLinesLabel, 5, 0, 1, 3);
    grid->addWidget(Lines, 6, 0, 1, 3);
    grid->setRowStretch(6, 1);
    resize(520, 480);

    const auto follow = [this] {
        const TChoice& c = Choices[std::max(0, FaultBox->currentIndex())];
        RodBox->setEnabled(c.Rod);
        ValueEdit->setEnabled(c.Value);
        ClearButton->setEnabled(FaultClears(c.Kind));
    };
    connect(FaultBox, &QComboBox::currentIndexChanged, this, follow);
    connect(SpringButton, &QPushButton::clicked, this, [this] { Spring(false); });
    connect(ClearButton, &QPushButton::clicked, this, [this] { Spring(true); });
    SetTexts();
    follow();
    for (const std::string& line : desk.InstructorLines())
        Lines->appendPlainText(QString::fromStdString(line));
    ShowFaults();
}

void TInstructorForm::SetTexts() {
    setWindowTitle(DeskText(TextInstructorTitle));
    FFaultLabel->setText(DeskText(TextFaultLabel));
    FRodLabel->setText(DeskText(TextRodLabel));
    FValueLabel->setText(DeskText(TextValueLabel));
    FLinesLabel->setText(DeskText(TextInstructorLines));
    SpringButton->setText(DeskText(TextSpringFault));
    ClearButton->setText(DeskText(TextClearFault));
    const int index = FaultBox->currentIndex();
    FaultBox->clear();
    for (int text : FaultTexts) FaultBox->addItem(DeskText(text));
    FaultBox->setCurrentIndex(std::max(0, index));
    ShowFaults();
}

bool TInstructorForm::Spring(bool clear) {
    const TChoice& c = Choices[std::max(0, FaultBox->currentIndex())];
    TFaultAction action;
    action.Clear = clear;
    action.Fault.Kind = c.Kind;
    action.Fault.Meter = c.Meter;
    action.Fault.Rod = RodBox->currentIndex();
    if (c.Value && !clear) {
        const std::optional<double> v = TextToReal(ValueEdit->text().trimmed().toStdString());
        // The same bounds as a lesson's line.
        const double bound = c.Kind == TFaultKind::InletDrift ? 10.0 : 2.0;
        if (!v || !std::isfinite(*v) || *v == 0 || std::fabs(*v) > bound) {
            SetColour(ValueEdit, QPalette::Base, DeskColour::Red);
            return false;
        }
        SetColour(ValueEdit, QPalette::Base, DeskColour::White);
        action.Fault.Value = *v;
    }
    return FDesk.ApplyFault(action);
}

void TInstructorForm::ShowFaults() {
    QString text = DeskText(TextFaultsActive) + QLatin1Char(':');
    for (const TChoice& c : Choices) {
        for (int rod = 0; rod < (c.Rod ? 4 : 1); ++rod) {
            TFault f;
            f.Kind = c.Kind;
            f.Meter = c.Meter;
            f.Rod = rod;
            f.Value = c.Kind == TFaultKind::InletDrift ? FDesk.FaultParts.InletDriftPerMin : 0.0;
            const bool meterMatches =
                (c.Kind != TFaultKind::PowerMeter ||
                 FDesk.FaultParts.PowerMeter == (c.Meter == TMeterFailure::Stuck ? 1 : 2)) &&
                (c.Kind != TFaultKind::PeriodMeter ||
                 FDesk.FaultParts.PeriodMeter == (c.Meter == TMeterFailure::Stuck ? 1 : 2));
            if (FDesk.FaultHolds(f) && meterMatches) text += QStringLiteral("\n  ") + FDesk.FaultName(f);
        }
    }
    if (FDesk.FaultParts.Reactivity != 0.0) {
        TFault f;
        f.Kind = TFaultKind::ReactivityStep;
        f.Value = FDesk.FaultParts.Reactivity;
        text += QStringLiteral("\n  ") + FDesk.FaultName(f);
    }
    Faults->setText(text);
}

void TInstructorForm::AddLine(const QString& line) {
    Lines->appendPlainText(line);
}
