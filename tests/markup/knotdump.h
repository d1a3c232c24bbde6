/*
 * Flattens a knot and everything under it into one string by recursion, so that a test can compare
 * a whole tree with one literal.
 */
#pragma once

#include "markup/knot.h"
#include "testsupport/qtprinters.h"

#include <string>

// A one-line picture of a knot tree for assertions:
//   name attr attr="text" (child; child)
inline std::string DumpKnot(const TKnot& knot)
{
    std::string s = knot.Name().toStdString();
    for (TKnotParam* param = knot.FirstAttribute(); param; param = param->Next()) {
        s += " " + param->Name().toStdString();
        // Keeps a bare b apart from an empty b="".
        if (param->Kind() != TKnotValueKind::None)
            s += "=\"" + param->Text().toStdString() + "\"";
    }
    if (knot.HasChildren()) {
        s += " (";
        for (TKnot* child = knot.FirstChildKnot(); child; child = child->NextSiblingKnot()) {
            // A child without name or attributes prints as nothing, so "a ()" means one empty
            // child.
            s += DumpKnot(*child);
            if (child->NextSibling())
                s += "; ";
        }
        s += ")";
    }
    return s;
}
