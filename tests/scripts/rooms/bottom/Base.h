#pragma once
#include "top/Top.h"

#include <QString>
