#pragma once

#include "elements/schemeoperations.h"

#include <QString>

class TCustomPathOrFileNameElement;

// The undoable changes of a path or file-name element: its value, its show mode
// and its store mode. Each keeps the new state and, once applied, the old one,
// and finds its element again by ID.

class TPathOrFileNameOperation final : public TElementOperation
{
public:
    TPathOrFileNameOperation(TCustomPathOrFileNameElement& element, QString value);

protected:
    void Apply(TElement& element) override;
    void Unapply(TElement& element) override;

private:
    QString m_value;
    QString m_oldValue;
};

// A mode switch of the element: the show or the store mode.
class TPathOrFileNameFlagOperation : public TElementOperation
{
public:
    TPathOrFileNameFlagOperation(TCustomPathOrFileNameElement& element, bool absolute);

    bool Absolute() const { return m_absolute; }

protected:
    virtual bool Flag(const TCustomPathOrFileNameElement& element) const = 0;
    virtual void SetFlag(TCustomPathOrFileNameElement& element, bool absolute) const = 0;

    void Apply(TElement& element) override;
    void Unapply(TElement& element) override;

private:
    bool m_absolute;
    bool m_oldAbsolute = false;
};

class TPathOrFileNameShowOperation final : public TPathOrFileNameFlagOperation
{
public:
    using TPathOrFileNameFlagOperation::TPathOrFileNameFlagOperation;
    QString Caption() const override;

protected:
    bool Flag(const TCustomPathOrFileNameElement& element) const override;
    void SetFlag(TCustomPathOrFileNameElement& element, bool absolute) const override;
};

class TPathOrFileNameStoreOperation final : public TPathOrFileNameFlagOperation
{
public:
    using TPathOrFileNameFlagOperation::TPathOrFileNameFlagOperation;
    QString Caption() const override;

protected:
    bool Flag(const TCustomPathOrFileNameElement& element) const override;
    void SetFlag(TCustomPathOrFileNameElement& element, bool absolute) const override;
};
