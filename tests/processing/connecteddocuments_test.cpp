/*
 * Checks the cache that reads connected documents once, hands out the same scheme for the same
 * file, and frees what is no longer needed. A document that is served gets a provider function
 * through which it asks the cache for others. Purge starts from the served documents and follows
 * their namespace connections, so the order of connecting, disconnecting and purging matters.
 */
#include "processing/connecteddocuments.h"

#include "foundation/error.h"
#include "naming/namespaceconnection.h"
#include "processingfixture.h"

#include <gtest/gtest.h>

namespace {

struct TCacheFixture : testing::Test
{
    const TSchemeDescriptorRegistration kind{TTestRootDescriptor::Instance()};
    QTemporaryDir folder;
    TConnectedDocuments cache;
};

TEST_F(TCacheFixture, ReadsEachFileOnceWithTheDefaultKind)
{
    const QString path = WriteDocument(folder, QStringLiteral("lib.tsl"), QStringLiteral("<Doc/>"));
    TScheme* first = cache.SchemeFor(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->Root()->ElementClass(), &TRoot::Class());
    EXPECT_EQ(first->FileName(), path);
    // The folder x does not exist, so the path has to be simplified as text for both spellings to
    // meet in one entry.
    EXPECT_EQ(cache.SchemeFor(QDir(folder.path()).filePath(QStringLiteral("./x/../lib.tsl"))),
              first);
    EXPECT_EQ(cache.Count(), 1);
    // The cached document is served by the cache as well.
    EXPECT_TRUE(bool(first->Provider()));
}

TEST_F(TCacheFixture, AFileThatCannotBeReadFailsOnceAndThenAnswersNothing)
{
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("missing.tsl"));
    EXPECT_THROW(cache.SchemeFor(missing), TError);
    // The failure itself is kept as an entry, which is why the second request does not throw and
    // the count is 1. Purge drops it.
    EXPECT_EQ(cache.SchemeFor(missing), nullptr);
    EXPECT_EQ(cache.Count(), 1);
    cache.Purge();
    EXPECT_EQ(cache.Count(), 0);
}

TEST_F(TCacheFixture, PurgeFreesWhatNoServedDocumentReaches)
{
    const QString a = WriteDocument(folder, QStringLiteral("a.tsl"), QStringLiteral("<Doc/>"));
    const QString b = WriteDocument(folder, QStringLiteral("b.tsl"), QStringLiteral("<Doc/>"));
    const QString c = WriteDocument(folder, QStringLiteral("c.tsl"), QStringLiteral("<Doc/>"));
    TRootDocument main;
    cache.Serve(*main.scheme);
    TScheme* schemeA = main.scheme->Provider()(a);
    TScheme* schemeB = cache.SchemeFor(b);
    ASSERT_TRUE(cache.SchemeFor(c));
    ASSERT_TRUE(schemeA && schemeB);

    // main imports a, a imports b; c is reached by nobody.
    auto* mainToA = TElement::CreatePart<TNamespaceConnection>(&main.Root());
    mainToA->Connect(static_cast<TRoot*>(schemeA->Root())->GeneralNamespace(),
                     main.Root().GeneralNamespace(), true, true);
    auto* aToB = TElement::CreatePart<TNamespaceConnection>(schemeA->Root());
    aToB->Connect(static_cast<TRoot*>(schemeB->Root())->GeneralNamespace(),
                  static_cast<TRoot*>(schemeA->Root())->GeneralNamespace(), true, true);
    cache.Purge();
    EXPECT_EQ(cache.CachedScheme(a), schemeA);
    EXPECT_EQ(cache.CachedScheme(b), schemeB);
    EXPECT_EQ(cache.CachedScheme(c), nullptr);
    // The served main document is not counted, only the two it reaches.
    EXPECT_EQ(cache.Count(), 2);

    // Once main lets go, a and b go together.
    delete mainToA;
    // The connection to b lives inside a, so b loses its last user in the same purge that frees a.
    cache.Purge();
    EXPECT_EQ(cache.Count(), 0);
    cache.StopServing(*main.scheme);
    EXPECT_FALSE(bool(main.scheme->Provider()));
}

} // namespace
