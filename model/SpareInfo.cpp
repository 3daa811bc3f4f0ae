// The hot-spare section of a drive's output.

#include <string>

#include "model/Array.h"
#include "model/Spare.h"
#include "runtime/json/Elements.h"
#include "runtime/messages/Messages.h"

namespace quovarn {

// Writes into the caller's object and returns 0 in every case; a null object is accepted and
// leaves nothing written.
int Spare::getSpareInfo(json::Object* out)
{
    if (out == nullptr)
        return 0;
    const char* word = Resource::getInstance()->getPersonality() == 3 ? "Spare" : "Hot Spare";
    json::Object& o = *out;
    o["Type"] = json::String(std::string(isDedicated() ? "Dedicated " : "Global ") + word, 0);
    bool affinity = false;
    // A flag that cannot be read is shown as "No", the same as a flag that is off.
    o["Enclosure Affinity"] = json::String(hasEnclAffinity(&affinity) == 0 && affinity ? "Yes" : "No", 0);
    bool revertible = false;
    o["Revertible"] = json::String(isRevertible(&revertible) == 0 && revertible ? "Yes" : "No", 0);
    if (isDedicated()) {
        std::string refs;
        for (uint16_t i = 0; i < arrays_->getCount(); ++i) {
            uint16_t ref = 0;
            // An array without a readable reference is left out, and the others are still listed.
            if (arrays_->get(i) == nullptr || arrays_->get(i)->getArrayRef(&ref) != 0)
                continue;
            // Arrays 0 and 2 give "0, 2".
            if (!refs.empty())
                refs += ", ";
            refs += std::to_string(ref);
        }
        o["Dedicated Array(s)"] = json::String(refs, 0);
    }
    return 0;
}

} // namespace quovarn
