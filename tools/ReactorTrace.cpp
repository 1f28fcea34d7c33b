// reactor-trace: runs the reactor model without a window.
//
//   reactor-trace [--data FILE] < steps
//   reactor-trace --version
//
// Each input line is one 0.1 s step: "rbes SourceNow PumpOn [tin]" separated by
// blanks; lines starting with '#' and blank lines are skipped. A tin that
// differs from the one before sets the coolant, LastState(10), to it as well
// (the desk changes only tin). After each step one line goes out: the step
// number, LastState(1..10) and RhoTotal.
// Exit status: 0 done, 1 reactor data file refused, 2 bad input or usage.

#include "model/Futas.h"
#include "model/ReData.h"
#include "platform/AsciiText.h"
#include "platform/Files.h"
#include "platform/TextToNumber.h"

#include "ReactorVersion.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::vector<std::string_view> SplitBlanks(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (IsBlank(line[i]) || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]) && line[i] != '\r') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// 17 significant digits, so that the values read back exactly.
void PutReal(std::string& out, double v) {
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 16);
    out += ' ';
    out.append(buf, ec == std::errc() ? end : buf);
}

struct TStepInput {
    double Rho = 0, Source = 0;
    bool Pump = false;
    bool HasTin = false;
    double Tin = 0;
};

bool ParseStep(const std::vector<std::string_view>& f, TStepInput& in) {
    if (f.size() < 3 || f.size() > 4) return false;
    const auto rho = TextToReal(f[0]);
    const auto source = TextToReal(f[1]);
    const auto pump = TextToInt(f[2]);
    if (!rho || !source || !pump || (*pump != 0 && *pump != 1)) return false;
    in = {*rho, *source, *pump == 1, false, 0.0};
    if (f.size() == 4) {
        const auto t = TextToReal(f[3]);
        if (!t) return false;
        in.HasTin = true;
        in.Tin = *t;
    }
    return true;
}

const char* FaultWord(TModelFaultCode code) {
    switch (code) {
    case TModelFaultCode::SteadyStartNotFinite:
        return "the steady start is not finite";
    case TModelFaultCode::StepNotFinite:
        return "the state is not finite; the last finite state is kept";
    case TModelFaultCode::ErrorBoundNotMet:
        return "the error bound was not met; the step ends short of 0.1 s";
    case TModelFaultCode::None:
        break;
    }
    return "no fault";
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << "usage: reactor-trace [--data FILE] < STEPS\n"
                     "       reactor-trace --help | --version\n"
                     "\n"
                     "Runs the reactor model without a window: each input line is one 0.1 s step,\n"
                     "\"rbes SourceNow PumpOn [tin]\"; after each step one line goes out with the step\n"
                     "number, LastState(1..10) and RhoTotal. Lines beginning with # are skipped.\n"
                     "\n"
                     "  --data FILE           the reactor data file instead of the shipped one\n"
                     "  --help                print this and end\n"
                     "  --version             print the version and end\n"
                     "\n"
                     "Exit status: 0 done, 1 reactor data file refused, 2 bad input or usage.\n";
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "reactor-trace (Reactor Desk) " << ReactorVersion << '\n';
        return 0;
    }
    std::string dataFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) {
            dataFile = argv[++i];
        } else {
            std::cerr << "reactor-trace: "
                      << (arg == "--data"
                              ? std::string("--data needs a file")
                              : "unknown argument " + arg.substr(0, 80) + (arg.size() > 80 ? "\u2026" : ""))
                      << '\n'
                      << "usage: reactor-trace [--data FILE] < steps\n"
                         "  each input line: rbes SourceNow PumpOn(0|1) [tin]\n";
            return 2;
        }
    }
    if (const std::string why = dataFile.empty() ? "" : WhyNoFile(dataFile); !why.empty()) {
        std::cerr << "reactor-trace: reactor data file " << dataFile << " " << why << '\n';
        return 1;
    }
    try {
        InitReData(ExecutableDir(), dataFile);
    } catch (const TReakDataError& e) {
        std::cerr << "reactor-trace: reactor data file refused: " << e.what() << '\n';
        return 1;
    }
    InitFutas();

    std::string line, out;
    int lineNo = 0, step = 0, faultsSeen = 0;
    while (std::getline(std::cin, line)) {
        ++lineNo;
        const auto fields = SplitBlanks(line);
        if (fields.empty() || fields[0].front() == '#') continue;
        TStepInput in;
        if (!ParseStep(fields, in)) {
            std::cerr << "reactor-trace: line " << lineNo
                      << ": expected \"rbes SourceNow PumpOn(0|1) [tin]\", got \"" << line << "\"\n";
            return 2;
        }
        // What the desk cycle does to the model before each step, but for a
        // new inlet temperature: this tool's own rule sets the coolant to it
        // at once, where the desk changes only tin and lets the coolant
        // follow through the heat balance. The expected outputs hold it.
        RhoPrev = rbes;
        rbes = in.Rho;
        SourcePrev = SourceNow;
        SourceNow = in.Source;
        PumpOn = in.Pump;
        if (in.HasTin && in.Tin != tin) {
            tin = in.Tin;
            LastState[10] = in.Tin;
        }
        FutasStep();
        ++step;
        if (ModelFault.Count != faultsSeen) {
            faultsSeen = ModelFault.Count;
            std::cerr << "reactor-trace: step " << step << ": " << FaultWord(ModelFault.Code) << '\n';
        }
        out = std::to_string(step);
        for (int k = 1; k <= 10; ++k) PutReal(out, LastState[k]);
        PutReal(out, RhoTotal);
        out += '\n';
        std::fputs(out.c_str(), stdout);
    }
    return 0;
}
