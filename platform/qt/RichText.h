#pragma once
// A reader of rich-text files (RTF), the format of the desk's help files, into
// a Qt text document. Qt has no RTF reader of its own.
//
// It reads what help files use: groups, paragraphs and their alignment,
// indents and spacing, bold, italic, underline, strike-through, hidden text,
// font sizes, colours from the colour table, fonts from the font table, raised
// and lowered text, "\'hh" bytes in the file's code page (Windows-1250 and
// Windows-1252; a font's character set chooses between them), "\u" characters
// with their "\ucN" fallback skipped, and the usual special characters. It
// skips what it does not show: destinations marked "\*" and the known ones
// such as pictures, objects, the style sheet, document information, headers
// and footers.
//
// Any input is safe: groups nested deeper than RichTextMaxDepth are skipped,
// every byte is read once with bounded work, and sizes and indents are kept
// within sane limits, so a damaged file shows what can be shown and never
// crashes or hangs.

#include <string_view>

class QTextDocument;

inline constexpr int RichTextMaxDepth = 128;

// Replaces doc's contents with the RTF text in bytes. Returns false, leaving
// doc empty, when the bytes are no RTF at all (they do not begin with "{\rtf",
// blanks and a UTF-8 byte order mark aside).
bool ReadRichText(std::string_view bytes, QTextDocument& doc);
