#pragma once
// The columns a VD row and a foreign VD row share, made in one place.

#include <cstdint>

#include "hbadata/ITUtilsVdRecords.h"
#include "runtime/json/Elements.h"

namespace quovarn::hba {

// "VD", "TYPE", "State", "Access", "Consist", "Cache", then "Size" when
// sizeText is not null, then "Name".
void putVdColumns(json::Object& row, const HX_LD_HEAD& ld, const char* sizeText);

} // namespace quovarn::hba
