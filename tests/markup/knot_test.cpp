/*
 * Checks the knot tree that markup is parsed into and written from. Knots have a name, attributes,
 * children and options, and they record whether they were read. The tests parse short markup or
 * build trees by hand, use navigation, typed reads and writes, copying and clearing, and often
 * compare whole trees through DumpKnot. The last test takes a tree through files and streams,
 * where failures of the file functions arrive as exceptions.
 */
#include "markup/knot.h"
#include "foundation/error.h"
#include "knotdump.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<TKnot> Parsed(const char* text)
{
    auto knot = std::make_unique<TKnot>();
    knot->ParseText(QString::fromUtf8(text));
    return knot;
}

// Finding a knot by name marks it as read. Plain steps such as FirstChildKnot and NextSiblingKnot
// do not, which is why b, passed over in the search for the second a, is still unread.
TEST(Knot, NavigationMarksWhatItReturns)
{
    auto rootHolder = Parsed("<r><a/><b/><a x=\"1\"/></r>");
    TKnot& root = *rootHolder;
    TKnot* a = root.FindKnot(u"a");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->WasRead());
    TKnot* second = a->FindNextKnot(u"a");
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->HasAttribute(u"x"));
    EXPECT_FALSE(root.FirstChildKnot()->NextSiblingKnot()->WasRead());
    EXPECT_EQ(root.FindKnot(u"missing"), nullptr);
    EXPECT_EQ(root.FindNextKnot(u"r"), nullptr);

    // With the second argument true, the missing knots c and d are created on the way. Without it,
    // an incomplete path gives null.
    TKnot* created = root.FindPath(u"c.d", true);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->Path(), QStringLiteral("r.c.d"));
    EXPECT_TRUE(created->WasRead());
    EXPECT_EQ(root.FindPath(u"c.d"), created);
    EXPECT_EQ(root.FindPath(u"c.e"), nullptr);
    EXPECT_FALSE(root.AddKnot(QStringLiteral("z"))->WasRead());
}

// Items of a knot marked as a list get a number counted from one, so the third is "item[3]". The
// list's own path has none.
TEST(Knot, PathsOfListItemsAndAttributes)
{
    TKnot root(QStringLiteral("r"));
    TKnot* list = root.AddKnot(QStringLiteral("list"));
    list->MarkList();
    for (int i = 0; i < 3; ++i)
        list->AddKnot(QStringLiteral("item"));
    EXPECT_EQ(list->LastChildKnot()->Path(), QStringLiteral("r.list.item[3]"));
    EXPECT_EQ(list->Path(), QStringLiteral("r.list"));
}

struct IntegerCase
{
    const char* text;
    int min, max;
    int expected;
};

TEST(Knot, TypedReadsFallBackToDefaults)
{
    // Equal limits of 0 and 0 mean no range check, so 150 is accepted there. With limits of 0 and
    // 100 it gives the default 5 and is not cut to 100. The limits themselves are allowed. A
    // leading space, trailing letters or a number too large for an int also give the default.
    const IntegerCase cases[] = {
        {"150", 0, 100, 5}, {"150", 0, 0, 150}, {"-7", -10, 10, -7}, {"100", 0, 100, 100},
        {"12a", 0, 0, 5},   {"", 0, 0, 5},      {" 3", 0, 0, 5},    {"99999999999", 0, 0, 5},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.text);
        TKnot knot;
        knot.WriteString(QStringLiteral("Left"), QString::fromUtf8(c.text));
        EXPECT_EQ(knot.ReadInteger(u"Left", 5, c.min, c.max), c.expected);
    }
    auto knotHolder = Parsed("<k t=\"1\" f=\"0\" x=\"yes\" bare/>");
    TKnot& knot = *knotHolder;
    EXPECT_TRUE(knot.ReadBool(u"t", false));
    EXPECT_FALSE(knot.ReadBool(u"f", true));
    EXPECT_TRUE(knot.ReadBool(u"x", true));
    EXPECT_FALSE(knot.ReadBool(u"missing", false));
    // An attribute without a value counts as present and reads as empty text. The default is only
    // for a missing one.
    EXPECT_EQ(knot.ReadString(u"bare", QStringLiteral("d")), QString());
    EXPECT_EQ(knot.ReadString(u"missing", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(knot.ReadInteger(u"missing", 42), 42);
    EXPECT_TRUE(knot.FindAttribute(u"x")->WasRead());
}

// A missing attribute is no error: the read returns true and leaves the data alone. An odd number
// of digits returns false and empties the data, and letters outside the hex range fail as well.
TEST(Knot, StreamsRoundTripAsHex)
{
    auto knotHolder = Parsed("<k good=\"00FFab\" odd=\"ABC\" bad=\"GG\"/>");
    TKnot& knot = *knotHolder;
    QByteArray data("untouched");
    EXPECT_TRUE(knot.ReadStream(u"missing", data));
    EXPECT_EQ(data, "untouched");
    EXPECT_TRUE(knot.ReadStream(u"good", data));
    // The length is given because the bytes begin with a zero, which would otherwise end the
    // string.
    EXPECT_EQ(data, QByteArray("\x00\xFF\xAB", 3));
    EXPECT_FALSE(knot.ReadStream(u"odd", data));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_FALSE(knot.ReadStream(u"bad", data));

    const QByteArray bytes("\x10\x20", 2);
    knot.WriteStream(QStringLiteral("s"), bytes);
    EXPECT_EQ(knot.ReadString(u"s"), QStringLiteral("1020"));
    EXPECT_TRUE(knot.ReadStream(u"s", data));
    EXPECT_EQ(data, bytes);
}

// By default a second write of the same name adds another attribute, and reading finds the first.
// With koUniqueAttributes the later write replaces the earlier one, even with a value of another
// type.
TEST(Knot, RepeatedWritesAppendUnlessAttributesAreUnique)
{
    TKnot knot;
    knot.WriteInteger(QStringLiteral("a"), 1);
    knot.WriteInteger(QStringLiteral("a"), 2);
    EXPECT_EQ(knot.AttributeCount(), 2);
    EXPECT_EQ(knot.ReadInteger(u"a", 0), 1);

    TKnot unique;
    unique.AddOwnOptions(koUniqueAttributes);
    unique.WriteInteger(QStringLiteral("a"), 1);
    unique.WriteBool(QStringLiteral("a"), false);
    EXPECT_EQ(unique.AttributeCount(), 1);
    EXPECT_EQ(unique.ReadString(u"a"), QStringLiteral("0"));
}

// Tree options reach children that exist already, children added later and whole subtrees that are
// moved in. Own options stay with the one knot: koList on the child does not show on the root.
TEST(Knot, TreeOptionsSpreadOverTheTreeAndToNewChildren)
{
    TKnot root;
    TKnot* child = root.AddKnot(QStringLiteral("c"));
    root.SetTreeOptions(kSettingsTreeOptions);
    EXPECT_EQ(child->TreeOptions(), kSettingsTreeOptions);
    EXPECT_EQ(root.AddKnot(QStringLiteral("d"))->TreeOptions(), kSettingsTreeOptions);
    child->AddOwnOptions(koList);
    EXPECT_EQ(child->Options(), kSettingsTreeOptions | koList);
    EXPECT_EQ(root.Options(), kSettingsTreeOptions);

    TKnot other;
    // Created with new and not deleted here, since SetParent hands it over to the root.
    auto* moved = new TKnot(QStringLiteral("m"));
    moved->AddKnot(QStringLiteral("deep"));
    moved->SetParent(&root);
    EXPECT_EQ(moved->FirstChildKnot()->TreeOptions(), kSettingsTreeOptions);
}

// Child knots alone do not make a knot non-empty. An attribute at any depth does, even with an
// empty value, and so does an item in a knot marked as a list.
TEST(Knot, IsEmpty)
{
    struct Case
    {
        const char* text;
        bool list;
        bool empty;
    } cases[] = {
        {"<k/>", false, true},
        {"<k><a><b/></a></k>", false, true},
        {"<k><a><b x=\"\"/></a></k>", false, false},
        {"<k a/>", false, false},
        {"<k><a/></k>", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto knotHolder = Parsed(c.text);
    TKnot& knot = *knotHolder;
        if (c.list)
            knot.MarkList();
        EXPECT_EQ(knot.IsEmpty(), c.empty);
    }
}

TEST(Knot, AssignMakesADeepCopyAndKeepsReferencedStreamsReferenced)
{
    const QByteArray shared("xyz");
    auto sourceHolder = Parsed("<s a=\"1\" bare><c><d e=\"2\"/></c><f/></s>");
    TKnot& source = *sourceHolder;
    source.AddOwnOptions(koSameLine);
    // Only the address is stored, so the byte array must outlive the knots that refer to it. The
    // copy refers to the same array, whereas an owned stream is duplicated.
    source.WriteStreamRef(QStringLiteral("ref"), &shared);
    source.WriteStream(QStringLiteral("own"), QByteArray("q"));

    auto copyHolder = Parsed("<old x=\"1\"><gone/></old>");
    TKnot& copy = *copyHolder;
    // Replaces the former name, attributes and children of the copy, so nothing of "old" may
    // remain.
    copy.Assign(source);
    EXPECT_EQ(DumpKnot(copy), DumpKnot(source));
    EXPECT_EQ(copy.OwnOptions(), koSameLine);
    EXPECT_EQ(copy.FindAttribute(u"ref")->Kind(), TKnotValueKind::ReferencedStream);
    EXPECT_EQ(copy.FindAttribute(u"ref")->Stream(), &shared);
    EXPECT_EQ(copy.FindAttribute(u"own")->Kind(), TKnotValueKind::OwnedStream);
    EXPECT_NE(copy.FindAttribute(u"own")->Stream(), source.FindAttribute(u"own")->Stream());

    // Assigning a knot its own child must not destroy the source on the way.
    TKnot* child = copy.FindKnot(u"c");
    copy.Assign(*child);
    EXPECT_EQ(DumpKnot(copy), "c (d e=\"2\")");
}

TEST(Knot, ClearEmptiesEverythingButTreeOptions)
{
    // The missing end tag makes the knot corrupt, which gives Clear that state to reset too.
    auto knotHolder = Parsed("<a x=\"1\"><b/>");
    TKnot& knot = *knotHolder;
    knot.SetTreeOptions(koUnquoted);
    knot.AddOwnOptions(koList);
    knot.SetReadAll(true);
    ASSERT_TRUE(knot.IsCorrupt());
    knot.Clear();
    EXPECT_EQ(knot.Name(), QString());
    EXPECT_FALSE(knot.HasChildren());
    EXPECT_EQ(knot.FirstAttribute(), nullptr);
    EXPECT_FALSE(knot.IsCorrupt());
    EXPECT_FALSE(knot.WasRead());
    // koList was an own option and is gone. The tree option remains.
    EXPECT_EQ(knot.Options(), koUnquoted);
}

// Deleting the last and the first attribute touches both ends of the list. The new attribute must
// then follow b, which shows that the links were mended.
TEST(Knot, DestroyingAnAttributeUnlinksIt)
{
    auto knotHolder = Parsed("<k a=\"1\" b=\"2\" c=\"3\"/>");
    TKnot& knot = *knotHolder;
    delete knot.FindAttribute(u"c");
    delete knot.FindAttribute(u"a");
    knot.WriteInteger(QStringLiteral("d"), 4);
    EXPECT_EQ(DumpKnot(knot), "k b=\"2\" d=\"4\"");
}

TEST(Knot, FilesRoundTripAndMissingFilesRaise)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.tsl"));
    auto knotHolder = Parsed("<doc v=\"Grüße\"><p/></doc>");
    TKnot& knot = *knotHolder;
    knot.SaveToFile(path, TTextEncoding::Utf8);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file begins with the UTF-8 byte order mark. The literal is split because the "e" after
    // \x9F would otherwise be read as another hex digit.
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF<doc v=\"Gr\xC3\xBC\xC3\x9F" "e\">\r\n"));

    TKnot loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(DumpKnot(loaded), DumpKnot(knot));

    const QString missing = dir.filePath(QStringLiteral("missing.tsl"));
    try {
        loaded.LoadFromFile(missing);
        // Reached only if no exception was thrown. Without it the test would pass silently.
        ADD_FAILURE() << "no error";
    } catch (const TError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("File not found: ") + missing);
    }
    EXPECT_THROW(loaded.LoadFromFile(dir.path()), TError); // exists, cannot be read as a file
    EXPECT_THROW(knot.SaveToFile(dir.filePath(QStringLiteral("no/such/folder.tsl"))), TError);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    buffer.write("junk");
    ASSERT_TRUE(knot.SaveToStream(buffer, TTextEncoding::Utf16LE));
    // Saving began after the four bytes of junk, and loading begins at the current position too,
    // so the buffer is set to exactly that point. No encoding is passed, so UTF-16 must be
    // recognised from the data.
    buffer.seek(4);
    TKnot fromStream;
    fromStream.LoadFromStream(buffer);
    EXPECT_EQ(DumpKnot(fromStream), DumpKnot(knot));
}

} // namespace
