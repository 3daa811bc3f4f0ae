// The PdDataCvf operations whose behaviour belongs to parts of the data classes
// not built yet: each answers -1 and says so in the debug log.
// One line per operation; keep the order: it is the slot order.

#include "cvfdata/PdDataCvf.h"
#include "model/ModelDebug.h"

namespace quovarn {

int PdDataCvf::PdInfo(json::Object*)
{
    return notYetBuilt("PdDataCvf::PdInfo");
}

int PdDataCvf::PdInfoDetail(json::Object*)
{
    return notYetBuilt("PdDataCvf::PdInfoDetail");
}

std::string PdDataCvf::getPdTableLegend()
{
    notYetBuilt("PdDataCvf::getPdTableLegend");
    return std::string();
}

std::string PdDataCvf::getJbodTableLegend()
{
    notYetBuilt("PdDataCvf::getJbodTableLegend");
    return std::string();
}

int PdDataCvf::getEpdInfo(json::Object*)
{
    return notYetBuilt("PdDataCvf::getEpdInfo");
}

} // namespace quovarn
