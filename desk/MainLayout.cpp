// The desk window's controls at their places, FormCreate and SetTexts.

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/DeskScale.h"
#include "controls/FocusRing.h"
#include "controls/UMuszr.h"
#include "controls/UpDown.h"
#include "desk/DeskAccessible.h"
#include "desk/DeskDocks.h"
#include "desk/DeskTexts.h"
#include "desk/InstructorForm.h"
#include "desk/Main.h"
#include "desk/OperatorHands.h"
#include "desk/SetPointText.h"
#include "dialogs/DialogTexts.h"
#include "dialogs/Language.h"
#include "dialogs/Mymsg.h"
#include "model/Futas.h"
#include "model/ReData.h"
#include "platform/NumberFormat.h"
#include "platform/qt/DeskLook.h"
#include "results/ResultsTexts.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"
#include "trends/TrendForm.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <functional>

double SetPointBase = 0.0;
double SetPoint = 0.0;
double PrevPower = 0.0;

namespace {

// The client area that holds the panels, below the menu bar.
constexpr int ClientWidth = 1120;
constexpr int ClientHeight = 584;
// The designed place of the window's outer frame on the screen.
constexpr int DesignLeft = 329;
constexpr int DesignTop = 218;

QLabel* MakeLabel(QWidget* parent, int left, int top, int width, int height, const QFont& font,
                  const QColor& colour = DeskColour::Black) {
    auto* label = new QLabel(parent);
    label->setGeometry(left, top, width, height);
    label->setFont(font);
    SetColour(label, QPalette::WindowText, colour);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, int left, int top, int width, int height, const QFont& font,
                    const QColor& background, const QString& text, bool readOnly = true) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(left, top, width, height);
    edit->setFont(font);
    edit->setReadOnly(readOnly);
    edit->setText(text);
    SetColour(edit, QPalette::Base, background);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, int left, int top, int width, int height, const QFont& font,
                        const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, top, width, height);
    button->setFont(font);
    button->setAutoDefault(false);
    return button;
}

QFrame* MakeBevel(QWidget* parent, int left, int top, int width, int height) {
    auto* bevel = new QFrame(parent);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setLineWidth(1);
    bevel->setGeometry(left, top, width, height);
    return bevel;
}

TCntrlRod* MakeRod(TClock& clock, QWidget* parent, int left, int top, bool bv, double maxErt,
                   const QString& caption) {
    auto* rod = new TCntrlRod(clock, parent);
    rod->move(left, top);
    rod->SetBV(bv);
    rod->SetMaxErt(maxErt);
    rod->SetCaption(caption);
    return rod;
}

// The menu bar lays its corner out again only when the corner widget itself
// shows or hides: the marks' corner shows while a mark in it does, and goes
// round once more as a mark comes or goes.
class TCornerMarks : public QObject {
public:
    explicit TCornerMarks(QWidget* corner)
        : QObject(corner)
        , FCorner(corner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
            bool any = false;
            for (const QWidget* mark : FCorner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                any = any || !mark->isHidden();
            FCorner->hide();
            FCorner->adjustSize();
            FCorner->setVisible(any);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* FCorner;
};

} // namespace

// The window's central area: the desk's background, around the desk that
// keeps its proportions.
class TDeskArea : public QWidget {
public:
    TDeskArea(QWidget* parent, std::function<void()> resized)
        : QWidget(parent)
        , FResized(std::move(resized)) {}
    // A window that no one sized opens at the desk's design size.
    QSize sizeHint() const override { return {ClientWidth, ClientHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        FResized();
    }

private:
    std::function<void()> FResized;
};

TForm1::TForm1(TClock& clock, QWidget* parent)
    : QMainWindow(parent)
    , FDeskClock(std::make_unique<DeskClock>(clock))
    , FClock(*FDeskClock) {
    BuildControls();
    FormCreate();
    WatchOperator();
    SetUpOperatorHands(*this);
    // The lamps tell their state by a shape and in words too, not by colour alone.
    for (TShape* lamp : {Shape1, Shape2, Shape4}) lamp->SetLamp(DeskColour::Lime);
    ScramLight->SetLamp(DeskColour::Red);
    MakeDeskDocks(*this, QSize(ClientWidth, ClientHeight));
    // The design as it stands now is what every scale is made from.
    FScaler = std::make_unique<TDeskScaler>(DeskCanvas);
    // The design size, not one that the toolkit picks for a small screen
    // (PlaceOnScreen fits the window to the screen).
    resize(sizeHint());
}

double TForm1::DeskScale() const {
    return FScaler != nullptr ? FScaler->Scale() : 1.0;
}

void TForm1::FitDesk() {
    if (FScaler == nullptr) return;
    const QSize room = centralWidget()->size();
    const double fit = std::min(room.width() / double(ClientWidth), room.height() / double(ClientHeight));
    const double scale = std::clamp(fit, TDeskScaler::MinScale, TDeskScaler::MaxScale);
    const QSize size(static_cast<int>(std::lround(ClientWidth * scale)),
                     static_cast<int>(std::lround(ClientHeight * scale)));
    DeskCanvas->setGeometry(std::max(0, (room.width() - size.width()) / 2),
                            std::max(0, (room.height() - size.height()) / 2), size.width(), size.height());
    if (scale != FScaler->Scale()) {
        FScaler->SetScale(scale);
        // Texts are not quite proportional to their font's size: the
        // captions fit their texts again, centred where they were.
        PlaceCaptions();
        if (FocusRing != nullptr) FocusRing->Follow(QApplication::focusWidget());
    }
}

double TForm1::ScaleToFit(const QRect& available) const {
    // The frame is known only once the window is shown; before that allow
    // for a usual title bar and border.
    QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0 && frame.height() <= 0) frame = QSize(8, 32);
    const int bars = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    const double fit = std::min((available.width() - frame.width()) / double(ClientWidth),
                                (available.height() - frame.height() - bars) / double(ClientHeight));
    return std::clamp(fit, TDeskScaler::MinScale, 1.0);
}

TForm1::~TForm1() {
    DeskDocksOf(*this).LetGo();
    // The history must not read a desk that is gone.
    SetHistorySources(nullptr, nullptr);
    RemoveStepOutput();
}

void TForm1::BuildControls() {
    setObjectName(QStringLiteral("Form1"));
    auto* area = new TDeskArea(this, [this] { FitDesk(); });
    area->setAutoFillBackground(true);
    SetColour(area, QPalette::Window, DeskColour::MoneyGreen);
    area->setMinimumSize(static_cast<int>(std::ceil(ClientWidth * TDeskScaler::MinScale)),
                         static_cast<int>(std::ceil(ClientHeight * TDeskScaler::MinScale)));
    setCentralWidget(area);
    auto* client = new QWidget(area);
    DeskCanvas = client;
    client->setObjectName(QStringLiteral("DeskCanvas"));
    client->setGeometry(0, 0, ClientWidth, ClientHeight);
    client->setFont(DeskFont(TDeskFace::Arial, 13, QFont::Bold));
    area->resize(ClientWidth, ClientHeight);

    QMenuBar* menu = menuBar();
    Exit1 = menu->addAction(QStringLiteral("Exit"));
    Trend1 = menu->addAction(QStringLiteral("Trends"));
    Lab1 = menu->addMenu(QStringLiteral("Lab"));
    Meter1 = Lab1->addAction(QStringLiteral("Reactivity meter"));
    Readings1 = Lab1->addAction(QStringLiteral("Lab readings"));
    DropRod1 = Lab1->addAction(QStringLiteral("Drop rod…"));
    OpenLesson1 = menu->addAction(QStringLiteral("Open lesson"));
    Help1 = menu->addAction(QStringLiteral("Help"));
    connect(Meter1, &QAction::triggered, this, &TForm1::Meter1Click);
    connect(Readings1, &QAction::triggered, this, &TForm1::Readings1Click);
    connect(DropRod1, &QAction::triggered, this, &TForm1::DropRod1Click);
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(Help1, &QAction::triggered, this, &TForm1::Help1Click);
    connect(Trend1, &QAction::triggered, this, &TForm1::Trend1Click);
    FaultLamp = new QLabel(menu);
    FaultLamp->setObjectName(QStringLiteral("FaultLamp"));
    // The menu bar's style paints its corner with its own background over
    // the label's palette; a style sheet of the label's own keeps it a lamp.
    FaultLamp->setStyleSheet(QStringLiteral("QLabel#FaultLamp { background-color: %1; color: %2; }")
                                 .arg(QColor(DeskColour::Red).name(), QColor(DeskColour::White).name()));
    FaultLamp->setFont(DeskFont(TDeskFace::Arial, 13, QFont::Bold));
    FaultLamp->setContentsMargins(8, 0, 8, 0);
    // The menu bar's right end holds the marks of the desk's state (the
    // frozen mark joins the model's fault there): they cover no read-out.
    auto* corner = new QWidget(menu);
    corner->setObjectName(QStringLiteral("DeskMarks"));
    auto* marks = new QHBoxLayout(corner);
    marks->setContentsMargins(0, 0, 0, 0);
    marks->setSpacing(4);
    FaultLamp->setParent(corner);
    marks->addWidget(FaultLamp);
    menu->setCornerWidget(corner, Qt::TopRightCorner);
    FaultLamp->hide();
    auto* cornerWatch = new TCornerMarks(corner);
    FaultLamp->installEventFilter(cornerWatch);
    // Time comes before Help on the menu bar.
    menu->removeAction(Help1);
    BuildTimeControls();
    FrozenBanner->installEventFilter(cornerWatch);
    menu->addAction(Help1);
    connect(OpenLesson1, &QAction::triggered, this, &TForm1::OpenLesson1Click);

    const QFont f13 = DeskFont(TDeskFace::Arial, 13, QFont::Bold);
    const QFont f16 = DeskFont(TDeskFace::Arial, 16, QFont::Bold);
    const QFont f19 = DeskFont(TDeskFace::Arial, 19, QFont::Bold);
    const QFont sans13 = DeskFont(TDeskFace::MsSansSerif, 13, QFont::Bold);
    const QFont sans16 = DeskFont(TDeskFace::MsSansSerif, 16, QFont::Bold);
    const QFont sans19 = DeskFont(TDeskFace::MsSansSerif, 19, QFont::Bold);
    const QFont narrow16 = DeskFont(TDeskFace::ArialNarrow, 16, QFont::Bold);

    Label10 = MakeLabel(client, 283, 556, 50, 16, f13);
    Label10->hide();

    // Panel1: the safety rods and the source.
    Panel1 = new TPanel(DeskColour::Teal, client);
    Panel1->setGeometry(17, 10, 241, 562);
    Label1 = MakeLabel(Panel1, 21, 12, 185, 19, f16, DeskColour::White);
    BV1 = MakeRod(FClock, Panel1, 42, 39, true, 2.3, QString());
    BV2 = MakeRod(FClock, Panel1, 154, 39, true, 2.5, QString());
    Panel4 = new TPanel(DeskColour::ButtonFace, Panel1);
    Panel4->setGeometry(16, 459, 209, 79);
    Label3 = MakeLabel(Panel4, 44, 4, 107, 19, f16);
    Label9 = MakeLabel(Panel4, 9, 23, 33, 16, f13);
    Shape1 = new TShape(TShape::Kind::Rectangle, DeskColour::Black, Panel4);
    Shape1->setGeometry(9, 39, 29, 28);
    BitBtn6 = MakeButton(Panel4, 48, 36, 49, 33, f16, QString());
    BitBtn7 = MakeButton(Panel4, 107, 36, 48, 33, f16, QString());
    Label4 = MakeLabel(Panel4, 167, 22, 29, 16, f13);
    Shape2 = new TShape(TShape::Kind::Rectangle, DeskColour::Lime, Panel4);
    Shape2->setGeometry(167, 38, 29, 28);

    // Panel2: the control rods and automatic control.
    Panel2 = new TPanel(DeskColour::Teal, client);
    Panel2->setGeometry(885, 10, 225, 562);
    Label2 = MakeLabel(Panel2, 21, 12, 138, 19, f16, DeskColour::White);
    ManRod = MakeRod(FClock, Panel2, 27, 40, false, 1.9, QStringLiteral("MAN"));
    AutoRod = MakeRod(FClock, Panel2, 136, 41, false, 0.8, QStringLiteral("MAN"));
    BitBtn2 = MakeButton(Panel2, 119, 444, 75, 33, f16, QStringLiteral("AUTO"));
    BitBtn2->setEnabled(false);
    Label5 = MakeLabel(Panel2, 41, 477, 135, 19, f16, DeskColour::White);
    Edit2 = MakeEdit(Panel2, 41, 498, 121, 32, sans19, DeskColour::White, QStringLiteral("50"));
    Edit2->hide();
    Edit3 =
        MakeEdit(Panel2, 39, 498, 121, 30, f19, DeskColour::Grey, QString::fromStdString(SetPointText(0.0)));
    UpDown1 = new TUpDown(0, 100, 50, Panel2);
    UpDown1->setGeometry(162, 498, 27, 32);
    UpDown1->SetAssociate(Edit2);
    UpDown1->setEnabled(false);

    // Panel3: the meters, the range controls and the SCRAM box.
    Panel3 = new TPanel(DeskColour::Teal, client);
    Panel3->setGeometry(275, 10, 596, 409);
    Muszer1 = new TMuszer(Panel3);
    Muszer1->move(22, 17);
    Shape3 = new TShape(TShape::Kind::Rectangle, DeskColour::White, Panel3);
    Shape3->setGeometry(298, 8, 5, 394);
    Muszer2 = new TMuszer(Panel3);
    Muszer2->move(312, 15);
    Panel5 = new TPanel(DeskColour::Maroon, Panel3);
    Panel5->setGeometry(22, 304, 265, 97);
    Bevel1 = MakeBevel(Panel3, 316, 301, 262, 85);
    BitBtn3 = MakeButton(Panel3, 325, 306, 75, 31, narrow16, QString());
    BitBtn4 = MakeButton(Panel3, 496, 307, 75, 31, narrow16, QString());
    Edit1 = MakeEdit(Panel3, 324, 343, 166, 27, f16, DeskColour::MoneyGreen, QString());
    BitBtn5 = MakeButton(Panel3, 495, 344, 75, 31, f16, QStringLiteral("Auto"));

    // Panel5: SCRAM, its lamp and the reset.
    Label7 = MakeLabel(Panel5, 83, 8, 98, 20, sans16, DeskColour::White);
    BitBtn1 = MakeButton(Panel5, 16, 35, 94, 33, f16, QStringLiteral("SCRAM"));
    SetLiveColour(BitBtn1, QPalette::ButtonText, DeskColour::Red);
    BitBtn1->setProperty("Tag", 0);
    ScramLight = new TShape(TShape::Kind::Rectangle, DeskColour::Black, Panel5);
    ScramLight->setGeometry(118, 37, 29, 28);
    BitBtn8 = MakeButton(Panel5, 154, 35, 102, 33, f16, QString());
    SetLiveColour(BitBtn8, QPalette::ButtonText, DeskColour::Teal);
    BitBtn8->setEnabled(false);

    // Panel6: the messages, the temperatures and the pump.
    Panel6 = new TPanel(DeskColour::Teal, client);
    Panel6->setGeometry(275, 426, 595, 147);
    Label8 = MakeLabel(Panel6, 76, 5, 173, 19, f16, DeskColour::White);
    Memo1 = new QPlainTextEdit(Panel6);
    Memo1->setGeometry(9, 28, 288, 84);
    // The list shows the desk's lines only: it is read and scrolled, never
    // typed into; the student's own words go into the note field under it.
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    NoteEdit = new QLineEdit(Panel6);
    NoteEdit->setObjectName(QStringLiteral("NoteEdit"));
    NoteEdit->setGeometry(9, 115, 288, 23);
    NoteEdit->setFont(f13);
    NoteEdit->setMaxLength(NoteMaxLength);
    connect(NoteEdit, &QLineEdit::returnPressed, this, &TForm1::NoteEntered);
    Memo1->setFont(f13);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A long message wraps on screen and stays one line of the list.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The list is the record of the run: no undo may take back a line the
    // desk wrote (and no undo stack grows with every message).
    Memo1->setUndoRedoEnabled(false);
    Panel7 = new TPanel(DeskColour::Teal, Panel6);
    Panel7->setGeometry(304, 4, 204, 134);
    Bevel2 = MakeBevel(Panel6, 512, 7, 79, 131);
    Label20 = MakeLabel(Panel6, 535, 13, 22, 16, sans13, DeskColour::White);
    Label21 = MakeLabel(Panel6, 535, 30, 48, 16, sans13, DeskColour::White);
    Button1 = MakeButton(Panel6, 520, 51, 63, 25, f13, QString());
    Shape4 = new TShape(TShape::Kind::Rectangle, DeskColour::Red, Panel6);
    Shape4->setGeometry(520, 80, 65, 28);
    Label19 = MakeLabel(Panel6, 525, 87, 21, 16, f13, DeskColour::White);
    Label19->setAutoFillBackground(true);
    SetColour(Label19, QPalette::Window, DeskColour::Red);

    // Panel7: the temperatures; each row ends with a "C".
    Label11 = MakeLabel(Panel7, 50, 2, 114, 19, f16, DeskColour::White);
    const QString degrees = QStringLiteral("20.000");
    Label12 = MakeLabel(Panel7, 9, 24, 110, 16, f13, DeskColour::White);
    Edit4 = MakeEdit(Panel7, 123, 23, 55, 24, f13, DeskColour::White, degrees);
    Label15 = MakeLabel(Panel7, 180, 26, 16, 19, f16, DeskColour::White);
    Label13 = MakeLabel(Panel7, 9, 49, 110, 16, f13, DeskColour::White);
    Edit5 = MakeEdit(Panel7, 123, 47, 55, 24, f13, DeskColour::White, degrees);
    Label17 = MakeLabel(Panel7, 180, 48, 16, 19, f16, DeskColour::White);
    for (QWidget* w :
         {static_cast<QWidget*>(Label13), static_cast<QWidget*>(Edit5), static_cast<QWidget*>(Label17)})
        w->hide();
    Label14 = MakeLabel(Panel7, 10, 75, 110, 16, f13, DeskColour::White);
    Edit6 = MakeEdit(Panel7, 123, 71, 55, 24, f13, DeskColour::White, degrees);
    Label16 = MakeLabel(Panel7, 180, 73, 16, 19, f16, DeskColour::White);
    Label6 = MakeLabel(Panel7, 10, 99, 95, 16, f13, DeskColour::White);
    Edit7 = MakeEdit(Panel7, 123, 96, 55, 24, sans13, DeskColour::Aqua, QStringLiteral("  20.000"));
    Label18 = MakeLabel(Panel7, 180, 99, 16, 19, f16, DeskColour::White);
    for (QLabel* c : {Label15, Label17, Label16, Label18}) c->setText(QStringLiteral("C"));
    Edit8 = MakeEdit(Panel7, 123, 97, 57, 24, f13, DeskColour::White, QStringLiteral("200"), false);
    Edit8->hide();
    UpDown2 = new TUpDown(200, 600, 200, Panel7);
    UpDown2->setGeometry(107, 97, 18, 24);
    UpDown2->SetAssociate(Edit8);

    // The timers: the rods made theirs first, so a rod's step comes before
    // the desk tick that falls due with it.
    Timer1 = StartTimer(FClock, 100, [this] { Timer1Timer(); });
    Timer2 = FClock.CreateTimer();
    Timer2->SetInterval(30);
    Timer2->SetOnTimer([this] { Timer2Timer(); });

    connect(BitBtn6, &QPushButton::clicked, this, &TForm1::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(true); });
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TForm1::BitBtn5Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TForm1::BitBtn8Click);
    connect(Edit2, &QLineEdit::textChanged, this, &TForm1::Edit2Change);
    connect(Edit8, &QLineEdit::textChanged, this, &TForm1::Edit8Change);
    SetUpKeyboard();
    BuildStatusLine();
}

void TForm1::FormCreate() {
    FirstActivation = true;
    // Each desk starts the globals of the desk afresh.
    SetPointBase = 0.0;
    SetPoint = 0.0;
    PrevPower = 0.0;

    Muszer1->SetInverse(true);
    Muszer1->SetValue(0);
    Muszer2->SetValue(0);
    Muszer2->SetAuto(false);
    StartRange();

    for (TMuszer* meter : {Muszer1, Muszer2})
        for (QWidget* part : {static_cast<QWidget*>(meter->Edit1), static_cast<QWidget*>(meter->EdExp),
                              static_cast<QWidget*>(meter->ECaption), static_cast<QWidget*>(meter->Label1)})
            SetFace(part, TDeskFace::Arial);
    for (TCntrlRod* rod : {BV1, BV2, ManRod, AutoRod}) {
        SetFace(rod->Edit1, TDeskFace::Arial);
        SetFace(rod->Edit2, TDeskFace::Arial);
    }
    for (TCntrlRod* rod : {ManRod, AutoRod}) {
        QFont f = rod->Edit2->font();
        f.setPixelSize(DeskPixels(8));
        rod->Edit2->setFont(f);
    }

    SourcePos = 100;
    PrevStatusBV1 = PrevStatusBV2 = 0;
    PrevPeriod = 0.0;

    // The inlet spin box starts from the data file's inlet temperature, so
    // the first tick finds the read-out equal to tin and changes nothing.
    UpDown2->SetPosition(static_cast<int>(std::lround(std::clamp(tin, 20.0, 60.0) * 10.0)));
    Edit7->setText(QString::fromStdString(FormatReal(tin)));

    // The history reads the source and the rods from this desk.
    SetHistorySources(&FClock, this);
    InstallStepOutput();

    FTitle.clear();
    setWindowTitle(QString());
}

void TForm1::SetTexts() {
    FTitle = DeskText(TextDeskTitle) + QStringLiteral("    ") + QString::fromStdString(Identifier);
    Muszer1->SetCaption(DeskText(TextPeriodMeter));
    Muszer2->SetCaption(DeskText(TextPowerMeter));

    const std::pair<QLabel*, int> labels[] = {{Label1, TextSafetyRodsHeading},
                                              {Label2, TextControlRodsHeading},
                                              {Label3, TextSourceHeading},
                                              {Label4, TextRodOut},
                                              {Label5, TextSetPointHeading},
                                              {Label6, TextInletLabel},
                                              {Label7, TextScramHeading},
                                              {Label8, TextMessagesHeading},
                                              {Label9, TextRodIn},
                                              {Label11, TextTemperaturesHeading},
                                              {Label12, TextFuelLabel},
                                              {Label13, TextCladdingLabel},
                                              {Label14, TextCoolantLabel},
                                              {Label19, PumpOn ? TextPumpRunning : TextPumpStopped},
                                              {Label20, TextPumpLabelTop},
                                              {Label21, TextPumpLabelBottom}};
    for (const auto& [label, n] : labels) label->setText(DeskText(n));
    NoteEdit->setPlaceholderText(DeskText(TextNotePlaceholder));
    PlaceCaptions();

    BV1->SetCaption(DeskText(TextSafetyRod) + QStringLiteral("1"));
    BV2->SetCaption(DeskText(TextSafetyRod) + QStringLiteral("2"));
    Edit1->setText(DeskText(Muszer2->Auto() ? TextRangeAutomatic : TextRangeManual));

    BitBtn3->setText(DeskText(TextRangeDown).toUpper());
    BitBtn4->setText(DeskText(TextRangeUp).toUpper());
    BitBtn6->setText(DeskText(TextSourceInButton).toUpper());
    BitBtn7->setText(DeskText(TextSourceOutButton).toUpper());
    BitBtn8->setText(DeskText(TextResetButton));

    if (MsgWindow != nullptr) MsgWindow->SetTexts();

    SetMenuTexts(DeskText(TextExit), DeskText(TTrendForm::MenuTextNumber), DeskText(TextHelp));
    SetTimeTexts();
    if (TrendForm != nullptr) TrendForm->SetTexts();
    SetLabTexts();
    SetToolTips();
    SetAccessibleTexts(*this);
    if (InstructorForm != nullptr) InstructorForm->SetTexts();
}

void TForm1::PlaceCaptions() {
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label11,
                          Label12, Label13, Label14, Label19, Label20, Label21})
        SetCaption(label, label->text());
    Label1->move(CenterOffset(Label1, Panel1), Label1->y());
    Label2->move(CenterOffset(Label2, Panel2), Label2->y());
    for (QLabel* label : {Label19, Label20, Label21})
        label->move(CenterOffset(label, Bevel2) + Bevel2->x(), label->y());
}

void TForm1::PlaceOnScreen() {
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect available = screen->availableGeometry();
    const double scale = ScaleToFit(available);
    const int bars = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    resize(static_cast<int>(std::lround(ClientWidth * scale)),
           static_cast<int>(std::lround(ClientHeight * scale)) + bars);
    // The frame is known only once the window is shown; before that count
    // the client area with the menu bar.
    QSize outer = frameGeometry().size();
    if (outer.width() < width() || outer.height() < height()) outer = size();
    const QRect designed(QPoint(DesignLeft, DesignTop), outer);
    if (available.contains(designed)) {
        move(designed.topLeft());
        return;
    }
    const int left = available.left() + std::max(0, (available.width() - outer.width()) / 2);
    const int top = available.top() + std::max(0, (available.height() - outer.height()) / 2);
    move(left, top);
}
