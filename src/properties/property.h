#pragma once

#include "foundation/bracket.h"
#include "foundation/node.h"

#include <QString>

#include <utility>

class TKnot;

// Node messages that travel through a property tree.
enum TPropertyMessage : TNodeMessage {
    pmChanged = 1,    // bubbled by a property whose value changed; param1 is the property
    pmFirstStart = 2, // broadcast when no settings were stored yet
};

// The notification code a property sends to its listeners when it or a member changed.
constexpr TNotifyCode kPropertyChangedNotify = 1;

// A named group of properties: the members are the node's children, owned by it,
// in creation order. A change anywhere below reaches the listeners of every group
// above it; an update bracket collapses the notifications of one group into one.
// Members are found by position when assigning and by name in a knot.
class TProperty : public TNode
{
public:
    // The property becomes the last member of parent (nullptr: a root), which owns it.
    TProperty(TProperty* parent, QString name);

    const QString& Name() const { return m_name; }

    // While a bracket is open the property's own notifications are dropped; closing
    // the outermost one sends a single kPropertyChangedNotify.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return m_updateDepth > 0; }

    // Tells this property and every ancestor that this property changed.
    void Changed();
    // Lets every property of the tree set the defaults that depend on the system.
    void BroadcastFirstStart();

    // Reads the member knot named Name of parentKnot; without one, the defaults.
    virtual void LoadFrom(TKnot& parentKnot);
    // Writes into the member knot named Name of parentKnot, creating it when needed.
    virtual void SaveTo(TKnot& parentKnot) const;
    // Copies the values of source's members, matched by position, into the own ones.
    virtual void Assign(const TProperty& source);
    // Reads the members from knot, the property's own knot, in one update bracket.
    virtual void LoadFromKnot(TKnot& knot);
    virtual void SaveToKnot(TKnot& knot) const;
    // Back to the defaults without notifying anyone.
    virtual void ResetToDefault();

    void Notify(TNotifyCode code, TNotifyParam param1 = 0, TNotifyParam param2 = 0) override;

protected:
    bool HandleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2) override;
    // Called on pmFirstStart; groups whose defaults depend on the system set them here.
    virtual void SetFirstStartDefaults() {}

    template<class Visit> void ForEachMember(Visit&& visit) const
    {
        for (TNode* child = FirstChild(); child; child = child->NextSibling())
            if (auto* member = dynamic_cast<TProperty*>(child))
                visit(*member);
    }

private:
    QString m_name;
    int m_updateDepth = 0;
};

// A property's update bracket for one scope.
using TPropertyUpdate = TBracket<&TProperty::BeginUpdate, &TProperty::EndUpdate>;
