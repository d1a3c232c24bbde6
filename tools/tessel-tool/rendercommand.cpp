#include "rendercommand.h"

#include "toolcommands.h"

#include "elements/elementmessages.h"
#include "elements/genericroot.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "markup/knot.h"
#include "render/sheetsettings.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

const char kRenderHelp[] = R"(Usage: tessel-tool render [OPTIONS] FILE OUT.png

Loads the document FILE, lays it out on a sheet of the given width and paints
it, as it would be printed, into the PNG picture OUT.png. Elements of kinds
this tool does not know show their markup.

Options:
  --width N            the width of the sheet in pixels (default 800, 100..10000)
  --theme NAME         the sheet theme (default: the built-in theme)
  --font-size SIZE     "", "Large" or "Great" (default "")
  --help               shows this text
)";

constexpr int kMaxHeight = 30000; // a picture taller than this is cut

} // namespace

int RunRenderCommand(const QStringList& arguments)
{
    const QString command = QStringLiteral("render");
    int width = 800;
    QString theme;
    QString fontSize;
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        auto value = [&](QString& out) {
            if (i + 1 >= arguments.size())
                return false;
            out = arguments[++i];
            return true;
        };
        QString text;
        if (argument == u"--help") {
            WriteStandardOutput(kRenderHelp);
            return kExitOk;
        } else if (argument == u"--width") {
            bool ok = false;
            if (!value(text) || (width = text.toInt(&ok), !ok) || width < 100 || width > 10000)
                return ReportUsageError(command, QStringLiteral("--width needs a number from 100 to 10000"));
        } else if (argument == u"--theme") {
            if (!value(theme))
                return ReportUsageError(command, QStringLiteral("--theme needs a name"));
        } else if (argument == u"--font-size") {
            if (!value(fontSize) || !(fontSize.isEmpty() || fontSize == u"Large" || fontSize == u"Great"))
                return ReportUsageError(command, QStringLiteral("--font-size is \"\", Large or Great"));
        } else if (argument.startsWith(u"--")) {
            return ReportUsageError(command, QStringLiteral("unknown option \"%1\"").arg(argument));
        } else {
            files.append(argument);
        }
    }
    if (files.size() != 2)
        return ReportUsageError(command, QStringLiteral("needs FILE and OUT.png"));

    TKnot read;
    if (!LoadInput(files[0], read))
        return kExitFileError;
    TElementMessages messages;
    TScheme scheme(&TGenericRoot::Class(), read.Name());
    scheme.SetMessageSink(&messages);
    scheme.LoadRoot(*scheme.Root(), TFilerMode::Document, read);

    TSheetSettings settings(nullptr);
    if (!theme.isEmpty())
        settings.ThemeName().SetValue(theme);
    settings.FontSize().SetValue(int(settings.FontSize().Choices().indexOf(fontSize)));
    for (const auto& problem : settings.Theme().Problems())
        ReportError(QStringLiteral("theme: %1").arg(problem.Text()));

    TSheet sheet(&scheme, &settings);
    sheet.SetMaxSize(QSize(width, TSheet::kUnlimited));
    auto* root = static_cast<TVisualElement*>(scheme.Root());
    root->SetVisualParent(&sheet.SheetElement());
    sheet.Rearrange(true);

    const int height = std::clamp(sheet.SheetElement().Height(), 1, kMaxHeight);
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        sheet.Paint(painter, QRect(0, 0, width, height),
                    pfInactive | pfNoSelection | pfNoCaret | pfNoOverlay);
    }
    root->SetVisualParent(nullptr);
    if (!picture.save(files[1], "PNG")) {
        ReportError(QStringLiteral("cannot write %1").arg(files[1]));
        return kExitFileError;
    }
    return read.IsCorrupt() ? kExitCorrupt : kExitOk;
}
