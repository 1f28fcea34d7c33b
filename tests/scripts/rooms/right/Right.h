#pragma once
#include "bottom/Base.h"
