#pragma once

#include "library/pathelements.h"
#include "naming/namedelement.h"
#include "naming/namespaceconnection.h"

class TElement_FileConnection;

// The name of a file connection. It may stay empty: the name of the connected
// file without folder and extension is then its default, which is what the
// field shows and registers and what "Autoname" gives back.
class TFileConnectionNameField final : public TTitledNameField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TFileConnectionNameField(TScheme* scheme);

    void ProposedName(QString& name) const override;
    bool CanAutoname() const override;
    // The text, or the default while the field is empty.
    QString ItemName() const override;
};

// The connected file's name, stored in the connection's knot as "FileName" the
// way file names are (relative to the document unless told otherwise).
class TFileConnectionFileNameField final : public TFileNameField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TFileConnectionFileNameField(TScheme* scheme);
    void GetHint(QString& text) const override;
};

// Imports the public names of a connected document into the namespace where
// its file connection stands, qualified by the connection's name. It shows the
// items that belong to the connected document itself, and of those that reached
// it through further connections only the ones of the propagated classes; it
// never shows items of a document read from this document's own file.
class TConnectionToFile final : public TNamedNamespaceConnection
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TConnectionToFile(TScheme* scheme);

    bool Accepts(TNamespaceItem* item) const override;

    // The classes whose names travel along chains of connected files; the
    // classes that need it add themselves once at start.
    static void AddPropagatedClass(const TElementClass& elementClass);
    static void RemovePropagatedClass(const TElementClass& elementClass);
};

// Attaches another document file: its public named elements can be referred to
// as the connection's name, ".", and their names. The connected document comes
// from the scheme's provider of connected documents, asked again whenever the
// file name changes, after loading and when the element is enabled again; a
// file that cannot be read gives an empty connection, so references through it
// report that they find nothing. The connection is a part and goes with the
// element.
class TElement_FileConnection final : public TNamedElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_FileConnection(TScheme* scheme);

    TFileConnectionNameField& ConnectionNameField() const;
    TFileConnectionFileNameField& FileNameField() const { return *m_fileName; }
    TConnectionToFile& Connection() const { return *m_connection; }
    // The name the connection goes by: the typed one, else the default.
    QString ConnectionName() const;
    // The connected file's name without folder and extension; empty without one.
    QString DefaultName() const;
    // Asks the provider for the connected document again.
    void ConnectFile();

    void BuildTitle(TTitleWriter& writer) override;
    void DefaultNameBase(QString& text, bool& numberFirst) const override;
    void NameChanged() override;
    void NameAdded() override;
    void NameRemoved() override;
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;
    bool PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                     TNotifyParam param2) override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void Placed() override;
    void DisabledChanged() override;

protected:
    bool HandleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2) override;

private:
    // The namespace the names are imported into: the one above the element.
    void Attach();
    void FileNameChanged();

    TFileConnectionFileNameField* m_fileName;
    TConnectionToFile* m_connection;
};
