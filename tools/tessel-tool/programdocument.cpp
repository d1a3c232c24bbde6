/*
 * Loads a parsed knot tree into a scheme made from the registered classes, then tells what that
 * load left over. The constructor does the whole load. Afterwards UnknownElements walks the nodes
 * of the scheme, while UnreadPaths walks the source knots and relies on their read marks, so it
 * must be given the same tree after the load.
 */
#include "programdocument.h"

#include "elements/unaccepted.h"
#include "markup/knot.h"
#include "processing/schemedescriptor.h"
#include "textdoc/textdocclasses.h"

#include <QFileInfo>

namespace {

const TSchemeDescriptor* KindOf(const TKnot& read)
{
    for (const TSchemeDescriptor* kind : SchemeDescriptors().Descriptors())
        if (kind->SchemeKind() == read.Name())
            return kind;
    return SchemeDescriptors().DefaultDescriptor();
}

} // namespace

TProgramDocument::TProgramDocument(TKnot& read, const QString& fileName)
{
    RegisterProgramClasses();
    // The program registers its text document kind, so there always is one.
    m_scheme = KindOf(read)->CreateScheme();
    // The sink and the connections are attached before LoadRoot, so that they are in place while
    // the load runs.
    m_scheme->SetMessageSink(&m_messages);
    m_connected.Serve(*m_scheme);
    // Names relative to the document (folders, connected files) resolve against its folder.
    if (fileName != u"-")
        m_scheme->SetFileName(QFileInfo(fileName).absoluteFilePath());
    m_scheme->LoadRoot(*m_scheme->Root(), TFilerMode::Document, read);
}

TProgramDocument::~TProgramDocument()
{
    // StopServing takes the scheme itself, so it has to run before the scheme is destroyed.
    m_connected.StopServing(*m_scheme);
    m_scheme.reset();
}

QStringList TProgramDocument::UnknownElements() const
{
    QStringList names;
    m_scheme->Root()->ForEach([&names](TNode* node) {
        if (auto* unknown = dynamic_cast<TElement_Unaccepted*>(node))
            names.append(unknown->StoredName());
    });
    return names;
}

QStringList UnreadPaths(const TKnot& read)
{
    QStringList paths;
    auto attributes = [&paths](const TKnot& knot) {
        for (const TKnotParam* param = knot.FirstAttribute(); param; param = param->Next())
            if (!param->WasRead())
                paths.append(knot.Path() + u'.' + param->Name());
    };
    attributes(read);
    const TNode* node = read.FirstChild();
    while (node) {
        const auto* knot = static_cast<const TKnot*>(node);
        if (!knot->WasRead()) {
            paths.append(knot->Path());
            // Leaves out the subtree of the unread knot: climbs until a node has a next sibling
            // and goes on there. An unread last child therefore leads to the sibling of its
            // parent, and reaching read ends the walk.
            while (node && node != &read && !node->NextSibling())
                node = node->Parent();
            node = (node && node != &read) ? node->NextSibling() : nullptr;
            continue;
        }
        attributes(*knot);
        node = node->NextInTree(&read);
    }
    return paths;
}
