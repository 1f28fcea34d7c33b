/*
 * Shows trend lines in a window, either from the desk's live store or from a results file read
 * into a store of its own, with FShown pointing at whichever is drawn. A clock timer, running only
 * while the window is shown, calls RepaintNow. RepaintNow redraws only when FViewChanged is set or
 * the shown store's revision has moved. While FFollowing is set, ShowNow slides the time axis
 * after the newest sample; zooming, dragging and Whole run clear it. Mouse moves fill the reading
 * line below the plot, and a left drag with the mark button or Shift marks a span whose text comes
 * from OnFitMarked.
 */
#include "trends/TrendForm.h"

#include "dialogs/FileChooser.h"
#include "dialogs/Mymsg.h"
#include "lab/LabTexts.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/NumberFormat.h"
#include "platform/qt/DeskLook.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"
#include "trends/data/ResultsTrends.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Stands for "nothing there" in FMarkStart and FReadingX; the code tests it with isnan and
// isfinite.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Wheel zoom per notch, and the widest span: a day and a bit.
constexpr double ZoomPerNotch = 0.8;
// 26 h is 93600 s; ZoomAt clamps every span to between TTrendPlot::MinimumSpan and this.
constexpr double WidestSpan = 26 * 3600.0;
// A mark answers the mouse within this many pixels.
constexpr double MarkReach = 4.0;

// The unit printed after a value in the reading line; every channel not named here falls to the
// default, degrees Celsius.
const char* UnitOf(TTrendChannel channel) {
    switch (channel) {
    case TTrendChannel::Power:
        return "W";
    case TTrendChannel::Period:
        return "s";
    case TTrendChannel::Rbes:
    case TTrendChannel::RhoTotal:
    case TTrendChannel::Meter:
        return "$";
    default:
        return "\u00B0C";
    }
}

} // namespace

// The timer is created here but started only by showEvent. ShowStore and SetTexts run last because
// both use the widgets built above.
TTrendForm::TTrendForm(TClock& clock, const TTrendStore& live, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , FClock(clock)
    , FLive(live)
    , FShown(&live)
    , FMarkStart(NaN)
    , FReadingX(NaN) {
    resize(960, 820);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(4);

    auto* bar = new QHBoxLayout;
    FPresent = new QPushButton(this);
    FWholeRun = new QPushButton(this);
    FOpen = new QPushButton(this);
    FLiveButton = new QPushButton(this);
    FFixedPower = new QPushButton(this);
    FFixedPower->setCheckable(true);
    FHeading = new QLabel(this);
    QFont headingFont = FHeading->font();
    headingFont.setBold(true);
    FHeading->setFont(headingFont);
    bar->addWidget(FPresent);
    bar->addWidget(FWholeRun);
    bar->addSpacing(12);
    bar->addWidget(FHeading, 1);
    bar->addWidget(FFixedPower);
    FMarkFit = new QPushButton(this);
    FMarkFit->setCheckable(true);
    bar->addWidget(FMarkFit);
    bar->addWidget(FLiveButton);
    bar->addWidget(FOpen);
    layout->addLayout(bar);

    FPlot = new TTrendPlot(this);
    FPlot->setMinimumSize(400, 300);
    FPlot->setInteraction(QCP::iRangeDrag, true);
    // Lets eventFilter see the mouse leaving the plot, so the reading and tooltip can be cleared.
    FPlot->installEventFilter(this);
    layout->addWidget(FPlot, 1);

    FReading = new QLabel(this);
    FReading->setTextFormat(Qt::PlainText);
    // Two lines: all eight values fit a window narrower than the screen.
    FReading->setWordWrap(true);
    // Keeps room for two wrapped lines of the reading.
    FReading->setMinimumHeight(2 * FReading->fontMetrics().lineSpacing() + 4);
    FReading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(FReading);
    FFitLine = new QLabel(this);
    FFitLine->setTextFormat(Qt::PlainText);
    FFitLine->setWordWrap(true);
    // Stays hidden until the mark button is pressed or a span is marked.
    FFitLine->setVisible(false);
    layout->addWidget(FFitLine);

    FMsg = new TSMsg(this);

    connect(FPresent, &QPushButton::clicked, this, &TTrendForm::FollowPresent);
    connect(FWholeRun, &QPushButton::clicked, this, &TTrendForm::ShowWholeRun);
    connect(FOpen, &QPushButton::clicked, this, &TTrendForm::OpenClicked);
    connect(FLiveButton, &QPushButton::clicked, this, &TTrendForm::ShowLive);
    connect(FFixedPower, &QPushButton::toggled, this, [this](bool fixed) {
        FPlot->SetFixedPowerAxis(fixed);
        FViewChanged = true;
        RepaintNow();
    });
    connect(FPlot, &TTrendPlot::TimeRangeChangedByUser, this, &TTrendForm::UserMovedTime);
    connect(FPlot, &QCustomPlot::mouseWheel, this, [this](QWheelEvent* event) {
        // A wheel reports 120 per notch, so one notch forward gives the factor 0.8 (narrower) and
        // one back gives 0.8^-1 = 1.25 (wider).
        const double notches = event->angleDelta().y() / 120.0;
        if (notches != 0) ZoomAt(event->position().x(), std::pow(ZoomPerNotch, notches));
        event->accept();
    });
    connect(FMarkFit, &QPushButton::toggled, this, [this](bool on) {
        // A drag marks instead of moving the view while the button is down.
        FPlot->setInteraction(QCP::iRangeDrag, !on);
        if (on) {
            FFitLine->setText(DeskText(TextLabFitHint));
            FFitLine->setVisible(true);
        }
    });
    connect(FPlot, &QCustomPlot::mousePress, this, [this](QMouseEvent* event) {
        if (!MarkingWith(event)) return;
        // With dragging off, this press and drag mark a span instead of moving the view.
        FPlot->setInteraction(QCP::iRangeDrag, false);
        FMarking = true;
        FMarkStart = FPlot->TimeAtPixel(event->position().x());
        FPlot->SetMarkedSpan(FMarkStart, FMarkStart);
        FViewChanged = true;
        RepaintNow();
    });
    connect(FPlot, &QCustomPlot::mouseRelease, this, [this](QMouseEvent* event) {
        if (!FMarking) return;
        FMarking = false;
        // Dragging comes back only if the mark button is not held down, which is the case when
        // marking was done with Shift.
        FPlot->setInteraction(QCP::iRangeDrag, !FMarkFit->isChecked());
        MarkFit(FMarkStart, FPlot->TimeAtPixel(event->position().x()));
    });
    connect(FPlot, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) {
        if (FMarking) {
            FPlot->SetMarkedSpan(FMarkStart, FPlot->TimeAtPixel(event->position().x()));
            FViewChanged = true;
            RepaintNow();
        }
        // The reading follows the mouse even during a mark.
        ReadAt(event->position().x());
        const QString tip = MarkTipAt(event->position().x());
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(event->globalPosition().toPoint(), tip, FPlot);
        }
    });

    // Repaints come at RepaintMilliseconds; RepaintNow itself returns at once when nothing has
    // changed.
    FTimer = FClock.CreateTimer();
    FTimer->SetInterval(RepaintMilliseconds);
    FTimer->SetOnTimer([this] { RepaintNow(); });

    ShowStore(FLive, true);
    SetTexts();
}

TTrendForm::~TTrendForm() = default;

// Needs the left button, the live store on show and an OnFitMarked handler, together with either
// the mark button down or Shift held.
bool TTrendForm::MarkingWith(const QMouseEvent* event) const {
    // Only the desk's own run is fitted: its samples are the ticks themselves.
    return event->button() == Qt::LeftButton && ShowingLive() && OnFitMarked &&
           (FMarkFit->isChecked() || (event->modifiers() & Qt::ShiftModifier));
}

// If either end is not finite, the span is left as it was. Ends are put in order, so a drag from
// 120 s back to 100 s marks 100..120. The fit line shows the handler's text, or is empty when
// there is no handler.
void TTrendForm::MarkFit(double from, double to) {
    if (!std::isfinite(from) || !std::isfinite(to)) return;
    if (to < from) std::swap(from, to);
    FPlot->SetMarkedSpan(from, to);
    FFitLine->setText(OnFitMarked ? OnFitMarked(from, to) : QString());
    FFitLine->setVisible(true);
    FViewChanged = true;
    RepaintNow();
}

void TTrendForm::SetTexts() {
    setWindowTitle(DeskText(TextTrendTitle));
    FMarkFit->setText(DeskText(TextLabMarkFit));
    FPresent->setText(DeskText(TextTrendPresent));
    FWholeRun->setText(DeskText(TextTrendWholeRun));
    FOpen->setText(DeskText(TextTrendOpen));
    FLiveButton->setText(DeskText(TextTrendLive));
    FFixedPower->setText(DeskText(TextTrendFixedPowerAxis));
    FFixedPower->setToolTip(DeskText(TipTrendFixedPowerAxis));
    FPlot->SetTexts(TrendPlotTextsFromLanguage());
    FMsg->SetTexts();
    UpdateHeading();
    // A reading that is on show stays; otherwise the hint is put back in the new language.
    if (std::isnan(FReadingX)) ClearReading();
    // The captions' new widths take effect now, not at the next event.
    layout()->activate();
    FViewChanged = true;
}

// Present is enabled only for the live run, and the Live button shows only while a file is on
// show.
void TTrendForm::UpdateHeading() {
    if (ShowingLive()) {
        FHeading->setText(DeskText(TextTrendLive));
    } else {
        QString text = DeskText(TextTrendFileShown) + QString::fromStdString(FFileName);
        if (!FFileIdentifier.empty())
            text += QStringLiteral("  \u2014  ") + QString::fromStdString(FFileIdentifier);
        FHeading->setText(text);
    }
    FPresent->setEnabled(ShowingLive());
    FLiveButton->setVisible(!ShowingLive());
}

// Opens just right of the desk, pulled left or up to stay on the desk's screen. Example: area
// right edge 1919, width 960, x 1500: 1500 + 959 > 1919, so x = max(left, 1920 - 960) = 960.
void TTrendForm::ShowBeside(const QWidget* desk) {
    if (desk != nullptr) {
        const QRect deskFrame = desk->frameGeometry();
        QRect area = desk->screen() != nullptr ? desk->screen()->availableGeometry() : QRect();
        int x = deskFrame.right() + 1;
        int y = deskFrame.top();
        // The frame's size once the window has been shown, the client's before.
        const QSize outer = frameGeometry().size();
        if (area.isValid()) {
            if (x + outer.width() - 1 > area.right())
                x = std::max(area.left(), area.right() + 1 - outer.width());
            if (y + outer.height() - 1 > area.bottom())
                y = std::max(area.top(), area.bottom() + 1 - outer.height());
        }
        move(x, y);
    }
    show();
    raise();
}

// place is the outer frame; the client is sized to it less the frame margins, never below
// minimumSizeHint, and move puts the frame's corner at place.topLeft().
void TTrendForm::ShowAt(const QRect& place) {
    // The frame's margins are known once the window has been shown.
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    const QRect client = place.marginsRemoved(frame);
    resize(client.size().expandedTo(minimumSizeHint()));
    move(place.topLeft());
    show();
    raise();
}

// The minimum client size plus the frame's thickness; a negative difference counts as no frame.
QSize TTrendForm::MinimumFrame() const {
    const QSize frame = frameGeometry().size() - size();
    return minimumSizeHint() + frame.expandedTo(QSize(0, 0));
}

// Any marked span is cleared, and marking is allowed only on the live store; showing a file
// releases the mark button.
void TTrendForm::ShowStore(const TTrendStore& store, bool hasRhoTotal) {
    FShown = &store;
    // The meter's line belongs to the desk's run; a results file has none.
    FPlot->SetRuns({TTrendRun{&store, QString(), hasRhoTotal, &store == &FLive}});
    FPlot->SetMarkedSpan(NaN, NaN);
    FMarkFit->setEnabled(&store == &FLive);
    if (&store != &FLive) FMarkFit->setChecked(false);
    FPlot->SetTexts(TrendPlotTextsFromLanguage());
    FViewChanged = true;
    UpdateHeading();
}

// On failure, error holds the reason and the view is unchanged. On success the new store replaces
// any earlier file. ShowStore must come before ShowWholeRun, which takes its span from the plot's
// runs.
bool TTrendForm::LoadResultsFile(const std::string& path, std::string& error) {
    // The file may have been written in any shipped language.
    TResultsLanguages languages;
    languages.AddLanguage([](int n) { return LangText(n); });
    // Without a set language folder, Languages beside the program is searched.
    languages.AddLanguageFolder(LangFolder.empty() ? ExecutableDir() + "Languages" : LangFolder);
    TResultsRun run;
    if (!ReadResultsRun(path, languages, run, error)) return false;
    FFile = std::make_unique<TTrendStore>(std::move(run.Trends));
    const std::size_t slash = path.find_last_of(PathSeparator);
    FFileName = slash == std::string::npos ? path : path.substr(slash + 1);
    FFileIdentifier = run.File.Identifier;
    ShowStore(*FFile, false);
    ShowWholeRun();
    return true;
}

// The plot is moved to the live store before the file's store is freed, so that neither FShown nor
// the plot is left pointing at a freed store.
void TTrendForm::ShowLive() {
    ShowStore(FLive, true);
    FFile.reset();
    FollowPresent();
}

void TTrendForm::OpenClicked() {
    const QString filter = DeskText(TextTrendFileFilter) + QStringLiteral(" (*.txt)");
    TFileChoice choice;
    choice.Caption = DeskText(TextTrendOpen);
    choice.Folder = QString::fromStdString(ExecutableDir());
    choice.Filter = filter;
    const QString path = ChooseFile(this, choice);
    if (path.isEmpty()) return;
    std::string error;
    if (!LoadResultsFile(path.toStdString(), error)) {
        // The reason goes on a line of its own after the refusal text.
        SMsgBox(FMsg, LangText(TextTrendFileRefused) + "\r" + error, LangText(TextTrendTitle), 0);
    }
}

// Following is set only for the live run; for a file this just repaints.
void TTrendForm::FollowPresent() {
    FFollowing = ShowingLive();
    FViewChanged = true;
    RepaintNow();
}

// Adds 1% at each end, at least 1 s. Example: a run from 36000 to 39600 s gives a margin of 36 and
// a range of 35964..39636.
void TTrendForm::ShowWholeRun() {
    FFollowing = false;
    double first = 0, last = 0;
    if (FPlot->RunSpan(first, last)) {
        const double margin = std::max(1.0, (last - first) * 0.01);
        FPlot->SetTimeRange(first - margin, last + margin);
    }
    FViewChanged = true;
    RepaintNow();
}

// While following, only FSpan changes and ShowNow places it. Otherwise the time under the mouse
// keeps its place: range 100..200, mouse at 150 and factor 0.8 give span 80, ratio 0.5 and range
// 110..190.
void TTrendForm::ZoomAt(double x, double factor) {
    const QCPRange range = FPlot->TimeRange();
    if (FFollowing) {
        FSpan = std::clamp(FSpan * factor, TTrendPlot::MinimumSpan, WidestSpan);
    } else {
        const double span = std::clamp(range.size() * factor, TTrendPlot::MinimumSpan, WidestSpan);
        const double centre = FPlot->TimeAtPixel(x);
        const double ratio = range.size() > 0 ? (centre - range.lower) / range.size() : 0.5;
        FPlot->SetTimeRange(centre - ratio * span, centre + (1 - ratio) * span);
    }
    FViewChanged = true;
    RepaintNow();
}

void TTrendForm::UserMovedTime() {
    // A drag moves away from the present; the Present button comes back.
    FFollowing = false;
    FViewChanged = true;
    RepaintNow();
}

// With no samples, the clock's time of day stands in for the last time, with negative values taken
// as 0. Example: FSpan 600, step 60, last 1234: right = (20 + 1) * 60 = 1260, so the range is
// 600..1260.
void TTrendForm::ShowNow() {
    double last = 0;
    if (FShown->Empty()) {
        const double now = TimeOfDaySeconds(FClock.TimeOfDay());
        last = now < 0 ? 0 : now;
    } else {
        last = FShown->LastTime();
    }
    // The view moves on in steps of a tenth of the span: between steps the
    // axes stand still, the line grows into the room ahead of it, and a tick
    // redraws only the lines. At least the span before the present is shown.
    const double step = FSpan / 10;
    const double right = (std::floor(last / step) + 1) * step;
    FPlot->SetTimeRange(right - FSpan - step, right);
}

// Nothing is drawn while hidden or when neither the view nor the store's revision has changed.
void TTrendForm::RepaintNow() {
    if (!isVisible()) return;
    if (!FViewChanged && FShown->Revision() == FShownRevision) return;
    FShownRevision = FShown->Revision();
    // Taken before ShowNow, so that a step of the view counts as an axis change and forces a full
    // replot.
    const auto before = FPlot->AxisRanges();
    if (FFollowing) ShowNow();
    const bool whole = FPlot->Refresh();
    const std::size_t marks = FShown->Marks().size();
    // Only the lines are redrawn when the axes, the marks and the view all stand as before.
    if (!FViewChanged && FPlot->AxisRanges() == before && marks == FShownMarks) {
        FPlot->ReplotLines(whole);
    } else {
        FPlot->replot();
        ++FFullRepaints;
    }
    FViewChanged = false;
    FShownMarks = marks;
    ++FRepaints;
    // Reads again at the last mouse position, so the values follow new samples.
    if (!std::isnan(FReadingX)) ReadAt(FReadingX);
}

// The text starts with the time, followed by one value and unit per channel that has a line and a
// nearest point. A NaN period gets its own word, and other NaN values get a dash.
void TTrendForm::ReadAt(double x) {
    FReadingX = x;
    const double time = FPlot->TimeAtPixel(x);
    FPlot->SetCursorTime(time);
    if (FShown->Empty()) {
        FReading->setText(QString::fromStdString(TrendTimeText(time, true)));
        return;
    }
    QString text = QString::fromStdString(TrendTimeText(time, true));
    const TTrendPlotTexts texts = TrendPlotTextsFromLanguage();
    for (TTrendChannel channel : TrendChannels) {
        if (FPlot->Line(0, channel) == nullptr) continue;
        TTrendPoint point;
        if (!FShown->Nearest(channel, time, point)) continue;
        // A line break may come between two values, not inside one.
        const QChar keep(0x00A0);
        text += QStringLiteral("   ") + texts.Lines[static_cast<int>(channel)] + keep;
        if (std::isnan(point.Value)) {
            text += channel == TTrendChannel::Period ? DeskText(TextTrendNoPeriod) : QStringLiteral("\u2013");
        } else {
            text += QString::fromStdString(FormatGeneral(point.Value, 1, 4)) + keep +
                    QString::fromUtf8(UnitOf(channel));
        }
    }
    FReading->setText(text);
}

void TTrendForm::ClearReading() {
    FReadingX = NaN;
    FPlot->SetCursorTime(NaN);
    FReading->setText(DeskText(TextTrendHint));
}

QString TTrendForm::Reading() const {
    return FReading->text();
}

// One line per mark within MarkReach pixels; an empty result makes the mouse handler hide the
// tooltip.
QString TTrendForm::MarkTipAt(double x) const {
    QStringList lines;
    for (const TTrendMark& mark : FPlot->MarksNear(x, MarkReach)) {
        lines << QString::fromStdString(TrendTimeText(mark.Time)) + QStringLiteral(" - ") +
                     QString::fromStdString(mark.Text);
    }
    return lines.join(QLatin1Char('\n'));
}

// Forces a full paint, because repaints were skipped while the window was hidden.
void TTrendForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FTimer->SetEnabled(true);
    FViewChanged = true;
    RepaintNow();
}

// The event is still passed on to the base class.
bool TTrendForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FPlot && event->type() == QEvent::Leave) {
        ClearReading();
        QToolTip::hideText();
    }
    return QWidget::eventFilter(watched, event);
}

// No timer repaints while hidden; showEvent restarts them.
void TTrendForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    FTimer->SetEnabled(false);
}
