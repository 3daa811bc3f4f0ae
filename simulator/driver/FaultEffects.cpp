#include "simulator/driver/FaultEffects.h"

#include <algorithm>

namespace quovarn::sim {

bool faultActs(Fault& f)
{
    uint32_t seen = f.hits++;
    return seen >= f.skip && seen - f.skip < f.times;
}

bool applyDataFaults(const Fault* f, std::vector<uint8_t>& out, size_t capacity, uint32_t seed)
{
    if (f == nullptr)
        return false;
    if (f->data)
        out = *f->data;
    if (f->garbage) {
        if (out.empty())
            out.resize(capacity);
        uint32_t x = seed * 2654435761u + f->hits + 1;
        for (uint8_t& b : out) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<uint8_t>(x);
        }
    }
    for (const Fault::Patch& p : f->patch) {
        if (p.offset + p.width > out.size())
            out.resize(p.offset + p.width, 0);
        for (unsigned i = 0; i < p.width; ++i)
            out[p.offset + i] = static_cast<uint8_t>(p.value >> (8 * i));
    }
    // What would have reached the host's buffer before the cuts.
    const size_t reaching = std::min(out.size(), capacity);
    if (f->truncate && out.size() > *f->truncate)
        out.resize(*f->truncate);
    // The last bytes of what would reach the host's buffer.
    if (f->shorten) {
        const size_t whole = out.size() < capacity ? out.size() : capacity;
        out.resize(whole > *f->shorten ? whole - *f->shorten : 0);
    }
    return std::min(out.size(), capacity) < reaching;
}

} // namespace quovarn::sim
