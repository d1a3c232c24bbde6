/*
 * Gives field tests a document to work on: an element that owns a set of simple fields, and a
 * scheme around it with messages, undo and, on request, a sheet. The host creates its parts in its
 * constructor, names them for the filer, stacks them and records what they send. Tests reach the
 * parts through the host's pointers and move state in and out as markup with Load and Saved. Show
 * must come before Paint, which uses the sheet.
 */
#pragma once

#include "documentfixture.h"
#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "foundation/undoredo.h"
#include "library/checkboxfield.h"
#include "library/colorfields.h"
#include "library/expandbutton.h"
#include "library/textfields.h"
#include "markup/knot.h"
#include "render/sheetsettings.h"

#include <memory>
#include <string>
#include <vector>

// Inherits the constructors and adds nothing, so tests see the base class's own behaviour.
class TTestDateTimeMask final : public TCustomDateTimeMaskElement
{
public:
    using TCustomDateTimeMaskElement::TCustomDateTimeMaskElement;
};

class TTestColor final : public TColorElement
{
public:
    using TColorElement::TColorElement;
};

// An owner of one of each simple field, as parts stored under their role names,
// laid out one under the other. It records the messages its parts send.
class TElement_FieldHost : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_FieldHost(TScheme* scheme) : TVisualElement(scheme)
    {
        number = Add<TNumberField>("Number");
        font = Add<TFontNameField>("Font");
        encoding = Add<TEncodingField>("Encoding");
        mask = Add<TTestDateTimeMask>("Mask");
        color = Add<TColorField>("Color");
        plainColor = Add<TTestColor>("PlainColor");
        check = Add<TCheckBoxField>("Check");
        check->SetCaption(QStringLiteral("Checked"));
        expand = Add<TExpandButton>("Expanded");
    }

    TNumberField* number;
    TFontNameField* font;
    TEncodingField* encoding;
    TTestDateTimeMask* mask;
    TColorField* color;
    TTestColor* plainColor;
    TCheckBoxField* check;
    TExpandButton* expand;
    // Filled in order of arrival and not cleared by the host itself.
    std::vector<TNodeMessage> heard;
    // The answer to the expand button's question whether the owner is empty too.
    bool ownerHoldsData = false;

    // Finds the part by pointer and hands the filer its role, so the expand button is stored as
    // Expanded. For an unlisted part name stays as it came in.
    void PartKnotName(TElement* part, const TSchemeFiler&, QString& name) override
    {
        for (const auto& [element, role] : m_roles)
            if (element == part)
                name = role;
    }
    bool PartMessage(TElement*, TNodeMessage msg, TNotifyParam param1, TNotifyParam) override
    {
        heard.push_back(msg);
        // param1 carries the address of a bool. Writing false answers that the owner is not empty,
        // which gives the button its data look.
        if (msg == emIsExpandButtonEmpty && ownerHoldsData)
            *reinterpret_cast<bool*>(param1) = false;
        return false;
    }
    void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged) override
    {
        TVisualElement::Rearrange(force, changed, widthChanged, heightChanged);
        // Children stand 4 pixels from the left with gaps of 4: a first child 20 high starts at 4
        // and the next at 28. After the loop y is the full height with the bottom gap, and width
        // is the widest child plus 4 on each side.
        int y = 4;
        int width = 0;
        for (TVisualElement* child = FirstVisualChild(); child;
             child = child->NextVisualSibling()) {
            child->SetBounds(4, y, child->Descent(), child->Height(), child->Width());
            y += child->Height() + 4;
            width = std::max(width, child->Width() + 8);
        }
        // changed is only ever raised here, so a true set by the base call is kept.
        if (SetBounds(Left(), Top(), Descent(), y, width))
            changed = true;
    }

private:
    // Records the role along with the pointer; PartKnotName has no other source for it.
    template<class T> T* Add(const char* role)
    {
        T* part = CreatePart<T>(this);
        part->SetVisualParent(this);
        m_roles.emplace_back(part, QString::fromLatin1(role));
        return part;
    }

    std::vector<std::pair<TElement*, QString>> m_roles;
};

inline const TElementClass& TElement_FieldHost::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_FieldHost"),
                                            &TVisualElement::Class(),
                                            &CreateElementOf<TElement_FieldHost>);
    return elementClass;
}

// A scheme whose root is the field host, with an undo stack, optionally shown.
struct TFieldHostScheme
{
    // Declaration order matters: sink and undo outlive the scheme that points to them, and the
    // sheet is destroyed before the scheme and the settings.
    TElementMessages sink;
    TUndoRedo undo;
    TSheetSettings settings{nullptr};
    TScheme scheme{&TElement_FieldHost::Class(), QStringLiteral("FieldHost")};
    std::unique_ptr<TSheet> sheet;
    std::vector<QString> sounds;

    TFieldHostScheme()
    {
        scheme.SetMessageSink(&sink);
        scheme.SetUndoRedo(&undo);
    }
    ~TFieldHostScheme()
    {
        // The sheet is destroyed before the scheme, so the host must leave its visual parent
        // first.
        if (sheet)
            Host().SetVisualParent(nullptr);
        scheme.SetUndoRedo(nullptr);
    }

    TElement_FieldHost& Host() const { return *static_cast<TElement_FieldHost*>(scheme.Root()); }

    // Reads into the existing host, so references to its parts taken earlier can still be used. A
    // shown sheet is laid out again after Finish.
    void Load(const QString& markup, TFilerMode mode = TFilerMode::Document,
              TFilerOptions options = 0)
    {
        TKnot knot;
        knot.ParseText(markup);
        TSchemeLoader loader(&scheme, &sink, &knot, options, mode);
        Host().LoadFrom(loader, knot);
        loader.Finish();
        if (sheet)
            sheet->Rearrange(true);
    }
    QString Saved(TFilerMode mode = TFilerMode::Document, TFilerOptions options = 0)
    {
        TKnot knot(QStringLiteral("FieldHost"));
        scheme.SaveRoot(Host(), mode, knot, options);
        return knot.AsMarkup();
    }
    void Show(int width = 600)
    {
        sheet = std::make_unique<TSheet>(&scheme, &settings);
        // The lambda captures this, so the fixture must stay where it is after Show.
        sheet->SetSoundPlayer([this](const QString& sound) { sounds.push_back(sound); });
        sheet->SetMaxSize(QSize(width, TSheet::kUnlimited));
        Host().SetVisualParent(&sheet->SheetElement());
        sheet->Rearrange(true);
    }
    QImage Paint() const { return PaintWholeSheet(*sheet); }
};
