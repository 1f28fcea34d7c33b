#pragma once
// Names of the text numbers of the language files. Each room lists its texts
// once, as X(name, number) entries of one list macro; that list gives the
// names and the array of the room's numbers, so that every named text is one
// that the language-file test requires of every language file, and the list
// is never kept by hand beside the names.
//
//   #define REACTOR_ROOM_TEXTS(X) X(TextFirst, 10) X(TextSecond, 11)
//   REACTOR_ROOM_TEXTS(REACTOR_TEXT_NAME)
//   inline constexpr int RoomTextNumbers[] = {REACTOR_ROOM_TEXTS(REACTOR_TEXT_NUMBER)};

#define REACTOR_TEXT_NAME(name, number) inline constexpr int name = number;
#define REACTOR_TEXT_NUMBER(name, number) number,
