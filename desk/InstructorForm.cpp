/*
 * Builds the instructor's window over the desk's fault handling: choice boxes, spring and clear
 * buttons, the list of faults that hold, the instructor's lines and the lesson's criteria. The
 * fault box's current row picks a TFaultChoice, which decides whether the rod box, value edit and
 * clear button are enabled. Spring turns the choices into a TFaultAction and hands it to the
 * desk's ApplyFault. The desk then calls ShowFaults and AddLine, so the list and the lines follow
 * what the desk applied, not what was pressed.
 */
#include "desk/InstructorForm.h"

#include "controls/CntRod.h"
#include "desk/CriteriaView.h"
#include "desk/Main.h"
#include "lessons/LessonTexts.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"
#include "platform/qt/DeskLook.h"
#include "texts/qt/DeskText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

// Qt::Window makes a top-level window that the desk still owns as its Qt parent, so it is deleted
// with the desk.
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
    Criteria = new TCriteriaView(true, this);
    grid->addWidget(Criteria, 7, 0, 1, 3);
    grid->setRowStretch(6, 1);
    resize(520, 480);

    // Enabling follows the chosen fault: a fault with a rod needs the rod box, one with a Bound
    // needs a value, and only faults that clear get the clear button.
    const auto follow = [this] {
        const TFaultChoice& c = Choice();
        RodBox->setEnabled(c.HasRod());
        ValueEdit->setEnabled(c.Bound > 0);
        ClearButton->setEnabled(FaultClears(c.Kind));
    };
    connect(FaultBox, &QComboBox::currentIndexChanged, this, follow);
    connect(SpringButton, &QPushButton::clicked, this, [this] { Spring(false); });
    connect(ClearButton, &QPushButton::clicked, this, [this] { Spring(true); });
    // follow is connected before this, so the refill inside SetTexts, which changes the current
    // index, runs follow as well.
    SetTexts();
    follow();
    // Lines the desk logged before this window was first opened are copied in, so a late opening
    // loses none.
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
    Criteria->SetTexts();
    ClearButton->setText(DeskText(TextClearFault));
    // Read before clear(), which empties the box and leaves its index at -1; max(0, …) picks the
    // first row when nothing was chosen.
    const int index = FaultBox->currentIndex();
    FaultBox->clear();
    for (const TFaultChoice& c : FaultChoices()) FaultBox->addItem(DeskText(c.NameText));
    FaultBox->setCurrentIndex(std::max(0, index));
    ShowFaults();
}

const TFaultChoice& TInstructorForm::Choice() const {
    const int index = FaultBox->currentIndex();
    // While the box is empty during a refill the index is -1, and the first choice is returned.
    return FaultChoices()[index < 0 ? 0 : static_cast<std::size_t>(index)];
}

bool TInstructorForm::Spring(bool clear) {
    const TFaultChoice& c = Choice();
    TFaultAction action;
    action.Clear = clear;
    action.Fault.Kind = c.Kind;
    action.Fault.Meter = c.Meter;
    action.Fault.Rod = RodBox->currentIndex();
    // A clear takes no value: ApplyFault names it from what holds, such as the drift rate in
    // force.
    if (c.Bound > 0 && !clear) {
        const std::optional<double> v = TextToReal(ValueEdit->text().trimmed().toStdString());
        // The same bounds as a lesson's line.
        if (!v || !std::isfinite(*v) || *v == 0 || std::fabs(*v) > c.Bound) {
            SetColour(ValueEdit, QPalette::Base, DeskColour::Red);
            return false;
        }
        action.Fault.Value = *v;
        // A step that would take the samples beyond their bound is refused, and told.
        const double sum = FDesk.FaultParts.Reactivity + *v;
        const bool refused = c.Kind == TFaultKind::ReactivityStep && !SampleReactivityHolds(sum);
        SetColour(ValueEdit, QPalette::Base, refused ? DeskColour::Red : DeskColour::White);
        ValueEdit->setToolTip(refused ? DeskText(TextSampleBound)
                                            .arg(QString::fromStdString(FormatReal(sum)),
                                                 QString::fromStdString(FormatReal(MaxSampleReactivity)))
                                      : QString());
        if (refused) return false;
    }
    return FDesk.ApplyFault(action);
}

void TInstructorForm::ShowFaults() {
    QString text = DeskText(TextFaultsActive) + QLatin1Char(':');
    for (const TFaultChoice& c : FaultChoices()) {
        // A rod fault is checked on each of the four rods; any other fault is checked once.
        for (int rod = 0; rod < (c.HasRod() ? 4 : 1); ++rod) {
            TFault f;
            f.Kind = c.Kind;
            f.Meter = c.Meter;
            f.Rod = rod;
            f.Value = c.Kind == TFaultKind::InletDrift ? FDesk.FaultParts.InletDriftPerMin : 0.0;
            // A meter fault holds with one failure, so only the row with that failure is listed,
            // not every meter row.
            const bool meterMatches =
                (c.Kind != TFaultKind::PowerMeter || FDesk.FaultParts.PowerMeter == c.Meter) &&
                (c.Kind != TFaultKind::PeriodMeter || FDesk.FaultParts.PeriodMeter == c.Meter);
            if (FDesk.FaultHolds(f) && meterMatches) text += QStringLiteral("\n  ") + FDesk.FaultName(f);
        }
    }
    // FaultHolds is false for reactivity steps, so their net sum is shown as one line whenever it
    // is not zero.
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
