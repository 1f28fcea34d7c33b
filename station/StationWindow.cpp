/*
 * Builds the teacher's window: a grid of desk tiles on the left, and command buttons, tool buttons
 * and a log on the right. Broker messages go from FLink into FRoom.Take. The room's OnChanged
 * queues desk names in FChanged, and a RefreshMs timer drains that queue in Refresh, which updates
 * tiles and open message windows and calls Layout when FLayoutDirty is set. Command buttons go
 * through AskAndSend, Offers and Send, which draw ids from FNextId; the room's resend and receipt
 * callbacks draw from the same counter. Construction only wires things up; Start must run
 * afterwards to open the log file, subscribe and join the broker.
 */
#include "station/StationWindow.h"

#include "class/ClassSeats.h"

#include "class/ClassTexts.h"
#include "platform/Locations.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"
#include "platform/qt/DeskLook.h"
#include "station/DeskTile.h"
#include "texts/qt/DeskText.h"
#include "trends/TrendForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Order of the command buttons, placed two to a row, so Freeze and Run share row 0 and HandIn sits
// alone in row 4.
constexpr TClassAction CommandOrder[] = {TClassAction::Freeze, TClassAction::Run,    TClassAction::Rate,
                                         TClassAction::State,  TClassAction::Lesson, TClassAction::Fault,
                                         TClassAction::Clear,  TClassAction::Text,   TClassAction::HandIn};

// Gives the text id used both for a button's label and for its dialog titles; any other action,
// such as Resend or Receipt, gets the Text label.
int CommandText(TClassAction a) {
    switch (a) {
    case TClassAction::Freeze:
        return TextStationFreeze;
    case TClassAction::Run:
        return TextStationRun;
    case TClassAction::Rate:
        return TextStationRate;
    case TClassAction::State:
        return TextStationState;
    case TClassAction::Lesson:
        return TextStationLesson;
    case TClassAction::Fault:
        return TextStationFault;
    case TClassAction::Clear:
        return TextStationClear;
    case TClassAction::Text:
        return TextStationText;
    case TClassAction::HandIn:
        return TextStationHandIn;
    }
    return TextStationText;
}

// Tiles per grid row; Layout places tile i at row i / Columns and column i % Columns, and the
// scroll area's minimum width is sized from it.
constexpr int Columns = 5;

} // namespace

TStationWindow::TStationWindow(const TClassSettings& settings, const std::string& handInFolder,
                               QWidget* parent)
    : QMainWindow(parent)
    , FSettings(settings)
    , FRoom(settings.ClassName, handInFolder) {
    auto* central = new QWidget(this);
    SetColour(central, QPalette::Window, DeskColour::Silver);
    central->setAutoFillBackground(true);
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);

    auto* bar = new QHBoxLayout;
    FSortLabel = new QLabel(central);
    FSortBox = new QComboBox(central);
    FFilterLabel = new QLabel(central);
    FFilterBox = new QComboBox(central);
    FCount = new QLabel(central);
    FConnection = new QLabel(central);
    FOpenRoom = new QLabel(central);
    SetColour(FOpenRoom, QPalette::WindowText, DeskColour::Maroon);
    SetFace(FOpenRoom, TDeskFace::Arial);
    FOpenRoom->setFont(DeskFont(TDeskFace::Arial, 13, QFont::Bold));
    // The open-room notice is shown only when the settings report an open room; Start also logs it
    // in that case.
    FOpenRoom->setVisible(settings.OpenRoom());
    for (QWidget* w : std::initializer_list<QWidget*>{FSortLabel, FSortBox, FFilterLabel, FFilterBox, FCount})
        bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(FOpenRoom);
    bar->addStretch(1);
    bar->addWidget(FConnection);
    outer->addLayout(bar);

    auto* split = new QSplitter(Qt::Horizontal, central);
    auto* scroll = new QScrollArea(split);
    scroll->setWidgetResizable(true);
    FBoard = new QWidget(scroll);
    SetColour(FBoard, QPalette::Window, DeskColour::Teal);
    FBoard->setAutoFillBackground(true);
    FGrid = new QGridLayout(FBoard);
    FGrid->setSpacing(6);
    FGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(FBoard);
    // Room for five tiles with their 6-pixel grid spacing plus 30 more; with a TileWidth of 200
    // this is 5 * 206 + 30 = 1060.
    scroll->setMinimumWidth(Columns * (TDeskTile::TileWidth + 6) + 30);

    auto* side = new QWidget(split);
    auto* sideLayout = new QVBoxLayout(side);
    FTarget = new QComboBox(side);
    sideLayout->addWidget(FTarget);
    auto* buttons = new QGridLayout;
    int i = 0;
    for (TClassAction a : CommandOrder) {
        auto* b = new QPushButton(side);
        // The action is captured by value, so each button asks for and sends its own command.
        connect(b, &QPushButton::clicked, this, [this, a] { AskAndSend(a); });
        // Kept by action so that SetTexts can relabel every button later.
        FCommandButtons[a] = b;
        buttons->addWidget(b, i / 2, i % 2);
        ++i;
    }
    sideLayout->addLayout(buttons);
    auto* tools = new QHBoxLayout;
    FPlot = new QPushButton(side);
    FReport = new QPushButton(side);
    connect(FPlot, &QPushButton::clicked, this, [this] { PlotClass(); });
    connect(FReport, &QPushButton::clicked, this, [this] { ReportClass(); });
    tools->addWidget(FPlot);
    tools->addWidget(FReport);
    sideLayout->addLayout(tools);
    FLogLabel = new QLabel(side);
    sideLayout->addWidget(FLogLabel);
    FLog = new QPlainTextEdit(side);
    FLog->setReadOnly(true);
    // The view keeps at most 20000 lines; older ones leave the view but stay in the log file.
    FLog->setMaximumBlockCount(20000);
    FLog->setFont(DeskFont(TDeskFace::ArialNarrow, 12));
    sideLayout->addWidget(FLog, 1);
    split->addWidget(scroll);
    split->addWidget(side);
    // Extra width is split three parts to the board and one to the side panel.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    outer->addWidget(split, 1);

    // The box index is cast straight to the enum, so the items added in SetTexts must follow the
    // enum's order; a cleared box reports -1, which is clamped to 0 (Name, and All for the
    // filter).
    connect(FSortBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetSort(static_cast<TRoomSort>(std::max(0, index))); });
    connect(FFilterBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetFilter(static_cast<TRoomFilter>(std::max(0, index))); });

    FRoom.OnLog = [this](const std::string& line) { AddLog(QString::fromStdString(line)); };
    // The room asks for a desk's stream again from a given number. The Resend command goes
    // straight to that desk's command topic at QoS 1, not retained, without FRoom.Sent, but it
    // still takes an id from FNextId so ids stay unique.
    FRoom.OnResend = [this](const std::string& desk, const std::string& run, TSeqKind kind,
                            std::int64_t from) {
        TClassCommand c;
        c.Action = TClassAction::Resend;
        c.Stream = kind;
        c.From = from;
        c.Run = run;
        c.Id = ++FNextId;
        FLink.Publish(DeskTopic(FSettings.ClassName, desk, TDeskTopic::Command),
                      EncodeCommand(FSettings.ClassName, c), 1, false);
        AddLog(QString::fromStdString(desk + ": " + std::string(SeqKindName(kind)) + " from #" +
                                      std::to_string(from) + " asked for again"));
    };
    // Acknowledges a desk's command: Of carries the id being receipted and Run the desk's run,
    // published to that desk alone.
    FRoom.OnReceipt = [this](const std::string& desk, const std::string& run, std::int64_t command) {
        TClassCommand c;
        c.Action = TClassAction::Receipt;
        c.Of = command;
        c.Run = run;
        c.Id = ++FNextId;
        FLink.Publish(DeskTopic(FSettings.ClassName, desk, TDeskTopic::Command),
                      EncodeCommand(FSettings.ClassName, c), 1, false);
    };
    // Queues the desk for the next Refresh. The layout is redone only for a new desk, or when a
    // sort or filter other than Name and All could move the desk or hide it.
    FRoom.OnChanged = [this](const std::string& desk) {
        FChanged.insert(desk);
        if (FTiles.count(desk) == 0 || FSort != TRoomSort::Name || FFilter != TRoomFilter::All)
            FLayoutDirty = true;
    };
    // Every subscribed message goes to the room, which reads both the topic and the payload.
    FLink.OnMessage = [this](const std::string& topic, std::string_view payload) {
        FRoom.Take(topic, payload);
    };
    FLink.OnConnected = [this] {
        // The station's place in the class, held while it is joined: a second
        // station looks at it first and does not throw this one off.
        FLink.Publish(StationStatusTopic(FSettings.ClassName),
                      EncodeStatus(TDeskPresence::Online, StationSeat), 1, true);
        FConnection->setText(DeskText(TextStationConnected));
        AddLog(DeskText(TextStationConnected));
    };
    // Shown when another station holds the seat.
    FLink.OnSeatTaken = [this] {
        FConnection->setText(DeskText(TextStationTaken));
        AddLog(DeskText(TextStationTaken));
    };
    FLink.OnDisconnected = [this](const std::string& why) {
        FConnection->setText(DeskText(TextStationDisconnected) + QString::fromStdString(why));
        AddLog(FConnection->text());
    };
    // A refusal shows and logs its reason the same way a disconnect does.
    FLink.OnRefused = FLink.OnDisconnected;
    // Tiles repaint a few times a second at most, whatever the traffic.
    FRefresh = new QTimer(this);
    // 250 ms, so tiles repaint at most four times a second.
    FRefresh->setInterval(RefreshMs);
    connect(FRefresh, &QTimer::timeout, this, [this] { Refresh(); });
    SetTexts();
    resize(1680, 900);
}

// When connected, the retained status is set to Offline and the link is flushed, with a bound of
// 1000, before it stops; Stop runs in every case.
TStationWindow::~TStationWindow() {
    // The station's place goes back to the class: a station started next
    // joins at once.
    if (FLink.Connected()) {
        FLink.Publish(StationStatusTopic(FSettings.ClassName),
                      EncodeStatus(TDeskPresence::Offline, StationSeat), 1, true);
        FLink.FlushAndStop(1000);
    }
    FLink.Stop();
}

// Can be called again to relabel the window. Signals are blocked while the boxes are cleared and
// refilled, so SetSort and SetFilter don't fire with index -1 or 0. Sort and filter are then
// restored from FSort and FFilter, while the target box goes back to its first item.
void TStationWindow::SetTexts() {
    setWindowTitle(DeskText(TextStationTitle) + QString::fromStdString(FSettings.ClassName));
    FSortLabel->setText(DeskText(TextStationSortBy));
    FFilterLabel->setText(DeskText(TextStationShow));
    const QSignalBlocker a(FSortBox), b(FFilterBox), c(FTarget);
    FSortBox->clear();
    FSortBox->addItems(
        {DeskText(TextStationSortName), DeskText(TextStationSortPower), DeskText(TextStationSortTripped)});
    FSortBox->setCurrentIndex(static_cast<int>(FSort));
    FFilterBox->clear();
    FFilterBox->addItems(
        {DeskText(TextStationShowAll), DeskText(TextStationShowTripped), DeskText(TextStationShowLost)});
    FFilterBox->setCurrentIndex(static_cast<int>(FFilter));
    FTarget->clear();
    FTarget->addItems({DeskText(TextStationToSelected), DeskText(TextStationToAll)});
    for (auto& [action, button] : FCommandButtons) button->setText(DeskText(CommandText(action)));
    FPlot->setText(DeskText(TextStationPlot));
    FReport->setText(DeskText(TextStationReport));
    FLogLabel->setText(DeskText(TextStationLog));
    FOpenRoom->setText(DeskText(TextStationOpenRoom));
    FCount->setText(DeskText(TextStationDesks) + QString::number(FRoom.Desks().size()));
    // A status already shown is kept; the disconnected text only fills an empty label.
    if (FConnection->text().isEmpty()) FConnection->setText(DeskText(TextStationDisconnected));
}

// Checks run in this order: class name, hand-in folders, log file, then subscriptions and the
// link. Any failure returns false with why filled in, and the refresh timer starts only once all
// have passed.
bool TStationWindow::Start(std::string& why) {
    if (!ValidClassName(FSettings.ClassName)) {
        why = "the class name is not a topic name";
        return false;
    }
    // MakeFolders returns an empty string on success and otherwise the reason for the failure.
    if (const std::string failed = MakeFolders(FRoom.HandInFolder()); !failed.empty()) {
        why = "cannot make " + FRoom.HandInFolder() + ": " + failed;
        return false;
    }
    // The log of this lesson, beside its hand-ins, one file a start.
    const QString started = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    FLogPath = FRoom.HandInFolder() + "station-" + started.toStdString() + ".log";
    FLogFile = std::make_unique<QFile>(QString::fromStdString(FLogPath));
    if (!FLogFile->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        why = "cannot write the log " + FLogPath + ": " + FLogFile->errorString().toStdString();
        // Dropped when it cannot be opened, so AddLog writes only to a file that is open.
        FLogFile.reset();
        return false;
    }
    TMqttOptions o = ClassMqttOptions(FSettings, "reactor-desk-station-" + FSettings.ClassName);
    ClaimStation(o, FSettings);
    // Each of the five kinds is subscribed for every desk of the class: State at QoS 0, the others
    // at QoS 1.
    for (TDeskTopic kind : {TDeskTopic::State, TDeskTopic::Message, TDeskTopic::Status, TDeskTopic::Results,
                            TDeskTopic::Answer})
        FLink.Subscribe(EveryDeskTopic(FSettings.ClassName, kind), kind == TDeskTopic::State ? 0 : 1);
    // On failure the link's own reason is left in why.
    if (!FLink.Start(o, why)) return false;
    if (FSettings.OpenRoom()) AddLog(DeskText(TextStationOpenRoom));
    FRefresh->start();
    return true;
}

// Each line is cut by PlainLine to ShownLineBound, stamped HH:mm:ss, then written to the file and
// to the view.
void TStationWindow::AddLog(const QString& line) {
    // The station's own plain lines: nothing a desk sends can end one early
    // or make it long.
    const QString plain = QString::fromStdString(PlainLine(line.toStdString(), ShownLineBound));
    const QString stamped =
        QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" ") + plain;
    if (FLogFile) {
        FLogFile->write(stamped.toUtf8() + '\n');
        // Flushed per line, so the file holds everything logged up to any stop.
        FLogFile->flush();
    }
    // The view follows new lines unless the teacher has scrolled back.
    QScrollBar* bar = FLog->verticalScrollBar();
    // Tested before appending, because appending raises the maximum and the test would then fail.
    const bool atEnd = bar->value() >= bar->maximum();
    FLog->appendPlainText(stamped);
    if (atEnd) bar->setValue(bar->maximum());
}

// The command is taken by value and given the next id. FRoom.Sent records it with the desk list
// before anything is published. The log text reads like "#7", then the action name, then "2" for a
// Rate of 2, followed by any name or quoted text.
std::int64_t TStationWindow::Send(TClassCommand command, const std::vector<std::string>& desks) {
    command.Id = ++FNextId;
    FRoom.Sent(command, desks);
    const std::string payload = EncodeCommand(FSettings.ClassName, command);
    QString what = QStringLiteral("#%1 %2")
                       .arg(command.Id)
                       .arg(QString::fromStdString(std::string(ActionName(command.Action))));
    if (command.Action == TClassAction::Rate) what += QStringLiteral(" ") + QString::number(command.Rate);
    if (!command.Name.empty()) what += QStringLiteral(" ") + QString::fromStdString(command.Name);
    if (!command.Text.empty())
        what += QStringLiteral(" \"") + QString::fromStdString(command.Text) + QStringLiteral("\"");
    // No desks means a single publish on the AllDesks command topic.
    if (desks.empty()) {
        FLink.Publish(DeskTopic(FSettings.ClassName, AllDesks, TDeskTopic::Command), payload, 1, false);
        AddLog(DeskText(TextStationSent) + what + QStringLiteral(" -> ") + DeskText(TextStationToAll));
    } else {
        QStringList names;
        for (const std::string& d : desks) {
            // A name that fails ValidDeskName is neither published to nor listed in the log line.
            if (!ValidDeskName(d)) continue;
            FLink.Publish(DeskTopic(FSettings.ClassName, d, TDeskTopic::Command), payload, 1, false);
            names << QString::fromStdString(d);
        }
        AddLog(DeskText(TextStationSent) + what + QStringLiteral(" -> ") + names.join(QStringLiteral(", ")));
    }
    return command.Id;
}

// Intersects the chosen list across the online desks, keeping the first desk's order. For example,
// faults {x, y, z} and {z, x} give {x, z}. Actions other than Rate, State and Lesson read the
// Faults list. For Rate a desk with an empty list is skipped; for the others it empties the
// result.
std::vector<std::string> TStationWindow::Offers(TClassAction action,
                                                const std::vector<std::string>& desks) const {
    const auto listOf = [action](const TRoomDesk& d) -> const std::vector<std::string>& {
        switch (action) {
        case TClassAction::Rate:
            return d.Rates;
        case TClassAction::State:
            return d.States;
        case TClassAction::Lesson:
            return d.Lessons;
        default:
            return d.Faults;
        }
    };
    // What every desk asked offers, in the first one's order.
    std::vector<std::string> offers;
    bool first = true;
    const auto take = [&](const TRoomDesk& d) {
        if (d.Presence != TDeskPresence::Online) return;
        const std::vector<std::string>& list = listOf(d);
        if (list.empty() && action == TClassAction::Rate) return; // an older desk: says nothing
        if (first) {
            offers = list;
            first = false;
            return;
        }
        std::erase_if(offers, [&](const std::string& o) {
            return std::find(list.begin(), list.end(), o) == list.end();
        });
    };
    // An empty list means every desk in the room; names the room does not know are passed over.
    if (desks.empty())
        for (const auto& [name, d] : FRoom.Desks()) take(d);
    for (const std::string& name : desks)
        if (const TRoomDesk* d = FRoom.Desk(name)) take(*d);
    // The fixed rates are offered only when no desk's rate list was taken; other actions stay
    // empty.
    if (action == TClassAction::Rate && first)
        for (const int r : {1, 2, 5, 10, 30}) offers.push_back(std::to_string(r));
    return offers;
}

// Index 1 of the target box means all desks. In selected mode with nothing selected, no dialog
// opens and nothing is sent. An empty target vector means "to all" for Send.
void TStationWindow::AskAndSend(TClassAction action) {
    TClassCommand c;
    c.Action = action;
    bool ok = true;
    const QString prompt = DeskText(TextStationValuePrompt);
    const QString title = DeskText(CommandText(action));
    const bool toAll = FTarget->currentIndex() == 1;
    const std::vector<std::string> desks = SelectedDesks();
    if (!toAll && desks.empty()) return;
    const std::vector<std::string> target = toAll ? std::vector<std::string>{} : desks;
    switch (action) {
    case TClassAction::Rate:
    case TClassAction::State:
    case TClassAction::Lesson:
    case TClassAction::Fault: {
        // Only what the desks offer, chosen from their list.
        const std::vector<std::string> offers = Offers(action, target);
        if (offers.empty()) {
            QMessageBox::information(this, title, DeskText(TextStationNoOffer));
            return;
        }
        QStringList items;
        for (const std::string& o : offers) items << QString::fromStdString(o);
        const std::string chosen =
            QInputDialog::getItem(this, title, prompt, items, 0, false, &ok).toStdString();
        if (!ok || chosen.empty()) return;
        if (action == TClassAction::Rate) {
            const auto rate = TextToReal(chosen);
            // A rate that does not parse as a number sends nothing.
            if (!rate) return;
            c.Rate = *rate;
        } else {
            c.Name = chosen;
        }
        // A last word in capitals stands for a number, asked for here.
        const std::size_t space = c.Name.find_last_of(' ');
        // A name ending in a space also passes, since the empty last word has no non-capital
        // letter. The value asked for lies in -100..100 with two decimals and starts at 1.0. For
        // example, "gain K" becomes "gain " followed by the formatted value.
        if (action == TClassAction::Fault && space != std::string::npos &&
            std::all_of(c.Name.begin() + static_cast<std::ptrdiff_t>(space) + 1, c.Name.end(),
                        [](char ch) { return ch >= 'A' && ch <= 'Z'; })) {
            const double value = QInputDialog::getDouble(this, title, QString::fromStdString(c.Name), 1.0,
                                                         -100.0, 100.0, 2, &ok);
            if (!ok) return;
            c.Name = c.Name.substr(0, space + 1) + FormatReal(value);
        }
        break;
    }
    case TClassAction::Text:
        c.Text = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, QString(), &ok)
                     .trimmed()
                     .toStdString();
        // Trimmed, then cut to MaxCommandText; an empty or cancelled text sends nothing.
        c.Text = CutText(c.Text, MaxCommandText);
        ok = ok && !c.Text.empty();
        break;
    // Freeze, Run, Clear and HandIn need no value and go straight to Send.
    default:
        break;
    }
    if (!ok) return;
    Send(c, target);
}

// Taken from a std::set, so the names come out in sorted order.
std::vector<std::string> TStationWindow::SelectedDesks() const {
    return {FSelected.begin(), FSelected.end()};
}

// A plain click leaves only this desk selected. An adding click toggles it. For example, from {A,
// B}, adding B gives {A}, and a plain click on C gives {C}.
void TStationWindow::Select(const std::string& desk, bool addToSelection) {
    if (!addToSelection) {
        for (const std::string& d : FSelected)
            if (TDeskTile* t = Tile(d)) t->SetSelected(false);
        FSelected.clear();
    }
    if (addToSelection && FSelected.count(desk) != 0) {
        FSelected.erase(desk);
        if (TDeskTile* t = Tile(desk)) t->SetSelected(false);
        return;
    }
    FSelected.insert(desk);
    if (TDeskTile* t = Tile(desk)) t->SetSelected(true);
}

// Null until Refresh has made a tile for the desk.
TDeskTile* TStationWindow::Tile(const std::string& desk) const {
    const auto it = FTiles.find(desk);
    return it == FTiles.end() ? nullptr : it->second;
}

std::vector<TDeskTile*> TStationWindow::ShownTiles() const {
    return FShown;
}

// Lays out at once rather than waiting for the timer.
void TStationWindow::SetSort(TRoomSort sort) {
    FSort = sort;
    FLayoutDirty = true;
    Refresh();
}

void TStationWindow::SetFilter(TRoomFilter filter) {
    FFilter = filter;
    FLayoutDirty = true;
    Refresh();
}

// Desks the room no longer holds are skipped. New tiles start hidden until Layout places them. A
// plain click selects the desk and opens its windows; an adding click only toggles the selection.
// OnTileShown fires when Show returns true, and open message windows get their new lines.
void TStationWindow::Refresh() {
    for (const std::string& name : FChanged) {
        const TRoomDesk* d = FRoom.Desk(name);
        if (!d) continue;
        TDeskTile* tile = Tile(name);
        if (!tile) {
            tile = new TDeskTile(name, FBoard);
            tile->hide();
            connect(tile, &TDeskTile::Clicked, this, [this](const std::string& desk, bool add) {
                Select(desk, add);
                if (!add) OpenDesk(desk);
            });
            FTiles[name] = tile;
            FLayoutDirty = true;
        }
        if (tile->Show(*d) && OnTileShown) OnTileShown(name, d->State.Seq);
        if (auto it = FMessageWindows.find(name); it != FMessageWindows.end()) AppendLines(*d, it->second);
    }
    FChanged.clear();
    if (FLayoutDirty) Layout();
}

// Rebuilds the grid from FRoom.Shown in its order after hiding every tile placed before. A desk
// without a tile yet is skipped. The seventh tile (i = 6) goes to row 1, column 1. The count shows
// all desks in the room, not only those shown.
void TStationWindow::Layout() {
    FLayoutDirty = false;
    const std::vector<const TRoomDesk*> shown = FRoom.Shown(FSort, FFilter);
    for (TDeskTile* t : FShown) {
        FGrid->removeWidget(t);
        t->hide();
    }
    FShown.clear();
    int i = 0;
    for (const TRoomDesk* d : shown) {
        TDeskTile* t = Tile(d->Name);
        if (!t) continue;
        FGrid->addWidget(t, i / Columns, i % Columns);
        t->show();
        FShown.push_back(t);
        ++i;
    }
    FCount->setText(DeskText(TextStationDesks) + QString::number(FRoom.Desks().size()));
}

// Each desk gets one trend window and one message window, made on the first open and reused
// afterwards. Both are children of this window with the Window flag, so they open as separate
// windows. The title is the identifier with the desk in brackets, or just the desk name when the
// identifier is empty.
void TStationWindow::OpenDesk(const std::string& desk) {
    const TRoomDesk* d = FRoom.Desk(desk);
    if (!d) return;
    const QString title =
        QString::fromStdString(d->State.Identifier.empty() ? desk : d->State.Identifier + " (" + desk + ")");
    TTrendForm*& trends = FTrendWindows[desk];
    if (!trends) {
        trends = new TTrendForm(FClock, *d->Trends, this);
        trends->setWindowFlag(Qt::Window);
        trends->SetTexts();
    }
    trends->setWindowTitle(title);
    trends->show();
    trends->raise();
    QPlainTextEdit*& messages = FMessageWindows[desk];
    if (!messages) {
        messages = new QPlainTextEdit(this);
        messages->setWindowFlag(Qt::Window);
        messages->setReadOnly(true);
        messages->setFont(DeskFont(TDeskFace::MsSansSerif, 13));
        messages->resize(520, 600);
        // Bounded like the room's own list of messages.
        messages->setMaximumBlockCount(static_cast<int>(TClassRoom::MaxMessages));
        // Filled once here; later lines arrive through Refresh.
        AppendLines(*d, messages);
    }
    messages->setWindowTitle(DeskText(TextStationMessages) + title);
    messages->show();
    messages->raise();
}

// The room keeps only the last Messages.size() of MessageCount lines. Starting at max(shown,
// first) skips lines already shown and lines the room has dropped. For example, with a count of
// 120, 100 kept and 90 shown, indices 90..119 are read from Messages[70..99].
void TStationWindow::AppendLines(const TRoomDesk& d, QPlainTextEdit* view) {
    // The lines that came since the view was last filled, each laid out once.
    std::int64_t& shown = FLinesShown[d.Name];
    const std::int64_t first = d.MessageCount - static_cast<std::int64_t>(d.Messages.size());
    for (std::int64_t i = std::max(shown, first); i < d.MessageCount; ++i)
        view->appendPlainText(QString::fromStdString(d.Messages[static_cast<std::size_t>(i - first)]));
    shown = d.MessageCount;
}

// Runs the program found beside the executable, with its output merged. When it ends, the exit
// code and the trimmed output are logged and the process is deleted later. If it fails to start,
// that is logged instead.
void TStationWindow::RunTool(const QString& program, const QStringList& args) {
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/") + program;
    auto* p = new QProcess(this);
    p->setProcessChannelMode(QProcess::MergedChannels);
    connect(p, &QProcess::finished, this, [this, p, program](int code, QProcess::ExitStatus) {
        AddLog(program + QStringLiteral(": ") +
               (code == 0 ? DeskText(TextStationDone) : QStringLiteral("exit %1").arg(code)) +
               QStringLiteral(" ") + QString::fromLocal8Bit(p->readAll()).trimmed());
        p->deleteLater();
    });
    connect(p, &QProcess::errorOccurred, this, [this, program](QProcess::ProcessError) {
        AddLog(program + QStringLiteral(": cannot be started"));
    });
    // The handed-in files are arguments of their own: no shell is involved.
    p->start(path, args);
}

void TStationWindow::PlotClass() {
    // Nothing runs until some file has been handed in.
    if (FRoom.HandedIn().empty()) return;
    QStringList args;
    for (const std::string& f : FRoom.HandedIn()) args << QString::fromStdString(f);
    args << QStringLiteral("--from-start") << QStringLiteral("--out")
         << QString::fromStdString(FRoom.HandInFolder() + "class-" + FSettings.ClassName + ".png");
    RunTool(QStringLiteral("results-plot"), args);
}

void TStationWindow::ReportClass() {
    if (FRoom.HandedIn().empty()) return;
    QStringList args;
    for (const std::string& f : FRoom.HandedIn()) args << QString::fromStdString(f);
    args << QStringLiteral("--out")
         << QString::fromStdString(FRoom.HandInFolder() + "class-" + FSettings.ClassName + "-report.html");
    RunTool(QStringLiteral("lab-report"), args);
}
