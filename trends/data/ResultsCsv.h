#pragma once
// Results files as one table for spreadsheets: a header row of names and
// units, then one row per history record of each run in turn. Qt-free.
//
// Columns: Run (the file's identifier), Time (hh:mm:ss), Elapsed [s] (since
// the run's first record, so runs line up), then the record's twelve values
// and rbes [$] (one dollar less the four worths). Numbers are written in the
// shortest form that reads back to the same value, with the point; a period
// of 1010 (no period) and a value that is not finite are left empty, as a
// gap. Fields are separated by commas and quoted where they must be; a text
// that a spreadsheet would take for a formula gets a leading apostrophe.
// Lines end with CR LF.

#include "trends/data/ResultsTrends.h"

#include <string>
#include <vector>

std::string ResultsCsvHeader();
// The rows of one run, appended to out.
void AppendResultsCsv(std::string& out, const TResultsRun& run);
// A text field as the table holds it.
std::string CsvField(const std::string& text);
