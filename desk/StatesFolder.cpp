/*
 * Appends "states" to the results folder, makes that folder, returns it.
 */
#include "desk/StatesFolder.h"

std::string UserStatesFolder(const TLocations& where) {
    const std::string folder = where.ResultsFolder + "states";
    MakeFolders(folder);
    return folder;
}
