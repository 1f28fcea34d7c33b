#include "dialogs/Sugo.h"

#include "dialogs/DialogTexts.h"
#include "dialogs/InstallTexts.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "platform/qt/DeskFonts.h"
#include "platform/qt/DeskLook.h"
#include "platform/qt/RichText.h"
#include "texts/LangText.h"

#include "ReactorVersion.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>

namespace {

// The window as designed; when the operator resizes it, the view grows with it
// and the button keeps its place below the view.
constexpr int DesignWidth = 696, DesignHeight = 498;
constexpr QRect ViewDesign(13, 16, 633, 401);
constexpr QRect ButtonDesign(328, 424, 75, 25);

} // namespace

TSugoForm::TSugoForm(QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Súgó"));
    resize(DesignWidth, DesignHeight); // the client area, as for every window here
    setMinimumSize(320, 200);
    setSizeGripEnabled(true);
    move(192, 107);
    SetColour(this, QPalette::Window, DeskColour::Teal);
    setAutoFillBackground(true);
    setFont(DeskFont(TDeskFace::MsSansSerif, 11));

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setGeometry(ViewDesign);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    RichEdit1->setAcceptRichText(true);
    // Read, selected and copied, never typed into.
    RichEdit1->setReadOnly(true);
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Text of a help file that names no font: 12 pt, RTF's default size.
    RichEdit1->document()->setDefaultFont(DeskFont(TDeskFace::MsSansSerif, 16));

    Button1 = new QPushButton(QStringLiteral("Vissza"), this);
    Button1->setGeometry(ButtonDesign);
    connect(Button1, &QPushButton::clicked, this, &TSugoForm::Button1Click);
}

void TSugoForm::SetTexts() {
    // The program's name (a language file without it: the English name) and
    // its version follow the caption.
    std::string name = LangText(TextProgramName);
    if (name == "None") name = "Reactor Desk";
    setWindowTitle(DeskText(TextHelp) + QString::fromStdString(" \u2014 " + name + " " + ReactorVersion));
    Button1->setText(DeskText(TextHelpClose));
}

std::string TSugoForm::HelpFilePath() {
    const std::string name = LangText(TextHelpFile);
    if (name.find(PathSeparator) != std::string::npos || name.find('\\') != std::string::npos) return {};
    return LangFolder + PathSeparator + name + ".rtf";
}

void TSugoForm::FormActivate() {
    SetTexts();
    RichEdit1->clear();
    const std::string path = HelpFilePath();
    if (path.empty() || FileKindAt(path) == "missing") return;
    const TReadTextResult file = ReadTextFile(path, HelpFileBound);
    if (file.Refusal == TReadRefusal::TooLarge || file.Refusal == TReadRefusal::NotAFile) {
        // Said in the window rather than read: a file too large would hold the
        // desk up, a FIFO would never end.
        const bool large = file.Refusal == TReadRefusal::TooLarge;
        RichEdit1->setPlainText(QString::fromStdString(LangText(large ? TextHelpTooLarge : TextHelpNotAFile) +
                                                       "\n" + path + ": " + file.Error));
        return;
    }
    if (!file.Ok) return;
    if (!ReadRichText(file.Text, *RichEdit1->document()))
        RichEdit1->setPlainText(QString::fromStdString(DecodeText(file.Text)));
    RichEdit1->moveCursor(QTextCursor::Start);
}

void TSugoForm::Button1Click() {
    close();
}

void TSugoForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window brought back from the task bar is no new opening.
    if (!event->spontaneous()) FormActivate();
}

void TSugoForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int dw = width() - DesignWidth, dh = height() - DesignHeight;
    RichEdit1->setGeometry(ViewDesign.adjusted(0, 0, dw, dh));
    Button1->move(ButtonDesign.left() + dw / 2, ButtonDesign.top() + dh);
}
