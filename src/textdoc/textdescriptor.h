#pragma once

#include "processing/processingdescriptor.h"

// The text document, "Rich Text": pages, page parts and styles in a ".tsl"
// file of kind "Text", processed by its generators.
class TTextSchemeDescriptor final : public TSchemeWithProcessingDescriptor
{
public:
    QString DisplayName() const override;
    QString Description() const override;
    QString FileExtension() const override { return QStringLiteral("tsl"); }
    QString SchemeKind() const override { return QStringLiteral("Text"); }
    int IconResource() const override { return 80; }
    int Priority() const override { return 50; }
    const TElementClass& RootClass() const override;

    static const TTextSchemeDescriptor& Instance();
};

// Registers the text document with the document kinds; the program calls it
// once at start, before any document is read; calling it again changes nothing.
void RegisterTextDocuments();
