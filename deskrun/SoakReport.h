#pragma once
// The soak's report, as desk-run prints it.

#include "deskrun/DeskSoak.h"

#include <iosfwd>

// What the soak checked and what it saw to out; a broken invariant, with the
// seed and the desk time, to err.
void PrintSoakReport(const TSoakOptions& options, const TSoakReport& report, std::ostream& out,
                     std::ostream& err);
