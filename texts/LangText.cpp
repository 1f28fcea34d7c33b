/*
 * Looks up numbered texts in the [General] section of the chosen language file, and lists and
 * judges the language files of a folder. The reader of LangFileName is opened on demand and kept
 * in LangIni until DiscardLangIni drops it, so a changed choice is read afresh. LangTextZ passes
 * LangText's result through one shared static buffer. LanguageEntries builds the dialog's list.
 * LanguageFileProblem measures a file against the reference that ReferenceLanguageFile finds.
 */
#include "texts/LangText.h"

#include "platform/AsciiText.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_map>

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
    // The reader opens on the first lookup and serves every later one until DiscardLangIni drops
    // it.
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
    // Every call writes the same static buffer, so a caller that keeps two texts must copy the
    // first.
    return LangTextBuf;
}

void DiscardLangIni() {
    LangIni.reset();
}

std::vector<TLanguageEntry> LanguageEntries(const std::string& folder) {
    std::vector<TLanguageEntry> entries;
    std::error_code ec;
    // The error_code forms throw nothing. A missing folder leaves ec set and the list empty, and
    // an error mid-listing ends the loop with the entries found so far.
    std::filesystem::directory_iterator it(folder, ec);
    const std::filesystem::directory_iterator end;
    while (!ec && it != end) {
        std::string file = it->path().filename().string();
        if (file.size() >= 4 && EqualsIgnoreAsciiCase(std::string_view(file).substr(file.size() - 4), ".ini"))
            entries.push_back({file.substr(0, file.find('.')), std::move(file)});
        it.increment(ec);
    }

    // Names shown more than once (or not at all) give way to longer ones, each
    // of which names one file: without ".ini", then the whole file name.
    // Counted once per stage, so a folder of many files costs its sort.
    for (auto stage : {0, 1}) {
        std::unordered_map<std::string, int> uses;
        for (const TLanguageEntry& e : entries) ++uses[e.Name];
        std::vector<bool> clash;
        // Clashes are decided before any renaming, so all entries sharing a name move on together.
        // "x.ini" and "x.INI" both still read "x" after stage 0, so stage 1 shows their full
        // names.
        for (const TLanguageEntry& e : entries) clash.push_back(e.Name.empty() || uses[e.Name] > 1);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!clash[i]) continue;
            const std::string& file = entries[i].FileName;
            entries[i].Name = stage == 0 ? file.substr(0, file.size() - 4) : file;
        }
    }

    // A folder listing comes in no useful order: sort by name, ignoring
    // ASCII letter case, with the exact spelling breaking ties.
    std::sort(entries.begin(), entries.end(), [](const TLanguageEntry& a, const TLanguageEntry& b) {
        const std::string la = AsciiLower(a.Name), lb = AsciiLower(b.Name);
        // Ties fall to the exact name and then to the file name, so the order does not depend on
        // the listing.
        return la != lb ? la < lb : a.Name != b.Name ? a.Name < b.Name : a.FileName < b.FileName;
    });
    return entries;
}

std::string LanguageFileOf(const std::string& folder, const std::string& fileName) {
    return folder + PathSeparator + fileName;
}

bool LanguageHoldsTexts(const std::string& path) {
    TProfile file(path);
    return !file.Keys("General").empty();
}

std::string LanguageFileProblem(const std::string& path, const std::string& reference) {
    // Reading is bounded by LanguageFileBound, so an oversized or non-regular file is refused
    // before TProfile parses it. Each refusal becomes a phrase that reads on after the path.
    const TReadTextResult read = ReadTextFile(path, LanguageFileBound);
    if (!read.Ok) {
        switch (read.Refusal) {
        case TReadRefusal::Missing:
            return "does not exist";
        case TReadRefusal::NotAFile:
            return "is " + read.Error;
        case TReadRefusal::TooLarge:
            return "is larger than the " + BoundText(LanguageFileBound) + " a language file may hold";
        default:
            return "cannot be read: " + read.Error;
        }
    }
    TProfile file(path);
    const std::vector<std::string> keys = file.Keys("General");
    if (keys.empty()) return "holds no texts";
    std::error_code ec;
    // With no reference, or when the reference is this very file, there is nothing to compare. If
    // equivalent fails it yields false, and the comparison goes ahead.
    if (reference.empty() || std::filesystem::equivalent(path, reference, ec)) return {};
    TProfile whole(reference);
    std::size_t missing = 0, count = 0;
    std::string first;
    for (const std::string& key : whole.Keys("General")) {
        ++count;
        if (file.Has("General", key)) continue;
        // The post-increment records only the first missing key, in the reference's key order.
        if (missing++ == 0) first = key;
    }
    if (missing == 0) return {};
    return "is incomplete (cut short?): it lacks " + std::to_string(missing) + " of the " +
           std::to_string(count) + " texts, the first " + first;
}

std::string ReferenceLanguageFile(const std::string& folder) {
    const std::string path = LanguageFileOf(folder, "English.ini");
    return FileExists(path) ? path : std::string();
}
