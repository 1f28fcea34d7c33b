// The libFuzzer program of one target; REACTOR_FUZZ_ENTRY names its entry
// function. A broken rule aborts, so libFuzzer keeps the input.
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

#ifdef REACTOR_FUZZ_GUI
#include <QGuiApplication>
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifdef REACTOR_FUZZ_GUI
    // Text layout needs fonts, and fonts need a GUI application; Qt must not
    // see libFuzzer's arguments.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = REACTOR_FUZZ_ENTRY(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "broken rule: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
