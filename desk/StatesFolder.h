#pragma once
// The one folder where the operator's state files go and where Save state
// and Open state both start: states/ in the folder the results are written to
// (beside the executable in a build tree, the documents folder's
// "Reactor desk" when installed). Qt-free.

#include "platform/Locations.h"

#include <string>

// The folder, ending without a separator; made when it is not there (an
// error leaves it unmade: the dialog then starts where it can).
std::string UserStatesFolder(const TLocations& where);
