#pragma once
// Entry functions of the fuzz targets: each takes one input as the fuzzer
// hands it over and reads it the way the program reads its files. The same
// functions serve the libFuzzer programs (FuzzMain.cpp) and the replay of the
// checked-in corpora in the regular tests.
//
// Each returns an empty text when the input was handled as it must be, and a
// description of the broken rule otherwise; a crash, a hang or a sanitizer
// report is a failure as well.

#include <cstddef>
#include <cstdint>
#include <string>

// The rich-text reader, on the help window's document and laid out at its
// width. Needs a QGuiApplication.
std::string FuzzRichText(const std::uint8_t* data, std::size_t size);

// The reactor data file, read as start-up reads it.
std::string FuzzReakData(const std::uint8_t* data, std::size_t size);

// The profile reader, and the text catalogue looking texts up in it.
std::string FuzzProfile(const std::uint8_t* data, std::size_t size);

// The state file, read as the desk reads it: a state file, or lines put over
// a good state.
std::string FuzzStateFile(const std::uint8_t* data, std::size_t size);

// A lesson's text, parsed as the desk parses it.
std::string FuzzLesson(const std::uint8_t* data, std::size_t size);
// The class link's payload readers and text bounds, on one payload.
std::string FuzzClassWire(const std::uint8_t* data, std::size_t size);

// The station's record of its class, fed a run of payloads as from the broker.
std::string FuzzClassRoom(const std::uint8_t* data, std::size_t size);

// The lab file, read as lab-report reads it, and its drops measured.
std::string FuzzLabFile(const std::uint8_t* data, std::size_t size);
