#pragma once
// A desk on the offscreen platform in virtual time, with fresh model state and
// a language chosen from the shipped files.

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/UMuszr.h"
#include "desk/Main.h"
#include "model/Futas.h"
#include "model/Outputfv.h"
#include "model/ReData.h"
#include "platform/VirtualClock.h"
#include "platform/qt/DeskLook.h"
#include "texts/LangText.h"
#include "texts/qt/DeskText.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class DeskTest : public ::testing::Test {
protected:
    void SetUp() override { Start(""); }
    void TearDown() override {
        desk.reset();
        clock.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A fresh model with the given reactor data file (empty: none), a fresh
    // desk in virtual time at 10:00:00, and the language file chosen.
    void Start(const std::string& reakData, const std::string& language = "English") {
        desk.reset();
        clock.reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("desk_test_" + std::to_string(::getpid()) + "_" +
                                                        info->test_suite_name() + "_" + info->name());
        std::filesystem::create_directories(dir);
        std::string data;
        if (!reakData.empty()) {
            data = (dir / "ReakData.ini").string();
            std::ofstream(data, std::ios::binary) << reakData;
        }
        InitReData(dir.string() + "/", data);
        InitFutas();
        InitOutputfv();
        LangFolder = std::string(REACTOR_BIN_DIR) + "/Languages";
        LangFileName = LangFolder + "/" + language + ".ini";
        DiscardLangIni();
        clock = std::make_unique<VirtualClock>(10LL * 3600 * 1000);
        desk = std::make_unique<TForm1>(*clock);
        desk->SetTexts();
        baseLines = desk->MessageLines().size();
    }

    // Advances virtual time by whole desk ticks.
    void Ticks(int n) { clock->Advance(100LL * n); }

    // Drives the source fully in and lets the next tick see it.
    void SourceIn() {
        desk->BitBtn6Click();
        Ticks(1);
    }
    // A rod driven fully out, seen by the next tick.
    void DriveOut(TCntrlRod* rod) {
        rod->SpinButton1UpClick();
        clock->WaitWhile([rod] { return rod->Status() != 2; }, 120'000);
        Ticks(1);
    }
    // Both safety rods fully out, one after the other, with the source in.
    void SafetyRodsOut() {
        SourceIn();
        DriveOut(desk->BV1);
        DriveOut(desk->BV2);
    }

    // The message lines written since the start, without their time stamps.
    QStringList NewLines() const {
        QStringList lines = desk->MessageLines().mid(baseLines);
        for (QString& line : lines) line = line.mid(11); // "hh:mm:ss - "
        return lines;
    }

    static QString Text(int n) { return DeskText(n); }

    std::filesystem::path dir;
    std::unique_ptr<VirtualClock> clock;
    std::unique_ptr<TForm1> desk;
    qsizetype baseLines = 0;
};
