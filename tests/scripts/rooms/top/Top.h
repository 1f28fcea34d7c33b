#pragma once
#include "bottom/Base.h"
#include "left/Left.h"
#include "right/Right.h"
