#pragma once
// The JSON element model of the response documents.

#include "runtime/json/Elements.h"
