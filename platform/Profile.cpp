/*
 * Reads an INI-style file of sections and keys, loading it lazily on the first query. Section and
 * key names are matched case-insensitively through AsciiLower. Each section keeps its entries in
 * file order, with their original spelling, and an index from the lowered key to the entry's
 * position. ReadString, Has and Keys each load the file once, then answer from memory.
 */
#include "platform/Profile.h"

#include "platform/AsciiText.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"

#include <utility>

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string ValueOf(std::string_view raw) {
    std::string_view v = Trim(raw);
    // One matching pair of quotes is stripped, so 'a' gives a, while a mismatched "a' stays as
    // written.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v.remove_prefix(1);
        v.remove_suffix(1);
    }
    // The value is cut to the byte length Utf8PrefixBytes gives for TProfile::MaxValueChars.
    return std::string(v.substr(0, Utf8PrefixBytes(v, TProfile::MaxValueChars)));
}

} // namespace

TProfile::TProfile(std::string fileName)
    : FFileName(std::move(fileName)) {}

void TProfile::Load() {
    // FLoaded is set first, so a failed read is not retried on every query.
    FLoaded = true;
    FSections.clear();
    const TReadTextResult file = ReadTextFile(FFileName, LanguageFileBound);
    FReadError.clear();
    if (!file.Ok) {
        // A missing file gives an empty profile with no error; other failures keep their message.
        if (file.Refusal != TReadRefusal::Missing) FReadError = file.Error;
        return;
    }

    // Decode the file as a whole, so a single stray byte makes the whole file
    // Windows-1250 rather than mixing encodings line by line.
    // UTF-16 with its byte order mark is read as the UTF-8 it stands for.
    std::string text = DecodeText(EditorText(file.Text));

    // Lines before the first section header are ignored.
    TSection* current = nullptr;
    for (const std::string& raw : SplitLines(text)) {
        const std::string_view line = Trim(raw);
        if (line.empty()) continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // A header without "]" is skipped, and the current section is kept.
            if (close == std::string_view::npos) continue;
            // Repeated headers merge into one section, so "[ Main ]" and "[main]" are the same.
            current = &FSections[AsciiLower(Trim(line.substr(1, close - 1)))];
            continue;
        }
        // A comment is a line whose first character, after trimming, is ";".
        if (current == nullptr || line.front() == ';') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) continue;
        // The index records the entry's position before the push, so it stays valid as Entries
        // grows.
        auto [it, inserted] = current->Index.try_emplace(AsciiLower(key), current->Entries.size());
        if (!inserted) continue; // the first occurrence wins
        current->Entries.push_back({std::string(key), ValueOf(line.substr(eq + 1))});
    }
}

std::string TProfile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) {
    if (!FLoaded) Load();
    const auto s = FSections.find(AsciiLower(section));
    if (s == FSections.end()) return std::string(defaultValue);
    const auto k = s->second.Index.find(AsciiLower(key));
    if (k == s->second.Index.end()) return std::string(defaultValue);
    return s->second.Entries[k->second].Value;
}

bool TProfile::Has(std::string_view section, std::string_view key) {
    if (!FLoaded) Load();
    const auto s = FSections.find(AsciiLower(section));
    return s != FSections.end() && s->second.Index.count(AsciiLower(key)) != 0;
}

std::vector<std::string> TProfile::Keys(std::string_view section) {
    if (!FLoaded) Load();
    std::vector<std::string> keys;
    const auto s = FSections.find(AsciiLower(section));
    if (s == FSections.end()) return keys;
    // Keys come out in file order and original case, one per distinct key.
    for (const TEntry& e : s->second.Entries) keys.push_back(e.Key);
    return keys;
}
