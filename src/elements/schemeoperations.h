#pragma once

#include "foundation/operation.h"

// The group of one user action on a scheme, with the kind of action it was.
class TSchemeGroupingOperation : public TGroupingOperation
{
public:
    TSchemeGroupingOperation(QString caption, int kind)
        : TGroupingOperation(std::move(caption)), m_kind(kind)
    {
    }

    int Kind() const { return m_kind; }

private:
    int m_kind;
};
