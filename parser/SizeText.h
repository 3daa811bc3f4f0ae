#pragma once
// Size texts such as 1.5 with a unit, as counts of 512-byte blocks.

namespace quovarn::parser {

// unit: 0 KB, 1 MB, 2 GB, 3 TB. The whole part is the decimal prefix of the
// text; the digits after a full stop are thousandths of the unit (one
// digit counts as hundreds, two as tens). Saturates instead of overflowing.
long long sizeTextBlocks(const char* text, int unit);

} // namespace quovarn::parser
