#include "station/DeskTile.h"

#include "class/ClassTexts.h"
#include "model/Period.h"
#include "platform/qt/DeskLook.h"
#include "station/ClassRoom.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

TDeskTile::TDeskTile(const std::string& desk, QWidget* parent)
    : QWidget(parent)
    , FDesk(desk) {
    setFixedSize(TileWidth, TileHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString::fromStdString(desk));
}

double TDeskTile::BarFraction(double power) {
    if (!(power > 1e-8)) return 0.0;
    return std::clamp((std::log10(power) + 8.0) / 14.0, 0.0, 1.0);
}

bool TDeskTile::Show(const TRoomDesk& d) {
    if (d.Revision == FRevision) return false;
    FRevision = d.Revision;
    FLost = d.Presence == TDeskPresence::Lost;
    FOffline = d.Presence == TDeskPresence::Offline;
    FTripped = d.State.Tripped;
    FAuto = d.State.AutoControl;
    FFrozen = d.State.Frozen;
    FIdentifier = QString::fromStdString(d.State.Identifier.empty() ? d.Name : d.State.Identifier);
    FPower = d.HaveState ? QString::asprintf("%.3g W", d.State.Power) : QStringLiteral("-");
    FPeriod = DeskText(TextStationPeriodTile) + (d.HaveState && d.State.Period < NoPeriod - 1
                                                     ? QString::asprintf("%.1f s", d.State.Period)
                                                     : DeskText(TextStationNoPeriod));
    FMessage = QString::fromStdString(d.LastMessage);
    FBar = BarFraction(d.State.Power);
    update();
    return true;
}

void TDeskTile::SetSelected(bool selected) {
    if (selected == FSelected) return;
    FSelected = selected;
    update();
}

void TDeskTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool grey = FLost || FOffline;
    const QColor face = grey ? DeskColour::Grey : FTripped ? DeskColour::Red : DeskColour::Silver;
    p.fillRect(rect(), face);
    // The desk's raised frame; a selected tile has a thick black one.
    p.setPen(FSelected ? QPen(DeskColour::Black, 3) : QPen(DeskColour::White));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    const QColor text = grey ? DeskColour::Silver : FTripped ? DeskColour::White : DeskColour::Black;

    p.setFont(DeskFont(TDeskFace::Arial, 13, QFont::Bold));
    p.setPen(text);
    const QString title = p.fontMetrics().elidedText(FIdentifier, Qt::ElideRight, width() - 70);
    p.drawText(QRect(8, 4, width() - 70, 18), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setFont(DeskFont(TDeskFace::Arial, 10));
    p.drawText(QRect(8, 20, width() - 70, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(FDesk) + (FFrozen ? QStringLiteral("  (||)") : QString()));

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

    // The power on its logarithmic bar, one tick a decade.
    const QRect bar(8, 42, width() - 16, 12);
    p.fillRect(bar, DeskColour::Black);
    p.fillRect(QRect(bar.left(), bar.top(), static_cast<int>(bar.width() * FBar), bar.height()),
               grey ? DeskColour::Silver : DeskColour::Lime);
    p.setPen(DeskColour::Grey);
    for (int decade = 1; decade < 14; ++decade) {
        const int x = bar.left() + bar.width() * decade / 14;
        p.drawLine(x, bar.bottom() - 3, x, bar.bottom());
    }
    p.setFont(DeskFont(TDeskFace::Arial, 11));
    p.setPen(text);
    p.drawText(QRect(8, 56, 100, 14), Qt::AlignLeft | Qt::AlignVCenter, FPower);
    p.drawText(QRect(100, 56, width() - 108, 14), Qt::AlignRight | Qt::AlignVCenter, FPeriod);
    p.setFont(DeskFont(TDeskFace::ArialNarrow, 11));
    p.drawText(QRect(8, 72, width() - 16, 16), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(FMessage, Qt::ElideLeft, width() - 16));
}

void TDeskTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit Clicked(FDesk, (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0);
}

void TDeskTile::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit Opened(FDesk);
}
