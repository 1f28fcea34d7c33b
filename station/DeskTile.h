#pragma once
// One desk on the station's board: its identifier and name, the power on a
// logarithmic bar (1 mW to 1 MW... the whole range of the power meter) with a
// small trend of the last ten minutes, the period, the trip lamp and the
// trips counted, automatic control, the malfunctions that hold, the time
// since the last line and that line, and a flooding seat marked. Red on a
// trip, grey when the desk is lost. Its texts are made (cut and elided) when
// the room's record has changed, never in a paint.

#include <QWidget>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TRoomDesk;

class TDeskTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int TileWidth = 236;
    static constexpr int TileHeight = 144;
    TDeskTile(const std::string& desk, QWidget* parent = nullptr);

    const std::string& DeskName() const { return FDesk; }
    // Takes the record's look; repaints only when its revision moved.
    // true when it repainted.
    bool Show(const TRoomDesk& record);
    void SetSelected(bool selected);
    bool Selected() const { return FSelected; }
    // The fraction of the bar for a power in W (0 below 1e-8 W, 1 at 1e6 W).
    static double BarFraction(double power);

signals:
    void Clicked(const std::string& desk, bool addToSelection);
    void Opened(const std::string& desk);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::string FDesk;
    std::uint64_t FRevision = ~std::uint64_t{0};
    bool FSelected = false;
    bool FTripped = false, FLost = false, FOffline = false, FAuto = false, FFrozen = false, FFlooding = false;
    QString FIdentifier, FName, FPower, FPeriod, FMessage, FFaults, FSince, FScore;
    double FBar = 0.0;
    // The power trend as bar fractions over the last ten minutes, 0..1 in time.
    std::vector<std::pair<double, double>> FTrail;

public:
    // What the tile shows in words (tests and the screen reader).
    QString Summary() const;
};
