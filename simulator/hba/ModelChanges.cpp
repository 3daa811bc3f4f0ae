// Changes of an HBA's model that raise no driver event of their own, made
// by a pending entry after a count of requests or at a simulated time: an
// enclosure's SES element types (its power supplies, fans, sensors and
// their status bytes) and a drive's product revision, so the library's
// monitors see them change between passes.

#include <stdexcept>
#include <string>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaEvents.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

using Json = nlohmann::json;

uint16_t handleOf(const Json& j, const char* key, const char* what)
{
    auto it = j.find(key);
    if (it == j.end())
        throw std::invalid_argument(std::string(what) + " needs " + key);
    const uint64_t v = numberFrom(*it);
    if (v > 0xFFFF)
        throw DescriptionError(std::string(what) + "." + key, "is out of range");
    return static_cast<uint16_t>(v);
}

void checkKeys(const Json& j, std::initializer_list<const char*> known, const char* what)
{
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known)
            ok = ok || it.key() == k;
        if (!ok)
            throw std::invalid_argument(std::string("unknown ") + what + " member " + it.key());
    }
}

} // namespace

bool isModelChange(const Json& desc) { return desc.is_object() && (desc.contains("ses") || desc.contains("revision")); }

void checkModelChange(const Hba& h, const Json& desc)
{
    if (desc.contains("ses")) {
        checkKeys(desc, {"after", "at", "ses"}, "pending");
        const Json& s = desc.at("ses");
        if (!s.is_object() || !s.contains("types") || !s.at("types").is_array())
            throw std::invalid_argument("pending ses needs an enclosure and its types");
        checkKeys(s, {"enclosure", "types"}, "pending ses");
        const uint16_t handle = handleOf(s, "enclosure", "pending ses");
        for (const HbaEnclosure& e : h.enclosures)
            if (e.handle == handle)
                return;
        throw std::invalid_argument("pending ses names no enclosure");
    }
    checkKeys(desc, {"after", "at", "revision", "handle"}, "pending");
    if (!desc.at("revision").is_string() || desc.at("revision").get<std::string>().size() > 4)
        throw std::invalid_argument("pending revision must be a text of at most 4 characters");
    handleOf(desc, "handle", "pending revision");
}

void applyModelChange(Simulator& sim, Hba& h, const Json& desc)
{
    const auto hold = sim.holdModel(); // a test's change beside the tool's threads
    checkModelChange(h, desc);
    if (desc.contains("ses")) {
        const Json& s = desc.at("ses");
        const uint16_t handle = handleOf(s, "enclosure", "pending ses");
        for (HbaEnclosure& e : h.enclosures)
            if (e.handle == handle) {
                if (!e.ses.is_object())
                    e.ses = Json::object();
                e.ses["types"] = s.at("types");
                e.sesPages.clear();
                sim.markChanged();
                sim.trace("hba change ioc=" + std::to_string(h.ioc) + " enclosure=" + std::to_string(handle) +
                          " ses");
            }
        return;
    }
    const uint16_t handle = handleOf(desc, "handle", "pending revision");
    for (SasDevice& d : h.sasDevices)
        if (d.handle == handle) {
            d.end.drive.revision = desc.at("revision").get<std::string>();
            sim.markChanged();
            sim.trace("hba change ioc=" + std::to_string(h.ioc) + " handle=" + std::to_string(handle) +
                      " revision=" + d.end.drive.revision);
        }
}

} // namespace quovarn::sim
