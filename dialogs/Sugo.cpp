#include "dialogs/Sugo.h"

#include "dialogs/DialogTexts.h"
#include "dialogs/InstallTexts.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "platform/qt/DeskFonts.h"
#include "platform/qt/DeskLook.h"
#include "platform/qt/RichText.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"

#include "ReactorVersion.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>

namespace {

// The window as designed; when the operator resizes it, the view grows with it
// and the button keeps its place below the view.
constexpr int DesignWidth = 696, DesignHeight = 498;
constexpr QRect ViewDesign(13, 16, 633, 401);
constexpr QRect ButtonDesign(328, 424, 75, 25);

// The file's bytes into doc: RTF, or plain text when it is none.
void FillDocument(const std::string& bytes, QTextDocument& doc) {
    if (!ReadRichText(bytes, doc)) doc.setPlainText(QString::fromStdString(DecodeText(bytes)));
}

} // namespace

// What the reader thread is given and gives back. The document is made and
// filled on the reader's thread and handed to the GUI thread before it ends.
struct TSugoForm::TReadJob {
    std::string Bytes;
    QFont DefaultFont;
    QThread* GuiThread = nullptr;
    std::unique_ptr<QTextDocument> Doc;
};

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
    // A file still being read from an earlier opening is read afresh.
    if (FReader != nullptr) {
        FReader->wait();
        TakeReadDocument();
    }
    SetTexts();
    RichEdit1->clear();
    const std::string path = HelpFilePath();
    if (path.empty()) return;
    if (FileKindAt(path) == "missing") {
        // Said in the window: an empty one would look like a help with nothing to say.
        RichEdit1->setPlainText(
            QString::fromStdString(LangText(TextHelpMissing) + "\n" + path + ": " + WhyNoFile(path)));
        return;
    }
    TReadTextResult file = ReadTextFile(path, HelpFileBound);
    if (file.Refusal == TReadRefusal::TooLarge || file.Refusal == TReadRefusal::NotAFile) {
        // Said in the window rather than read: a file too large would hold the
        // desk up, a FIFO would never end.
        const bool large = file.Refusal == TReadRefusal::TooLarge;
        RichEdit1->setPlainText(QString::fromStdString(LangText(large ? TextHelpTooLarge : TextHelpNotAFile) +
                                                       "\n" + path + ": " + file.Error));
        return;
    }
    if (!file.Ok) return;
    if (file.Text.size() <= ReadAtOnceBytes) {
        FillDocument(file.Text, *RichEdit1->document());
        RichEdit1->moveCursor(QTextCursor::Start);
        return;
    }
    RichEdit1->setPlainText(QString::fromStdString(LangText(TextHelpReading)));
    auto job = std::make_shared<TReadJob>();
    job->Bytes = std::move(file.Text);
    job->DefaultFont = RichEdit1->document()->defaultFont();
    job->GuiThread = thread();
    FJob = job;
    FReader = QThread::create([job] {
        job->Doc = std::make_unique<QTextDocument>();
        job->Doc->setDefaultFont(job->DefaultFont);
        FillDocument(job->Bytes, *job->Doc);
        job->Bytes = std::string();
        job->Doc->moveToThread(job->GuiThread);
    });
    // Only the reader still wanted shows its document: one from an earlier
    // opening was already taken when that opening ended.
    QThread* reader = FReader;
    connect(reader, &QThread::finished, this, [this, reader] {
        if (FReader == reader) TakeReadDocument();
    });
    reader->start();
}

TSugoForm::~TSugoForm() {
    if (FReader == nullptr) return;
    FReader->wait();
    delete FReader;
}

void TSugoForm::FinishReading() {
    if (FReader == nullptr) return;
    FReader->wait();
    TakeReadDocument();
}

void TSugoForm::TakeReadDocument() {
    if (FReader == nullptr) return;
    FReader->wait();
    FReader->deleteLater();
    FReader = nullptr;
    const std::shared_ptr<TReadJob> job = std::move(FJob);
    if (!job || !job->Doc) return;
    // The view deletes the document it made itself; one of an earlier
    // reading belongs to the window and goes once the new one is shown.
    QTextDocument* previous = FReadDocument;
    FReadDocument = job->Doc.release();
    FReadDocument->setParent(this);
    RichEdit1->setDocument(FReadDocument);
    delete previous;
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
