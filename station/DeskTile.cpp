/*
 * Draws one desk of the class as a fixed-size tile and reports clicks on it. Show copies a
 * TRoomDesk record into the tile's own strings, flags, bar fraction and trail, but only when the
 * record's Revision differs from the one last taken, and then schedules a repaint. paintEvent only
 * draws those prepared values, so no text is measured or elided while painting. Summary joins the
 * same prepared texts into words. Mouse presses emit Clicked or Opened with the desk name given at
 * construction.
 */
#include "station/DeskTile.h"

#include "class/ClassTexts.h"
#include "model/Period.h"
#include "platform/qt/DeskLook.h"
#include "station/ClassRoom.h"
#include "texts/qt/DeskText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

TDeskTile::TDeskTile(const std::string& desk, QWidget* parent)
    : QWidget(parent)
    , FDesk(desk) {
    setFixedSize(TileWidth, TileHeight);
    // paintEvent fills the whole rectangle with the face colour first, so Qt need not erase the
    // background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString::fromStdString(desk));
}

// Fourteen decades from 1e-8 W to 1e6 W share the bar: 1 W gives (0 + 8) / 14 = 0.571, and 1 mW
// gives 5 / 14 = 0.357. Values above 1e6 W are clamped to 1. The negated comparison also sends
// zero, negative powers and NaN to 0.
double TDeskTile::BarFraction(double power) {
    if (!(power > 1e-8)) return 0.0;
    return std::clamp((std::log10(power) + 8.0) / 14.0, 0.0, 1.0);
}

namespace {

// m:ss or h:mm:ss of a count of seconds.
QString Elapsed(int seconds) {
    // 3725 s reads "1:02:05" and 125 s reads "2:05". Below an hour the minutes are not wrapped, so
    // 3599 s reads "59:59".
    if (seconds >= 3600)
        return QString::asprintf("%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return QString::asprintf("%d:%02d", seconds / 60, seconds % 60);
}

QString Elided(const QString& text, const QFont& font, int width, Qt::TextElideMode mode) {
    return QFontMetrics(font).elidedText(text, mode, width);
}

} // namespace

bool TDeskTile::Show(const TRoomDesk& d) {
    // FRevision starts at all ones, so the first Show takes the record. Returning false lets the
    // caller skip tiles whose record did not move.
    if (d.Revision == FRevision) return false;
    FRevision = d.Revision;
    FLost = d.Presence == TDeskPresence::Lost;
    FOffline = d.Presence == TDeskPresence::Offline;
    FTripped = d.State.Tripped;
    FAuto = d.State.AutoControl;
    FFrozen = d.State.Frozen;
    FFlooding = d.Flooding;
    // Every text is cut where the room kept it and elided here, once.
    const std::string id = d.State.Identifier.empty() ? d.Name : ShownIdentifier(d.State.Identifier);
    // The elision widths match the rectangles that paintEvent draws these texts into, so what is
    // prepared here fits exactly.
    FIdentifier = Elided(QString::fromStdString(id), DeskFont(TDeskFace::Arial, 13, QFont::Bold),
                         width() - 70, Qt::ElideRight);
    // "(||)" after the name marks a frozen desk.
    FName = Elided(QString::fromStdString(d.Name) + (FFrozen ? QStringLiteral("  (||)") : QString()),
                   DeskFont(TDeskFace::Arial, 10), width() - 90, Qt::ElideRight);
    // %.3g keeps three significant digits: 0.0012345 W reads "0.00123 W" and 12345 W reads
    // "1.23e+04 W".
    FPower = d.HaveState ? QString::asprintf("%.3g W", d.State.Power) : QStringLiteral("-");
    // A period at or above NoPeriod - 1, or a desk without a state, shows the no-period text
    // instead of seconds.
    FPeriod = DeskText(TextStationPeriodTile) + (d.HaveState && d.State.Period < NoPeriod - 1
                                                     ? QString::asprintf("%.1f s", d.State.Period)
                                                     : DeskText(TextStationNoPeriod));
    const QFont narrow = DeskFont(TDeskFace::ArialNarrow, 11);
    // ElideLeft drops the start of the line, so the end of the latest message stays visible.
    FMessage = Elided(QString::fromStdString(d.LastMessage), narrow, width() - 16, Qt::ElideLeft);
    QString faults;
    for (const std::string& f : d.ActiveFaults)
        faults += (faults.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromStdString(f);
    FFaults = faults.isEmpty()
                  ? QString()
                  : Elided(DeskText(TextStationFaultsTile) + faults, narrow, width() - 16, Qt::ElideRight);
    FSince.clear();
    // The check below treats a negative time of day as unknown, and then no elapsed time is shown.
    const double now = TimeOfDaySeconds(d.State.Time);
    if (d.HaveState && now >= 0 && d.LastActionSecond >= 0) {
        // Adding a day before fmod wraps across midnight. With now at 30 s and the last action at
        // 86390 s, (30 - 86390 + 86400) mod 86400 = 40 s.
        const int since = static_cast<int>(std::fmod(now - d.LastActionSecond + 86400.0, 86400.0));
        FSince = DeskText(d.Run.empty() ? TextStationSinceTile : TextStationSinceAction) + Elapsed(since);
    }
    // The trip count joins the elapsed time on the same line, three spaces apart, or stands alone.
    if (d.Trips > 0)
        FSince += (FSince.isEmpty() ? QString() : QStringLiteral("   ")) + DeskText(TextStationTripsTile) +
                  QString::number(d.Trips);
    FScore.clear();
    // A negative score means there is none, and the score line stays empty.
    if (d.HaveState && d.State.Score >= 0) {
        QString score = DeskText(TextStationScoreTile) + QString::asprintf("%.0f %%", d.State.Score);
        const QStringList open = [&] {
            QStringList list;
            for (const std::string& c : SplitList(d.State.OpenCriteria, 20))
                list << QString::fromStdString(c);
            return list;
        }();
        if (!open.isEmpty())
            score += QStringLiteral("   ") + DeskText(TextStationOpenTile) + open.join(QStringLiteral(", "));
        FScore = Elided(score, narrow, width() - 16, Qt::ElideRight);
    }
    FBar = BarFraction(d.State.Power);
    FTrail.clear();
    if (!d.PowerTrail.empty()) {
        // Each time is placed within the 600 s window that ends at the newest sample. With the end
        // at 1000 s, a sample at 700 s lands at (700 - 400) / 600 = 0.5.
        const double end = d.PowerTrail.back().first, start = end - TClassRoom::TrailSeconds;
        for (const auto& [t, p] : d.PowerTrail)
            FTrail.emplace_back((t - start) / TClassRoom::TrailSeconds, BarFraction(p));
    }
    // Only schedules the paint; the drawing happens later in paintEvent.
    update();
    return true;
}

QString TDeskTile::Summary() const {
    QStringList parts = {FIdentifier, FName, FPower, FPeriod};
    // Lost takes the place of Offline when both flags could apply, matching the word painted
    // beside the lamp.
    if (FLost || FOffline) parts << DeskText(FLost ? TextStationLostTile : TextStationOfflineTile);
    if (FTripped) parts << DeskText(TextStationTripTile);
    if (FFlooding) parts << DeskText(TextStationFloodTile);
    for (const QString& s : {FFaults, FSince, FScore, FMessage})
        if (!s.isEmpty()) parts << s;
    return parts.join(QStringLiteral(" | "));
}

void TDeskTile::SetSelected(bool selected) {
    // No repaint when the selection did not change.
    if (selected == FSelected) return;
    FSelected = selected;
    update();
}

void TDeskTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool grey = FLost || FOffline;
    // Grey for a lost or offline desk wins over red for a trip, and silver is the normal face.
    const QColor face = grey ? DeskColour::Grey : FTripped ? DeskColour::Red : DeskColour::Silver;
    p.fillRect(rect(), face);
    // The desk's raised frame; a selected tile has a thick black one.
    p.setPen(FSelected ? QPen(DeskColour::Black, 3) : QPen(DeskColour::White));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    const QColor text = grey ? DeskColour::Silver : FTripped ? DeskColour::White : DeskColour::Black;

    p.setFont(DeskFont(TDeskFace::Arial, 13, QFont::Bold));
    p.setPen(text);
    p.drawText(QRect(8, 4, width() - 70, 18), Qt::AlignLeft | Qt::AlignVCenter, FIdentifier);
    p.setFont(DeskFont(TDeskFace::Arial, 10));
    p.drawText(QRect(8, 20, width() - 90, 14), Qt::AlignLeft | Qt::AlignVCenter, FName);

    // The trip lamp, as on the desk: black when normal, red when tripped.
    const QRect lamp(width() - 26, 6, 18, 18);
    p.setBrush(grey ? DeskColour::Grey : FTripped ? DeskColour::Red : DeskColour::Black);
    p.setPen(QPen(DeskColour::White, 2));
    p.drawEllipse(lamp);
    p.setFont(DeskFont(TDeskFace::Arial, 10, QFont::Bold));
    p.setPen(text);
    if (grey)
        p.drawText(QRect(width() - 86, 6, 56, 18), Qt::AlignRight | Qt::AlignVCenter,
                   DeskText(FLost ? TextStationLostTile : TextStationOfflineTile));
    else if (FTripped)
        p.drawText(QRect(width() - 86, 6, 56, 18), Qt::AlignRight | Qt::AlignVCenter,
                   DeskText(TextStationTripTile));
    if (FAuto && !grey) {
        const QRect autoBox(width() - 64, 26, 56, 14);
        p.fillRect(autoBox, DeskColour::Lime);
        p.setPen(DeskColour::Black);
        p.drawText(autoBox, Qt::AlignCenter, DeskText(TextStationAutoTile));
    }
    if (FFlooding) {
        const QRect flood(width() - 130, 26, 62, 14);
        p.fillRect(flood, DeskColour::Maroon);
        p.setPen(DeskColour::White);
        p.drawText(flood, Qt::AlignCenter, DeskText(TextStationFloodTile));
        // The pen goes back to the text colour, because the flood box left it white.
        p.setPen(text);
    }

    // The power on its logarithmic bar, one tick a decade.
    const QRect bar(8, 42, width() - 16, 12);
    p.fillRect(bar, DeskColour::Black);
    // The fill covers bar width × FBar: a 220 px bar at 1 W fills 220 × 0.571 ≈ 125 px.
    p.fillRect(QRect(bar.left(), bar.top(), static_cast<int>(bar.width() * FBar), bar.height()),
               grey ? DeskColour::Silver : DeskColour::Lime);
    p.setPen(DeskColour::Grey);
    // Thirteen inner ticks, one at each decade boundary; tick 8 marks 1 W.
    for (int decade = 1; decade < 14; ++decade) {
        const int x = bar.left() + bar.width() * decade / 14;
        p.drawLine(x, bar.bottom() - 3, x, bar.bottom());
    }
    // The last ten minutes of power, on the bar's logarithmic scale.
    const QRect trend(8, 56, width() - 16, 22);
    p.fillRect(trend, DeskColour::Black);
    // A polyline needs at least two points, so a single sample draws nothing.
    if (FTrail.size() >= 2) {
        QPolygonF line;
        line.reserve(static_cast<int>(FTrail.size()));
        for (const auto& [x, y] : FTrail)
            line << QPointF(trend.left() + x * trend.width(), trend.bottom() - y * (trend.height() - 2));
        p.setPen(grey ? DeskColour::Silver : DeskColour::Lime);
        p.drawPolyline(line);
    }
    p.setFont(DeskFont(TDeskFace::Arial, 11));
    p.setPen(text);
    p.drawText(QRect(8, 80, 100, 14), Qt::AlignLeft | Qt::AlignVCenter, FPower);
    p.drawText(QRect(100, 80, width() - 108, 14), Qt::AlignRight | Qt::AlignVCenter, FPeriod);
    p.setFont(DeskFont(TDeskFace::ArialNarrow, 11));
    p.drawText(QRect(8, 95, width() - 16, 12), Qt::AlignLeft | Qt::AlignVCenter, FFaults);
    p.drawText(QRect(8, 107, width() - 16, 12), Qt::AlignLeft | Qt::AlignVCenter, FSince);
    p.drawText(QRect(8, 119, width() - 16, 12), Qt::AlignLeft | Qt::AlignVCenter, FScore);
    p.drawText(QRect(8, 131, width() - 16, 12), Qt::AlignLeft | Qt::AlignVCenter, FMessage);
}

void TDeskTile::mousePressEvent(QMouseEvent* event) {
    // Ctrl or Shift on a left click asks to add the desk to the selection instead of replacing it.
    if (event->button() == Qt::LeftButton)
        emit Clicked(FDesk, (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0);
}

void TDeskTile::mouseDoubleClickEvent(QMouseEvent* event) {
    // A left double-click asks to open the desk.
    if (event->button() == Qt::LeftButton) emit Opened(FDesk);
}
