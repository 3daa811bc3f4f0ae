// The VdDataCvf operations whose behaviour belongs to parts of the data classes
// not built yet: each answers -1 and says so in the debug log.
// One line per operation; keep the order: it is the slot order.

#include "cvfdata/VdDataCvf.h"
#include "model/ModelDebug.h"

namespace quovarn {

int VdDataCvf::getVdInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getVdInfo");
}

int VdDataCvf::getForeignVdInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getForeignVdInfo");
}

int VdDataCvf::getVdDetldInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getVdDetldInfo");
}

int VdDataCvf::getJbodDetldInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getJbodDetldInfo");
}

std::string VdDataCvf::getVdTableLegend(uint32_t)
{
    notYetBuilt("VdDataCvf::getVdTableLegend");
    return std::string();
}

std::string VdDataCvf::getEpdTableLegend(uint8_t)
{
    notYetBuilt("VdDataCvf::getEpdTableLegend");
    return std::string();
}

int VdDataCvf::getEpdInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getEpdInfo");
}

} // namespace quovarn
