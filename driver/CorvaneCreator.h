#pragma once
// The creator most Corvane command processors share: a processor serves
// the Corvane controller kind (7) only.

#include "driver/CommandProcessor.h"
#include "runtime/os/List.h"

#include <cstdint>

namespace quovarn {

// The kinds are kept in a list built on first use; a kind on the list gets
// a new processor, any other none.
template <typename Processor>
CommandProcessor* createForCorvane(std::uint16_t kind)
{
    static ArrayList<unsigned short>* kinds = nullptr;
    if (kinds == nullptr)
        kinds = new ArrayList<unsigned short>(2);
    if (kinds->getCount() == 0)
        kinds->add(7);
    for (std::uint16_t i = 0; i < kinds->getCount(); ++i)
        if (kinds->get(i) == kind)
            return new Processor();
    return nullptr;
}

} // namespace quovarn
