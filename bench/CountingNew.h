#pragma once
// Counts every allocation through operator new in a benchmark program that
// links CountingNew.cpp, so a benchmark can report allocations per call.

long AllocationCount();
