// The program's entry: the model's start-up with the reactor data file, the
// windows, and the event loop.

#include "desk/Main.h"
#include "dialogs/Mymsg.h"
#include "model/Futas.h"
#include "model/LangText.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/qt/QtClock.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <string>

namespace {

std::string DataErrorText(const TReakDataError& e) {
    std::string text = "The reactor data file " + e.File + " cannot be used";
    if (e.Line > 0) text += ": line " + std::to_string(e.Line);
    if (!e.Param.empty()) text += ", parameter " + e.Param;
    if (!e.Text.empty()) text += ", text \"" + e.Text + "\"";
    text += ": " + e.Reason;
    return text;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        InitReData();
    } catch (const TReakDataError& e) {
        const std::string text = DataErrorText(e);
        std::fprintf(stderr, "%s\n", text.c_str());
        QMessageBox::critical(nullptr, QStringLiteral("Reactor data"), QString::fromStdString(text));
        return 1;
    }
    InitFutas();
    InitOutputfv();

    QtClock clock;
    TForm1 desk(clock);
    TSMsg msg(&desk);
    desk.MsgWindow = &msg;

    // The language dialog comes with the start-up; until then, English.
    LangFolder = ExeDir + "Languages";
    LangFileName = LangFolder + PathSeparator + "English.ini";
    DiscardLangIni();

    desk.show();
    desk.PlaceOnScreen();
    desk.FormActivate();
    return QApplication::exec();
}
