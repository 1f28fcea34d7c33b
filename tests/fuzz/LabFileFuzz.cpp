#include "FuzzTargets.h"

#include "lab/LabFile.h"
#include "lab/RodDrop.h"

#include <string_view>

std::string FuzzLabFile(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TLabParse parse = ParseLabText(text);
    if (!parse.Ok) {
        int lines = 1;
        for (char c : text) lines += c == '\n';
        if (parse.Error.empty()) return "refused without a reason";
        if (parse.Line < 1 || parse.Line > lines) return "refused at a line the file does not have";
        // What is quoted of the file is at most 80 characters, and the rest is short.
        if (parse.Error.size() > 300) return "a reason of " + std::to_string(parse.Error.size()) + " bytes";
        return {};
    }
    // What was read is written as it reads back.
    const std::string written = LabFileText(parse.File);
    const TLabParse back = ParseLabText(written);
    if (!back.Ok) return "the file as written does not read back: " + back.Error;
    if (LabFileText(back.File) != written) return "the file as written reads back as another";
    // The report measures every drop it holds, whatever its series.
    const TDelayedData delayed = DelayedDataOf(parse.File.DataSet, parse.File.Generation);
    for (const TLabDrop& drop : parse.File.Drops) {
        const TDropMeasurement m = MeasureDrop(drop, parse.File, delayed, nullptr);
        if (m.Ok && !(m.Power0 > 0)) return "a drop measured from no power";
    }
    return {};
}
