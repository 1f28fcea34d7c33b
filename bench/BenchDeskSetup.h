#pragma once
// What a bench does before it makes a desk: the model's parameters and
// state at their start, the history recorder, and the English texts from the
// Languages folder beside the bench.

#include "model/Futas.h"
#include "model/Outputfv.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "texts/LangText.h"

inline void PrepareDeskBench() {
    InitReData(ExecutableDir(), "");
    InitFutas();
    InitOutputfv();
    LangFolder = ExecutableDir() + "Languages";
    LangFileName = LangFolder + PathSeparator + "English.ini";
    DiscardLangIni();
}
