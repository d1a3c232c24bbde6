/*
 * Checks what the root element of a processing document holds and what it writes to a file. One
 * test loads markup, walks the root's children and compares the saved text; the other looks at the
 * namespace and file values that the root creates as parts of itself, and at how a snapshot
 * differs from a saved document.
 */
#include "processing/root.h"

#include "elements/unaccepted.h"
#include "library/commentelements.h"
#include "processing/insidevalues.h"
#include "processingfixture.h"

#include <gtest/gtest.h>

namespace {

TEST(Root, BodyHoldsElementsOnTheirOwnLinesAndKeepsUnknownOnesAsTheyWere)
{
    const QString markup = QStringLiteral("<Doc FormatVersion=\"1.2\">\r\n"
                                          "\t<Comment>\r\n"
                                          "\t\t<Chars Value=\"A note.\"/>\r\n"
                                          "\t</Comment>\r\n"
                                          "\t<Br/><Pages>\r\n"
                                          "\t\t<Page Name=\"Intro\"/>\r\n"
                                          "\t</Pages>\r\n"
                                          "</Doc>\r\n");
    TRootDocument document(markup);
    std::vector<TElement*> body;
    // Parts such as the namespace are also children of the root, so they are skipped, as are nodes
    // that are not elements.
    for (TNode* node = document.Root().FirstChild(); node; node = node->NextSibling())
        if (auto* element = dynamic_cast<TElement*>(node); element && !element->IsPart())
            body.push_back(element);
    ASSERT_EQ(body.size(), 2u);
    EXPECT_NE(dynamic_cast<TElement_Comment*>(body[0]), nullptr);
    EXPECT_NE(dynamic_cast<TElement_Unaccepted*>(body[1]), nullptr);
    // The line break between the two elements starts the second paragraph.
    EXPECT_EQ(document.Root().Textor().ParagraphCount(), 2);
    // The namespace and the values are parts that files never hold.
    EXPECT_EQ(document.Saved(), markup);
}

TEST(Root, OwnsItsNamespaceAndTheValuesOfItsFile)
{
    TRootDocument document;
    TRoot& root = document.Root();
    EXPECT_EQ(root.GeneralNamespace()->ParentElement(), &root);
    EXPECT_TRUE(root.GeneralNamespace()->IsPart());
    EXPECT_EQ(root.SourcePathValue().Namespace(), root.GeneralNamespace());
    EXPECT_EQ(root.SourceNameValue().Namespace(), root.GeneralNamespace());
    EXPECT_EQ(root.CharOptions(), tcoElementsOnly);
    // Comparing the masked value with the mask demands all five bits and ignores the rest.
    EXPECT_EQ(root.Behaviour() & 0x44020041u, 0x44020041u);

    // Undo records keep the parts' ids, so keys of the values survive an undo.
    const QString snapshot = document.Saved(TFilerMode::Snapshot);
    EXPECT_TRUE(snapshot.contains(QStringLiteral("<SourcePathValue ID=\"") +
                                  QString::number(root.SourcePathValue().ID())));
    EXPECT_TRUE(snapshot.contains(QStringLiteral("<GeneralElementsNamespace ID=")));
}

} // namespace
