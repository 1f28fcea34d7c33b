// Entry point of every GUI test program: one QApplication lives for all tests
// of the program, as widgets need it; each test builds its own widgets.
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    // Tests render off screen unless the caller chose a platform.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // What the windows keep in the user's settings stays in a folder of the
    // test program's own, never in the user's.
    const QString settings =
        QDir::temp().filePath(QStringLiteral("reactor-gui-test-settings-%1").arg(::getpid()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QDir(settings).removeRecursively();
    return result;
}
