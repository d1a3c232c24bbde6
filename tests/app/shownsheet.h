#pragma once

#include "app/sheeteditactions.h"
#include "app/sheetform.h"
#include "elements/elementmessages.h"
#include "elements/genericroot.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "foundation/undoredo.h"
#include "library/commentelements.h"
#include "library/libraryclasses.h"
#include "markup/knot.h"
#include "render/sheetsettings.h"
#include "textor/codemoderoot.h"
#include "textor/textorelement.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline QString AppFixturePath(const char* name)
{
    return QStringLiteral(TESSEL_SOURCE_DIR "/tests/app/fixtures/") + QLatin1String(name);
}

inline QString SamplePath(const char* name)
{
    return QStringLiteral(TESSEL_SOURCE_DIR "/samples/") + QLatin1String(name);
}

// A document read from a file as the program reads it, with its undo stack and
// log, shown in a real sheet window of the given size on the offscreen screen.
// Members are declared in the order they must be built: the window goes first
// when the fixture ends, then the sheet, then the scheme.
struct TShownSheet
{
    TElementClasses previousClasses = TGenericRoot::KnownClasses();
    TElementMessages log;
    TUndoRedo undo;
    TSheetSettings settings{nullptr};
    std::unique_ptr<TScheme> scheme;
    std::unique_ptr<TSheet> sheet;
    std::unique_ptr<TSheetForm> form;

    explicit TShownSheet(const QString& fileName, QSize size = QSize(640, 480))
    {
        TGenericRoot::SetKnownClasses(DocumentElementClasses());
        RegisterLibraryPalette();
        TKnot read;
        read.LoadFromFile(fileName);
        scheme = std::make_unique<TScheme>(&TGenericRoot::Class(), read.Name(),
                                           &TSchemeCodeModeRoot::Class());
        scheme->SetMessageSink(&log);
        scheme->SetFileName(fileName);
        scheme->LoadRoot(*scheme->Root(), TFilerMode::Document, read);
        scheme->SetUndoRedo(&undo);
        Show(size);
    }
    // A scheme the caller built (its root already loaded).
    TShownSheet(std::unique_ptr<TScheme> built, QSize size) : scheme(std::move(built))
    {
        scheme->SetMessageSink(&log);
        scheme->SetUndoRedo(&undo);
        Show(size);
    }
    ~TShownSheet()
    {
        form.reset();
        if (auto* root = dynamic_cast<TVisualElement*>(scheme->Root()))
            root->SetVisualParent(nullptr);
        sheet.reset();
        scheme->SetUndoRedo(nullptr);
        scheme.reset();
        TGenericRoot::SetKnownClasses(std::move(previousClasses));
    }

    void Show(QSize size)
    {
        sheet = std::make_unique<TSheet>(scheme.get(), &settings);
        form = std::make_unique<TSheetForm>();
        form->resize(size);
        form->SetSheet(scheme.get(), sheet.get());
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        form->setFocus();
        QApplication::processEvents();
    }

    TVisualElement& Root() const { return *static_cast<TVisualElement*>(scheme->Root()); }
    QWidget* Viewport() const { return form->viewport(); }

    template<class T> std::vector<T*> TopElements() const
    {
        std::vector<T*> found;
        for (TVisualElement* child = Root().FirstVisualChild(); child;
             child = child->NextVisualSibling())
            if (auto* element = dynamic_cast<T*>(child))
                found.push_back(element);
        return found;
    }

    // The point in the viewport where element's client point lies.
    QPoint ViewportPoint(const TVisualElement& element, QPoint local) const
    {
        return form->ViewportPointOf(element.LocalToSheet(local));
    }
    // A click a little inside element's top-left corner, past its frame.
    void ClickInto(const TVisualElement& element, QPoint local = QPoint(12, 8)) const
    {
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier,
                          ViewportPoint(element, local));
        QApplication::processEvents();
    }
    void Type(const QString& text) const
    {
        QTest::keyClicks(form.get(), text);
        QApplication::processEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(form.get(), key, modifiers);
        QApplication::processEvents();
    }
};
