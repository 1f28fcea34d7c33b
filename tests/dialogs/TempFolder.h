#pragma once
// The dialog tests' folders: one of its own per test, unique per run.

#include "tests/support/TestFolder.h"

using TTempFolder = TTestFolder;
