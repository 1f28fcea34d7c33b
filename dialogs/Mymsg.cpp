/*
 * Implements the desk's message box and the SMsgBox call that drives it. SMsgBox refuses a null or
 * visible box, then calls Prepare. Prepare measures the caption, buttons and wrapped lines with Qt
 * fonts and passes the numbers to LayoutMsgBox. It applies the returned geometry, paints the lines
 * into TMsgImage's kept bitmap and rotates the tab order so the default button comes first.
 * SMsgBox then beeps, centres the box and runs it modally. Buttons, Escape and mnemonic letters
 * all end the dialog through done() with the button's TMsgResult value, and reject maps every
 * other close to Cancel.
 */
#include "dialogs/Mymsg.h"

#include "dialogs/DialogTexts.h"
#include "platform/qt/DeskFonts.h"
#include "platform/qt/DeskLook.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

QString FromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

constexpr std::array<QStyle::StandardPixmap, MsgButtonCount> ButtonGlyph = {
    QStyle::SP_DialogOkButton,    QStyle::SP_DialogCancelButton, QStyle::SP_DialogAbortButton,
    QStyle::SP_DialogRetryButton, QStyle::SP_DialogIgnoreButton, QStyle::SP_DialogYesButton,
    QStyle::SP_DialogNoButton};

// Design captions, replaced from the language file.
const std::array<const char*, MsgButtonCount> DesignCaption = {"Rendben", "Mégsem", "Félbeszakít", "&Ismét",
                                                               "&Tovább", "&Igen",  "&Nem"};

// Styles on Linux draw no glyph for Abort, Retry and Ignore: these stand in.
constexpr std::array<QStyle::StandardPixmap, MsgButtonCount> GlyphStandIn = {
    QStyle::SP_DialogOkButton, QStyle::SP_DialogCancelButton, QStyle::SP_BrowserStop,
    QStyle::SP_BrowserReload,  QStyle::SP_MediaSkipForward,   QStyle::SP_DialogYesButton,
    QStyle::SP_DialogNoButton};

QIcon Glyph(const QStyle* style, int button) {
    QIcon icon = style->standardIcon(ButtonGlyph[button]);
    if (icon.isNull() || icon.availableSizes().isEmpty()) icon = style->standardIcon(GlyphStandIn[button]);
    return icon;
}

} // namespace

// The bitmap is created once, at its full 800 x 640 size, and filled with the palette's Base
// colour; later calls return the same image, so earlier drawings stay until Draw overpaints them.
QImage& TMsgImage::Bitmap() {
    if (FBitmap.isNull()) {
        FBitmap = QImage(BitmapWidth, BitmapHeight, QImage::Format_RGB32);
        FBitmap.fill(palette().color(QPalette::Base));
    }
    return FBitmap;
}

void TMsgImage::paintEvent(QPaintEvent*) {
    // Before the first Draw there is nothing to paint, and the background shows instead.
    if (FBitmap.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, FBitmap); // beyond the bitmap the window shows through
}

TSMsg::TSMsg(QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dialog"));
    SetColour(this, QPalette::Window, DeskColour::Teal);
    SetColour(this, QPalette::WindowText, DeskColour::Black);
    setAutoFillBackground(true);
    setFont(DeskFont(TDeskFace::MsSansSerif, 11, QFont::Bold));

    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel1->setGeometry(16, 8, 305, 161);
    Image1 = new TMsgImage(this);
    Image1->setGeometry(64, 32, 800, 640);
    Image1->setFont(font());

    // The pointers let one loop set the named members; index b matches TMsgButton,
    // MsgButtonResult, DesignCaption and both glyph tables.
    QPushButton** fields[MsgButtonCount] = {&OKBtn,     &CancelBtn, &AbortBtn, &RetryBtn,
                                            &IgnoreBtn, &YesBtn,    &NoBtn};
    for (int b = 0; b < MsgButtonCount; ++b) {
        auto* button = new QPushButton(Glyph(style(), b), QString::fromUtf8(DesignCaption[b]), this);
        button->resize(MsgButtonDesignWidth[b], MsgButtonDesignHeight);
        button->setAutoDefault(true); // Enter presses the button that holds the focus
        SetColour(button, QPalette::ButtonText, DeskColour::Black);
        // Every button ends the dialog with its own result value, which SMsgBox reads back from
        // exec.
        connect(button, &QPushButton::clicked, this,
                [this, b] { done(static_cast<int>(MsgButtonResult[b])); });
        FButtons[b] = button;
        *fields[b] = button;
        // The tab order starts as the window order, 0 to 6; Prepare later rotates it in place.
        FTabOrder[b] = b;
    }
    setFixedSize(337, 240); // until the first call lays the box out
}

void TSMsg::SetTexts() {
    OKBtn->setText(DeskText(TextOK));
    CancelBtn->setText(DeskText(TextCancel));
    YesBtn->setText(DeskText(TextYes));
    NoBtn->setText(DeskText(TextNo));
    AbortBtn->setText(DeskText(TextAbort));
    IgnoreBtn->setText(DeskText(TextIgnore));
    RetryBtn->setText(DeskText(TextRetry));
}

void TSMsg::Prepare(std::string_view text, std::string_view caption, std::uint16_t flags) {
    // Every button is hidden first, so that only those placed by the layout below show; a set from
    // an earlier call cannot leak into this one.
    for (QPushButton* b : FButtons) b->hide();
    setWindowTitle(FromUtf8(caption));
    FLines.clear();

    const QFontMetrics windowMetrics(font());
    const QFontMetrics surfaceMetrics(Image1->font());
    TMsgLayoutIn in;
    in.CaptionWidth = windowMetrics.horizontalAdvance(windowTitle());
    in.Flags = flags;
    // The widths are read from the widgets, so the layout reflects the buttons' current sizes
    // rather than the design table.
    for (int b = 0; b < MsgButtonCount; ++b) in.ButtonWidths[b] = FButtons[b]->width();
    in.ButtonHeight = OKBtn->height();
    in.BevelLeft = Bevel1->x();
    in.BevelTop = Bevel1->y();
    in.LineHeight = surfaceMetrics.height(); // "fj" and "jf" are a full line high
    in.LineStep = surfaceMetrics.height();

    // The box fits the screen and its text fits the drawing surface: longer
    // lines are wrapped, and lines beyond the room are cut.
    const QSize room = TextRoom(in.LineHeight);
    in.MaxWidth = room.width();
    const auto measure = [&surfaceMetrics](std::string_view s) {
        return surfaceMetrics.horizontalAdvance(FromUtf8(s));
    };
    for (const std::string& line :
         FitMsgLines(SplitMsgText(text), room.width(), room.height() / in.LineHeight - 1, measure)) {
        FLines.append(QString::fromStdString(line));
        in.LineWidths.push_back(surfaceMetrics.horizontalAdvance(FLines.back()));
    }
    FLayout = LayoutMsgBox(in);

    setFixedSize(FLayout.WindowWidth, FLayout.WindowHeight);
    Bevel1->setGeometry(FLayout.Bevel.Left, FLayout.Bevel.Top, FLayout.Bevel.Width, FLayout.Bevel.Height);
    Image1->setGeometry(FLayout.Image.Left, FLayout.Image.Top, FLayout.Image.Width, FLayout.Image.Height);
    Draw();

    for (const TMsgButtonPlace& place : FLayout.Buttons) {
        FButtons[place.Button]->move(place.Left, place.Top);
        FButtons[place.Button]->show();
    }
    if (FLayout.FrontButton >= 0) {
        auto it = std::find(FTabOrder.begin(), FTabOrder.end(), FLayout.FrontButton);
        // Moves the default button to the front while the others keep their order: [0,1,2,3,4,5,6]
        // with front 5 becomes [5,0,1,2,3,4,6]. The array persists, so a later call rotates the
        // order left by earlier calls.
        std::rotate(FTabOrder.begin(), it, it + 1);
    }
    // All seven buttons are chained, hidden ones included, in the rotated order.
    for (int k = 0; k + 1 < MsgButtonCount; ++k)
        setTabOrder(FButtons[FTabOrder[k]], FButtons[FTabOrder[k + 1]]);
}

QSize TSMsg::TextRoom(int lineHeight) const {
    // The window is the text area plus 45 pixels across, and the image plus
    // 78 down; its frame takes a little more still.
    constexpr int frameAllowance = 16, titleAllowance = 40;
    // Five pixels are kept back because the layout makes the image 5 pixels wider than the text.
    int width = TMsgImage::BitmapWidth - 5;
    int height = TMsgImage::BitmapHeight;
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        // For example, an available area of 1920 x 1040 leaves min(795, 1859) = 795 across and
        // min(640, 922) = 640 down.
        width = std::min(width, avail.width() - 45 - frameAllowance);
        height = std::min(height, avail.height() - 78 - titleAllowance);
    }
    // At least one line of the narrowest box, however small the screen.
    return QSize(std::max(width, 40), std::max(height, 2 * std::max(lineHeight, 1)));
}

void TSMsg::Draw() {
    QImage& bitmap = Image1->Bitmap();
    QPainter p(&bitmap);
    // Only the part of the bitmap that the image widget covers is cleared; the rest keeps older
    // drawing, which the widget does not show.
    p.fillRect(0, 0, FLayout.Image.Width, FLayout.Image.Height,
               QApplication::palette().color(QPalette::Base));
    p.setFont(font());
    p.setPen(DeskColour::Black);
    const int ascent = QFontMetrics(font()).ascent();
    for (int i = 0; i < FLines.size(); ++i)
        p.drawText(FLayout.LineX[i], FLayout.LineY[i] + ascent, FLines[i]);
    p.end();
    Image1->update();
}

QPushButton* TSMsg::FocusButton() const {
    // This returns the first shown button in the tab order; with no default button it depends on
    // the order left by earlier rotations.
    for (int b : FTabOrder)
        if (!FButtons[b]->isHidden()) return FButtons[b];
    return nullptr;
}

void TSMsg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QPushButton* b = FocusButton()) b->setFocus(Qt::TabFocusReason);
}

void TSMsg::reject() {
    // Routes closing by the frame, or any other close that is not a button, to the Cancel result,
    // whatever buttons are shown.
    done(static_cast<int>(MsgButtonResult[MsgCancel]));
}

void TSMsg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape presses Cancel where it is shown, otherwise No; else nothing.
        if (!CancelBtn->isHidden())
            CancelBtn->click();
        else if (!NoBtn->isHidden())
            NoBtn->click();
        // The key is consumed even when neither Cancel nor No is shown. Passing it on would reach
        // QDialog, whose Escape handling calls reject and would end an OK-only box as Cancel.
        event->accept();
        return;
    }
    // A button's underlined letter presses it without Alt, as in a message
    // box of the platform: Y and N in English, the chosen language's letters.
    if ((event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier && event->text().size() == 1) {
        const QString letter = event->text().toUpper();
        for (QPushButton* b : FButtons) {
            const QString text = b->text();
            // Only the first ampersand is looked at. An ampersand that is last, or that is doubled
            // ("&&", a literal ampersand), gives no letter.
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            if (b->isHidden() || at < 0 || at + 1 >= text.size() || text[at + 1] == QLatin1Char('&'))
                continue;
            // Both sides are upper-cased, so Shift does not matter: "y" and "Y" both press "&Yes".
            if (QString(text[at + 1]).toUpper() == letter) {
                b->click();
                event->accept();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

TMsgResult SMsgBox(TSMsg* window, std::string_view text, std::string_view caption, std::uint16_t flags) {
    // No box, or a question already on screen.
    if (window == nullptr || window->isVisible()) return TMsgResult::None;
    window->Prepare(text, caption, flags);
    QApplication::beep();

    // Centre over the main window, or over the screen without one.
    QRect over;
    // The box centres over the main window's frame only while that window is visible; otherwise it
    // centres over the available screen area.
    if (QWidget* parent = window->parentWidget(); parent && parent->window()->isVisible())
        over = parent->window()->frameGeometry();
    else if (QScreen* screen = window->screen())
        over = screen->availableGeometry();
    if (over.isValid()) window->move(over.center() - QPoint(window->width() / 2, window->height() / 2));

    const int result = window->exec();
    // Only values within the OK to No range come from a button's done(); any other exec result is
    // reported as None.
    const bool button =
        result >= static_cast<int>(TMsgResult::OK) && result <= static_cast<int>(TMsgResult::No);
    return button ? static_cast<TMsgResult>(result) : TMsgResult::None;
}
