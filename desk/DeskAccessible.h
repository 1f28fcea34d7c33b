#pragma once
// The desk for a screen reader: every control and read-out named and
// described in the chosen language (the two control rods apart, though both
// are captioned MAN), lamps that say their state in words, and the message
// lines and trips told as they come. Meter values change ten times a second
// and are only read when asked for, never told.

#include <QString>

#include <functional>

class TForm1;

// Names, descriptions and lamp words from the language file; SetTexts calls it.
void SetAccessibleTexts(TForm1& desk);

// Tells the screen reader a line as an alert (a message line, a trip).
void AnnounceToReader(TForm1& desk, const QString& line);
// Hears each line told (a tool's or a test's watch, as no reader may listen).
extern std::function<void(const QString&)> OnAnnounce;
