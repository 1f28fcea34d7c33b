#pragma once
// What a control rod drive is at a moment, apart from its timer's phase (the
// desk keeps that with its clock): a plain value, Qt-free.

#include <string>

struct TRodState {
    int Position = 0;     // 0 fully in .. 600 fully out
    int MotionStatus = 0; // -1 down, 0 bottom, 1 up, 2 top
    int StatusStored = 0; // what was last written to the Status property
    bool Up = false;      // a withdrawal requested
    bool Down = false;    // an insertion requested
    bool Scram = false;   // dropping
    bool Auto = false;    // under automatic control
    bool Enabled = false; // the rod's own gate for clicks
    double Worth = 0.0;   // inserted worth, $
    std::string Caption;  // UTF-8
    bool operator==(const TRodState&) const = default;
};
