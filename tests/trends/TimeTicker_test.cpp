// The time axis of a run of several days: labels a day or more apart name
// their day, so they do not all read 00:00; a short span keeps hh:mm:ss.
#include "trends/TrendPlotPieces.h"

#include <gtest/gtest.h>

namespace {

class TTicker : public TTimeOfDayTicker {
public:
    QString Label(double first, double last, double tick) {
        setTickCount(5);
        getTickStep(QCPRange(first, last));
        return getTickLabel(tick, QLocale::c(), QLatin1Char('g'), 0);
    }
};

TEST(TimeOfDayTicker, LabelsOfASeveralDayRunNameTheirDay) {
    const double day = 86400.0;
    const struct {
        double First, Last, Tick;
        const char* Label;
    } cases[] = {
        {0, 5 * day, 0, "00:00"},
        {0, 5 * day, day, "+1d 00:00"},
        {0, 5 * day, 3 * day, "+3d 00:00"},
        {0, 2 * day, 1.5 * day, "+1d 12:00"},
        // Within a day, or zoomed in on a later day, the time of day alone.
        {36000, 36600, 36300, "10:05"},
        {day + 36000, day + 36060, day + 36010, "10:00:10"},
    };
    TTicker ticker;
    for (const auto& c : cases)
        EXPECT_EQ(ticker.Label(c.First, c.Last, c.Tick).toStdString(), c.Label) << c.First << " " << c.Last;
}

} // namespace
