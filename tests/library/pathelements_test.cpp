/*
 * Checks elements that hold a path or a file name: how names are resolved, shown, stored,
 * validated, edited and offered actions in the palette. PathDocument builds a small folder tree in
 * a temporary directory and loads markup into a scheme, and most tests then compare the element's
 * Value, its DisplayText and the saved markup. The document's own file name is the pivot, since
 * relative names are resolved and written against its folder. Dialogs, beeps and the file manager
 * are replaced through hooks, which are shared by the program and must be reset at the end of a
 * test.
 */
#include "library/pathelements.h"

#include "documentfixture.h"
#include "elements/dropdown.h"
#include "elements/paletteitems.h"
#include "foundation/error.h"
#include "foundation/undoredo.h"
#include "library/pathpalette.h"
#include "platform/clipboard.h"
#include "platform/filedialogs.h"
#include "platform/filemanager.h"
#include "render/classimages.h"
#include "render/sheetcanvas.h"
#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A document in <base>/docs/notes.tsl beside <base>/img/a.png, with docs/b.txt
// and the folder docs/sub: enough to climb and descend from the document's folder.
struct PathDocument
{
    // The order of members matters on destruction: the sheet goes first, then the scheme, and
    // after it the undo stack and the messages it points to. The known classes are set before
    // anything is loaded and put back last.
    TKnownClassesScope known{DocumentElementClasses()};
    QTemporaryDir base;
    TElementMessages messages;
    TUndoRedo undoRedo;
    std::unique_ptr<TScheme> scheme;
    TSheetSettings settings{nullptr};
    std::unique_ptr<TSheet> sheet;

    // "@" in body stands for the base folder with its separator.
    explicit PathDocument(QString body, bool saved = true)
    {
        body.replace(u'@', Base());
        QDir(base.path()).mkpath(QStringLiteral("docs/sub"));
        QDir(base.path()).mkpath(QStringLiteral("img"));
        // The files stay empty, since the tests care only whether they exist. Names such as
        // gone.txt are left out on purpose of this list so that validation finds them missing.
        for (const char* name : {"img/a.png", "docs/b.txt"}) {
            QFile file(Path(name));
            file.open(QIODevice::WriteOnly);
        }
        scheme = std::make_unique<TScheme>(&TGenericRoot::Class(), QStringLiteral("Notes"));
        scheme->SetMessageSink(&messages);
        scheme->SetUndoRedo(&undoRedo);
        // The file name has to be set before LoadRoot, because relative names are resolved against
        // the document's folder while loading. When saved is false there is no folder, and such
        // names stay as they were written.
        if (saved)
            scheme->SetFileName(Path("docs/notes.tsl"));
        TKnot knot;
        knot.ParseText(QString(QStringLiteral("<Notes FormatVersion=\"1.2\">") + body +
                               QStringLiteral("</Notes>")));
        scheme->LoadRoot(Root(), TFilerMode::Document, knot);
    }
    ~PathDocument()
    {
        // The root must leave the sheet before the sheet is destroyed, since the scheme that holds
        // the root lives longer.
        if (sheet)
            Root().SetVisualParent(nullptr);
    }

    // The separator is included, so @docs/b.txt turns into a complete name without a further
    // slash.
    QString Base() const { return base.path() + u'/'; }
    QString Path(const char* relative) const { return Base() + QLatin1String(relative); }
    // text with "@" standing for the base folder.
    QString WithBase(const char* text) const
    {
        return QString::fromUtf8(text).replace(u'@', Base());
    }
    TVisualElement& Root() const { return *static_cast<TVisualElement*>(scheme->Root()); }
    // Counts the root's direct children of whatever type. The index must be in range and the child
    // must be a path or file name element, as the result of the cast is dereferenced at once.
    TCustomPathOrFileNameElement& Element(int index = 0) const
    {
        TNode* node = Root().FirstChild();
        while (index-- > 0)
            node = node->NextSibling();
        return *dynamic_cast<TCustomPathOrFileNameElement*>(node);
    }
    // Each call writes into a new knot, so results taken at different times can be compared as
    // text.
    QString Saved(TFilerMode mode = TFilerMode::Document, TFilerOptions options = 0) const
    {
        TKnot knot;
        scheme->SaveRoot(Root(), mode, knot, options);
        return knot.AsMarkup();
    }
    void Show()
    {
        sheet = std::make_unique<TSheet>(scheme.get(), &settings);
        sheet->SetMaxSize(QSize(800, TSheet::kUnlimited));
        Root().SetVisualParent(&sheet->SheetElement());
        sheet->Rearrange(true);
    }
};

// Parses markup and writes it again, which brings expected text into the writer's own layout.
// Without it a difference in spacing or line breaks would count as a difference in content.
QString Knot(const QString& markup)
{
    TKnot knot;
    knot.ParseText(markup);
    return knot.AsMarkup();
}

TEST(PathElements, NamesLoadShowAndStoreAbsoluteOrRelativeEitherWay)
{
    // A folder gets a closing separator and, below the document's folder, a leading dot: docs/sub
    // is shown as ./sub/, while the file docs/sub/c.txt is shown as sub/c.txt. Names with a
    // Windows drive or server have no relative form here and are shown whole.
    struct Case
    {
        const char* name;
        const char* stored;            // the element's knot as in the file; "@" is the base folder
        const char* value;             // likewise
        const char* shown;             // the display while showing relative
        const char* written = nullptr; // what saving writes, when not the stored knot
    } cases[] = {
        {"a file in the document's folder", R"(<FileName Value="b.txt"/>)", "@docs/b.txt", "b.txt"},
        {"a sibling folder's file, Linux", R"(<FileName Value="../img/a.png"/>)", "@img/a.png",
         "../img/a.png"},
        {"a sibling folder's file, Windows", R"(<FileName Value="..\img\a.png"/>)", "@img/a.png",
         "../img/a.png"},
        {"a Windows drive", R"(<FileName Value="C:\Docs\a.png"/>)", "C:\\Docs\\a.png",
         "C:\\Docs\\a.png"},
        {"a Windows server", R"(<FileName Value="\\server\share\x"/>)", "\\\\server\\share\\x",
         "\\\\server\\share\\x"},
        {"the document's own folder", R"(<Path Value=".\"/>)", "@docs/", "./"},
        {"a Windows folder without its separator", R"(<Path Value="..\img"/>)", "@img/", "../img/"},
        {"an absolute name in relative mode", R"(<FileName Value="@docs/sub/c.txt"/>)",
         "@docs/sub/c.txt", "sub/c.txt", R"(<FileName Value="sub/c.txt"/>)"},
        {"a folder below, absolute in relative mode", R"(<Path Value="@docs/sub"/>)", "@docs/sub/",
         "./sub/", R"(<Path Value="./sub/"/>)"},
        {"stored absolute", R"(<FileName StoreAbsolute="1" Value="@img/a.png"/>)", "@img/a.png",
         "../img/a.png"},
        {"shown absolute", R"(<FileName ShowAbsolute="1" Value="b.txt"/>)", "@docs/b.txt",
         "@docs/b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathDocument document(QString::fromUtf8(c.stored));
        const TCustomPathOrFileNameElement& element = document.Element();
        // Three views of one name are compared. For ..\img\a.png the value is the whole name in
        // the base folder, the display is ../img/a.png with forward slashes, and saving writes the
        // backslashes again as they were read.
        EXPECT_EQ(element.Value(), document.WithBase(c.value));
        EXPECT_EQ(element.DisplayText(), document.WithBase(c.shown));
        // Only an absolute name in relative mode is written differently from how it was read, so
        // just those cases give a written form.
        const char* written = c.written ? c.written : c.stored;
        EXPECT_EQ(document.Saved(), Knot(QStringLiteral("<Notes FormatVersion=\"1.2\">") +
                                         document.WithBase(written) + QStringLiteral("</Notes>")));
    }
}

TEST(PathElements, AnotherFolderRewritesRelativeNamesAndLeavesAbsoluteOnes)
{
    PathDocument document(QStringLiteral(R"(<FileName Value="b.txt"/>)"
                                         R"(<FileName Value="..\img\a.png"/>)"
                                         R"(<Path Value=".\"/>)"
                                         R"(<FileName StoreAbsolute="1" Value="@docs/b.txt"/>)"));
    const QString before = document.Saved();
    QDir(document.base.path()).mkpath(QStringLiteral("docs/deeper"));
    // The new file name alone triggers the change. Seen from docs/deeper, b.txt lies one level up
    // and img/a.png two, and the old document folder becomes ../. The backslashes are gone because
    // the names had to be composed anew, while the name stored as absolute stays whole.
    document.scheme->SetFileName(document.Path("docs/deeper/notes.tsl"));
    EXPECT_EQ(
        document.Saved(),
        Knot(document.WithBase(R"(<Notes FormatVersion="1.2"><FileName Value="../b.txt"/>)"
                               R"(<FileName Value="../../img/a.png"/><Path Value="../"/>)"
                               R"(<FileName StoreAbsolute="1" Value="@docs/b.txt"/></Notes>)")));
    // Back home, every name is written as it was read.
    document.scheme->SetFileName(document.Path("docs/notes.tsl"));
    // The text as it was read, backslashes included, must survive the detour, so a name cannot
    // simply be overwritten when the folder changes.
    EXPECT_EQ(document.Saved(), before);
}

TEST(PathElements, ADocumentWithoutFileNameShowsAndStoresWholeNames)
{
    PathDocument document(
        QStringLiteral(R"(<FileName Value="@img/a.png"/><Path Value="..\img\"/>)"), false);
    EXPECT_EQ(document.Element(0).DisplayText(), document.Path("img/a.png"));
    // A relative name has nothing to be resolved against: kept as it was.
    EXPECT_EQ(document.Element(1).Value(), QStringLiteral("..\\img\\"));
    EXPECT_EQ(document.Saved(), Knot(document.WithBase(R"(<Notes FormatVersion="1.2">)"
                                                       R"(<FileName Value="@img/a.png"/>)"
                                                       R"(<Path Value="..\img\"/></Notes>)")));
    // Saved for the first time, the names become relative.
    document.scheme->SetFileName(document.Path("docs/notes.tsl"));
    // The value already was a whole name, so giving the document a file name is enough: from docs
    // the way to img/a.png is ../img/a.png.
    EXPECT_EQ(document.Element(0).DisplayText(), QStringLiteral("../img/a.png"));
}

TEST(PathElements, TheClipboardFormCarriesTheWholeName)
{
    PathDocument document(QStringLiteral(R"(<FileName Value="../img/a.png"/>)"));
    // In clipboard mode the relative name is written whole, even with foKeepPathsAsTyped, so it
    // still means the same file when pasted into a document in another folder.
    EXPECT_EQ(document.Saved(TFilerMode::Clipboard, foKeepPathsAsTyped),
              Knot(document.WithBase(
                  R"(<Notes FormatVersion="1.2"><FileName Value="@img/a.png"/></Notes>)")));
}

TEST(PathElements, MissingFilesAndFoldersAreReportedEmptyOnesOnlyWhenRequired)
{
    PathDocument document(QStringLiteral(R"(<FileName Value="b.txt"/>)"
                                         R"(<FileName Value="gone.txt"/>)"
                                         R"(<Path Value="sub"/>)"
                                         R"(<Path Value="gone"/>)"
                                         R"(<FileName Value="sub"/>)"
                                         R"(<Path Value="b.txt"/>)"
                                         R"(<FileName/>)"
                                         R"(<FileName Disabled="1" Value="gone.txt"/>)"));
    // Entry i belongs to element i of the markup above, so both lists must keep the same order.
    // The kind counts as well as the existence: the folder sub is not accepted as a file, nor
    // b.txt as a folder. A disabled element is not checked at all.
    struct Expected
    {
        const char* text; // nullptr: no message
        TMessageLevel level = TMessageLevel::Invalid;
    } expected[] = {
        {nullptr},
        {"File does not exist: @docs/gone.txt"},
        {nullptr},
        {"Path does not exist: @docs/gone/"},
        {"File does not exist: @docs/sub"},
        {"Path does not exist: @docs/b.txt/"},
        {"The value must\u00A0be set", TMessageLevel::Missing},
        {nullptr},
    };
    for (int i = 0; i < int(std::size(expected)); ++i) {
        SCOPED_TRACE(i);
        const TCustomPathOrFileNameElement& element = document.Element(i);
        const TElementMessages* messages = element.MessagesIfAny();
        // A null result means that the element has no message list, so no message was left from
        // loading either. The assertion after this branch guards the later use of the pointer.
        if (!expected[i].text) {
            EXPECT_EQ(messages, nullptr);
            continue;
        }
        ASSERT_NE(messages, nullptr);
        ASSERT_EQ(messages->Count(), 1);
        const TElementMessage& message = messages->GetItems(0);
        EXPECT_EQ(message.level, expected[i].level);
        EXPECT_EQ(message.PlainText(), document.WithBase(expected[i].text));
        // The second part of the message must be a link that carries the element's ID, which is
        // what leads from the message to the element. The size is asserted first because the part
        // is read by index.
        ASSERT_GE(message.parts.size(), 2);
        EXPECT_EQ(message.parts[1].kind, TMessagePartKind::ElementLink);
        EXPECT_EQ(message.parts[1].parameter, QString::number(element.ID()));
    }

    // A field that is not required says nothing while empty.
    TFileNameField field(document.scheme.get());
    field.Validate();
    EXPECT_EQ(field.MessagesIfAny(), nullptr);
}

TEST(PathElements, EachChangeIsUndoneAndRedoneAndTheDocumentRoundTrips)
{
    // The cases show which changes touch the stored name: a new value and StoreAbsolute rewrite
    // it, while ShowAbsolute leaves ..\img\a.png as it was read and adds only its own attribute.
    // Deleting here clears the value and keeps the element.
    struct Case
    {
        const char* name;
        std::function<void(TCustomPathOrFileNameElement&)> change;
        const char* after;
    } cases[] = {
        {"value", [](auto& e) { e.SetValue(e.DocumentFolder() + QStringLiteral("sub/c.txt")); },
         R"(<FileName Value="sub/c.txt"/>)"},
        {"show", [](auto& e) { e.SetShowAbsolute(true); },
         R"(<FileName ShowAbsolute="1" Value="..\img\a.png"/>)"},
        {"store", [](auto& e) { e.SetStoreAbsolute(true); },
         R"(<FileName StoreAbsolute="1" Value="@img/a.png"/>)"},
        {"delete", [](auto& e) { e.Delete(); }, R"(<FileName/>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathDocument document(QStringLiteral(R"(<FileName Value="..\img\a.png"/>)"));
        const QString before = document.Saved();
        const QString after = Knot(document.WithBase(R"(<Notes FormatVersion="1.2">)") +
                                   document.WithBase(c.after) + QStringLiteral("</Notes>"));
        // Each change must form exactly one undo step, since a single Undo has to give back the
        // first markup and a single Redo the second.
        c.change(document.Element());
        EXPECT_EQ(document.Saved(), after);
        document.undoRedo.Undo();
        EXPECT_EQ(document.Saved(), before);
        document.undoRedo.Redo();
        EXPECT_EQ(document.Saved(), after);

        // The file form reads back to the same document.
        TKnot saved;
        document.scheme->SaveRoot(document.Root(), TFilerMode::Document, saved, 0);
        TScheme reread(&TGenericRoot::Class(), QStringLiteral("Notes"));
        // The second scheme needs the same file name before it loads, or a relative name such as
        // sub/c.txt would have no folder to be resolved against. It also relies on the known
        // classes, which stay set while document lives.
        reread.SetFileName(document.scheme->FileName());
        reread.LoadRoot(*reread.Root(), TFilerMode::Document, saved);
        TKnot again;
        reread.SaveRoot(*reread.Root(), TFilerMode::Document, again, 0);
        EXPECT_EQ(again.AsMarkup(), after);
    }
}

TEST(PathElements, APastedFolderGetsItsSeparatorAndTheCopyIsTheWholeName)
{
    PathDocument document(QStringLiteral(R"(<Path/><FileName Value="b.txt"/>)"));
    TCustomPathOrFileNameElement& folder = document.Element(0);
    // The text is put on the clipboard without a closing separator, and pasting it into a folder
    // element must add one: img becomes img/.
    SetClipboardText(document.Path("img"));
    EXPECT_TRUE(folder.Paste());
    if (ClipboardData()) { // only where there is a clipboard
        EXPECT_EQ(folder.Value(), document.Path("img/"));
    }
    // The added separator follows the style of the name, so a folder with a Windows drive gets a
    // backslash even on another platform.
    folder.SetValue(QStringLiteral("C:\\Docs"));
    EXPECT_EQ(folder.Value(), QStringLiteral("C:\\Docs\\"));

    TCustomPathOrFileNameElement& file = document.Element(1);
    ASSERT_TRUE(file.CanCopy());
    // The element shows and stores b.txt, yet the copied text is the whole name, which means
    // something outside this document too.
    file.Copy();
    if (const QMimeData* data = ClipboardData()) {
        EXPECT_EQ(data->text(), document.Path("docs/b.txt"));
    }
}

TEST(PathElements, ChoosingGoesThroughTheDialogHookAndCancellingChangesNothing)
{
    PathDocument document(QStringLiteral(R"(<Path Value="sub"/><FileName Value="b.txt"/>)"));
    std::vector<QString> asked;
    // Without a value it is the answer of a cancelled dialog; giving it a value later makes the
    // same hooks answer with a choice.
    std::optional<QString> answer;
    // The first hook is asked for folders and the second for files, with a filter as an additional
    // argument. Both refer to local variables, so they must be taken away before the test ends.
    SetFileDialogHooks({[&](const QString& title, const QString& start) {
                            asked.push_back(title + u'|' + start);
                            return answer;
                        },
                        [&](const QString& title, const QString& filter, const QString& start) {
                            asked.push_back(title + u'|' + filter + u'|' + start);
                            return answer;
                        }});
    document.Element(0).Choose();
    document.Element(1).Choose();
    // The doubled bar in the second entry is an empty filter. Both dialogs start from the
    // element's current whole name, not from the relative form it shows.
    EXPECT_EQ(asked, (std::vector<QString>{"Choosing Path|" + document.Path("docs/sub/"),
                                           "Choose||" + document.Path("docs/b.txt")}));
    // Cancelling must not leave an undo step behind, not even one that changes nothing.
    EXPECT_FALSE(document.undoRedo.CanUndo());

    // The dialog's answer has no closing separator; the folder element adds it, just as it does
    // for pasted text.
    answer = document.Path("img");
    document.Element(0).Choose();
    EXPECT_EQ(document.Element(0).Value(), document.Path("img/"));
    SetFileDialogHooks({});
    // Without a dialog there is nothing to choose.
    document.Element(1).Choose();
    EXPECT_EQ(document.Element(1).Value(), document.Path("docs/b.txt"));
}

TEST(PathElements, TheSizeFollowsTheShownTextAndTheDocumentsName)
{
    PathDocument document(QStringLiteral(R"(<FileName Value="b.txt"/>)"));
    document.Show();
    TCustomPathOrFileNameElement& element = document.Element();
    TSheetCanvas& canvas = *document.sheet->Canvas();
    // The expected size comes from the canvas itself, given the icon size and the shown text, so
    // the test does not depend on the font in use.
    const QSize icon = ClassSmallImages().Size();
    // The expected sizes include an icon, so the element has to have one before they mean
    // anything.
    ASSERT_GE(element.IconIndex(), 0);
    EXPECT_EQ(element.BoundsRect().size(),
              canvas.MeasureValueContent(steSubstitution, icon, QStringLiteral("b.txt")));

    // Saved elsewhere, the element measures its new relative name.
    QDir(document.base.path()).mkpath(QStringLiteral("docs/deeper"));
    // The test does not call Rearrange afterwards: the change of the document's name must by
    // itself give the element its new bounds.
    document.scheme->SetFileName(document.Path("docs/deeper/notes.tsl"));
    EXPECT_EQ(element.DisplayText(), QStringLiteral("../b.txt"));
    EXPECT_EQ(element.BoundsRect().size(),
              canvas.MeasureValueContent(steSubstitution, icon, QStringLiteral("../b.txt")));

    // Switching to the whole name has to widen the element at once, again without a layout call
    // from the test.
    element.SetShowAbsolute(true);
    EXPECT_EQ(
        element.Width(),
        canvas.MeasureValueContent(steSubstitution, icon, document.Path("docs/b.txt")).width());
}

TEST(PathElements, TheFixtureRendersEachNameInItsFrameWithItsIcon)
{
    TFixtureDocument document("paths.tsl");
    document.Show(800);
    TSheetCanvas& canvas = *document.sheet->Canvas();
    // One entry for each path or file name element, in document order. A null text skips the
    // comparison of the display, and missing marks names that must carry a message sign because
    // nothing exists under them.
    struct Expected
    {
        const char* shown;
        bool missing;
    } expected[] = {
        {"./", false},    {"signs.tsl", false},  {"wrapping.tsl", false},
        {nullptr, false}, {"missing.png", true}, {"C:\\Docs\\a.png", true},
        {"", false},      {nullptr, false},
    };
    std::vector<TCustomPathOrFileNameElement*> elements;
    for (TVisualElement* child = document.Root().FirstVisualChild(); child;
         child = child->NextVisualSibling())
        if (auto* element = dynamic_cast<TCustomPathOrFileNameElement*>(child))
            elements.push_back(element);
    // The loop below uses one index for both lists, so a difference in length must end the test
    // here.
    ASSERT_EQ(elements.size(), std::size(expected));
    int bottom = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(i);
        const TCustomPathOrFileNameElement& element = *elements[i];
        if (expected[i].shown) {
            EXPECT_EQ(element.DisplayText(), QString::fromUtf8(expected[i].shown));
        }
        // An element without a value has no icon, so an empty size is passed to the measurement
        // and no room is counted for one.
        const QSize icon = element.HasValue() ? ClassSmallImages().Size() : QSize();
        EXPECT_EQ(element.IconIndex() >= 0, element.HasValue());
        EXPECT_EQ(element.BoundsRect().size(),
                  canvas.MeasureValueContent(steSubstitution, icon, element.DisplayText()));
        // The elements stand one below another: each top must lie beneath the last row of the
        // element before it.
        EXPECT_GT(element.Top(), bottom);
        bottom = element.BoundsRect().bottom();
        // A sign is expected in two cases, for a name whose target is missing and for an element
        // without a value.
        EXPECT_EQ(element.MessagesSign() != nullptr, expected[i].missing || !element.HasValue());
    }
    // The shown-absolute name is the whole name; the disabled folder is not checked.
    EXPECT_EQ(elements[3]->DisplayText(), FixturePath("whitespace.tsl"));
    EXPECT_TRUE(elements[7]->IsDisabled());
    EXPECT_EQ(elements[7]->MessagesIfAny(), nullptr);

    // What was read is written back unchanged.
    TKnot saved;
    document.scheme->SaveRoot(document.Root(), TFilerMode::Document, saved, foStreamsByReference);
    EXPECT_EQ(saved.AsMarkup(), document.read.AsMarkup());
}

TEST(PathElements, ThePaletteOffersEachKindItsActionsAndModes)
{
    PathDocument document(QStringLiteral(R"(<Path Value="sub"/><FileName Value="b.txt"/>)"
                                         R"(<FileName/>)"));
    const TPathPaletteItems& path = PathPaletteItems();
    TProgramPalette& program = ProgramPalette();
    // Reduces an offer to its items, which are compared as pointers and in order, so a moved or
    // additional item fails the test.
    auto offered = [](TVisualElement& element) { return CollectOfferedItems(element).items; };
    const TPaletteItems modes{path.showAbsolute, path.showRelative, path.storeAbsolute,
                              path.storeRelative};
    // The Disabled item is offered only for marked children.
    auto with = [&](TPaletteItems items) {
        // The four mode items follow the element's own actions, the same for folders and for
        // files.
        items.insert(items.end(), modes.begin(), modes.end());
        return items;
    };
    EXPECT_EQ(offered(document.Element(0)), with({path.openFolder, path.chooseFolder}));
    EXPECT_EQ(offered(document.Element(1)), with({path.openFile, path.location, path.chooseFile}));
    EXPECT_EQ(FindElementItem(program.palette, TElement_Path::Class()), path.pathElement);
    EXPECT_EQ(FindElementItem(program.palette, TElement_FileName::Class()), path.fileNameElement);

    // Open and Location need a name; the modes show which one is in force.
    const TPaletteOffer empty = CollectOfferedItems(document.Element(2));
    EXPECT_FALSE(OfferedItemState(empty, *path.openFile).enabled);
    EXPECT_FALSE(OfferedItemState(empty, *path.location).enabled);
    EXPECT_TRUE(OfferedItemState(empty, *path.chooseFile).enabled);
    const TPaletteOffer file = CollectOfferedItems(document.Element(1));
    EXPECT_TRUE(OfferedItemState(file, *path.openFile).enabled);
    // With neither attribute in the markup an element shows and stores relative names, so the two
    // relative items are the checked ones.
    EXPECT_TRUE(OfferedItemState(file, *path.showRelative).checked);
    EXPECT_FALSE(OfferedItemState(file, *path.showAbsolute).checked);
    EXPECT_TRUE(OfferedItemState(file, *path.storeRelative).checked);
    // Showing and storing are separate choices. In one common radio group, choosing an item for
    // the one would uncheck the item for the other.
    EXPECT_NE(path.showAbsolute->RadioGroup(), path.storeAbsolute->RadioGroup());

    // The offer was collected before these runs and is asked again afterwards, so an item's state
    // must be worked out when it is asked for and not when the offer was made.
    RunOfferedItem(file, *path.storeAbsolute);
    EXPECT_TRUE(document.Element(1).StoresAbsolute());
    EXPECT_TRUE(OfferedItemState(file, *path.storeAbsolute).checked);
    RunOfferedItem(file, *path.showAbsolute);
    EXPECT_EQ(document.Element(1).DisplayText(), document.Path("docs/b.txt"));
    // Each palette action made an undo step of its own, so two calls are needed to get back to
    // relative storing and showing.
    document.undoRedo.Undo();
    document.undoRedo.Undo();
    EXPECT_FALSE(document.Element(1).StoresAbsolute());
    EXPECT_FALSE(document.Element(1).ShowsAbsolute());
}

TEST(PathElements, TheDefaultActionOpensAValidNameAndOtherwiseChooses)
{
    PathDocument document(QStringLiteral(R"(<FileName Value="gone.txt"/>)"));
    TCustomPathOrFileNameElement& element = document.Element();
    int chosen = 0;
    // The folder hook is left empty, as the element here is a file name. The file hook counts its
    // calls and answers as if cancelled, so the value stays gone.txt for the later steps.
    SetFileDialogHooks({{}, [&](const QString&, const QString&, const QString&) {
                            ++chosen;
                            return std::optional<QString>();
                        }});
    // A missing file cannot be opened: Enter and a double click choose instead.
    EXPECT_TRUE(element.KeyDown(TKey::Enter, 0));
    element.DoubleClick();
    EXPECT_EQ(chosen, 2);
    // The character that follows the key-down is taken as well but must not open the dialog again:
    // chosen is still 2 at the end.
    EXPECT_TRUE(element.KeyPress(u'\r'));
    // Opening it from the palette says what is missing.
    try {
        // Running openFile directly does not fall back to the dialog. It raises a TError that
        // holds the whole name, and reaching the next line means that none was raised.
        element.ExecutePaletteItem(*PathPaletteItems().openFile, QString());
        ADD_FAILURE() << "no error raised";
    } catch (const TError& error) {
        EXPECT_EQ(error.Message(), "File not found: " + document.Path("docs/gone.txt"));
    }

    // Read-only, it neither opens nor chooses, and a double click beeps.
    int beeps = 0;
    SetBeepHook([&] { ++beeps; });
    document.scheme->SetEditState(TEditState::ReadOnly);
    // When read-only, the key is reported as not handled and makes no sound, so the one beep
    // counted below comes from the double click.
    EXPECT_FALSE(element.KeyDown(TKey::Enter, 0));
    element.DoubleClick();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(chosen, 2);
    // Both hooks refer to local counters, so they are removed before these go out of scope.
    SetBeepHook({});
    SetFileDialogHooks({});
}

TEST(PathElements, LocationShowsAnExistingFileInItsFolder)
{
    PathDocument document(
        QStringLiteral(R"(<FileName Value="b.txt"/><FileName Value="gone.txt"/>)"));
    QStringList opened;
    // No bus there: the file manager falls back to opening the folder.
    SetFileManagerSeams(
        {QStringLiteral("unix:path=") + document.Path("no-bus"), [&](const QString& folder) {
             opened.append(folder);
             return true;
         }});
    // Both elements are asked, but a single folder is expected in the record: for gone.txt nothing
    // may be opened, although its folder docs exists.
    for (int i : {0, 1})
        document.Element(i).ExecutePaletteItem(*PathPaletteItems().location, QString());
    SetFileManagerSeams({});
    EXPECT_EQ(opened, QStringList{document.Path("docs")});
}

} // namespace
