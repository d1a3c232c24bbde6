/*
 * Connects the verb numbers of a processable document to names, captions, parameters and the
 * functions that do the work. A run of the process verb passes its "processors" value through
 * SelectedProcessors, which decides between named and enabled processors, and on to
 * ProcessProcessors.
 */
#include "processing/processingdescriptor.h"

#include "foundation/localization.h"
#include "processing/processingverbs.h"
#include "processing/root.h"

namespace {

enum : int {
    kProcessCaption = 4328,
    kRemoveGeneratedCaption = 4330,
};

const QString kProcessorsParameter = QStringLiteral("processors");

// The value of the first "name=value" pair named name (letter case aside);
// empty when there is none.
QString ParameterValue(const QStringList& parameters, const QString& name)
{
    // The first match wins: "Processors=1,3" gives "1,3" for the name "processors". A parameter
    // without an equals sign is compared whole and gives an empty value, just as if it were
    // absent.
    for (const QString& parameter : parameters) {
        const qsizetype equals = parameter.indexOf(u'=');
        const QStringView key = equals < 0 ? QStringView(parameter)
                                           : QStringView(parameter).left(equals);
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return equals < 0 ? QString() : parameter.mid(equals + 1);
    }
    return QString();
}

} // namespace

void TSchemeWithProcessingDescriptor::VerbNames(std::vector<TVerbName>& names) const
{
    // Each name carries its verb number, so the order of these entries need not follow the
    // numbers.
    names.push_back({QStringLiteral("delgenerated"), DeleteGeneratedVerb});
    names.push_back({QStringLiteral("process"), ProcessVerb});
}

TVerbCaption TSchemeWithProcessingDescriptor::VerbCaption(int verb) const
{
    switch (verb) {
    case ProcessVerb:
        return {LoadString(kProcessCaption), QStringLiteral("F9")};
    case DeleteGeneratedVerb:
        return {LoadString(kRemoveGeneratedCaption), QString()};
    default:
        return {};
    }
}

void TSchemeWithProcessingDescriptor::VerbParameterNames(int verb, QStringList& names) const
{
    if (verb == ProcessVerb)
        names << kProcessorsParameter;
}

void TSchemeWithProcessingDescriptor::RunVerb(int verb, TRoot& root,
                                              const QStringList& parameters) const
{
    switch (verb) {
    case ProcessVerb:
        // An absent or empty value makes SelectedProcessors return no selection, and
        // ProcessProcessors then takes the enabled processors.
        ProcessProcessors(root,
                          SelectedProcessors(root, ParameterValue(parameters, kProcessorsParameter)));
        break;
    case DeleteGeneratedVerb:
        DeleteGenerated(root);
        break;
    default:
        break;
    }
}
