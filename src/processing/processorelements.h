#pragma once

#include "library/pathelements.h"
#include "library/titledelement.h"
#include "library/titledtextcontainer.h"
#include "naming/referenceelement.h"

#include <QString>
#include <QStringList>

#include <memory>

class TElementMessages;
class TEncodingField;
class TExpandButton;
class TNamespaceItem;
class TSchemeProcessor;

// An element that, run, walks a private copy of its document and makes
// something of it. Each class names the processor that runs it. It shows a
// description and a title that collapses.
class TProcessorElement : public TTitledElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TProcessorElement(TScheme* scheme);

    // The processor of a run of this element, for the document named
    // sourceName; messages receives what the run reports.
    virtual std::unique_ptr<TSchemeProcessor> CreateProcessor(const QString& sourceName,
                                                              TElementMessages* messages) = 0;
    // The caption the title starts with.
    virtual QString TitleCaption() const;

    void BuildTitle(TTitleWriter& writer) override;
};

// The text of a generator's output (the part "Output"): a one-line path that
// may hold substitutions. A new generator's output names the document's folder
// (and, for a file, the document's name with the generator's extension)
// through substitutions, so it follows the document wherever it is saved.
class TGeneratorElementOutputField : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TGeneratorElementOutputField(TScheme* scheme);

    // Gives the field its default content, directly (a new element).
    void ApplyDefaultContent();
    // Whether the content is exactly the default: the same substitutions in
    // the same order and the same text after them, nothing else.
    bool IsDefaultContent() const;
    // The text with every substitution of an inside value or a text replaced
    // by its value; other substitutions stay as typed.
    QString ResolvedText() const;

    // Substitutions.
    void CollectInsertableClasses(TElementClasses& classes) override;

protected:
    // The names substituted by default, in order, and the text after them.
    virtual QStringList DefaultSubstitutions() const = 0;
    virtual QString DefaultTrailingText() const { return QString(); }
};

// The folder a generator writes its files into.
class TGeneratorElementOutputPathField : public TGeneratorElementOutputField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TGeneratorElementOutputPathField(TScheme* scheme);
    void GetHint(QString& text) const override;

protected:
    QStringList DefaultSubstitutions() const override;
};

// The full name of the one file a generator writes; its extension by default
// is its generator's.
class TGeneratorElementOutputFileField : public TGeneratorElementOutputField
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TGeneratorElementOutputFileField(TScheme* scheme);
    QString DefaultExtension() const;
    void GetHint(QString& text) const override;

protected:
    QStringList DefaultSubstitutions() const override;
    QString DefaultTrailingText() const override;
};

// The language a generator takes multitext cells in (the part "Language"):
// a reference to one of the document's united languages. Which items are the
// Language elements the united languages gather is told by the layer that
// defines them; until then none is.
class TGeneratorLanguageField final : public TReferenceField
{
    TESSEL_ELEMENT_CLASS
public:
    using LanguageItemTest = bool (*)(TNamespaceItem* item);

    explicit TGeneratorLanguageField(TScheme* scheme);
    static void SetLanguageItemTest(LanguageItemTest test);
    // Whether item is the name of a Language element.
    static bool IsLanguageItem(TNamespaceItem* item);

    bool AcceptsItem(TNamespaceItem* item) const override;
    void GetHint(QString& text) const override;
};

// A folder a generator made in its last run, in its generated list.
class TElement_GeneratedPath final : public TCustomPathElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_GeneratedPath(TScheme* scheme);
};

// A file a generator wrote in its last run, in its generated list.
class TElement_GeneratedFile final : public TCustomFileNameElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_GeneratedFile(TScheme* scheme);
};

// The list of what a generator made in its last run (the part "Generated"):
// one generated folder or file per line, replaced by processing, not typed.
class TGeneratorElementGenerated final : public TTitledTextContainer
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TGeneratorElementGenerated(TScheme* scheme);

    // The entries in order: folders end with a separator.
    QStringList Entries() const;
    // Replaces the list by entries, a folder for each that ends with a
    // separator and a file for the others, as one undoable edit; nothing
    // happens when the list holds them already.
    void SetEntries(const QStringList& entries);

    void CollectInsertableClasses(TElementClasses& classes) override;
};

// Which parts a generator class has; the output is a file field unless a
// class names another or none.
struct TGeneratorParts
{
    const TElementClass* output = &TGeneratorElementOutputFileField::Class();
    bool language = true;
    bool encoding = true;
    bool generated = true;
};

// A processor that writes files: its output (a file or a folder), the language
// and encoding of what it writes, and the list of what it wrote last time,
// which an expand button of its own shows.
class TGeneratorElement : public TProcessorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TGeneratorElement(TScheme* scheme, const TGeneratorParts& parts = TGeneratorParts());

    TGeneratorElementOutputField* Output() const { return m_output; }
    TGeneratorLanguageField* LanguageField() const { return m_language; }
    TEncodingField* EncodingField() const { return m_encoding; }
    TGeneratorElementGenerated* Generated() const { return m_generated; }
    TExpandButton* GeneratedExpandButton() const { return m_generatedExpand; }
    // The extension of the file a new generator of the class writes; none here.
    virtual QString DefaultExtension() const { return QString(); }

    void InitNew(TNotifyParam param) override;
    void BuildTitle(TTitleWriter& writer) override;
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;
    bool AllowsChildVisible(const TVisualElement* child) const override;
    bool PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                     TNotifyParam param2) override;

private:
    TGeneratorElementOutputField* m_output = nullptr;
    TGeneratorLanguageField* m_language = nullptr;
    TEncodingField* m_encoding = nullptr;
    TGeneratorElementGenerated* m_generated = nullptr;
    TExpandButton* m_generatedExpand = nullptr;
};
