// The Time menu: freeze and run, the rates of desk time, the rate's mark and
// the frozen desk's banner, and the gate that keeps a frozen desk's controls
// from taking commands.

#include "controls/ControlParts.h"
#include "desk/DeskTimeTexts.h"
#include "desk/Main.h"
#include "desk/OperatorHands.h"
#include "lessons/StateTexts.h"
#include "platform/qt/DeskFonts.h"
#include "platform/qt/DeskLook.h"
#include "texts/qt/DeskText.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>

namespace {

// Events by which a control takes a command.
bool IsCommandEvent(const QEvent* event) {
    // Mouse presses, double clicks, releases and the wheel count as commands, and so does any key
    // except Tab and Shift+Tab (Backtab). Other events, such as paint, focus and hover, still
    // pass, so a frozen desk keeps drawing.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Tab still moves the focus.
        const int key = static_cast<const QKeyEvent*>(event)->key();
        return key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
    default:
        return false;
    }
}

} // namespace

// Builds the Time menu, the rate mark and the frozen banner, then puts the gate on the desk's
// controls. The filter reaches only widgets already under the central widget when this runs.
void TForm1::BuildTimeControls() {
    Time1 = menuBar()->addMenu(QStringLiteral("Time"));
    Freeze1 = Time1->addAction(QStringLiteral("Freeze"));
    // The Pause key and Ctrl+Space both toggle freeze. The window-wide context makes them work
    // wherever the focus is in the window.
    Freeze1->setShortcuts({QKeySequence(Qt::Key_Pause), QKeySequence(Qt::CTRL | Qt::Key_Space)});
    Freeze1->setShortcutContext(Qt::WindowShortcut);
    connect(Freeze1, &QAction::triggered, this, &TForm1::FreezeClick);
    Time1->addSeparator();
    // A QActionGroup is exclusive by default, so checking one rate item unchecks the others.
    auto* rates = new QActionGroup(this);
    for (const int rate : DeskClock::Rates) {
        QAction* item = Time1->addAction(DeskRateText(rate));
        item->setCheckable(true);
        item->setChecked(rate == 1);
        rates->addAction(item);
        // The rate is captured by value, so each item sets its own rate.
        connect(item, &QAction::triggered, this, [this, rate] { SetRate(rate); });
        // RateItems follows the order of DeskClock::Rates. SetTimeTexts and ShowTime pair the two
        // by the same index i.
        RateItems.push_back(item);
    }
    Time1->addSeparator();
    Backtrack1 = Time1->addAction(QStringLiteral("Backtrack..."));
    connect(Backtrack1, &QAction::triggered, this, &TForm1::Backtrack1Click);
    Time1->addSeparator();
    SaveState1 = Time1->addAction(QStringLiteral("Save state..."));
    connect(SaveState1, &QAction::triggered, this, &TForm1::SaveState1Click);
    OpenState1 = Time1->addAction(QStringLiteral("Open state..."));
    connect(OpenState1, &QAction::triggered, this, &TForm1::OpenState1Click);

    QWidget* client = centralWidget();
    RateMark = new QLabel(client);
    // This is only a starting place; ShowTime sizes the mark and moves it to the central widget's
    // bottom-right corner.
    RateMark->setGeometry(1060, 574, 60, 10);
    RateMark->setAlignment(Qt::AlignCenter);
    RateMark->setAutoFillBackground(true);
    RateMark->hide();
    // At the menu bar's right end, beside the model's fault: over no read-out.
    QWidget* marks = menuBar()->cornerWidget(Qt::TopRightCorner);
    FrozenBanner = new QLabel(marks);
    FrozenBanner->setObjectName(QStringLiteral("FrozenBanner"));
    FrozenBanner->setAlignment(Qt::AlignCenter);
    FrozenBanner->setContentsMargins(8, 0, 8, 0);
    // The menu bar paints its corner over the label's palette; a style sheet
    // of the label's own keeps it yellow.
    FrozenBanner->setStyleSheet(
        QStringLiteral("QLabel#FrozenBanner { background-color: %1; color: %2; }")
            .arg(QColor(DeskColour::Yellow).name(), QColor(DeskColour::Black).name()));
    // Inserting at index 0 puts the banner before whatever the corner layout already holds.
    static_cast<QBoxLayout*>(marks->layout())->insertWidget(0, FrozenBanner);
    FrozenBanner->hide();
    // RateMark has no style sheet, so these palette colours are what make it yellow on black.
    for (QLabel* label : {RateMark, FrozenBanner}) {
        SetColour(label, QPalette::Window, DeskColour::Yellow);
        SetColour(label, QPalette::WindowText, DeskColour::Black);
        // A mark, never in the way of the mouse.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QFont font = client->font();
    RateMark->setFont(font);
    FrozenBanner->setFont(DeskFont(TDeskFace::Arial, 13, QFont::Bold));

    // The desk's controls pass their commands through the gate.
    for (QWidget* w : client->findChildren<QWidget*>()) w->installEventFilter(this);
}

// Relabels the Time menu in the current language. The 1× item gets the real-time words after two
// blanks. ShowTime runs last because the freeze item's text depends on the frozen state.
void TForm1::SetTimeTexts() {
    Time1->setTitle(DeskText(TextTimeMenu));
    Backtrack1->setText(DeskText(TextBacktrackItem));
    SaveState1->setText(DeskText(TextSaveStateItem));
    OpenState1->setText(DeskText(TextOpenStateItem));
    for (std::size_t i = 0; i < RateItems.size(); ++i) {
        const int rate = DeskClock::Rates[i];
        RateItems[i]->setText(rate == 1 ? DeskRateText(rate) + QStringLiteral("  ") + DeskText(TextRealTime)
                                        : DeskRateText(rate));
    }
    FrozenBanner->setText(DeskText(TextFrozenBanner));
    ShowTime();
}

// Makes the menu, title, mark and banner agree with the clock. For example, a frozen desk at 10×
// gets the title FTitle, four blanks, then "[frozen line, 10× text]". At 1× and running, the title
// is FTitle alone. An empty FTitle stays empty.
void TForm1::ShowTime() {
    const bool frozen = Frozen();
    const int rate = Rate();
    Freeze1->setText(DeskText(frozen ? TextRunItem : TextFreezeItem));
    for (std::size_t i = 0; i < RateItems.size(); ++i) RateItems[i]->setChecked(DeskClock::Rates[i] == rate);
    QString state;
    if (frozen) state = DeskText(TextFrozenLine);
    if (rate != 1) state += (state.isEmpty() ? QString() : QStringLiteral(", ")) + DeskRateText(rate);
    setWindowTitle(state.isEmpty() || FTitle.isEmpty() ? FTitle
                                                       : FTitle + QStringLiteral("    [") + state + ']');

    RateMark->setText(DeskRateText(rate));
    // Fixing the height to the hint and then calling adjustSize fits the label to its text. Only
    // after that can the move place its corner exactly at the client's corner.
    RateMark->setFixedHeight(RateMark->sizeHint().height());
    RateMark->adjustSize();
    RateMark->move(centralWidget()->width() - RateMark->width(),
                   centralWidget()->height() - RateMark->height());
    RateMark->setVisible(rate != 1);
    RateMark->raise();

    FrozenBanner->setVisible(frozen);
}

bool TForm1::Frozen() const {
    return FDeskClock->Frozen();
}

int TForm1::Rate() const {
    return FDeskClock->Rate();
}

// Does nothing when the state is unchanged, so repeated calls add no duplicate line to the message
// list. The clock changes first, so the operator hands and ShowTime see the new state.
void TForm1::SetFrozen(bool frozen) {
    if (frozen == Frozen()) return;
    FDeskClock->SetFrozen(frozen);
    OperatorHandsFrozen(*this, frozen);
    AddMessage(DeskText(frozen ? TextFrozenLine : TextRunningLine), TTrendMarkKind::Other);
    ShowTime();
}

void TForm1::FreezeClick() {
    SetFrozen(!Frozen());
}

// A rate not in DeskClock::Rates is ignored, and so is the current rate. ShowTime still runs,
// which puts the check marks back on the clock's rate.
void TForm1::SetRate(int rate) {
    const bool offered = std::find(std::begin(DeskClock::Rates), std::end(DeskClock::Rates), rate) !=
                         std::end(DeskClock::Rates);
    if (offered && rate != Rate()) {
        FDeskClock->SetRate(rate);
        AddMessage(DeskText(TextTimeRateLine) + QStringLiteral(" ") + DeskRateText(rate),
                   TTrendMarkKind::Other);
    }
    ShowTime();
}

void TForm1::TellBlocked(const QString& text) {
    // The status line clears itself after 5000 ms.
    statusBar()->showMessage(text, 5000);
}

// Returns true, and says so in the status line, when the desk is frozen. A caller can then drop
// its command.
bool TForm1::FrozenRefuses() {
    if (!Frozen()) return false;
    TellBlocked(DeskText(TextFrozenIgnored));
    return true;
}

// While frozen, this swallows every command event on any filtered widget except Memo1, anything
// inside Memo1, and NoteEdit. Returning true stops the event from reaching the widget.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (Frozen() && IsCommandEvent(event) && watched->isWidgetType()) {
        // The message list may still be read and scrolled, and a note written.
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget != Memo1 && !Memo1->isAncestorOf(widget) && widget != NoteEdit) {
            // Only presses trigger the notice, so one click or keystroke gives one notice, not a
            // second one for its release.
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
                FrozenRefuses();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
