#pragma once
// Helpers the virtual-drive property and operation processors share.

#include "model/RaidElement.h"
#include "model/VirtualDisk.h"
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

inline const char* controllerWord() { return Resource::getInstance()->getPersonality() == 3 ? "Adapter" : "Controller"; }

} // namespace quovarn::vdset
