/*
 * Turns a document into a PNG picture: the arguments are checked first, then the input is parsed
 * into knots, loaded into a scheme, laid out on a sheet and painted into an image. The scheme
 * comes either from TProgramDocument or from a generic root with the document element classes, and
 * the layout and painting after that are the same for both. The root element is attached to the
 * sheet only for the time of layout and painting. Bad arguments end the command before a file is
 * touched.
 */
#include "rendercommand.h"

#include "programdocument.h"
#include "toolarguments.h"
#include "toolcommands.h"

#include "elements/elementmessages.h"
#include "elements/genericroot.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "library/libraryclasses.h"
#include "markup/knot.h"
#include "render/sheetsettings.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

const char kRenderHelp[] = R"(Usage: tessel-tool render [OPTIONS] FILE OUT.png

Loads the document FILE, lays it out on a sheet of the given width and paints
it, as it would be printed, into the PNG picture OUT.png. Comments, logic
frames, folders and file names at the top of the document are shown as the
program shows them; elements of other kinds show their markup.

Options:
  --program-classes    loads the document as the program does: every element
                       class the program knows shows as the program shows it,
                       under the root of the document's kind
  --width N            the width of the sheet in pixels (default 800, 100..10000)
  --theme NAME         the sheet theme (default: the built-in theme)
  --font-size SIZE     "", "Large" or "Great" (default "")
  --help               shows this text
)";

// Bounds the memory of the picture as well: at four bytes a pixel, a sheet 800 wide needs at most
// 800 * 30000 * 4 = 96,000,000 bytes.
constexpr int kMaxHeight = 30000; // a picture taller than this is cut

} // namespace

int RunRenderCommand(const QStringList& arguments)
{
    const QString command = QStringLiteral("render");
    const QString programClassesOption = QStringLiteral("--program-classes");
    const TToolArgumentsResult parsed = ParseToolArguments(
        arguments, 0,
        {QStringLiteral("--width"), QStringLiteral("--theme"), QStringLiteral("--font-size")},
        {programClassesOption});
    if (!parsed.error.isEmpty())
        return ReportUsageError(command, parsed.error);
    const TToolArguments& line = parsed.line;
    // Tested before the values and the file count, so "render --help" works without files; an
    // argument the parser refused is still reported first.
    if (line.help) {
        WriteStandardOutput(kRenderHelp);
        return kExitOk;
    }
    int width = 800;
    if (const auto text = line.values.constFind(QStringLiteral("--width"));
        text != line.values.cend()) {
        bool ok = false;
        width = text->toInt(&ok);
        // toInt clears ok for text that is not a number or does not fit an int, so "abc" is
        // refused here just as 99 and 10001 are.
        if (!ok || width < 100 || width > 10000)
            return ReportUsageError(command,
                                    QStringLiteral("--width needs a number from 100 to 10000"));
    }
    const QString theme = line.values.value(QStringLiteral("--theme"));
    const QString fontSize = line.values.value(QStringLiteral("--font-size"));
    if (!(fontSize.isEmpty() || fontSize == u"Large" || fontSize == u"Great"))
        return ReportUsageError(command, QStringLiteral("--font-size is \"\", Large or Great"));
    const QStringList& files = line.positional;
    if (files.size() != 2)
        return ReportUsageError(command, QStringLiteral("needs FILE and OUT.png"));

    TKnot read;
    if (!LoadInput(files[0], read))
        return kExitFileError;
    std::unique_ptr<TProgramDocument> program;
    // Only one of the two ways to load fills its pointers. The messages are declared before the
    // scheme that reports to them, so they are destroyed after it.
    std::unique_ptr<TElementMessages> genericMessages;
    std::unique_ptr<TScheme> generic;
    if (line.flags.contains(programClassesOption)) {
        program = std::make_unique<TProgramDocument>(read, files[0]);
    } else {
        TGenericRoot::SetKnownClasses(DocumentElementClasses());
        genericMessages = std::make_unique<TElementMessages>();
        generic = std::make_unique<TScheme>(&TGenericRoot::Class(), read.Name());
        generic->SetMessageSink(genericMessages.get());
        // Names relative to the document (folders, file names) resolve against its folder.
        generic->SetFileName(QFileInfo(files[0]).absoluteFilePath());
        generic->LoadRoot(*generic->Root(), TFilerMode::Document, read);
    }
    TScheme& scheme = program ? program->Scheme() : *generic;

    TSheetSettings settings(nullptr);
    if (!theme.isEmpty())
        settings.ThemeName().SetValue(theme);
    // The setting holds the position of the size in Choices(), not its text, so the option is
    // looked up there first.
    settings.FontSize().SetValue(int(settings.FontSize().Choices().indexOf(fontSize)));
    // Problems in the theme are reported but do not stop the command or change its exit code.
    for (const auto& problem : settings.Theme().Problems())
        ReportError(QStringLiteral("theme: %1").arg(problem.Text()));

    TSheet sheet(&scheme, &settings);
    // Only the width is limited; the height follows from the content and is read after the layout.
    sheet.SetMaxSize(QSize(width, TSheet::kUnlimited));
    auto* root = static_cast<TVisualElement*>(scheme.Root());
    // The layout works from the sheet's own element, so the root has to hang below it before
    // Rearrange.
    root->SetVisualParent(&sheet.SheetElement());
    sheet.Rearrange(true);

    // A layout height of 0 becomes 1, since an image without rows would be null and could not be
    // painted or saved; 45000 becomes 30000.
    const int height = std::clamp(sheet.SheetElement().Height(), 1, kMaxHeight);
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialized pixels, so whatever the sheet leaves unpainted would
    // otherwise be random.
    picture.fill(Qt::white);
    {
        // The block ends the painter before the picture is saved.
        QPainter painter(&picture);
        sheet.Paint(painter, QRect(0, 0, width, height),
                    pfInactive | pfNoSelection | pfNoCaret | pfNoOverlay);
    }
    // The sheet is destroyed before the scheme, because it was declared later; the root must not
    // keep a parent inside it.
    root->SetVisualParent(nullptr);
    if (!picture.save(files[1], "PNG")) {
        ReportError(QStringLiteral("cannot write %1").arg(files[1]));
        return kExitFileError;
    }
    // A corrupt input still gives a picture of what could be read; only the exit code tells the
    // caller about it.
    return read.IsCorrupt() ? kExitCorrupt : kExitOk;
}
