/*
 * Checks how generator elements hold their optional parts, read and write them, and work out a
 * default output path. Most tests load a small document through TGeneratorDocument, reach the
 * generator from its root and compare its fields or the saved text; one builds an element on a
 * bare scheme instead. The language test swaps a static hook, so it has to put the hook back
 * before it ends.
 */
#include "processing/processorelements.h"

#include "library/expandbutton.h"
#include "library/textfields.h"
#include "processing/insidevalues.h"
#include "processing/unitedlanguages.h"
#include "testgenerator.h"
#include "testsupport/qtprinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(GeneratorElement, PartsAreStoredUnderTheirRoles)
{
    const QString markup = QStringLiteral(
        "<Doc FormatVersion=\"1.2\">\r\n"
        "\t<TestGenerator Language=\"ENU\" Encoding=\"Unicode\" GeneratedFilesExpanded=\"1\">\r\n"
        "\t\t<Output>\r\n"
        "\t\t\t<Chars Value=\"/srv/out\"/>\r\n"
        "\t\t</Output>\r\n"
        "\t\t<Generated>\r\n"
        "\t\t\t<GeneratedPath StoreAbsolute=\"1\" Value=\"/srv/out/\"/>\r\n"
        "\t\t\t<Br/><GeneratedFile StoreAbsolute=\"1\" Value=\"/srv/out/a.html\"/>\r\n"
        "\t\t</Generated>\r\n"
        "\t</TestGenerator>\r\n"
        "</Doc>\r\n");
    TGeneratorDocument document(markup);
    TElement_TestGenerator& generator = document.Generator();
    EXPECT_EQ(generator.Output()->Text(), QStringLiteral("/srv/out"));
    // The accessor returns a base type, so the cast shows that the class named in the generator's
    // parts was really the one created.
    EXPECT_NE(dynamic_cast<TGeneratorElementOutputPathField*>(generator.Output()), nullptr);
    EXPECT_EQ(generator.LanguageField()->Text(), QStringLiteral("ENU"));
    // The keyword Unicode in the markup reads as UTF-16 little endian.
    EXPECT_EQ(EncodingOf(*generator.EncodingField()), TFieldEncoding::Utf16LE);
    EXPECT_TRUE(generator.GeneratedExpandButton()->IsExpanded());
    EXPECT_EQ(generator.Generated()->Entries(),
              QStringList({QStringLiteral("/srv/out/"), QStringLiteral("/srv/out/a.html")}));
    // The match is exact, down to tabs and CRLF line ends, so the literal above has to stay in the
    // form the writer produces.
    EXPECT_EQ(document.Saved(), markup);
}

TEST(GeneratorElement, GeneratedListShowsWithItsOwnButton)
{
    TGeneratorDocument document(GeneratorMarkup(QStringLiteral("/srv/out/"), {}));
    TElement_TestGenerator& generator = document.Generator();
    TGeneratorElementGenerated& list = *generator.Generated();
    // The markup has no attribute for the expanded state, so the button starts collapsed and hides
    // the list.
    EXPECT_FALSE(generator.GeneratedExpandButton()->IsExpanded());
    EXPECT_FALSE(generator.AllowsChildVisible(&list));
    generator.GeneratedExpandButton()->SetExpanded(true);
    EXPECT_TRUE(generator.AllowsChildVisible(&list));
    // The list's own button is still expanded here; collapsing the generator around it is enough
    // to hide the list.
    generator.SetExpanded(false);
    EXPECT_FALSE(generator.AllowsChildVisible(&list));

    // The list takes only generated folders and files.
    TElementClasses classes;
    list.CollectInsertableClasses(classes);
    EXPECT_EQ(classes, TElementClasses(
                           {&TElement_GeneratedPath::Class(), &TElement_GeneratedFile::Class()}));
}

// A generator whose class leaves out every optional part.
class TBareGenerator final : public TGeneratorElement
{
public:
    // The null output class and the three false flags leave out each part, so the accessors return
    // null and callers have to check them.
    explicit TBareGenerator(TScheme* scheme)
        : TGeneratorElement(scheme, TGeneratorParts{nullptr, false, false, false})
    {
    }
    // This element is built and queried but not run, so a null processor is enough.
    std::unique_ptr<TSchemeProcessor> CreateProcessor(const QString&, TElementMessages*) override
    {
        return nullptr;
    }
};

TEST(GeneratorElement, FactoriesMayLeaveOutParts)
{
    // Declared before the generator so that it is destroyed after the element that was given a
    // pointer to it.
    TScheme scheme(nullptr, QStringLiteral("Test"));
    TBareGenerator generator(&scheme);
    EXPECT_EQ(generator.Output(), nullptr);
    EXPECT_EQ(generator.LanguageField(), nullptr);
    EXPECT_EQ(generator.EncodingField(), nullptr);
    EXPECT_EQ(generator.Generated(), nullptr);
    EXPECT_EQ(generator.GeneratedExpandButton(), nullptr);
}

TEST(GeneratorElement, LanguageFieldAcceptsTheUnitedLanguagesOnly)
{
    TGeneratorDocument document(GeneratorMarkup(QStringLiteral("/srv/out/"), {}));
    TGeneratorLanguageField& field = *document.Generator().LanguageField();
    TUnitedLanguages& united = document.Root().UnitedLanguages();
    EXPECT_TRUE(united.Entries().empty());
    // Let the document's own file name stand for a language.
    TGeneratorLanguageField::SetLanguageItemTest([](TNamespaceItem* item) {
        return dynamic_cast<TSchemeSourceNameValueElement*>(item->Target()) != nullptr;
    });
    // The entries are gathered again here, after the new test is in place; the list was empty
    // before.
    united.Refresh();
    TNamespaceItem* item = document.Root().SourceNameValue().Item();
    // A fatal check, because the next line dereferences the found entry.
    ASSERT_NE(united.Find(item->Name()), nullptr);
    EXPECT_TRUE(field.AcceptsItem(united.Find(item->Name())->Item()));
    // The field takes the item of the united entry but refuses the namespace item behind it,
    // although both have the same name.
    EXPECT_FALSE(field.AcceptsItem(item));
    // The hook is static and would outlast this document, changing what later tests see; the
    // refresh after it drops the entry again.
    TGeneratorLanguageField::SetLanguageItemTest(nullptr);
    united.Refresh();
    EXPECT_TRUE(united.Entries().empty());
}

TEST(GeneratorElement, ANewGeneratorWritesBesideItsDocumentUnderItsName)
{
    struct Case
    {
        const char* name;
        QString fileName;
        QString expected;
    };
    QString temp = QDir::toNativeSeparators(QDir::tempPath());
    // The folder may come without a closing slash: /tmp becomes /tmp/, and the unsaved case then
    // expects /tmp/Unsaved.txt.
    if (!temp.endsWith(u'/'))
        temp += u'/';
    // The document's folder and base name are kept and its extension gives way to the generator's
    // own: Guide.tsl with the default extension txt becomes Guide.txt. The Windows path has to
    // keep its backslashes.
    const Case cases[] = {
        {"saved", QStringLiteral("/home/me/Docs/Guide.tsl"),
         QStringLiteral("/home/me/Docs/Guide.txt")},
        {"saved on Windows", QStringLiteral("C:\\Docs\\Guide.tsl"),
         QStringLiteral("C:\\Docs\\Guide.txt")},
        {"never saved", QString(), temp + QStringLiteral("Unsaved.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGeneratorDocument document(QStringLiteral("<Doc/>"), c.fileName);
        // The cast is unchecked; it holds because the class asked for derives from
        // TGeneratorElement.
        auto* generator = static_cast<TGeneratorElement*>(
            document.Root().InsertNewElement(TElement_TestFileGenerator::Class(), nullptr));
        ASSERT_NE(generator, nullptr);
        TGeneratorElementOutputField& output = *generator->Output();
        EXPECT_TRUE(output.IsDefaultContent());
        EXPECT_EQ(output.ResolvedText(), c.expected);
        // Stored as the substitutions it is made of, and read back as the default.
        const QString saved = document.Saved();
        EXPECT_TRUE(saved.contains(QStringLiteral("<Substitution Value=\"SourcePath\"/>")))
            << saved.toStdString();
        TGeneratorDocument read(saved, c.fileName);
        std::vector<TElement_TestFileGenerator*> generators;
        read.Root().CollectAll(generators);
        // Fatal, since the next line indexes the first generator.
        ASSERT_EQ(generators.size(), 1u);
        EXPECT_TRUE(generators[0]->Output()->IsDefaultContent());
        // Edited last, after the default has been saved and read back; an explicit path ends the
        // default state.
        output.EditValue(QStringLiteral("/srv/out/Guide.txt"));
        EXPECT_FALSE(output.IsDefaultContent());
    }

    // A folder generator's default is the document's folder alone.
    TGeneratorDocument document(QStringLiteral("<Doc/>"),
                                QStringLiteral("/home/me/Docs/Guide.tsl"));
    // With TElement_TestGenerator the output is a folder path, so Guide.tsl contributes nothing to
    // the result, which ends in a slash.
    auto* folder = static_cast<TGeneratorElement*>(
        document.Root().InsertNewElement(TElement_TestGenerator::Class(), nullptr));
    EXPECT_TRUE(folder->Output()->IsDefaultContent());
    EXPECT_EQ(folder->Output()->ResolvedText(), QStringLiteral("/home/me/Docs/"));
}

} // namespace
