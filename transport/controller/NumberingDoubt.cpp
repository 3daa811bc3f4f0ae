#include "transport/controller/NumberingDoubt.h"

#include <algorithm>

#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Whether device a at place pa comes before device b at place pb: by group,
// then by the order within it, then (the same place) by the devices' own
// order, so that every combination orders alike.
bool comesBefore(const NumberingPlace& pa, std::size_t a, const NumberingPlace& pb, std::size_t b)
{
    if (pa.group != pb.group)
        return pa.group < pb.group;
    if (pa.edge != pb.edge)
        return pa.edge < pb.edge;
    if (pa.key != pb.key)
        return pa.key < pb.key;
    return a < b;
}

// The devices in the numbering when each one takes the place given for it:
// their indexes, in numbering order.
std::vector<std::size_t> numberingWith(const std::vector<const NumberingPlace*>& place)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < place.size(); ++i)
        if (place[i]->group != NumberingPlace::Out)
            order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return comesBefore(*place[a], a, *place[b], b); });
    return order;
}

// The numbers (positions) at which two numberings name different devices,
// or a device in one and none in the other.
void markDiffering(const std::vector<std::size_t>& chosen, const std::vector<std::size_t>& other,
                   std::vector<bool>& differs)
{
    const std::size_t longest = std::max(chosen.size(), other.size());
    if (differs.size() < longest)
        differs.resize(longest, false);
    for (std::size_t p = 0; p < longest; ++p) {
        const std::size_t a = p < chosen.size() ? chosen[p] : kNone;
        const std::size_t b = p < other.size() ? other[p] : kNone;
        if (a != b)
            differs[p] = true;
    }
}

// The number a device would take at the place, with every other device at
// its chosen place: how many of those come before it.
std::size_t numberAt(const std::vector<std::size_t>& chosen, const std::vector<const NumberingPlace*>& place,
                     const NumberingPlace& at, std::size_t self)
{
    std::size_t n = 0;
    for (std::size_t d : chosen)
        if (d != self && comesBefore(*place[d], d, at, self))
            ++n;
    return n;
}

// The id type a place's group gives a device, as a bit of a set; none out
// of the numbering.
uint32_t typeOfGroup(NumberingPlace::Group group)
{
    switch (group) {
    case NumberingPlace::CorvaneHw:
        return idTypeBit(CTRL_ID_HWR_NODE);
    case NumberingPlace::CorvaneSw:
        return idTypeBit(CTRL_ID_SWR_NODE);
    case NumberingPlace::HbaIt:
        return idTypeBit(CTRL_ID_HX_IT);
    case NumberingPlace::HbaIr3:
        return idTypeBit(CTRL_ID_HX_IR3);
    default:
        return 0;
    }
}

// The id types of the controllers a count that is not known may stand for:
// any of its road's.
uint32_t typesOfRoad(NumberingPlace::Group group)
{
    if (group == NumberingPlace::CorvaneHw || group == NumberingPlace::CorvaneSw)
        return idTypeBit(CTRL_ID_HWR_NODE) | idTypeBit(CTRL_ID_SWR_NODE);
    return idTypeBit(CTRL_ID_HX_IT) | idTypeBit(CTRL_ID_HX_IR3);
}

// The id types of the controllers that may stand at each number in a run
// in which nothing fails. Every device takes each of its places
// independently of the others, so a device at one of its places takes
// every number from the count of those that come before it whatever place
// they take to the count of those that may come before it (with no end
// when a count that is not known comes before it); a count that is not
// known stands at every number from the count of those that come before it
// whatever place they take.
std::vector<uint32_t> typesAt(const std::vector<NumberingDevice>& devices,
                              const std::vector<const NumberingPlace*>& place, std::size_t numbers)
{
    const std::size_t n = devices.size();
    auto placesOf = [&](std::size_t e) {
        std::vector<const NumberingPlace*> all{place[e]};
        for (const NumberingPlace& other : devices[e].others)
            all.push_back(&other);
        return all;
    };
    // How many devices come before the place whatever place they take, and
    // how many may.
    auto before = [&](const NumberingPlace& at, std::size_t self, std::size_t& least, std::size_t& most,
                      bool& endless) {
        least = most = 0;
        endless = false;
        for (std::size_t e = 0; e < n; ++e) {
            if (e == self)
                continue;
            if (devices[e].countUnknown) {
                endless = endless || comesBefore(devices[e].chosen, e, at, self);
                continue;
            }
            bool every = true;
            bool some = false;
            for (const NumberingPlace* q : placesOf(e)) {
                const bool first = q->group != NumberingPlace::Out && comesBefore(*q, e, at, self);
                every = every && first;
                some = some || first;
            }
            least += every ? 1 : 0;
            most += some ? 1 : 0;
        }
    };
    std::vector<uint32_t> types(numbers, 0);
    for (std::size_t d = 0; d < n; ++d) {
        std::size_t least = 0;
        std::size_t most = 0;
        bool endless = false;
        if (devices[d].countUnknown) {
            before(devices[d].chosen, d, least, most, endless);
            for (std::size_t p = least; p < numbers; ++p)
                types[p] |= typesOfRoad(devices[d].chosen.group);
            continue;
        }
        for (const NumberingPlace* at : placesOf(d)) {
            if (at->group == NumberingPlace::Out)
                continue;
            before(*at, d, least, most, endless);
            for (std::size_t p = least; p < numbers && (endless || p <= most); ++p)
                types[p] |= typeOfGroup(at->group);
        }
    }
    return types;
}

} // namespace

void NumberingDoubts::clear()
{
    past_.clear();
    beyond_.clear();
    unbounded_ = false;
}

const std::vector<NumberDoubtCause>& NumberingDoubts::pastList(std::size_t offset) const
{
    static const std::vector<NumberDoubtCause> none;
    if (offset < past_.size())
        return past_[offset];
    return unbounded_ ? beyond_ : none;
}

void NumberingDoubts::compute(const std::vector<NumberingDevice>& devices)
{
    clear();
    const std::size_t n = devices.size();
    std::size_t listed = 0;
    while (listed < n && devices[listed].id != nullptr && !devices[listed].countUnknown)
        ++listed;
    std::vector<std::size_t> unsettled;
    std::vector<std::size_t> uncounted;
    static const NumberingPlace kOut;
    std::vector<const NumberingPlace*> place(n, &kOut);
    for (std::size_t i = 0; i < n; ++i) {
        const NumberingDevice& d = devices[i];
        if (d.countUnknown) {
            uncounted.push_back(i);
            continue;
        }
        // A device without an id takes no number in this run.
        if (d.id != nullptr && i < listed)
            place[i] = &d.chosen;
        if (!d.others.empty())
            unsettled.push_back(i);
    }
    const std::vector<std::size_t> chosen = numberingWith(place);
    if (chosen.size() != listed)
        debugPrint(1, "NumberingDoubts: %zu devices numbered of %zu listed", chosen.size(), listed);

    // The causes of each number in doubt, by number (position).
    std::vector<std::vector<std::size_t>> causes;
    auto addCause = [&](std::size_t number, std::size_t device) {
        if (causes.size() <= number)
            causes.resize(number + 1);
        if (std::find(causes[number].begin(), causes[number].end(), device) == causes[number].end())
            causes[number].push_back(device);
    };

    std::size_t combinations = 1;
    for (std::size_t u : unsettled) {
        combinations *= 1 + devices[u].others.size();
        if (combinations > kMaxCombinations)
            break;
    }
    if (combinations <= kMaxCombinations) {
        // Every combination of the unsettled devices' places against the
        // one discovery chose.
        std::vector<bool> differs;
        std::vector<std::size_t> digit(unsettled.size(), 0);
        std::vector<const NumberingPlace*> varied = place;
        for (std::size_t c = 1; c < combinations; ++c) {
            for (std::size_t k = 0; k < unsettled.size(); ++k) {
                const NumberingDevice& d = devices[unsettled[k]];
                if (++digit[k] <= d.others.size()) {
                    varied[unsettled[k]] = &d.others[digit[k] - 1];
                    break;
                }
                digit[k] = 0;
                varied[unsettled[k]] = place[unsettled[k]];
            }
            markDiffering(chosen, numberingWith(varied), differs);
        }
        // What each number depends on: every unsettled device whose places
        // alone move it, or all of them when only their combination does.
        std::vector<bool> named(differs.size(), false);
        for (std::size_t u : unsettled) {
            std::vector<bool> alone;
            for (const NumberingPlace& other : devices[u].others) {
                varied = place;
                varied[u] = &other;
                markDiffering(chosen, numberingWith(varied), alone);
            }
            for (std::size_t p = 0; p < alone.size(); ++p)
                if (alone[p]) {
                    addCause(p, u);
                    named[p] = true;
                }
        }
        for (std::size_t p = 0; p < differs.size(); ++p)
            if (differs[p] && !named[p])
                for (std::size_t u : unsettled)
                    addCause(p, u);
    } else {
        // Too many to compare: every number from the first one any of them
        // may take or move is in doubt, up to the largest count.
        std::size_t first = kNone;
        std::size_t longest = chosen.size();
        for (std::size_t u : unsettled) {
            const NumberingDevice& d = devices[u];
            bool mayJoin = false;
            if (place[u]->group != NumberingPlace::Out)
                first = std::min(first, numberAt(chosen, place, *place[u], u));
            for (const NumberingPlace& other : d.others)
                if (other.group != NumberingPlace::Out) {
                    first = std::min(first, numberAt(chosen, place, other, u));
                    mayJoin = true;
                }
            if (place[u]->group == NumberingPlace::Out && mayJoin)
                ++longest;
        }
        for (std::size_t p = first; first != kNone && p < longest; ++p)
            for (std::size_t u : unsettled)
                addCause(p, u);
    }

    // A count that is not known: every number from its place on.
    std::size_t uncountedFrom = kNone;
    for (std::size_t c : uncounted) {
        const std::size_t from = numberAt(chosen, place, devices[c].chosen, c);
        uncountedFrom = std::min(uncountedFrom, from);
        for (std::size_t p = from; p < std::max(causes.size(), chosen.size()); ++p)
            addCause(p, c);
    }

    // A device whose own place is not settled says so on its id, whatever
    // its number.
    for (std::size_t u : unsettled)
        if (devices[u].id != nullptr)
            devices[u].id->setUnsettled(devices[u].subject, devices[u].reason);

    auto causeOf = [&](std::size_t device) { return NumberDoubtCause{devices[device].subject, devices[device].reason}; };
    const std::vector<uint32_t> mayName = typesAt(devices, place, std::min(causes.size(), listed));
    for (std::size_t p = 0; p < causes.size(); ++p) {
        if (p < listed) {
            for (std::size_t device : causes[p])
                devices[p].id->addNumberDoubt(devices[device].subject, devices[device].reason, mayName[p]);
            continue;
        }
        if (past_.size() < p - listed + 1)
            past_.resize(p - listed + 1);
        for (std::size_t device : causes[p])
            past_[p - listed].push_back(causeOf(device));
    }
    if (uncountedFrom != kNone) {
        unbounded_ = true;
        for (std::size_t c : uncounted)
            beyond_.push_back(causeOf(c));
    }
}
