/*
 * Runs a private mosquitto for a benchmark. The constructor makes a temporary folder with mkdtemp
 * and takes a free loopback port from a QTcpServer bound to port 0. Start writes the configuration
 * there, launches the broker and polls until it accepts connections. The destructor kills the
 * process and removes the folder. Call Start before using Port with a client.
 */
#pragma once
// A Mosquitto of the benchmark's own on a free port of 127.0.0.1, in a
// temporary folder, killed at the end. Never the system's service.

#include "class/ClassRoster.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

class TBenchBroker {
public:
    TBenchBroker() {
        std::string pattern = (std::filesystem::temp_directory_path() / "reactor_bench_XXXXXX").string();
        // If mkdtemp fails, Folder stays empty and the destructor removes nothing.
        if (::mkdtemp(pattern.data())) Folder = pattern;
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        Port = probe.serverPort();
    }
    ~TBenchBroker() {
        if (FProcess) {
            FProcess->kill();
            FProcess->waitForFinished(5000);
        }
        std::error_code ec;
        if (!Folder.empty()) std::filesystem::remove_all(Folder, ec);
    }
    bool Start() {
        TBrokerFiles files;
        files.Bind = "127.0.0.1";
        files.Port = Port;
        if (::getuid() == 0) files.RunAs = "root";
        std::ofstream(Folder + "/mosquitto.conf") << BrokerConfigText(files);
        FProcess = std::make_unique<QProcess>();
        FProcess->start(QStringLiteral("mosquitto"),
                        {QStringLiteral("-c"), QString::fromStdString(Folder + "/mosquitto.conf")});
        if (!FProcess->waitForStarted(5000)) return false;
        // The broker is ready once a connection succeeds. There are up to 200 tries of a 50 ms
        // wait plus a 10 ms sleep, about 12 s at most.
        for (int i = 0; i < 200; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(Port));
            if (s.waitForConnected(50)) return true;
            QThread::msleep(10);
        }
        return false;
    }
    std::string Folder;
    int Port = 0;
    // Gives 0 before Start has made the process.
    qint64 Pid() const { return FProcess ? FProcess->processId() : 0; }

private:
    std::unique_ptr<QProcess> FProcess;
};
