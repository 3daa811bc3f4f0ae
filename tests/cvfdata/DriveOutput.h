#pragma once
// What the drive-output tests share: the response-document tree as an
// ordered nlohmann JSON value (member order kept, numbers as integers), the
// document as the text and JSON writers print it, and a drive's element as
// the show commands find it.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "model/PhysicalDevice.h"
#include "runtime/json/Elements.h"
#include "runtime/output/Output.h"
#include "tests/model/SimController.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace quovarn::testing {

using Ordered = nlohmann::ordered_json;

class OrderedView : public json::ConstVisitor {
public:
    Ordered value;
    void Visit(const json::Array& array) override
    {
        Ordered out = Ordered::array();
        for (auto it = array.Begin(); it != array.End(); ++it) {
            OrderedView v;
            (*it).Accept(v);
            out.push_back(v.value);
        }
        value = out;
    }
    void Visit(const json::Object& object) override
    {
        Ordered out = Ordered::object();
        for (auto it = object.Begin(); it != object.End(); ++it) {
            OrderedView v;
            (*it).element.Accept(v);
            out[(*it).name] = v.value;
        }
        value = out;
    }
    void Visit(const json::TrivialType_T<long>& n) override { value = n.Value(); }
    void Visit(const json::TrivialType_T<unsigned long long>& n) override { value = n.Value(); }
    void Visit(const json::TrivialType_T<std::string>& t) override { value = t.Value(); }
    void Visit(const json::TrivialType_T<bool>& b) override { value = b.Value(); }
    void Visit(const json::Null&) override { value = nullptr; }
};

inline Ordered view(const json::Object& object)
{
    OrderedView v;
    v.Visit(object);
    return v.value;
}

// The document through the output front end in the given mode.
inline std::string printedAs(const json::Object& document, int mode)
{
    OutputMode = mode;
    responsesTotal = responsesLeft = 0;
    outputPageLength = 0;
    outputToFile = false;
    ::testing::internal::CaptureStdout();
    printResponse(document);
    std::string out = ::testing::internal::GetCapturedStdout();
    OutputMode = OUTPUT_TEXT;
    return out;
}

// Every trace line of the requests sent while it lives (pass-through
// frames included).
class OwnTrace {
public:
    OwnTrace() { sim::Simulator::instance().traceTo(dir_.file("trace")); }
    std::vector<std::string> lines() const { return test::splitLines(dir_.read("trace")); }
    size_t count(const std::string& text) const
    {
        size_t n = 0;
        for (const auto& l : lines())
            n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    test::TempDir dir_;
};

// The drive's element, after a refresh of the model when it is not known yet.
inline PhysicalDevice* driveOf(SimController& sim, uint16_t id)
{
    RaidManager* rm = sim.manager();
    if (rm == nullptr)
        return nullptr;
    PhysicalDevice* pd = rm->getPd(id);
    if (pd == nullptr && rm->refresh() == 0)
        pd = rm->getPd(id);
    return pd;
}

} // namespace quovarn::testing
