/*
 * Builds the lab window over a TLabBench. It has a bar for taking a reading, the fit text, a table
 * of the bench's readings, and a 1/M plot of the approach to critical. TakeClicked passes the note
 * and the averaging seconds to OnTakeReading and then redraws everything. ShowReadings refills the
 * table and the fit text from the bench and then calls ShowPlot. ShowPlot takes the bench's
 * analysis and draws the approach points, the extrapolated line through the last three points, and
 * the critical positions found from three and from two points. SetTexts redraws as well, so a
 * change of language updates every text.
 */
#include "lab/qt/LabForm.h"

#include "lab/LabBench.h"
#include "lab/LabTexts.h"
#include "lab/qt/LabText.h"
#include "platform/NumberFormat.h"
#include "platform/qt/DeskLook.h"
#include "texts/qt/DeskText.h"

#include <qcustomplot.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// These are indexed by the analysis's ApproachRod, in the same order as the table's four position
// columns.
constexpr const char* RodNames[] = {"SR1", "SR2", "MAN", "AUTO"};

// The value is formatted by FormatGeneral with 1 as its second argument and digits as the third.
QString Number(double value, int digits) {
    return QString::fromStdString(FormatGeneral(value, 1, digits));
}

} // namespace

TLabForm::TLabForm(TLabBench& bench, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , FBench(bench) {
    resize(820, 640);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    FSecondsCaption = new QLabel(this);
    FSeconds = new QSpinBox(this);
    FSeconds->setRange(1, 600);
    FSeconds->setValue(DefaultReadingSeconds);
    FNoteCaption = new QLabel(this);
    FNote = new QLineEdit(this);
    FNote->setMaxLength(200);
    FTake = new QPushButton(this);
    bar->addWidget(FSecondsCaption);
    bar->addWidget(FSeconds);
    bar->addSpacing(12);
    bar->addWidget(FNoteCaption);
    bar->addWidget(FNote, 1);
    bar->addWidget(FTake);
    layout->addLayout(bar);
    FFit = new QLabel(this);
    FFit->setWordWrap(true);
    FFit->setTextFormat(Qt::PlainText);
    layout->addWidget(FFit);

    // The nine columns are the time, the four rod positions, power, period, reactivity and the
    // note.
    FTable = new QTableWidget(0, 9, this);
    FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTable->verticalHeader()->setVisible(false);
    // Every column as wide as its contents, the note taking the rest.
    FTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FTable->horizontalHeader()->setStretchLastSection(true);
    FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(FTable, 1);

    FPlot = new QCustomPlot(this);
    FPlot->setMinimumHeight(220);
    // The C locale without group separators keeps the tick labels free of thousands separators.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    FPlot->setLocale(c);
    FPlot->addGraph(); // the readings
    FPlot->graph(0)->setLineStyle(QCPGraph::lsNone);
    FPlot->graph(0)->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(0, 114, 178), 7));
    FPlot->addGraph(); // the line through the last three, to 1/M = 0
    FPlot->graph(1)->setPen(QPen(QColor(213, 94, 0), 1.5, Qt::DashLine));
    FPlot->yAxis->setRange(0, 1.05);
    layout->addWidget(FPlot, 1);
    FCritical = new QLabel(this);
    FCritical->setTextFormat(Qt::PlainText);
    layout->addWidget(FCritical);

    connect(FTake, &QPushButton::clicked, this, &TLabForm::TakeClicked);
    connect(FNote, &QLineEdit::returnPressed, this, &TLabForm::TakeClicked);
    SetTexts();
}

void TLabForm::SetTexts() {
    setWindowTitle(DeskText(TextLabTitle));
    FSecondsCaption->setText(DeskText(TextLabAverage));
    FNoteCaption->setText(DeskText(TextLabNote));
    FTake->setText(DeskText(TextLabTakeReading));
    FTable->setHorizontalHeaderLabels({DeskText(TextLabTimeColumn), QStringLiteral("SR1"),
                                       QStringLiteral("SR2"), QStringLiteral("MAN"), QStringLiteral("AUTO"),
                                       DeskText(TextLabPowerColumn), DeskText(TextLabPeriodColumn),
                                       DeskText(TextLabRhoColumn), DeskText(TextLabNoteColumn)});
    FPlot->yAxis->setLabel(DeskText(TextLabInverseM));
    ShowReadings();
}

void TLabForm::TakeClicked() {
    // The note is cleared and the table redrawn whether or not a handler is set.
    if (OnTakeReading) OnTakeReading(FNote->text().toStdString(), FSeconds->value());
    FNote->clear();
    ShowReadings();
}

void TLabForm::ShowReadings() {
    const auto& readings = FBench.Readings();
    FTable->setRowCount(static_cast<int>(readings.size()));
    for (std::size_t r = 0; r < readings.size(); ++r) {
        const TLabReading& reading = readings[r];
        QStringList cells{QString::fromStdString(reading.Time)};
        for (int k = 0; k < 4; ++k) cells << QString::number(reading.Positions[k]);
        cells << Number(reading.Power, 4) << (reading.Period ? Number(*reading.Period, 4) : QString())
              << (reading.Rho ? ReactivityText(*reading.Rho) : QString())
              << QString::fromStdString(reading.Note);
        for (int c = 0; c < cells.size(); ++c) {
            // Existing items are reused, and only missing cells get a new item.
            QTableWidgetItem* item = FTable->item(static_cast<int>(r), c);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                FTable->setItem(static_cast<int>(r), c, item);
            }
            item->setText(cells[c]);
        }
    }
    if (!readings.empty()) FTable->scrollToBottom();
    FFit->setText(FBench.Fit() ? MarkedFitText(*FBench.Fit()) : DeskText(TextLabNoFit));
    ShowPlot();
}

void TLabForm::ShowPlot() {
    const TLabAnalysis analysis = FBench.ReadingsAnalysis();
    const std::vector<double> inverse = InverseMultiplication(analysis.Approach);
    QVector<double> x, y;
    for (std::size_t k = 0; k < analysis.Approach.size() && k < inverse.size(); ++k) {
        x << analysis.Approach[k].Position;
        y << inverse[k];
    }
    FPlot->graph(0)->setData(x, y);
    const QString rod =
        analysis.ApproachRod >= 0 ? QString::fromLatin1(RodNames[analysis.ApproachRod]) : QString();
    FPlot->xAxis->setLabel(DeskText(TextLabRodPosition) + rod);
    QVector<double> lx, ly;
    QString critical;
    // An empty list yields a default extrapolation, whose Ok flag is false.
    const auto last = [](const std::vector<TCriticalExtrapolation>& list) {
        return list.empty() ? TCriticalExtrapolation{} : list.back();
    };
    const TCriticalExtrapolation three = last(analysis.ApproachByThree);
    const TCriticalExtrapolation two = last(analysis.ApproachByTwo);
    if (three.Ok) {
        // The line from the first of the last three readings to where it meets 0.
        const std::size_t first = analysis.Approach.size() - static_cast<std::size_t>(three.Readings);
        lx << analysis.Approach[first].Position << three.Position;
        ly << inverse[first] << 0.0;
        critical = DeskText(TextLabCriticalThree) + Number(three.Position, 4);
    }
    if (two.Ok) {
        if (!critical.isEmpty()) critical += QStringLiteral("    ");
        critical += DeskText(TextLabCriticalTwo) + Number(two.Position, 4);
    }
    FCritical->setText(critical.isEmpty() ? DeskText(TextLabNoCritical) : critical);
    FPlot->graph(1)->setData(lx, ly);
    // With no readings, the x axis shows 0 to 600.
    double low = 0, high = 600;
    if (!x.isEmpty()) {
        low = *std::min_element(x.begin(), x.end());
        high = *std::max_element(x.begin(), x.end());
        if (three.Ok) {
            low = std::min(low, three.Position);
            high = std::max(high, three.Position);
        }
        // For positions from 100 to 400, the margin is 24, so the axis runs from 76 to 424. A
        // margin never falls below 5.
        const double margin = std::max(5.0, (high - low) * 0.08);
        low -= margin;
        high += margin;
    }
    FPlot->xAxis->setRange(low, high);
    // The y axis always reaches at least 1.05, and it extends further when a 1/M value exceeds 1.
    FPlot->yAxis->setRange(0,
                           1.05 * std::max(1.0, y.isEmpty() ? 1.0 : *std::max_element(y.begin(), y.end())));
    FPlot->replot();
}
