#include "model/LangText.h"

#include "platform/AsciiCase.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

std::string LangFolder;
std::string LangFileName;
std::unique_ptr<TProfile> LangIni;
char LangTextBuf[LangTextBufSize];

namespace {
const char* const NoText = "None";
}

std::string LangTextKey(std::int32_t n) {
    // In 64 bits, so the numbers near the top of the range do not overflow.
    const std::string digits = std::to_string(std::int64_t{n} + 10000);
    return "S" + digits.substr(1, 6);
}

std::string LangText(std::int32_t n) {
    if (LangFileName.empty()) return NoText;
    if (!LangIni) LangIni = std::make_unique<TProfile>(LangFileName);
    return LangIni->ReadString("General", LangTextKey(n), NoText);
}

const char* LangTextZ(std::int32_t n) {
    const std::string text = LangText(n);
    const std::size_t len = Utf8PrefixBytes(text, LangTextZMaxChars);
    // len <= 4 * LangTextZMaxChars for valid UTF-8; the clamp guards the rest.
    const std::size_t copied = std::min(len, LangTextBufSize - 1);
    std::memcpy(LangTextBuf, text.data(), copied);
    LangTextBuf[copied] = '\0';
    return LangTextBuf;
}

void DiscardLangIni() {
    LangIni.reset();
}

std::vector<std::string> LanguageNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    const std::filesystem::directory_iterator end;
    while (!ec && it != end) {
        const std::string file = it->path().filename().string();
        if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".ini") == 0)
            names.push_back(file.substr(0, file.find('.')));
        it.increment(ec);
    }
    // A folder listing comes in no useful order: sort by name, ignoring
    // ASCII letter case, with the exact spelling breaking ties.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const std::string la = AsciiLower(a), lb = AsciiLower(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::string LanguageFileOf(const std::string& folder, const std::string& name) {
    return folder + PathSeparator + name + ".ini";
}
