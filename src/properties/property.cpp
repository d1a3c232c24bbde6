/*
 * Gives properties their tree behaviour: loading, saving, copying and resetting pass down through
 * the members, while a change bubbles upwards as pmChanged and becomes a notification in
 * HandleMessage. Updates nest by a depth counter, and while it is above zero Notify drops what it
 * is given.
 */
#include "properties/property.h"

#include "markup/knot.h"

TProperty::TProperty(TProperty* parent, QString name) : m_name(std::move(name))
{
    if (parent)
        SetParent(parent);
}

void TProperty::BeginUpdate()
{
    ++m_updateDepth;
}

void TProperty::EndUpdate()
{
    Q_ASSERT(m_updateDepth > 0);
    // Where the assertion is compiled out, an unmatched call ends here, so the depth cannot fall
    // below zero.
    if (m_updateDepth == 0)
        return;
    --m_updateDepth;
    // From depth 2 to 1 this is still dropped; from 1 to 0 it goes out, even if nothing changed in
    // between.
    Notify(kPropertyChangedNotify);
}

void TProperty::Changed()
{
    BubbleMessage(pmChanged, reinterpret_cast<TNotifyParam>(this), 0);
}

void TProperty::BroadcastFirstStart()
{
    BroadcastMessage(pmFirstStart);
}

void TProperty::Notify(TNotifyCode code, TNotifyParam param1, TNotifyParam param2)
{
    if (m_updateDepth > 0)
        return;
    TNode::Notify(code, param1, param2);
}

bool TProperty::HandleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2)
{
    const bool handled = TNode::HandleMessage(msg, param1, param2);
    if (msg == pmChanged)
        Notify(kPropertyChangedNotify);
    else if (msg == pmFirstStart)
        SetFirstStartDefaults();
    return handled;
}

void TProperty::LoadFrom(TKnot& parentKnot)
{
    if (TKnot* knot = parentKnot.FindKnot(m_name))
        LoadFromKnot(*knot);
    else
        ResetToDefault();
}

void TProperty::SaveTo(TKnot& parentKnot) const
{
    SaveToKnot(*parentKnot.GetKnot(m_name));
}

void TProperty::Assign(const TProperty& source)
{
    const TPropertyUpdate update(this);
    const TNode* from = source.FirstChild();
    // Members are paired by position, not by name, and the walk stops at the shorter list, so both
    // sides need the same order.
    for (TNode* to = FirstChild(); to && from; to = to->NextSibling(), from = from->NextSibling()) {
        auto* target = dynamic_cast<TProperty*>(to);
        auto* origin = dynamic_cast<const TProperty*>(from);
        if (target && origin)
            target->Assign(*origin);
    }
}

void TProperty::LoadFromKnot(TKnot& knot)
{
    const TPropertyUpdate update(this);
    ForEachMember([&](TProperty& member) { member.LoadFrom(knot); });
}

void TProperty::SaveToKnot(TKnot& knot) const
{
    ForEachMember([&](TProperty& member) { member.SaveTo(knot); });
}

void TProperty::ResetToDefault()
{
    ForEachMember([](TProperty& member) { member.ResetToDefault(); });
}
