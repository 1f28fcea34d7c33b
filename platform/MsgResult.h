#pragma once
// What the desk's message box returns: the button that was pressed, with the
// platform's result codes (IDOK .. IDNO), or None when the box ended another
// way or could not be shown. Qt-free: desk-run's scripts name these answers.

#include <cstdint>

enum class TMsgResult : std::int16_t {
    None = 0,
    OK = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7
};
