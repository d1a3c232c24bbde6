#pragma once

#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "markup/knot.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "processing/root.h"
#include "render/sheetsettings.h"

#include <QStringList>

#include <memory>
#include <optional>

// A document under the processing root, read from markup and shown on a sheet
// of the given width.
struct TRootSheet
{
    TElementMessages messages;
    TSheetSettings settings{nullptr};
    std::unique_ptr<TScheme> scheme;
    std::unique_ptr<TSheet> sheet;

    explicit TRootSheet(const QString& body, int width = 500)
    {
        TKnot read;
        read.ParseText(QStringLiteral("<Doc>%1</Doc>").arg(body));
        scheme = std::make_unique<TScheme>(&TRoot::Class(), read.Name());
        scheme->SetMessageSink(&messages);
        scheme->LoadRoot(Root(), TFilerMode::Document, read);
        sheet = std::make_unique<TSheet>(scheme.get(), &settings);
        sheet->SetMaxSize(QSize(width, TSheet::kUnlimited));
        Root().SetVisualParent(&sheet->SheetElement());
        sheet->Rearrange(true);
    }
    ~TRootSheet()
    {
        Root().SetVisualParent(nullptr);
        sheet.reset();
    }

    TRoot& Root() const { return *static_cast<TRoot*>(scheme->Root()); }
};

// A comment knot holding text, one element of a root's body.
inline QString Comment(const QString& text)
{
    return QStringLiteral("<Comment><Chars Value=\"%1\"/></Comment>").arg(text);
}

// Answers the save dialog with one name (nothing: cancelled) and records what it was asked.
struct TSaveDialogAnswer
{
    std::optional<QString> answer;
    QString filter, proposed, suffix;
    int asked = 0;

    explicit TSaveDialogAnswer(std::optional<QString> name) : answer(std::move(name))
    {
        SetSaveFileDialogHook([this](const QString&, const QString& filter, const QString& start,
                                     const QString& suffix) {
            ++asked;
            this->filter = filter;
            proposed = start;
            this->suffix = suffix;
            return answer;
        });
    }
    ~TSaveDialogAnswer() { SetSaveFileDialogHook({}); }
};

// Answers every message box with Ok and keeps its text.
struct TMessageRecorder
{
    QStringList shown;
    TMessageRecorder()
    {
        SetMessageBoxHook([this](const QString& text, const QString&, const TMessageBoxFlags&) {
            shown << text;
            return TMessageResult::Ok;
        });
    }
    ~TMessageRecorder() { SetMessageBoxHook({}); }
};
