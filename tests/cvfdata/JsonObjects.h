#pragma once
// The objects of a JSON array as "{name=value;...}" texts, the way the
// writers show each value, for comparing result objects in one string.

#include <string>

#include "runtime/json/Elements.h"

namespace quovarn::testing {

inline std::string objects(const json::Array& a)
{
    std::string s;
    for (auto& e : a) {
        json::Object& o = e;
        s += "{";
        for (auto it = o.Begin(); it != o.End(); ++it) {
            json::UnknownElement::const_toStringVisitor v;
            it->element.Accept(v);
            s += it->name + "=" + v.text + ";";
        }
        s += "}";
    }
    return s;
}

} // namespace quovarn::testing
