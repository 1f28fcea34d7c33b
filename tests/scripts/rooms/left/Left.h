#pragma once
#include "bottom/Base.h"
#include "right/Right.h"
