/*
 * Shows the reactivity meter in its own window: the reading in large type, an editable source
 * term, and a two-step source estimate. Clicking Estimate starts an estimate on the bench's meter.
 * Each ShowReading then shows the sample count, and Use Estimate applies the estimate and writes
 * it into the source field. Every handler first asks the bench for its meter and does nothing when
 * it has none.
 */
#include "lab/qt/MeterForm.h"

#include "lab/LabBench.h"
#include "lab/LabTexts.h"
#include "lab/qt/LabText.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"
#include "platform/qt/DeskLook.h"
#include "texts/qt/DeskText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

TMeterForm::TMeterForm(TLabBench& bench, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , FBench(bench) {
    auto* grid = new QGridLayout(this);
    FReading = new QLabel(this);
    QFont big = FReading->font();
    big.setPointSizeF(big.pointSizeF() * 2.4);
    big.setBold(true);
    FReading->setFont(big);
    FReading->setAlignment(Qt::AlignCenter);
    // The label is sized for the widest reading, plus 16 pixels, so its width stays fixed as the
    // digits change.
    FReading->setMinimumWidth(FReading->fontMetrics().horizontalAdvance(QStringLiteral("\u22120.00000 $")) +
                              16);
    FReading->setTextFormat(Qt::PlainText);
    FSourceCaption = new QLabel(this);
    FSource = new QLineEdit(this);
    FEstimate = new QPushButton(this);
    FUseEstimate = new QPushButton(this);
    // Use Estimate stays disabled until an estimate has begun and again after one has been
    // applied.
    FUseEstimate->setEnabled(false);
    FStatus = new QLabel(this);
    FStatus->setWordWrap(true);
    grid->addWidget(FReading, 0, 0, 1, 2);
    grid->addWidget(FSourceCaption, 1, 0);
    grid->addWidget(FSource, 1, 1);
    grid->addWidget(FEstimate, 2, 0);
    grid->addWidget(FUseEstimate, 2, 1);
    grid->addWidget(FStatus, 3, 0, 1, 2);
    connect(FSource, &QLineEdit::editingFinished, this, &TMeterForm::SourceEdited);
    connect(FEstimate, &QPushButton::clicked, this, &TMeterForm::EstimateClicked);
    connect(FUseEstimate, &QPushButton::clicked, this, &TMeterForm::UseEstimateClicked);
    SetTexts();
    ShowSource();
    ShowReading();
}

void TMeterForm::SetTexts() {
    setWindowTitle(DeskText(TextLabMeterTitle));
    FSourceCaption->setText(DeskText(TextLabSource));
    FEstimate->setText(DeskText(TextLabEstimate));
    FUseEstimate->setText(DeskText(TextLabUseEstimate));
    // Clearing the cached text makes the next ShowReading set the label even when the value is
    // unchanged, so a change of language also reaches the "no reading" text.
    FShown.clear();
    ShowReading();
}

void TMeterForm::ShowReading() {
    const QString text = ReactivityText(FBench.MeterReading());
    // Text layout costs more than the comparison: only a change is set.
    if (text != FShown) {
        FShown = text;
        FReading->setText(text);
    }
    // Only while an estimate runs does the status line follow the ticks, with the number of
    // samples gathered so far.
    if (FEstimating) {
        if (const TReactivityMeter* meter = FBench.Meter())
            FStatus->setText(DeskText(TextLabEstimating) + QString::number(meter->SourceEstimate().Samples));
    }
}

void TMeterForm::ShowSource() {
    const TReactivityMeter* meter = FBench.Meter();
    // With no meter the field shows 0.
    FSource->setText(QString::fromStdString(FormatGeneral(meter ? meter->Source() : 0.0, 1, 6)));
}

void TMeterForm::SourceEdited() {
    TReactivityMeter* meter = FBench.Meter();
    const std::optional<double> value = TextToReal(FSource->text().trimmed().toStdString());
    // Only a finite, non-negative number is applied; an empty, unreadable or negative text changes
    // nothing.
    if (meter != nullptr && value && std::isfinite(*value) && *value >= 0) meter->SetSource(*value);
    // A text that does not read puts the source back as it is.
    ShowSource();
}

void TMeterForm::EstimateClicked() {
    TReactivityMeter* meter = FBench.Meter();
    if (meter == nullptr) return;
    meter->BeginSourceEstimate();
    FEstimating = true;
    FUseEstimate->setEnabled(true);
    ShowReading();
}

void TMeterForm::UseEstimateClicked() {
    TReactivityMeter* meter = FBench.Meter();
    if (meter == nullptr) return;
    // The estimate is read before it is applied, and the status line reports that value.
    const TReactivityMeter::TSourceEstimate estimate = meter->SourceEstimate();
    // When applying fails, the window stays in estimating mode with the button enabled, so the
    // student can gather more samples and try again.
    if (!meter->UseSourceEstimate()) {
        FStatus->setText(DeskText(TextLabEstimateFailed));
        return;
    }
    FEstimating = false;
    FUseEstimate->setEnabled(false);
    FStatus->setText(DeskText(TextLabSource) + QLatin1Char(' ') +
                     QString::fromStdString(FormatGeneral(estimate.Source, 1, 4)));
    ShowSource();
}
