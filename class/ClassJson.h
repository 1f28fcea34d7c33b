#pragma once
// The class link's JSON: flat objects of strings, numbers and booleans, which
// is all its payloads hold. The writer escapes every control character; the
// reader takes exactly one object, refuses anything else (nesting, duplicate
// keys, trailing text) and bounds the key count. Qt-free.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

using TJsonValue = std::variant<std::string, double, bool>;

// Builds one object, keys in the order added.
class TJsonWriter {
public:
    TJsonWriter& Add(std::string_view key, std::string_view value);
    TJsonWriter& Add(std::string_view key, const char* value) { return Add(key, std::string_view(value)); }
    // Non-finite numbers are written as null, which the reader refuses, so
    // they never pass for a value.
    TJsonWriter& Add(std::string_view key, double value);
    TJsonWriter& Add(std::string_view key, std::int64_t value);
    TJsonWriter& Add(std::string_view key, int value) { return Add(key, static_cast<std::int64_t>(value)); }
    TJsonWriter& Add(std::string_view key, bool value);
    std::string Text() const { return FText + "}"; }

private:
    void Key(std::string_view key);
    std::string FText = "{";
};

// A JSON string literal of text (UTF-8 passes through; control characters,
// quote and backslash are escaped).
std::string JsonQuoted(std::string_view text);

struct TJsonObject {
    std::map<std::string, TJsonValue, std::less<>> Fields;
    const std::string* String(std::string_view key) const;
    std::optional<double> Number(std::string_view key) const;
    std::optional<bool> Bool(std::string_view key) const;
    bool Has(std::string_view key) const { return Fields.find(key) != Fields.end(); }
};

struct TJsonRead {
    bool Ok = false;
    TJsonObject Object;
    std::string Error; // where and what, when not Ok
};

inline constexpr std::size_t JsonMaxKeys = 64;
TJsonRead ReadJsonObject(std::string_view text);
