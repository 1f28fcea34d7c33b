#pragma once
// The desk's own message box: a window whose button captions come from the
// language file, and SMsgBox, which fills it with a caption and a text of one
// or more lines, shows one of six button sets, lays everything out to fit,
// beeps, waits for a button and returns which one was pressed. Flags and
// results are those of the platform's standard message box (MB_OK ..
// MB_RETRYCANCEL with MB_DEFBUTTON1..4; IDOK .. IDNO as TMsgResult).

#include "dialogs/MymsgLayout.h"

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string_view>

class QFrame;
class QPushButton;

// The drawing surface: a bitmap of 800 x 640 pixels made the first time the box
// draws and then kept; the widget shows the part of it that its size covers.
class TMsgImage : public QWidget {
    Q_OBJECT
public:
    static constexpr int BitmapWidth = 800, BitmapHeight = 640;
    using QWidget::QWidget;
    QImage& Bitmap();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FBitmap;
};

class TSMsg : public QDialog {
    Q_OBJECT
public:
    // Give the main window as parent: the box is centred over it when shown.
    explicit TSMsg(QWidget* parent = nullptr);

    // The button captions from the language file (TextOK .. TextRetry). The
    // main window's caption routine calls it at each activation.
    void SetTexts();

    // Steps of SMsgBox before the box is shown: hides and shows the buttons,
    // sets the caption, splits the text into lines, measures, lays out, draws
    // and orders the tabs. Widget sizes are the client area (frame excluded).
    // A line too wide for the screen or the drawing surface is wrapped, and
    // lines beyond the room the screen leaves are cut.
    void Prepare(std::string_view text, std::string_view caption, std::uint16_t flags);

    QPushButton* Button(TMsgButton b) const { return FButtons[b]; }
    // The lines of the current text (the hidden line list).
    const QStringList& Lines() const { return FLines; }
    const TMsgLayoutOut& Layout() const { return FLayout; }
    // The shown button that takes the focus when the box opens.
    QPushButton* FocusButton() const;

    QFrame* Bevel1;
    TMsgImage* Image1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* AbortBtn;
    QPushButton* RetryBtn;
    QPushButton* IgnoreBtn;
    QPushButton* YesBtn;
    QPushButton* NoBtn;

public slots:
    // Closing by the frame (or any other way than a button) counts as Cancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The room the text may take: its widest line in pixels, and the height of
    // the image that holds its lines (one line's height more than the lines),
    // so that the box stays on its screen and the text within the drawing
    // surface.
    QSize TextRoom(int lineHeight) const;
    void Draw();

    std::array<QPushButton*, MsgButtonCount> FButtons{};
    std::array<int, MsgButtonCount> FTabOrder{}; // button indices, first takes the focus
    QStringList FLines;
    TMsgLayoutOut FLayout;
};

// Shows the box modally and returns the pressed button's result, or None for
// any other end. text: UTF-8, lines separated by carriage returns, at most
// MsgTextMaxChars characters shown. The event loop keeps running while the box
// is up. A call while the box is already on screen leaves it alone and returns
// None, as does a null window.
TMsgResult SMsgBox(TSMsg* window, std::string_view text, std::string_view caption, std::uint16_t flags);
