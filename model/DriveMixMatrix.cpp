/*
 * Decides which kinds of drives may be mixed. kindOf turns a drive's codes into an index from 0 to
 * 3, set fills the table for each pair, and isMixAllowed reads it.
 */
#include "model/DriveMixMatrix.h"

namespace quovarn {

DriveMixMatrix* DriveMixMatrix::getInstance()
{
    static DriveMixMatrix matrix;
    return &matrix;
}

// Bit 1 marks solid state and bit 0 an interface code other than 2, so interface 2 with media type
// 1 gives 2.
uint8_t DriveMixMatrix::kindOf(uint8_t interfaceCode, uint8_t mediaType)
{
    const uint8_t solidState = mediaType != 0 ? 1 : 0;
    const uint8_t notSas = interfaceCode != 2 ? 1 : 0;
    return static_cast<uint8_t>(2 * solidState + notSas);
}

int DriveMixMatrix::set(uint8_t mediaMix, uint8_t ssdInterfaceMix, uint8_t hddInterfaceMix)
{
    // The first call fixes the table; later calls change nothing and still return 0.
    if (built_ != 0)
        return 0;
    mediaMix_ = mediaMix;
    ssdInterfaceMix_ = ssdInterfaceMix;
    hddInterfaceMix_ = hddInterfaceMix;
    for (uint8_t i = 0; i < 4; ++i) {
        for (uint8_t j = 0; j < 4; ++j) {
            uint8_t allowed;
            if (i == j)
                allowed = 1;
            else if ((i & 2) != (j & 2))
                allowed = mediaMix_ == 1 ? 1 : 0; // only exactly 1 permits mixing media
            else if ((i & 2) == 0)
                allowed = hddInterfaceMix_ != 0 ? 1 : 0;
            else
                allowed = ssdInterfaceMix_ != 0 ? 1 : 0;
            table_[i][j] = allowed;
        }
    }
    built_ = 1;
    return 0;
}

uint8_t DriveMixMatrix::isMixAllowed(uint8_t kindA, uint8_t kindB) const
{
    if (kindA > 3 || kindB > 3)
        return 0;
    return table_[kindA][kindB];
}

} // namespace quovarn
