#pragma once
// The desk window's controls in their panels, as BuildControls makes them
// (the window owns them as its children; these only point at them).

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TCntrlRod;
class TMuszer;
class TPanel;
class TShape;
class TUpDown;

struct TDeskControls {
    QLabel* Label10;
    // The model's fault, at the menu bar's right end for as long as it lasts
    // (hidden while the model runs clean).
    QLabel* FaultLamp = nullptr;
    TPanel* Panel1;
    TPanel* Panel2;
    TPanel* Panel3;
    TPanel* Panel6;
    QAction* Exit1;
    QAction* Help1;
    QAction* Trend1;
    // Panel1
    QLabel* Label1;
    TCntrlRod* BV1;
    TCntrlRod* BV2;
    TPanel* Panel4;
    QLabel* Label3;
    QLabel* Label9;
    TShape* Shape1;
    QPushButton* BitBtn6;
    QPushButton* BitBtn7;
    QLabel* Label4;
    TShape* Shape2;
    // Panel2
    QLabel* Label2;
    TCntrlRod* ManRod;
    TCntrlRod* AutoRod;
    QPushButton* BitBtn2;
    QLabel* Label5;
    QLineEdit* Edit3;
    QLineEdit* Edit2;
    TUpDown* UpDown1;
    // Panel3
    TMuszer* Muszer1;
    TShape* Shape3;
    TMuszer* Muszer2;
    TPanel* Panel5;
    QFrame* Bevel1;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QLineEdit* Edit1;
    QPushButton* BitBtn5;
    // Panel5
    QLabel* Label7;
    QPushButton* BitBtn1;
    TShape* ScramLight;
    QPushButton* BitBtn8;
    // Panel6
    QLabel* Label8;
    QPlainTextEdit* Memo1;
    TPanel* Panel7;
    QFrame* Bevel2;
    QLabel* Label20;
    QLabel* Label21;
    QPushButton* Button1;
    TShape* Shape4;
    QLabel* Label19;
    // Panel7
    QLabel* Label11;
    QLabel* Label12;
    QLineEdit* Edit4;
    QLabel* Label15;
    QLabel* Label13;
    QLineEdit* Edit5;
    QLabel* Label17;
    QLabel* Label14;
    QLineEdit* Edit6;
    QLabel* Label16;
    QLabel* Label6;
    QLineEdit* Edit7;
    QLabel* Label18;
    TUpDown* UpDown2;
    QLineEdit* Edit8;
};
