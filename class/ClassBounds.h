#pragma once
// The class link's bounds: how big a payload of each kind may be, how long a
// text that the station or the desk shows may be, and the helpers that cut,
// escape, split and join texts within those bounds. Qt-free.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The broker takes no packet above this (its max_packet_size): a hand-in goes
// in chunks whose payload stays below it with the topic and header.
inline constexpr std::size_t ClassPacketBound = 256 * 1024;
// A chunk's encoded text: room is left for the other keys, the topic and the
// packet's header.
inline constexpr std::size_t HandInChunkText = 200 * 1024;
// Every payload but a hand-in's chunk is small: a state, a line, an answer, a
// status with its offers, a command.
inline constexpr std::size_t SmallPayloadBound = 16 * 1024;
inline constexpr std::size_t ChunkPayloadBound = 240 * 1024;
// A hand-in as a whole, and in parts; a day's results file is about 13 MB.
inline constexpr std::size_t HandInBound = 64 * 1024 * 1024;
inline constexpr int MaxHandInParts = 400;

// What is shown: a message line, an answer's reason, an identifier, a log line.
inline constexpr std::size_t ShownLineBound = 400;
inline constexpr std::size_t ShownNameBound = 64;
// What a desk quotes of a file or a command in an answer.
inline constexpr std::size_t QuoteBound = 80;

// The text cut on a UTF-8 character boundary to at most maxBytes, with "..."
// at its end when it was cut (within maxBytes).
std::string CutText(std::string_view text, std::size_t maxBytes);

// Every stretch in double quotes cut to QuoteBound characters ("..." ending
// the cut), then the whole cut to maxBytes.
std::string CutQuotes(std::string_view text, std::size_t maxBytes = ShownLineBound);

// One line for a log or a list: every control character (C0, DEL, and the
// Unicode line and paragraph separators) written as an escape (\n, \r, \t,
// \xHH, \u2028), bytes that are no UTF-8 as \xHH, and the whole cut to
// maxBytes. It never holds a line end, so it never makes two lines. A line
// made plain stays as it is when made plain again.
std::string PlainLine(std::string_view text, std::size_t maxBytes = ShownLineBound);

// The text in pieces, each cut on a UTF-8 boundary (a byte where the text
// is no UTF-8), such that the piece written as a JSON string is at most
// maxQuoted bytes. Joined, the pieces are the text; an empty text is one piece.
std::vector<std::string> ChunkText(std::string_view text, std::size_t maxQuoted = HandInChunkText);

// A list in one string, for a flat payload: items joined by '|' (an item
// never holds one: those are left out), and read back; empty items are
// skipped, at most maxItems are read, each cut to maxBytes.
std::string JoinList(const std::vector<std::string>& items);
std::vector<std::string> SplitList(std::string_view list, std::size_t maxItems = 200,
                                   std::size_t maxBytes = ShownNameBound);
