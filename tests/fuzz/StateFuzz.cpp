/*
 * Feeds the fuzz input to the desk's state-file reader, either whole when it starts with the
 * format marker, or as name=value lines laid over the shipped critical state. A refusal must carry
 * a reason, a line within the file, and a desk text for any line above 0. An accepted state must
 * keep each numeric field inside its table range, come back unchanged through a write and reread,
 * and pass its trial minute on a model loaded once.
 */
#include "FuzzTargets.h"

#include "FuzzFile.h"
#include "desk/StateFields.h"
#include "desk/StateFile.h"
#include "model/Futas.h"
#include "model/ReData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// A state the desk could have written: the shipped critical state. An input
// that is not a state file of its own is read as lines put over it, so that
// values far from its own reach the ranges and the trial.
const std::string& GoodState() {
    // Read once, on the first call; a file that cannot be opened gives an empty base.
    static const std::string text = [] {
        std::ifstream in(std::string(REACTOR_LESSONS_SOURCE) + "/critical-100mw.state", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return text;
}

std::string Overlaid(std::string_view edits) {
    std::string text = GoodState();
    std::size_t at = 0;
    while (at < edits.size()) {
        std::size_t end = edits.find('\n', at);
        if (end == std::string_view::npos) end = edits.size();
        const std::string line(edits.substr(at, end - at));
        at = end + 1;
        const std::size_t eq = line.find('=');
        const std::string name = eq == std::string::npos ? line : line.substr(0, eq);
        // A name is looked for only at a line start, so the file's first line is never replaced;
        // an empty name, or one not found, appends the line instead.
        const std::size_t found = name.empty() ? std::string::npos : text.find("\n" + name);
        if (found == std::string::npos) {
            text += line + "\n";
            continue;
        }
        const std::size_t lineEnd = text.find('\n', found + 1);
        // The whole matched line is swapped for the edit: over "\nFoo=1\n" the edit "Foo=2" gives
        // "\nFoo=2\n".
        text.replace(found + 1, (lineEnd == std::string::npos ? text.size() : lineEnd) - found - 1, line);
    }
    return text;
}

} // namespace

std::string FuzzStateFile(const std::uint8_t* data, std::size_t size) {
    // The model data and tables are loaded on the first call only, since the trial below runs the
    // model.
    static const bool model = [] {
        InitReData(std::string(REACTOR_LESSONS_SOURCE) + "/", "");
        InitFutas();
        return true;
    }();
    (void)model;
    static const TFuzzFolder folder("state");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text =
        bytes.substr(0, StateFileFormat.size()) == StateFileFormat ? std::string(bytes) : Overlaid(bytes);
    const std::string path =
        folder.Write("fuzz.state", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const TStateRead read = ReadStateFile(path);
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (!read.Ok) {
        if (read.Reason.empty()) return "refused without a reason";
        if (read.Line < 0 || read.Line > lines) return "refused at a line the file does not have";
        // A refusal tied to a line must also name one of the desk's texts, not text 0.
        if (read.Line > 0 && read.Why.Text == 0) return "refused without a reason in the desk's texts";
        return {};
    }
    // What is taken is within every range of the table, reads back as it was
    // written, and is a state the model runs on from.
    TDeskState s = read.State;
    // Each numeric field is widened to double to meet its Min and Max; kinds other than these four
    // are not checked.
    for (const TStateField& f : DeskStateFields()) {
        if (!f.InFile()) continue;
        void* ref = f.Ref(s);
        double v = 0.0;
        switch (f.Kind) {
        case TStateKind::Double:
            v = *static_cast<double*>(ref);
            if (!std::isfinite(v)) return f.Name + " taken not finite";
            break;
        case TStateKind::Int:
            v = *static_cast<int*>(ref);
            break;
        case TStateKind::Int64:
            v = static_cast<double>(*static_cast<std::int64_t*>(ref));
            break;
        case TStateKind::UInt64:
            v = static_cast<double>(*static_cast<std::uint64_t*>(ref));
            break;
        default:
            continue;
        }
        if (v < f.Min || v > f.Max) return f.Name + " taken outside its range";
    }
    // Writing the state and reading that text back must give an equal state.
    const TStateRead again = ReadStateText(WriteStateText(read.State));
    if (!again.Ok) return "a state taken does not read back: " + again.Error();
    if (!(again.State == read.State)) return "a state taken reads back otherwise";
    if (!TrialMinute(StateTrialStart(read.State)).Passed) return "a state taken fails its trial";
    return {};
}
