#include "FuzzTargets.h"

#include "FuzzFile.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"

#include <algorithm>

std::string FuzzReakData(const std::uint8_t* data, std::size_t size) {
    static const TFuzzFolder folder("reakdata");
    const std::string path = folder.Write("ReakData.ini", data, size);
    // Lines as the reader counts them: LF, CR LF and a lone CR each end one,
    // and UTF-16 is read as the text it stands for.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = static_cast<int>(SplitLines(EditorText(bytes)).size()) + 1;
    try {
        InitReData(folder.Dir(), path);
    } catch (const TReakDataError& e) {
        // A refused file names itself, a line of it and the reason.
        if (e.File != path) return "error names another file";
        if (e.Line < 0 || e.Line > lines) return "error names a line the file does not have";
        if (e.Reason.empty()) return "error without a reason";
        if (e.Line > 0 && e.Param.empty()) return "error on a line without the parameter's name";
        return {};
    }
    // An accepted file leaves a model that can run.
    if (menepa < 1 || menepa > 3) return "delayed-neutron data set outside 1..3 accepted";
    if (Identifier.empty()) return "empty identifier";
    for (const double divisor : {pnet, emf, emc, emm, alegres, wcore})
        if (divisor == 0.0) return "a parameter the model divides by was set to 0";
    if (Period != 1010.0 || RhoTotal != -0.39 || !HistoryList.empty()) return "start values not set";
    return {};
}
