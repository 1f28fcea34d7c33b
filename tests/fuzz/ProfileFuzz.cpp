/*
 * Writes the fuzz input as a language profile and checks that each key listed under three
 * spellings of the General section reads back present, as valid UTF-8 within the length limit, and
 * that names ignore letter case. It then points the text catalogue at the same file and checks
 * every named text the same way; the catalogue's file name and cache are reset before returning,
 * whatever the outcome.
 */
#include "FuzzTargets.h"

#include "FuzzFile.h"
#include "platform/Profile.h"
#include "platform/TextEncoding.h"
#include "tests/support/NamedTexts.h"
#include "texts/LangText.h"

#include <cstring>

namespace {

// Never the value of a key: it is no valid UTF-8, and every value is.
const std::string Absent = "\xFF absent";

std::string CheckValue(const std::string& value) {
    if (!IsValidUtf8(value)) return "value is no valid UTF-8";
    // The byte length of the first MaxValueChars characters falls short of the whole value only
    // when the value has more characters than that.
    if (Utf8PrefixBytes(value, TProfile::MaxValueChars) != value.size()) return "value longer than the limit";
    return {};
}

} // namespace

std::string FuzzProfile(const std::uint8_t* data, std::size_t size) {
    static const TFuzzFolder folder("profile");
    const std::string path = folder.Write("Language.ini", data, size);

    TProfile profile(path);
    for (const char* section : {"General", "general", ""}) {
        for (const std::string& key : profile.Keys(section)) {
            const std::string value = profile.ReadString(section, key, Absent);
            if (value == Absent) return "a listed key reads as absent";
            if (std::string problem = CheckValue(value); !problem.empty()) return problem;
        }
    }
    if (profile.ReadString("General", "S0000", Absent) != Absent &&
        profile.ReadString("GENERAL", "s0000", Absent) == Absent)
        return "names depend on letter case";

    // The text catalogue on the same file: every text the desk asks for.
    LangFileName = path;
    // Discarding after setting the name makes LangText read the fuzzed file rather than what an
    // earlier run loaded.
    DiscardLangIni();
    std::string problem;
    for (const std::int32_t n : NamedTextNumbers()) {
        const std::string text = LangText(n);
        if (problem = CheckValue(text); !problem.empty()) break;
        const char* z = LangTextZ(n);
        // The C string must live in the shared buffer, fit inside it, and be a prefix of the full
        // text, since it may be cut short.
        if (z != LangTextBuf || std::strlen(z) >= LangTextBufSize || text.rfind(z, 0) != 0) {
            problem = "LangTextZ differs from LangText";
            break;
        }
    }
    LangFileName.clear();
    DiscardLangIni();
    return problem;
}
