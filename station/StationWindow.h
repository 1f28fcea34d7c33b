#pragma once
// The teacher's station: a tile per desk of the class, live from the broker,
// sorted and filtered; a click opens the desk's trends and message list;
// commands go to the selected desks or to all; handed-in results go into one
// folder, on which results-plot and lab-report run; the log holds what was
// sent and what each desk answered.

#include "class/ClassConfig.h"
#include "class/ClassProtocol.h"
#include "class/MqttLink.h"
#include "platform/qt/QtClock.h"
#include "station/ClassRoom.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QComboBox;
class QFile;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TDeskTile;
class TTrendForm;

class TStationWindow : public QMainWindow {
    Q_OBJECT
public:
    // settings: the station's own broker user (the roster's "station");
    // handInFolder: where hand-ins are written (made when needed).
    TStationWindow(const TClassSettings& settings, const std::string& handInFolder,
                   QWidget* parent = nullptr);
    ~TStationWindow() override;

    // Joins the broker; false with why when the settings cannot work.
    bool Start(std::string& why);
    void SetTexts();

    // Sends a command to the desks named, or to all when desks is empty;
    // returns the command's id.
    std::int64_t Send(TClassCommand command, const std::vector<std::string>& desks);
    std::vector<std::string> SelectedDesks() const;
    void Select(const std::string& desk, bool addToSelection);
    // Opens the desk's trends and message list.
    void OpenDesk(const std::string& desk);

    const TClassRoom& Room() const { return FRoom; }
    TMqttLink& Link() { return FLink; }
    QPlainTextEdit* Log() const { return FLog; }
    // The log's file of this start, beside the hand-ins.
    const std::string& LogPath() const { return FLogPath; }
    TDeskTile* Tile(const std::string& desk) const;
    // The tiles as laid out, in order.
    std::vector<TDeskTile*> ShownTiles() const;
    // Brings every tile up to date and lays them out (the refresh timer's work).
    void Refresh();
    void SetSort(TRoomSort sort);
    void SetFilter(TRoomFilter filter);
    // The time (ms of the wall clock since start) at which a desk's tile last
    // took a new state, for the lag measured by the load bench.
    std::function<void(const std::string& desk, std::int64_t seq)> OnTileShown;

    // results-plot and lab-report on every file handed in; they run beside
    // the station's executable, in the background.
    void PlotClass();
    void ReportClass();

    static constexpr int RefreshMs = 250;

private:
    void AddLog(const QString& line);
    void AskAndSend(TClassAction action);
    // What the desks a command goes to all offer (the status's lists); the
    // rates default to the desk's own when no desk says.
    std::vector<std::string> Offers(TClassAction action, const std::vector<std::string>& desks) const;
    void AppendLines(const TRoomDesk& desk, QPlainTextEdit* view);
    void RunTool(const QString& program, const QStringList& args);
    void Layout();

    TClassSettings FSettings;
    TClassRoom FRoom;
    TMqttLink FLink;
    QtClock FClock;
    std::int64_t FNextId = 0;
    TRoomSort FSort = TRoomSort::Name;
    TRoomFilter FFilter = TRoomFilter::All;
    std::set<std::string> FSelected;
    std::set<std::string> FChanged;
    bool FLayoutDirty = true;
    std::map<std::string, TDeskTile*> FTiles;
    std::vector<TDeskTile*> FShown;
    std::map<std::string, TTrendForm*> FTrendWindows;
    std::map<std::string, QPlainTextEdit*> FMessageWindows;
    std::map<std::string, std::int64_t> FLinesShown;
    std::string FLogPath;
    std::unique_ptr<QFile> FLogFile;

    QWidget* FBoard = nullptr;
    QGridLayout* FGrid = nullptr;
    QComboBox *FSortBox = nullptr, *FFilterBox = nullptr, *FTarget = nullptr;
    QLabel *FSortLabel = nullptr, *FFilterLabel = nullptr, *FCount = nullptr, *FConnection = nullptr,
           *FOpenRoom = nullptr;
    std::map<TClassAction, QPushButton*> FCommandButtons;
    QPushButton *FPlot = nullptr, *FReport = nullptr;
    QLabel* FLogLabel = nullptr;
    QPlainTextEdit* FLog = nullptr;
    QTimer* FRefresh = nullptr;
};
