// The trend window in virtual time: following the present, repainting at
// most ten times a second, zoom and drag, the reading under the mouse, the
// marks' messages, the lines it hands the plots, and results files.
#include "platform/NumberFormat.h"
#include "platform/VirtualClock.h"
#include "results/ResultsFile.h"
#include "tests/trends/TrendRuns.h"
#include "texts/LangText.h"
#include "trends/TrendForm.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

class TrendFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        LangFileName = REACTOR_LANGUAGES_SOURCE "/English.ini";
        LangFolder = REACTOR_LANGUAGES_SOURCE;
        DiscardLangIni();
    }
    void TearDown() override {
        LangFileName.clear();
        LangFolder.clear();
        DiscardLangIni();
    }

    // Sends a mouse event to the plot at x, y (plot pixels).
    static void Mouse(QWidget* w, QEvent::Type type, double x, double y, Qt::MouseButtons buttons) {
        const QPointF local(x, y);
        QMouseEvent e(type, local, w->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void Wheel(QWidget* w, double x, double y, int delta) {
        const QPointF local(x, y);
        QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }

    // Following the present: at least span before it, and a tenth of the span
    // at most after it, on whole steps of that tenth.
    static void ExpectFollowing(const TTrendForm& form, const TTrendStore& live, double span) {
        const QCPRange range = form.Plot()->TimeRange();
        const double step = span / 10;
        EXPECT_NEAR(range.size(), span + step, 1e-6);
        EXPECT_GT(range.upper, live.LastTime());
        EXPECT_LE(range.upper, live.LastTime() + step);
        EXPECT_NEAR(std::remainder(range.upper, step), 0.0, 1e-6);
    }

    VirtualClock clock; // 10:00:00 at virtual time 0
    TTrendStore store;
};

TEST_F(TrendFormTest, AScriptedRunGivesOnePointPerTickAndOneMarkPerMessage) {
    const TTrendStore& run = ScramRun();
    // Eleven minutes of 100 ms ticks from 10:00:00, all at full resolution.
    ASSERT_EQ(run.PointCount(), 6600u);
    EXPECT_EQ(run.ThinnedSeconds(), 0u);
    EXPECT_EQ(run.FirstTime(), 36000.0);
    for (std::size_t i = 1; i < run.PointCount(); ++i) {
        const double step =
            run.Point(TTrendChannel::Power, i).Time - run.Point(TTrendChannel::Power, i - 1).Time;
        // The first second of the clock holds nine ticks, every other ten.
        ASSERT_TRUE(std::abs(step - 0.1) < 1e-6 || (i == 9 && std::abs(step - 0.2) < 1e-6))
            << i << " " << step;
    }
    // The trip's mark sits on the first tick whose period is below 10 s, and
    // the power falls after it.
    const auto& marks = run.Marks();
    const auto trip = std::find_if(marks.begin(), marks.end(),
                                   [](const TTrendMark& m) { return m.Kind == TTrendMarkKind::Trip; });
    ASSERT_NE(trip, marks.end());
    std::size_t first = 0;
    while (first < run.PointCount() && !(run.Point(TTrendChannel::Period, first).Value < 10)) ++first;
    ASSERT_LT(first, run.PointCount());
    EXPECT_EQ(trip->Time, run.Point(TTrendChannel::Period, first).Time);
    TTrendPoint later;
    ASSERT_TRUE(run.Nearest(TTrendChannel::Power, trip->Time + 20, later));
    EXPECT_LT(later.Value, run.Point(TTrendChannel::Power, first).Value / 10);
    EXPECT_LT(run.Point(TTrendChannel::Rbes, run.LowerBound(TTrendChannel::Rbes, trip->Time + 5)).Value,
              -6.0);
    // Marks in time order, the reset a minute after the trip.
    for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_LE(marks[i - 1].Time, marks[i].Time);
    const auto reset = std::find_if(marks.begin(), marks.end(),
                                    [](const TTrendMark& m) { return m.Kind == TTrendMarkKind::Reset; });
    ASSERT_NE(reset, marks.end());
    EXPECT_NEAR(reset->Time - trip->Time, 60.0, 0.11);
    EXPECT_EQ(marks.front().Text, "Coolant pump switched on");
}

TEST_F(TrendFormTest, FollowsThePresentAndRepaintsAtMostTenTimesASecond) {
    TTrendStore live = ScramRun();
    // Ticks come faster than the window paints (as when ticks nest in a wait).
    TTickFeeder feeder(clock, live, 30);
    TTrendForm form(clock, live);
    form.resize(640, 480);
    form.show();
    const auto shown = form.Repaints();
    const auto shownFull = form.FullRepaints();
    clock.Advance(10 * 1000);

    EXPECT_LE(form.Repaints() - shown, 100u);
    EXPECT_GE(form.Repaints() - shown, 95u);
    // The view moves on a minute at a time; between, only the lines are redrawn.
    EXPECT_LE(form.FullRepaints() - shownFull, 1u);
    EXPECT_TRUE(form.Following());
    ExpectFollowing(form, live, TTrendForm::PresentSpan);
    // Between steps the lines only grow: the ticks since the last step are
    // handed over one by one, each once, up to the newest.
    QCPGraph* power = form.Plot()->Line(0, TTrendChannel::Power);
    ASSERT_NE(power, nullptr);
    form.RepaintNow(); // the ticks of the last 100 ms too
    // The recent part starts at the line's last point, which it draws on from.
    QCPGraph* recent = form.Plot()->RecentLine(0, TTrendChannel::Power);
    ASSERT_NE(recent, nullptr);
    ASSERT_FALSE(recent->data()->isEmpty());
    EXPECT_EQ(recent->data()->constBegin()->key, (power->data()->constEnd() - 1)->key);
    const double since = live.LastTime() - 5.0;
    std::vector<double> handed;
    for (const QCPGraphData& d : *power->data()) {
        if (d.key >= since) handed.push_back(d.key);
    }
    for (auto d = recent->data()->constBegin() + 1; d != recent->data()->constEnd(); ++d) {
        if (d->key >= since) handed.push_back(d->key);
    }
    std::vector<double> ticks;
    for (std::size_t i = live.LowerBound(TTrendChannel::Power, since); i < live.PointCount(); ++i) {
        ticks.push_back(live.Point(TTrendChannel::Power, i).Time);
    }
    EXPECT_EQ(handed, ticks);
    EXPECT_EQ((recent->data()->constEnd() - 1)->value, live.LastSample().Power);

    // A value off its axis moves the axis, and that redraws everything.
    feeder.Stop();
    clock.Advance(200);
    const auto full = form.FullRepaints();
    TTrendSample hot = live.LastSample();
    hot.Time += 0.1;
    hot.TFuel = 90.0;
    live.AddSample(hot);
    clock.Advance(100);
    EXPECT_EQ(form.FullRepaints(), full + 1);
    EXPECT_GT(form.Plot()->ValueAxis(3)->range().upper, 90.0);

    // Nothing new, nothing painted; a hidden window paints nothing either.
    const auto repaints = form.Repaints();
    clock.Advance(3000);
    EXPECT_EQ(form.Repaints(), repaints);
    form.hide();
    live.AddMark(live.LastTime(), TTrendMarkKind::Other, "a mark while hidden");
    clock.Advance(1000);
    EXPECT_EQ(form.Repaints(), repaints);
}

TEST_F(TrendFormTest, DragAndWheelLeaveThePresentAndTheButtonBringsItBack) {
    TTrendStore live = ScramRun();
    TTickFeeder feeder(clock, live);
    TTrendForm form(clock, live);
    form.resize(640, 480);
    form.show();
    clock.Advance(200);
    TTrendPlot* plot = form.Plot();
    QCPAxisRect* rect = plot->PlotRect(1);
    const double y = rect->center().y();
    const double x0 = rect->center().x();

    // Wheel while following: a shorter span, still following.
    Wheel(plot, x0, y, 120);
    EXPECT_TRUE(form.Following());
    ExpectFollowing(form, live, 480);

    // Drag 200 pixels to the right: earlier times come into view and stay.
    const double secondsPerPixel = plot->TimeRange().size() / rect->width();
    const QCPRange before = plot->TimeRange();
    Mouse(plot, QEvent::MouseButtonPress, x0, y, Qt::LeftButton);
    Mouse(plot, QEvent::MouseMove, x0 + 100, y, Qt::LeftButton);
    Mouse(plot, QEvent::MouseMove, x0 + 200, y, Qt::LeftButton);
    Mouse(plot, QEvent::MouseButtonRelease, x0 + 200, y, Qt::NoButton);
    EXPECT_FALSE(form.Following());
    EXPECT_NEAR(plot->TimeRange().lower, before.lower - 200 * secondsPerPixel, secondsPerPixel);
    // Every plot shares the time axis.
    for (int p = 0; p < TrendPlotCount; ++p) EXPECT_EQ(plot->TimeAxis(p)->range(), plot->TimeRange()) << p;
    const QCPRange dragged = plot->TimeRange();
    clock.Advance(10000);
    EXPECT_EQ(plot->TimeRange(), dragged);

    // Wheel while looking back: zooms about the mouse, which keeps its time.
    const double under = plot->TimeAtPixel(x0 - 50);
    Wheel(plot, x0 - 50, y, -240);
    EXPECT_NEAR(plot->TimeRange().size(), dragged.size() / 0.64, 1e-6);
    EXPECT_NEAR(plot->TimeAtPixel(x0 - 50), under, secondsPerPixel);
    // Never narrower than the least span.
    for (int i = 0; i < 30; ++i) Wheel(plot, x0, y, 120);
    EXPECT_NEAR(plot->TimeRange().size(), TTrendPlot::MinimumSpan, 1e-6);

    form.PresentButton()->click();
    EXPECT_TRUE(form.Following());
    ExpectFollowing(form, live, 480);
    feeder.Stop();
    TTrendSample later = live.LastSample();
    later.Time += 100; // past the next step
    live.AddSample(later);
    clock.Advance(100);
    ExpectFollowing(form, live, 480);

    form.WholeRunButton()->click();
    EXPECT_FALSE(form.Following());
    EXPECT_LT(plot->TimeRange().lower, live.FirstTime());
    EXPECT_GT(plot->TimeRange().upper, live.LastTime());
}

// With Mark fit down a drag marks a span for the fit instead of moving the
// view: the desk hears the times under the press and the release and the
// line it returns shows under the plots; a results file is never fitted.
TEST_F(TrendFormTest, ADragWithMarkFitMarksTheSpanOfTheFit) {
    TTrendStore live = ScramRun();
    TTrendForm form(clock, live);
    form.resize(640, 480);
    form.show();
    clock.Advance(200);
    std::vector<std::pair<double, double>> marked;
    form.OnFitMarked = [&](double from, double to) {
        marked.emplace_back(from, to);
        return QStringLiteral("fitted");
    };
    TTrendPlot* plot = form.Plot();
    QCPAxisRect* rect = plot->PlotRect(0);
    const double y = rect->center().y(), x0 = rect->center().x();
    form.MarkFitButton()->click();
    const QCPRange view = plot->TimeRange();
    // Dragged from right to left: the span is the same.
    Mouse(plot, QEvent::MouseButtonPress, x0 + 100, y, Qt::LeftButton);
    Mouse(plot, QEvent::MouseMove, x0, y, Qt::LeftButton);
    Mouse(plot, QEvent::MouseButtonRelease, x0 - 50, y, Qt::NoButton);
    EXPECT_EQ(plot->TimeRange(), view);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_DOUBLE_EQ(marked[0].first, plot->TimeAtPixel(x0 - 50));
    EXPECT_DOUBLE_EQ(marked[0].second, plot->TimeAtPixel(x0 + 100));
    EXPECT_DOUBLE_EQ(plot->MarkedFrom(), marked[0].first);
    EXPECT_EQ(form.FitLine()->text(), QStringLiteral("fitted"));
    // The button up: a drag moves the view again and marks nothing.
    form.MarkFitButton()->click();
    Mouse(plot, QEvent::MouseButtonPress, x0, y, Qt::LeftButton);
    Mouse(plot, QEvent::MouseMove, x0 + 100, y, Qt::LeftButton);
    Mouse(plot, QEvent::MouseButtonRelease, x0 + 100, y, Qt::NoButton);
    EXPECT_EQ(marked.size(), 1u);
    EXPECT_NE(plot->TimeRange(), view);
}

TEST_F(TrendFormTest, ReadsTheValuesUnderTheMouseAndTheMarksMessages) {
    const TTrendStore& run = ScramRun();
    TTrendForm form(clock, run);
    form.resize(800, 600);
    form.show();
    form.ShowWholeRun();
    TTrendPlot* plot = form.Plot();

    // The trip's mark answers the mouse with its time and message.
    const auto& marks = run.Marks();
    const auto trip = std::find_if(marks.begin(), marks.end(),
                                   [](const TTrendMark& m) { return m.Kind == TTrendMarkKind::Trip; });
    ASSERT_NE(trip, marks.end());
    const double tripX = plot->PixelOfTime(trip->Time);
    const QString tip = form.MarkTipAt(tripX + 2);
    EXPECT_TRUE(tip.startsWith(
        QString::fromStdString(TrendTimeText(trip->Time) + " - SCRAM: reactor period shorter than 10 s")))
        << tip.toStdString();
    EXPECT_FALSE(form.MarkTipAt(tripX + 8).contains(QStringLiteral("SCRAM")))
        << form.MarkTipAt(tripX + 8).toStdString();

    // The reading: time with tenths, each value of the nearest tick with its unit.
    const double x = plot->PixelOfTime(run.FirstTime() + 2.0);
    form.ReadAt(x);
    const double t = plot->TimeAtPixel(x);
    TTrendPoint power, fuel;
    ASSERT_TRUE(run.Nearest(TTrendChannel::Power, t, power));
    ASSERT_TRUE(run.Nearest(TTrendChannel::TFuel, t, fuel));
    const QString reading = form.Reading();
    EXPECT_TRUE(reading.startsWith(QString::fromStdString(TrendTimeText(t, true)))) << reading.toStdString();
    // Name, value and unit are held together by no-break spaces.
    EXPECT_TRUE(reading.contains(
        QString::fromStdString("Power\u00A0" + FormatGeneral(power.Value, 1, 4) + "\u00A0W")))
        << reading.toStdString();
    EXPECT_TRUE(reading.contains(
        QString::fromStdString("Fuel\u00A0" + FormatGeneral(fuel.Value, 1, 4) + "\u00A0\u00B0C")))
        << reading.toStdString();
    TTrendPoint period;
    ASSERT_TRUE(run.Nearest(TTrendChannel::Period, t, period));
    ASSERT_FALSE(std::isnan(period.Value));
    EXPECT_TRUE(reading.contains(
        QString::fromStdString("Period\u00A0" + FormatGeneral(period.Value, 1, 4) + "\u00A0s")))
        << reading.toStdString();
    EXPECT_TRUE(std::isfinite(plot->CursorTime()));
    // After the trip the power falls and has no period.
    std::size_t none = run.LowerBound(TTrendChannel::Period, trip->Time);
    while (none < run.PointCount() && !std::isnan(run.Point(TTrendChannel::Period, none).Value)) ++none;
    ASSERT_LT(none, run.PointCount());
    form.ReadAt(plot->PixelOfTime(run.Point(TTrendChannel::Period, none).Time + 2));
    EXPECT_TRUE(form.Reading().contains(QStringLiteral("Period\u00A0no period")))
        << form.Reading().toStdString();
    // The mouse leaving the plots clears the reading.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plot, &leave);
    EXPECT_FALSE(std::isfinite(plot->CursorTime()));
    EXPECT_TRUE(form.Reading().startsWith(QStringLiteral("Mouse wheel"))) << form.Reading().toStdString();
}

TEST_F(TrendFormTest, LinesHandThePlotsGapsAndTheExtremesOfEachPixel) {
    // Three hours at about 100 W with spikes one tick long, in the thinned
    // part and the last hour, and ten minutes of "no period" in every twenty.
    TTrendStore run;
    const double start = 8 * 3600.0;
    const int spikes[] = {20003, 50137, 61111, 80007, 95555};
    for (int k = 0; k < 3 * 36000; ++k) {
        TTrendSample s;
        s.Time = start + k / 10.0;
        s.Power = 100.0 + (k % 7);
        for (int spike : spikes) {
            if (k == spike) s.Power = 1e5 + k;
        }
        s.Period = (k / 6000) % 2 == 0 ? 30.0 : NoPeriod;
        s.TFuel = 25;
        run.AddSample(s);
    }
    ASSERT_GT(run.ThinnedSeconds(), 0u);
    TTrendForm form(clock, run);
    form.resize(1000, 800);
    form.show();
    form.ShowWholeRun();
    QCPGraph* power = form.Plot()->Line(0, TTrendChannel::Power);
    QCPGraph* period = form.Plot()->Line(0, TTrendChannel::Period);
    const int columns = form.Plot()->PlotRect(0)->width();
    // A few points per pixel column, not the 108,000 ticks.
    EXPECT_LE(power->data()->size(), 5 * columns + 2);
    EXPECT_GE(power->data()->size(), columns);
    // Each spike keeps its height in its pixel column.
    for (int spike : spikes) {
        double highest = 0;
        for (const QCPGraphData& d : *power->data()) {
            if (std::abs(d.key - (start + spike / 10.0)) < 1.0) highest = std::max(highest, d.value);
        }
        EXPECT_EQ(highest, 1e5 + spike) << spike;
    }
    // "No period" is a gap (NaN), never 1010.
    int gaps = 0;
    bool value = false;
    for (const QCPGraphData& d : *period->data()) {
        EXPECT_NE(d.value, NoPeriod);
        if (std::isnan(d.value)) ++gaps;
        if (d.value == 30.0) value = true;
    }
    EXPECT_GE(gaps, 8);
    EXPECT_TRUE(value);

    // Zoomed in on a minute of the last hour, every tick is there.
    form.Plot()->SetTimeRange(start + 9000, start + 9060);
    form.Plot()->Refresh();
    EXPECT_GE(power->data()->size(), 600);
    EXPECT_LE(power->data()->size(), 603);
}

TEST_F(TrendFormTest, NewPointsGoToTheRecentPartUntilTheLineIsThinnedAgain) {
    // Every quantity rises, so each line's last point is its newest tick.
    TTrendStore run;
    TTrendSample s;
    auto next = [&] {
        s.Time += 0.1;
        s.Power *= 1.001;
        for (double* v : {&s.Period, &s.Rbes, &s.RhoTotal, &s.TFuel, &s.TClad, &s.TCool, &s.TInlet})
            *v += 0.01;
        run.AddSample(s);
    };
    s = TTrendSample{36000, 1.0, 50, -1, -1, 20, 20, 20, 20};
    run.AddSample(s);
    for (int k = 1; k < 6000; ++k) next();
    TTrendPlot plot;
    plot.resize(800, 600);
    plot.SetRuns({TTrendRun{&run, QString(), true}});
    plot.SetTimeRange(36000, 37000);
    plot.replot(); // lays the plots out
    EXPECT_TRUE(plot.Refresh());
    const int columns = plot.PlotRect(0)->width();
    QCPGraph* line = plot.Line(0, TTrendChannel::Power);
    QCPGraph* recent = plot.RecentLine(0, TTrendChannel::Power);
    EXPECT_TRUE(recent->data()->isEmpty());
    const int thinned = line->data()->size();

    // A few ticks: the line stands, the recent part holds them.
    for (int k = 0; k < 5; ++k) next();
    EXPECT_FALSE(plot.Refresh());
    EXPECT_EQ(line->data()->size(), thinned);
    EXPECT_EQ(recent->data()->size(), 6); // from the line's last point on
    EXPECT_EQ((recent->data()->constEnd() - 1)->key, run.LastTime());

    // By as many as the plot has columns, the whole line is thinned again.
    int ticks = 5;
    bool whole = false;
    while (!whole && ticks <= columns + 1) {
        next();
        ++ticks;
        whole = plot.Refresh();
        if (!whole) {
            ASSERT_EQ(line->data()->size(), thinned);
        }
    }
    // (at the first refresh after that many)
    EXPECT_TRUE(whole);
    EXPECT_EQ(ticks, columns + 1);
    EXPECT_TRUE(recent->data()->isEmpty());
    EXPECT_EQ((line->data()->constEnd() - 1)->key, run.LastTime());

    // A moved view, too.
    plot.SetTimeRange(36100, 37100);
    EXPECT_TRUE(plot.Refresh());
}

// A results file written by the desk's own writer, read back into the window.
class TrendFormFileTest : public TrendFormTest {
protected:
    void SetUp() override {
        TrendFormTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("trend_form_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        TrendFormTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(TrendFormFileTest, ShowsAnEarlierRunAndRefusesAMalformedFile) {
    THistoryList history;
    for (const char* time : {"23:59:58", "23:59:59", "00:00:00", "00:00:01"}) {
        THistoryRec r;
        r.TimeText = time;
        r.WorthBV1 = 2.3;
        r.WorthBV2 = 2.3;
        r.WorthMan = 0.5;
        r.WorthAuto = 0.3;
        r.Power = 2.5e3;
        r.Period = history.size() == 2 ? 1010.0 : 42.0;
        r.TFuel = 30 + history.size();
        history.push_back(r);
    }
    const std::vector<std::string> messages = {"", "23:59:58 - Coolant pump switched on",
                                               "00:00:01 - SCRAM: reactor period shorter than 10 s",
                                               "00:00:01 - SCRAM reset", "a line typed without a time"};
    const std::string text = ResultsFileText(ResultsHeadingsFromLanguage(), "student 7", history, messages);
    const std::string good = Write("student 7.txt", text);

    TTrendForm form(clock, store);
    form.show();
    std::string error;
    ASSERT_TRUE(form.LoadResultsFile(good, error)) << error;
    EXPECT_FALSE(form.ShowingLive());
    EXPECT_FALSE(form.Following());
    EXPECT_TRUE(form.Heading()->text().contains(QStringLiteral("student 7.txt")));
    EXPECT_TRUE(form.Heading()->text().contains(QStringLiteral("\u2014  student 7")));
    EXPECT_FALSE(form.LiveButton()->isHidden());
    EXPECT_FALSE(form.PresentButton()->isEnabled());
    // The file holds no total reactivity: no such line.
    EXPECT_EQ(form.Plot()->Line(0, TTrendChannel::RhoTotal), nullptr);

    const TTrendStore& shown = form.ShownStore();
    ASSERT_EQ(shown.PointCount(), 4u);
    const double times[] = {86398, 86399, 86400, 86401}; // past midnight the time goes on
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown.Point(TTrendChannel::Power, i).Time, times[i]);
    EXPECT_NEAR(shown.Point(TTrendChannel::Rbes, 0).Value, 1.0 - 5.4, 1e-12);
    EXPECT_TRUE(std::isnan(shown.Point(TTrendChannel::Period, 2).Value));
    ASSERT_EQ(shown.Marks().size(), 3u); // the typed line has no time
    EXPECT_EQ(shown.Marks()[0].Kind, TTrendMarkKind::Command);
    EXPECT_EQ(shown.Marks()[0].Time, 86398);
    EXPECT_EQ(shown.Marks()[1].Kind, TTrendMarkKind::Trip);
    EXPECT_EQ(shown.Marks()[2].Kind, TTrendMarkKind::Reset);
    EXPECT_EQ(shown.Marks()[2].Text, "SCRAM reset");
    EXPECT_EQ(shown.Marks()[2].Time, 86401);

    // A broken record: refused with the file and the line; the view stays.
    std::string broken = text;
    broken.replace(broken.find(" 2.50E+003"), 10, " 2.50E+0x3");
    const std::string bad = Write("broken.txt", broken);
    ASSERT_FALSE(form.LoadResultsFile(bad, error));
    EXPECT_NE(error.find(bad), std::string::npos) << error;
    EXPECT_NE(error.find("line 3: expected a record"), std::string::npos) << error;
    EXPECT_EQ(&form.ShownStore(), &shown);

    form.LiveButton()->click();
    EXPECT_TRUE(form.ShowingLive());
    EXPECT_TRUE(form.Following());
    EXPECT_NE(form.Plot()->Line(0, TTrendChannel::RhoTotal), nullptr);
}

TEST_F(TrendFormTest, OpensBesideTheDeskAndInsideItsScreen) {
    QWidget desk;
    // A narrow desk: the window's buttons make it wider than 400 pixels.
    desk.setGeometry(20, 30, 100, 200);
    desk.show();
    TTrendStore live;
    TTrendForm form(clock, live, &desk);
    EXPECT_TRUE(form.isWindow());
    const QRect screen = desk.screen()->availableGeometry();
    form.resize(std::min(400, screen.width() - 130), 300);
    ASSERT_LE(form.width(), screen.width() - 130) << "no room beside the desk on this screen";
    form.ShowBeside(&desk);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.frameGeometry().left(), desk.frameGeometry().right() + 1);
    EXPECT_EQ(form.frameGeometry().top(), desk.frameGeometry().top());
    // A desk at the screen's right edge: the window stays on the screen.
    desk.move(screen.right() - 100, 30);
    form.ShowBeside(&desk);
    EXPECT_LE(form.frameGeometry().right(), screen.right());
    EXPECT_GE(form.frameGeometry().left(), screen.left());
    // An empty run follows the clock's time of day (10:00:00).
    EXPECT_GT(form.Plot()->TimeRange().upper, 36000.0);
    EXPECT_LT(form.Plot()->TimeRange().lower, 36000.0 - TTrendForm::PresentSpan + 1);
}

void Save(QWidget& widget, const QString& name) {
    QDir().mkpath(QStringLiteral(REACTOR_SCREENSHOT_DIR));
    const QString path = QStringLiteral(REACTOR_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

TEST_F(TrendFormTest, ScreenshotsOfAStartUpWithScramAndOfADay) {
    {
        const TTrendStore& run = ScramRun();
        TTrendForm form(clock, run);
        form.show();
        form.ShowWholeRun();
        const auto& marks = run.Marks();
        const auto trip = std::find_if(marks.begin(), marks.end(),
                                       [](const TTrendMark& m) { return m.Kind == TTrendMarkKind::Trip; });
        ASSERT_NE(trip, marks.end());
        form.ReadAt(form.Plot()->PixelOfTime(trip->Time - 20));
        Save(form, QStringLiteral("trends_scram_run"));
        form.FollowPresent();
        form.ClearReading();
        Save(form, QStringLiteral("trends_scram_present"));
    }
    {
        // Live ticks drawn on the recent layer over the thinned lines.
        TTrendStore live = ScramRun();
        TTickFeeder feeder(clock, live);
        TTrendForm form(clock, live);
        form.show();
        clock.Advance(30000);
        Save(form, QStringLiteral("trends_scram_ticking"));
    }
    {
        TTrendStore day;
        FillSyntheticDay(day);
        TTrendForm form(clock, day);
        form.show();
        form.ShowWholeRun();
        Save(form, QStringLiteral("trends_day"));
        LangFileName = REACTOR_LANGUAGES_SOURCE "/Magyar.ini";
        DiscardLangIni();
        form.SetTexts();
        form.FollowPresent();
        Save(form, QStringLiteral("trends_day_present_magyar"));
    }
}

} // namespace
