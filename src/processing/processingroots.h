#pragma once

#include "naming/namespaceconnection.h"
#include "processing/root.h"

// The link of a document's general namespace to the application's values, so
// that "ApplicationName" and "ApplicationVersion" resolve in the document. The
// application namespace is shared by every document and by the private copies
// that processor runs load on their threads, so connecting and disconnecting
// happen under one lock of their own.
class TApplicationValuesConnection final : public TNamespaceConnection
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TApplicationValuesConnection(TScheme* scheme);
    ~TApplicationValuesConnection() override;

    // Imports the application's values into target.
    void ConnectTo(TNamespace* target);
};

// The root of a document that resolves values for processing: besides the
// general namespace it holds the link to the application's values.
class TRootWithPreProcessing : public TRoot
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TRootWithPreProcessing(TScheme* scheme);

    TApplicationValuesConnection& ApplicationValuesConnection() const { return *m_application; }

    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;

private:
    TApplicationValuesConnection* m_application;
};

// The root of every processable document kind; its kind's descriptor carries
// the processing verbs.
class TRootWithProcessing : public TRootWithPreProcessing
{
    TESSEL_ELEMENT_CLASS
public:
    using TRootWithPreProcessing::TRootWithPreProcessing;
};
