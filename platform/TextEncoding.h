#pragma once
// Text encodings of the language files: the desk holds every text as UTF-8;
// files that are not valid UTF-8 are read as Windows-1250, the central
// European code page in which older language files were written. Qt-free.

#include <cstddef>
#include <string>
#include <string_view>

// True when the bytes are well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no UTF-16 surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// Windows-1250 bytes to UTF-8. The five bytes that the code page leaves
// undefined (0x81, 0x83, 0x88, 0x90, 0x98) become U+FFFD.
std::string Cp1250ToUtf8(std::string_view bytes);

// The Unicode code point of one byte in Windows-1250 or Windows-1252 (the
// western code page of most rich-text files). Bytes the code page leaves
// undefined give U+FFFD.
char32_t Cp1250ToUnicode(unsigned char byte);
char32_t Cp1252ToUnicode(unsigned char byte);

// The bytes as UTF-8: unchanged when they are valid UTF-8, otherwise decoded
// from Windows-1250.
std::string DecodeText(std::string_view bytes);

// Number of bytes of the first maxChars characters of a UTF-8 text (the whole
// text when it is shorter), so a cut never splits a character.
std::size_t Utf8PrefixBytes(std::string_view text, std::size_t maxChars);

// A token or line as a message quotes it: its first maxChars characters,
// followed by "..." (U+2026) when it was longer, so a huge bad token costs a
// line of the message, not megabytes.
inline constexpr std::size_t QuotedMaxChars = 80;
std::string QuotedText(std::string_view text, std::size_t maxChars = QuotedMaxChars);

// The largest cut of a UTF-8 text that is at most maxBytes long and ends on a
// character boundary.
std::size_t Utf8BoundaryAtOrBelow(std::string_view text, std::size_t maxBytes);

// The byte order mark that starts a text: UTF-8, UTF-16 little-endian (what
// Windows Notepad writes as "Unicode") or big-endian, or none.
enum class TByteOrderMark { None, Utf8, Utf16LE, Utf16BE };
TByteOrderMark ByteOrderMarkOf(std::string_view bytes);

// A text file's bytes as editors write them, without their byte order mark:
// UTF-16 with a mark becomes UTF-8 (unpaired surrogates and a last odd byte
// become U+FFFD), a UTF-8 mark is dropped, any other bytes stay as they are.
std::string EditorText(std::string_view bytes);
