#pragma once
// The creator most command processors share: a processor serves one
// controller kind, for most the Corvane kind (7) only.

#include "driver/CommandProcessor.h"
#include "runtime/os/List.h"

#include <cstdint>

namespace quovarn {

// The kinds are kept in a list built on first use; a kind on the list gets
// a new processor, any other none.
template <typename Processor, std::uint16_t Served>
CommandProcessor* createForKind(std::uint16_t kind)
{
    static ArrayList<unsigned short>* kinds = nullptr;
    if (kinds == nullptr)
        kinds = new ArrayList<unsigned short>(2);
    if (kinds->getCount() == 0)
        kinds->add(Served);
    for (std::uint16_t i = 0; i < kinds->getCount(); ++i)
        if (kinds->get(i) == kind)
            return new Processor();
    return nullptr;
}

template <typename Processor>
CommandProcessor* createForCorvane(std::uint16_t kind)
{
    return createForKind<Processor, 7>(kind);
}

} // namespace quovarn
