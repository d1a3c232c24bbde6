#pragma once

#include "processing/schemedescriptor.h"

// The kind of a document whose root resolves values for processing; it adds
// nothing to a plain kind.
class TSchemeWithPreProcessingDescriptor : public TSchemeDescriptor
{
};

// The kind of a processable document, with its two verbs: "process" (0), which
// runs the document's processors, the ones its "processors" parameter names or
// else the enabled ones, and "delgenerated" (1), which removes what its
// generators made.
class TSchemeWithProcessingDescriptor : public TSchemeWithPreProcessingDescriptor
{
public:
    enum : int { ProcessVerb = 0, DeleteGeneratedVerb = 1 };

    int VerbCount() const override { return 2; }
    void VerbNames(std::vector<TVerbName>& names) const override;
    TVerbCaption VerbCaption(int verb) const override;
    void VerbParameterNames(int verb, QStringList& names) const override;
    // parameters are "name=value" pairs, as the command line gives them after
    // the verb's switch.
    void RunVerb(int verb, TRoot& root, const QStringList& parameters) const override;
};
