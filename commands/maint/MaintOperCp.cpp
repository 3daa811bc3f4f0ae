#include "commands/maint/MaintOperCp.h"

#include "commands/maint/MaintCommon.h"

namespace quovarn {

Adapter* MaintOperCp::adapterOrFail(CpController* controller, const std::string& noManagerText,
                                    const std::string& lookupText)
{
    maint::AdapterLookup found = maint::findAdapter(controller, false);
    if (found.status == 0)
        return found.adapter;
    handleOuput(-1, found.noManager ? noManagerText : lookupText);
    return nullptr;
}

void MaintOperCp::finish(const json::Array& rows, int code, const std::string& description)
{
    if (!rows.Empty())
        *detailedStatus = rows;
    handleOuput(code, description);
}

} // namespace quovarn
