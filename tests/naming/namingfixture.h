#pragma once

#include "elements/scheme.h"
#include "naming/namespace.h"
#include "naming/namespaceconnection.h"
#include "naming/namespaceitem.h"
#include "naming/reference.h"

#include <QString>

#include <memory>
#include <vector>

// An own item whose slots are plain fields; the setters announce as a holder does.
class TTestItem : public TNamespaceOwnItem
{
public:
    TTestItem(TNamespace* nameSpace, TElement* holder, QString name)
        : TNamespaceOwnItem(nameSpace, holder), name(std::move(name))
    {
    }

    int ImageIndex() const override { return -1; }
    QString Caption() const override { return QString(); }
    QString Details() const override { return QString(); }
    bool IsEnabled() const override { return enabled; }
    QString Name() const override { return name; }
    TNamespaceItemFlags Flags() const override { return flags; }
    bool IsUnique() const override { return unique; }
    void CollectReferences(std::vector<TReference*>& list) const override
    {
        list.insert(list.end(), held.begin(), held.end());
    }
    TNameVisibility Visibility() const override { return visibility; }

    void Rename(const QString& newName)
    {
        name = newName;
        Namespace()->NotifyNameChanged(this);
    }
    void SetVisibility(TNameVisibility value)
    {
        visibility = value;
        Namespace()->NotifyAvailabilityChanged(this);
    }
    void SetEnabled(bool value)
    {
        enabled = value;
        Namespace()->NotifyEnabledChanged(this);
    }

    QString name;
    TNamespaceItemFlags flags = 0;
    bool enabled = true;
    bool unique = true;
    TNameVisibility visibility = TNameVisibility::Public;
    // The references the holder's content holds, for the cycle search.
    std::vector<TReference*> held;
};

// A reference that counts its changes.
class TCountingReference : public TReference
{
public:
    int targetChanges = 0;
    int cyclicChanges = 0;

protected:
    void TargetChanged() override { ++targetChanges; }
    void CyclicChanged() override { ++cyclicChanges; }
};

// A scheme whose root is a namespace, holders as elements under it, and more
// namespaces and connections made on request; all owned by the scheme.
class TNamingFixture
{
public:
    TNamingFixture() : scheme(&TNamespace::Class(), QStringLiteral("test")) {}

    TNamespace& Root() { return *static_cast<TNamespace*>(scheme.Root()); }

    TNamespace* NewNamespace()
    {
        auto* nameSpace = new TNamespace(&scheme);
        nameSpace->MoveTo(scheme.Root(), nullptr);
        return nameSpace;
    }

    template<class Connection = TNamespaceConnection> Connection* NewConnection()
    {
        auto* connection = new Connection(&scheme);
        connection->MoveTo(scheme.Root(), nullptr);
        return connection;
    }

    // A live connection from source into the root, named name.
    TNamespaceConnection* Import(TNamespace* source, const QString& name = QString())
    {
        auto* connection = NewConnection();
        connection->SetName(name);
        connection->Connect(source, &Root(), false, true);
        return connection;
    }

    // A registered item named name in nameSpace (the root when none).
    TTestItem* Add(const QString& name, TNamespace* nameSpace = nullptr,
                   TNamespaceItemFlags flags = 0)
    {
        auto* holder = new TElement(&scheme);
        holder->MoveTo(scheme.Root(), nullptr);
        auto item = std::make_unique<TTestItem>(nameSpace ? nameSpace : &Root(), holder, name);
        item->flags = flags;
        item->Register();
        items.push_back(TOwnItemPtr<TTestItem>(item.release()));
        return items.back().get();
    }

    void Remove(TTestItem* item)
    {
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->get() == item) {
                items.erase(it);
                return;
            }
        }
    }

    TScheme scheme;
    // Declared after the scheme: the items leave their namespaces first.
    std::vector<TOwnItemPtr<TTestItem>> items;
};

// Records what a namespace announces, as "code name" texts.
class TNamespaceLog
{
public:
    explicit TNamespaceLog(TNamespace& nameSpace) : m_namespace(nameSpace)
    {
        nameSpace.AddNotify(TItfNotifyEvent::Bind<&TNamespaceLog::On>(this));
    }
    ~TNamespaceLog() { m_namespace.RemoveNotify(TItfNotifyEvent::Bind<&TNamespaceLog::On>(this)); }

    void On(TItfObject*, TNotifyCode code, TNotifyParam param1, TNotifyParam param2)
    {
        QString entry = QString::number(code) + u' ' + ItemOf(param1)->Name();
        if (code == nnKeyChanged)
            entry += u' ' + *reinterpret_cast<const QString*>(param2);
        entries.push_back(entry);
    }

    std::vector<QString> entries;

private:
    TNamespace& m_namespace;
};
