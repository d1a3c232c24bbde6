/*
 * Links a document to another one by file name and imports that document's public names under the
 * connection's name. The element has two parts, the file-name field and the namespace connection:
 * Attach sets where the names go, and ConnectFile asks the scheme's provider for the other
 * document and sets where they come from. A new file name, a new place in the document or a change
 * of the disabled state leads back to ConnectFile. While the scheme loads, those handlers hold
 * back, and the callback registered by LoadFrom does both steps.
 */
#include "processing/fileconnection.h"

#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "foundation/localization.h"
#include "markup/pathutils.h"
#include "naming/namespace.h"
#include "processing/root.h"
#include "processing/schemedescriptor.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kFileNameHint = 4326;

// Created on the first call, so classes can add themselves during static initialization, whatever
// the order of the source files. The pointers are not owned.
std::vector<const TElementClass*>& PropagatedClasses()
{
    static std::vector<const TElementClass*> classes;
    return classes;
}

} // namespace

// --- TFileConnectionNameField ---------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TFileConnectionNameField, TTitledNameField)

TFileConnectionNameField::TFileConnectionNameField(TScheme* scheme) : TTitledNameField(scheme)
{
    SetNameOptions(NameOptions() | noOffersAutoname);
}

void TFileConnectionNameField::ProposedName(QString& name) const
{
    // Without a file connection as the named element, or without a file name, the proposal is
    // empty, and CanAutoname then answers false.
    const auto* connection = dynamic_cast<const TElement_FileConnection*>(NamedElement());
    name = connection ? connection->DefaultName() : QString();
}

QString TFileConnectionNameField::ItemName() const
{
    const QString text = Text();
    return text.isEmpty() ? DefaultText() : text;
}

bool TFileConnectionNameField::CanAutoname() const
{
    QString name;
    ProposedName(name);
    return !name.isEmpty();
}

// --- TFileConnectionFileNameField -------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TFileConnectionFileNameField, TFileNameField)

TFileConnectionFileNameField::TFileConnectionFileNameField(TScheme* scheme) : TFileNameField(scheme)
{
}

void TFileConnectionFileNameField::GetHint(QString& text) const
{
    text = LoadString(kFileNameHint);
}

// --- TConnectionToFile --------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TConnectionToFile, TNamedNamespaceConnection)

TConnectionToFile::TConnectionToFile(TScheme* scheme) : TNamedNamespaceConnection(scheme)
{
    SetPublicOnly(true);
}

// Tests from the general to the particular: the base class's rules, then the document the item
// comes from, then whether it is the connected document's own item or one passed along from
// further files.
bool TConnectionToFile::Accepts(TNamespaceItem* item) const
{
    if (!TNamedNamespaceConnection::Accepts(item))
        return false;
    TNamespaceItem* origin = item->Origin();
    const TElement* holder = origin ? origin->Holder() : nullptr;
    const TScheme* from = holder ? holder->Scheme() : nullptr;
    // A document that connects its own file sees nothing of it, nor of what
    // came back from it through other files.
    if (from && Scheme() && !from->FileName().isEmpty() &&
        SameFileName(from->FileName(), Scheme()->FileName()))
        return false;
    if (item->OwnNamespace() == Source())
        return true;
    // From here on the item came through a further connection. If this document connects B and B
    // connects C, an item of C gets past this point only when its target's class is propagated.
    const TElement* target = origin ? origin->Target() : nullptr;
    if (!target)
        return false;
    const std::vector<const TElementClass*>& propagated = PropagatedClasses();
    // Derived classes pass along with a registered one. With no class registered the answer is
    // false, so nothing travels beyond one connection.
    return std::any_of(propagated.begin(), propagated.end(),
                       [target](const TElementClass* elementClass) {
                           return target->ElementClass().InheritsFrom(*elementClass);
                       });
}

void TConnectionToFile::AddPropagatedClass(const TElementClass& elementClass)
{
    // A class added twice is kept once, so a single RemovePropagatedClass takes it out.
    std::vector<const TElementClass*>& classes = PropagatedClasses();
    if (std::find(classes.begin(), classes.end(), &elementClass) == classes.end())
        classes.push_back(&elementClass);
}

void TConnectionToFile::RemovePropagatedClass(const TElementClass& elementClass)
{
    std::erase(PropagatedClasses(), &elementClass);
}

// --- TElement_FileConnection
// ----------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_FileConnection, TNamedElement)

TElement_FileConnection::TElement_FileConnection(TScheme* scheme)
    : TNamedElement(scheme, TFileConnectionNameField::Class()),
      m_fileName(CreatePart<TFileConnectionFileNameField>(this)),
      m_connection(CreatePart<TConnectionToFile>(this))
{
    SetVisualOptions(VisualOptions() | voCanDisable);
    m_fileName->SetVisualParent(this);
    CreateDescription();
}

TFileConnectionNameField& TElement_FileConnection::ConnectionNameField() const
{
    // The cast holds because the constructor gives the base class this field class for the name.
    return static_cast<TFileConnectionNameField&>(NameField());
}

QString TElement_FileConnection::DefaultName() const
{
    const QString& fileName = m_fileName->Value();
    return fileName.isEmpty() ? QString() : FileNameNoExt(fileName);
}

QString TElement_FileConnection::ConnectionName() const
{
    return NameField().ItemName();
}

void TElement_FileConnection::BuildTitle(TTitleWriter& writer)
{
    TNamedElement::BuildTitle(writer);
    writer.EndLine();
    writer.AddElement(m_fileName, TTitleAlignment::Middle);
}

void TElement_FileConnection::DefaultNameBase(QString& text, bool&) const
{
    // The name of the connected file is the default; nothing to number.
    text.clear();
}

void TElement_FileConnection::PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name)
{
    // The parts are stored in the document under these names, so a changed name would no longer
    // match documents already saved.
    if (part == m_fileName)
        name = QStringLiteral("FileName");
    else if (part == m_connection)
        name = QStringLiteral("ConnectionToFile");
    else
        TNamedElement::PartKnotName(part, filer, name);
}

// Sets the importing side only: target namespace, name and name item. The source is left to
// ConnectFile, and Placed reads the target set here to decide whether a file is to be read at all.
void TElement_FileConnection::Attach()
{
    m_connection->SetTarget(FindNamespaceFor(this));
    m_connection->SetName(ConnectionName());
    m_connection->SetNameItem(NameField().Item());
}

void TElement_FileConnection::ConnectFile()
{
    // Stays null when the element is disabled, the scheme has no provider, the field is empty, the
    // provider has no document to give, or its root owns no general namespace.
    TNamespace* connected = nullptr;
    const QString& fileName = m_fileName->Value();
    TScheme* scheme = Scheme();
    if (!IsDisabled() && scheme && scheme->Provider() && !fileName.isEmpty()) {
        try {
            // The provider may answer nullptr without an error, for instance for a file that is
            // still being read in a cycle of connections.
            if (TScheme* other = scheme->Provider()(fileName))
                if (auto* owner = dynamic_cast<IGeneralElementsOwner*>(other->Root()))
                    connected = owner->GeneralNamespace();
        } catch (...) {
            // A file that cannot be read connects nothing; the references
            // through the connection say what they miss.
        }
    }
    // Reached in every case, also after an error, so the names of the file connected before do not
    // linger when the new one gives nothing.
    m_connection->SetSource(connected);
}

void TElement_FileConnection::FileNameChanged()
{
    // The new file's names come first, under the old name: references that
    // named the old file's items keep their texts rather than follow the
    // connection's new default name onto items that are no longer there.
    if (!(Scheme() && Scheme()->IsLoading()))
        ConnectFile();
    // Done while loading too: with an empty name field, Attach later takes the connection's name
    // from this default. For "parts/wheels.ext" it is "wheels".
    NameField().SetDefaultText(DefaultName());
    // An emptied field goes by the default, which has just changed with it.
    if (NameField().Text().isEmpty() && !(Scheme() && Scheme()->IsLoading()))
        NameField().Changed();
}

void TElement_FileConnection::NameChanged()
{
    TNamedElement::NameChanged();
    m_connection->SetName(ConnectionName());
}

void TElement_FileConnection::NameAdded()
{
    TNamedElement::NameAdded();
    // The name is passed on again along with its item, so the connection has both up to date
    // whenever a name is registered.
    m_connection->SetName(ConnectionName());
    m_connection->SetNameItem(NameField().Item());
}

void TElement_FileConnection::NameRemoved()
{
    TNamedElement::NameRemoved();
    // The connection lets go of the item once the name is no longer registered; NameAdded or
    // Attach hands it the next one.
    m_connection->SetNameItem(nullptr);
}

bool TElement_FileConnection::PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                                          TNotifyParam param2)
{
    // The parts also go when the element is destroyed; a change reported then must not make the
    // provider read a file.
    if (part == m_fileName && msg == emChanged && !IsDestroying())
        FileNameChanged();
    return TNamedElement::PartMessage(part, msg, param1, param2);
}

bool TElement_FileConnection::HandleMessage(TNodeMessage msg, TNotifyParam param1,
                                            TNotifyParam param2)
{
    // param1 carries the address of the QString to fill in. Without one the message goes on to the
    // base class.
    if (msg == kFileFilterRequest && param1) {
        // The file-name field chooses among the kinds of document with a root.
        *reinterpret_cast<QString*>(param1) =
            FileFilterText(SchemeDescriptors().FiltersForRoots(TRoot::Class()));
        return true;
    }
    return TNamedElement::HandleMessage(msg, param1, param2);
}

void TElement_FileConnection::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TNamedElement::LoadFrom(loader, knot);
    // Put off until loading is done, because the file name, the typed name and the enclosing
    // namespace may not all be in place before. Attach goes first, as in Placed, so the target is
    // known when the source brings in its names.
    loader.RegisterAfterLoad(
        &knot,
        [](TElement* element, TSchemeLoader&, TKnot*) {
            auto* self = static_cast<TElement_FileConnection*>(element);
            self->Attach();
            self->ConnectFile();
        },
        this);
}

void TElement_FileConnection::Placed()
{
    TNamedElement::Placed();
    // During loading the callback from LoadFrom does this work; doing it here too would ask for
    // the file before the element is complete.
    if (IsDestroying() || (Scheme() && Scheme()->IsLoading()))
        return;
    Attach();
    // Taken out of the document (also on the way to being freed), the element
    // connects nothing and reads no file.
    if (m_connection->Target())
        ConnectFile();
    else
        m_connection->SetSource(nullptr);
}

void TElement_FileConnection::DisabledChanged()
{
    TNamedElement::DisabledChanged();
    // ConnectFile checks the disabled state itself, so this one call both drops the source on
    // disabling and asks the provider again on enabling.
    if (!(Scheme() && Scheme()->IsLoading()))
        ConnectFile();
}
