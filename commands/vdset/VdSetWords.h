#pragma once
// Helpers the virtual-drive property and operation processors share.

#include "model/RaidElement.h"
#include "model/VirtualDisk.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"
#include "runtime/messages/Messages.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace quovarn::vdset {

// A message template with the object word in its one %s.
inline std::string templ(int id, const std::string& word)
{
    char text[256];
    std::snprintf(text, sizeof text, Resource::getInstance()->getMessage(id), word.c_str());
    return text;
}

inline std::uint8_t targetOf(VirtualDisk* vd)
{
    auto* id = dynamic_cast<VdId*>(vd->getId());
    return id != nullptr ? id->getTargetId() : 0xFF;
}

// The first volume of the list with the target id; null when there is none.
inline VirtualDisk* findByTarget(ArrayList<VirtualDisk*>* vds, std::uint8_t target)
{
    for (std::uint16_t i = 0; vds != nullptr && i < vds->getCount(); ++i)
        if (targetOf(vds->get(i)) == target)
            return vds->get(i);
    return nullptr;
}

inline const char* controllerWord() { return Resource::getInstance()->getPersonality() == 3 ? "Adapter" : "Controller"; }

// The object word of the templates ("VD") and its long form ("Virtual Drive").
inline const char* vdWord() { return Resource::getInstance()->getPersonality() == 3 ? "LD" : "VD"; }
inline const char* vdDetailWord()
{
    return Resource::getInstance()->getPersonality() == 3 ? "Logical Drive" : "Virtual Drive";
}

// {"Ctrl", "VD", "Status", "ErrCd", "ErrMsg"}: the result of one virtual
// drive of a controller-wide command ("-" as the message of code 0).
inline void ctrlVdStatusRow(std::uint8_t ctrl, std::uint8_t vd, int code, const std::string& message,
                            json::Object& row)
{
    row["Ctrl"] = json::Number(ctrl);
    row["VD"] = json::Number(vd);
    row["Status"] = json::String(code == 0 ? "Success" : "Failed");
    row["ErrCd"] = json::Number(code);
    row["ErrMsg"] = json::String(code == 0 ? "-" : message);
}

} // namespace quovarn::vdset
