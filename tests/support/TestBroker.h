#pragma once
// A Mosquitto broker of a test's own: on a free port of 127.0.0.1, with the
// configuration the class's roster makes (password file, access list, TLS
// when given), in a folder of the test's, stopped and restarted at will. Never
// the system's service, never any address but loopback.

#include "class/ClassRoster.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

class TTestBroker {
public:
    // folder: the test's own; files: everything but Bind and Port.
    TTestBroker(std::string folder, TBrokerFiles files)
        : FFolder(std::move(folder))
        , FFiles(std::move(files)) {
        FFiles.Bind = "127.0.0.1";
        FFiles.Port = FreePort();
        // Started as root, the broker would drop to its own user, which cannot
        // read the test's private folder.
        if (::getuid() == 0) FFiles.RunAs = "root";
    }
    ~TTestBroker() { Stop(); }

    // A free port of the loopback, chosen by the system.
    static int FreePort() {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
        return probe.serverPort();
    }

    int Port() const { return FFiles.Port; }
    const std::string& Folder() const { return FFolder; }

    // Starts the broker and waits (bounded) until it takes connections; false
    // when it did not come up, with its own words in Output().
    bool Start() {
        const std::string conf = FFolder + "/mosquitto.conf";
        std::ofstream(conf) << BrokerConfigText(FFiles);
        FProcess = std::make_unique<QProcess>();
        FProcess->setProcessChannelMode(QProcess::MergedChannels);
        FProcess->start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), QString::fromStdString(conf)});
        if (!FProcess->waitForStarted(5000)) return false;
        // The broker's readiness is outside the test's clock: its port is
        // polled, each try bounded, the whole bounded.
        for (int i = 0; i < 200; ++i) {
            if (FProcess->state() != QProcess::Running) return false;
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(FFiles.Port));
            if (s.waitForConnected(50)) return true;
            QTest::qWait(10);
        }
        return false;
    }
    // Has the broker write its sessions and retained messages to its
    // persistence folder now (SIGUSR1), as its periodic autosave does; waits
    // (bounded) until the file is there.
    bool Save() {
        if (!FProcess || FFiles.PersistenceFolder.empty()) return false;
        const std::string db = FFiles.PersistenceFolder + "mosquitto.db";
        std::remove(db.c_str());
        ::kill(static_cast<pid_t>(FProcess->processId()), SIGUSR1);
        for (int i = 0; i < 500; ++i) {
            if (std::ifstream(db).good()) return true;
            QTest::qWait(10);
        }
        return false;
    }
    // Kills the broker (as a crash would: no goodbye to the clients).
    void Stop() {
        if (!FProcess) return;
        FProcess->kill();
        FProcess->waitForFinished(5000);
        FOutput += FProcess->readAll().toStdString();
        FProcess.reset();
    }
    // Stops the broker as its service would (SIGTERM): it says goodbye to no one
    // but closes cleanly.
    void Terminate() {
        if (!FProcess) return;
        FProcess->terminate();
        if (!FProcess->waitForFinished(5000)) FProcess->kill();
        FProcess->waitForFinished(5000);
        FOutput += FProcess->readAll().toStdString();
        FProcess.reset();
    }
    std::string Output() const { return FOutput + (FProcess ? FProcess->readAll().toStdString() : ""); }

private:
    std::string FFolder;
    TBrokerFiles FFiles;
    std::unique_ptr<QProcess> FProcess;
    std::string FOutput;
};
