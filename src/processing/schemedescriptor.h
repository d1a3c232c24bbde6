#pragma once

#include "elements/elementclass.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TElement;
class TRoot;
class TScheme;

// A verb of a document kind as the shell lists it: its name and its number.
struct TVerbName
{
    QString name;
    int verb = 0;
};

// What a menu shows for a verb; both empty when the verb has no caption.
struct TVerbCaption
{
    QString caption;
    QString shortcut;
};

// One entry of a file dialog's filter list.
struct TFileFilter
{
    QString displayName;
    QString extension; // without the dot
};

// A kind of document: how the shell names, creates, opens, shows and processes
// documents of it. Each kind is one class with one instance, made by the class
// and registered once; the registry keeps a pointer and never owns it. The
// answers are the class's, not the instance's: a descriptor holds no state.
class TSchemeDescriptor
{
public:
    TSchemeDescriptor() = default;
    TSchemeDescriptor(const TSchemeDescriptor&) = delete;
    TSchemeDescriptor& operator=(const TSchemeDescriptor&) = delete;
    virtual ~TSchemeDescriptor() = default;

    virtual QString DisplayName() const = 0;
    // The name in lists of new documents.
    virtual QString MenuName() const { return DisplayName(); }
    virtual QString Description() const = 0;
    virtual QString DocumentCaption(const TScheme& scheme) const;
    // Without the dot.
    virtual QString FileExtension() const = 0;
    // The kind keyword a new scheme of this kind gets.
    virtual QString SchemeKind() const = 0;
    virtual void VerbParameterNames(int verb, QStringList& names) const;
    // Appends every verb with its number.
    virtual void VerbNames(std::vector<TVerbName>& names) const;
    virtual TVerbCaption VerbCaption(int verb) const;
    // The element the sheet shows for scheme: its root.
    virtual TElement* SheetRoot(const TScheme& scheme) const;
    virtual int IconResource() const = 0;
    // Gives the root of a newly created document and every element below it, in
    // document order, the values of a newly created element.
    virtual void PrepareNewScheme(TScheme& scheme) const;
    // Whether files of this kind can be created and opened.
    virtual bool CanOpen() const { return true; }
    virtual int Priority() const = 0;
    virtual const TElementClass& RootClass() const = 0;
    // Asked before the user creates a new document; false cancels.
    virtual bool ConfirmNewDocument() const { return true; }
    virtual void RunVerb(int verb, TRoot& root, const QStringList& parameters) const;
    virtual int VerbCount() const { return 0; }
    // Keeps the kind out of the automatic new document at start-up.
    virtual bool NotAutoCreated() const { return false; }

    // A scheme of this kind: its root of RootClass and its kind keyword.
    std::unique_ptr<TScheme> CreateScheme() const;
};

// The registered kinds of document in their order: by priority, highest first,
// and in registration order among equal priorities. The first is the default
// kind. The registry lives as long as the program; it is for the main thread.
class TSchemeDescriptorRegistry
{
public:
    // Goes in front of the first kind of lower priority, else at the end. A
    // descriptor registered already stays where it is.
    void Register(const TSchemeDescriptor& descriptor);
    void Unregister(const TSchemeDescriptor& descriptor);

    const std::vector<const TSchemeDescriptor*>& Descriptors() const { return m_descriptors; }
    // The first registered kind, or nullptr.
    const TSchemeDescriptor* DefaultDescriptor() const;
    // The first that can be opened and is not kept from the automatic new document.
    const TSchemeDescriptor* AutoCreatedDescriptor() const;
    // One filter per kind that can be opened, for the open dialog.
    std::vector<TFileFilter> OpenFilters() const;
    // One filter per kind that can be opened and whose root derives from rootBase.
    std::vector<TFileFilter> FiltersForRoots(const TElementClass& rootBase) const;

private:
    std::vector<const TSchemeDescriptor*> m_descriptors;
};

TSchemeDescriptorRegistry& SchemeDescriptors();

// The filter text of file dialogs: "Rich Text|*.tsl", then "|" and the next filter.
QString FileFilterText(const std::vector<TFileFilter>& filters);

// Registers a descriptor for one scope (a test, a tool's run).
class TSchemeDescriptorRegistration
{
public:
    explicit TSchemeDescriptorRegistration(const TSchemeDescriptor& descriptor);
    ~TSchemeDescriptorRegistration();
    TSchemeDescriptorRegistration(const TSchemeDescriptorRegistration&) = delete;
    TSchemeDescriptorRegistration& operator=(const TSchemeDescriptorRegistration&) = delete;

private:
    const TSchemeDescriptor& m_descriptor;
};
