#pragma once

#include "elements/customelements.h"
#include "elements/finddata.h"
#include "elements/scheme.h"
#include "textor/schemetextor.h"
#include "textor/textorinteractive.h"
#include "textor/textoroptions.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TElementClass;
class TKnot;
class TPaletteItem;
class TSchemeFiler;
class TSchemeLoader;
class TSchemeSaver;
class TTextorEditOperation;

// Kinds of text element that other elements ask about.
using TTextorKindFlags = quint8;
enum TTextorKindFlag : TTextorKindFlags {
    tkfText = 1,     // every text element
    tkfInline = 0x80, // a cell or field inside a line of its container's text
};

// Messages a text element sends up the node tree.
enum TTextorElementMessage : TNodeMessage {
    emLineHeightChanged = 11,
};

// The cursor numbers of texts: the beams of cursor kinds 0 to 4 and the hand
// over links (kind 11) are this plus the kind.
constexpr int kTextCursorBase = 10;

// What ReplaceWithContent replaces.
enum class TReplaceKind : quint8 {
    Selection = 0, // the editor's selection (nothing while not being edited)
    Range = 1,
    WholeText = 2,
    TextEnd = 3, // nothing: the content goes to the end
};

// What one ReplaceWithContent edit replaces, and how it reads what it inserts.
struct TReplacement
{
    TReplaceKind kind = TReplaceKind::Selection;
    const TTextRange* range = nullptr; // with TReplaceKind::Range
    // Afterwards the inserted content stays selected instead of the caret following it.
    bool selectInserted = false;
    TFilerOptions loaderOptions = 0;
    TFilerMode loaderMode = TFilerMode::Snapshot;
    TEditSource source = TEditSource::Command;
};

// The element whose value is text edited in place: it owns a textor and sizes
// itself to the text's layout. Two option sets, fixed by each derived class in
// its constructor, decide what the text may hold (character options) and how it
// is stored, shown and sized (behaviour options). In content mode the text may
// embed elements: they are the element's children, in text order, and visual
// children positioned by the line layout.
// Content, storage, layout and painting are defined in textorelement.cpp;
// editing and input in textorelementediting.cpp.
class TTextorElement : public TCustomDropDownElement,
                       public ITextElement,
                       public ITextSelection,
                       private ITextorEditorOwner
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TTextorElement(TScheme* scheme);
    ~TTextorElement() override;

    TSchemeTextor& Textor() const { return *m_textor; }

    // --- options ----------------------------------------------------------------
    TTextorCharOptions CharOptions() const { return m_charOptions; }
    void SetCharOptions(TTextorCharOptions options);
    TTextorBehaviour Behaviour() const { return m_behaviour; }
    void SetBehaviour(TTextorBehaviour behaviour);
    bool HasBehaviour(TTextorBehaviour bits) const { return m_behaviour & bits; }
    bool IsContentMode() const { return m_behaviour & tbContent; }
    bool AllowsCharacters() const { return m_charOptions & tcoCharacters; }
    virtual TTextorKindFlags KindFlags() const { return tkfText; }
    const QString& DefaultText() const { return m_defaultText; }
    // Also gives the element that text when it still holds the old default.
    void SetDefaultText(const QString& text);

    // --- editing ---------------------------------------------------------------------
    // The interactive editor while the element has the focus, else nullptr.
    TSchemeTextorInteractive* Editor() const { return m_editor.get(); }
    // Creates (on) or drops (off) the editor; called when the focus comes and goes.
    void SetEditing(bool on);
    // Replaces the editor's selection with text (nullopt: deletes it) as one edit.
    void TypeText(const std::optional<QString>& text, bool selectInserted,
                  TEditSource source = TEditSource::Command);
    // The replacement stays selected (the replace command).
    void ReplaceSelection(const QString& text) override { TypeText(text, true); }
    QString SelectedText() const override;
    // The cursor kind of a text of this element's options (0 to 4).
    quint8 BeamKind() const;

    // --- the value ----------------------------------------------------------------
    QString Text() const override;
    // Assigns the text directly (no undo record): used by loading.
    void SetValue(const QString& text);
    void SetText(const QString& text) override { SetValue(text); }
    // Replaces the whole text through one undoable edit.
    void EditValue(const QString& text);
    // Adds no entries; pre-selects the entry the text matches (none while the
    // text holds elements). Descendants add their entries first.
    TDropDownItem* FillDropDown(TDropDownItem& root) override;
    // The entry's caption becomes the text through EditValue; refused while
    // the element is read-only.
    bool ChooseItem(TDropDownItem* item) override;
    double AsFloat() const;
    qint32 AsInteger() const;
    int LineHeight() const { return m_lineHeight; }
    // Until the element is on a sheet and arranged, its text is not laid out
    // and its bounds are not computed.
    bool IsLayoutHeld() const { return m_layoutHeld; }

    // --- content ------------------------------------------------------------------
    // Writes range (nullptr: the whole text) as content children of knot.
    virtual void WriteContent(TSchemeSaver& saver, TKnot& knot, const TTextRange* range = nullptr);
    // Inserts the content of knot at position (nullptr: the text end) and answers
    // the range it covers. Embedded elements are read through loader.
    // Runs without attributes of their own get runAttributes (nullptr: the defaults).
    TTextRange ReadContent(TSchemeLoader& loader, TKnot& knot, const TTextPosition* at = nullptr,
                           const TTextAttributesRef& runAttributes = nullptr);
    // One undoable edit: removes what kind names and inserts content's
    // children (nullptr: nothing).
    void ReplaceWithContent(const TReplacement& replacement, TKnot* content);
    // Creates an element of elementClass, initialized from paletteItem, and
    // inserts it at position (nullptr: the text end) as one edit. Answers it.
    TVisualElement* InsertNewElement(const TElementClass& elementClass, TPaletteItem* paletteItem,
                                     const TTextPosition* at = nullptr);
    // An element item inserts its element at the caret (at the text end while
    // the element is not being edited); other items go to the base.
    void ExecutePaletteItem(TPaletteItem& item, const QString& argument) override;
    // Inserts text at position (nullptr: the text end) as one edit.
    void InsertValue(const QString& text, const TTextPosition* at = nullptr);
    // Inserts elements, made off the text, as one edit at position (nullptr: where
    // kind says).
    void InsertElements(TReplaceKind kind, const TTextPosition* at,
                        std::vector<std::unique_ptr<TVisualElement>> elements);
    TVisualElement* ElementOfPortion(const TPortion* portion) const;
    TElementPortion* PortionOfElement(const TVisualElement* element) const;
    // In content mode, the first embedded element at or after position.
    TVisualElement* NextElementFrom(const TTextPosition& position) const;
    QString SelectionText() const;

    // --- the virtual protocol of text elements -----------------------------------
    // Called before a paragraph is laid out.
    virtual void PrepareParagraph(TParagraph& paragraph);
    virtual void ConfigureEditor(TSchemeTextorInteractive& editor);
    virtual std::unique_ptr<TTextorEditOperation> CreateEditOperation(bool withContent);
    virtual TTextAttributesRef RunAttributes(TKnot& charsKnot);
    // How a run whose characters carry the data tag looks when link words are
    // given their looks; nullptr (the base) for the text attributes with the tag.
    virtual TTextAttributesRef TaggedRunAttributes(const QString& tag) const;
    virtual void ValidateText();
    virtual void UpdateBounds();
    virtual TTextAttributesRef TextAttributes() const;
    virtual TElement* ContainerElement() const;
    virtual bool FrameThemeElement(TSheetThemeElement& element) const;
    virtual void SizeLimits(int& minWidth, int& maxWidth, int& minHeight) const;
    // The limits for the room the parent leaves (available).
    void SizeLimitsWithin(QSize available, int& minWidth, int& maxWidth, int& minHeight) const;
    virtual void FollowLink(const TTextPiece& piece);
    virtual bool ForwardsNotification(int code) const;
    virtual void PaintFrame(TSheetCanvas& canvas);
    int HeightChangeBand(int oldHeight) const override;
    int WidthChangeBand(int oldWidth) const override;
    virtual void ValueChanged();
    virtual void ValueChangedHook();

    // --- what the textor asks -------------------------------------------------------
    // Where the text's (0, 0) lies in the element's coordinates.
    QPoint ContentOrigin() const;
    // The width the textor wraps at; 0 for no wrapping.
    int LayoutWidth() const { return m_layoutWidth; }
    // The textor's content changed.
    void TextorChanged();
    // A layout pass of the textor starts; it may rebuild portions (link words).
    void TextorLayingOut(bool changed);
    // A layout pass of the textor ended; changed: the content changed since the
    // last one.
    void TextorLaidOut(bool changed);

    // --- element and visual protocol -------------------------------------------------
    bool HasValue() const override;
    bool IsDefault() const override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;
    void AppendPlainText(QString& builder) const override;
    void GetInsets(QMargins& insets) const override;
    // An embedded element has the room of the text's rows: at most the text's
    // widest layout, inside its insets and the margins around an element.
    void GetMaxSize(const TVisualElement* child, QSize& size) const override;
    void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged) override;
    void ChildBoundsChanged(TVisualElement* child, const QRect& oldRect, int oldDescent) override;
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;
    // Embedded elements are painted with their rows.
    void PaintChildren(TSheetCanvas& canvas, TPaintFlags flags) override;
    void LeavingSheet() override;
    void CollectInsertableClasses(TElementClasses& classes) override;
    // A pending value change runs its value-changed step now.
    void FinishEdit() override;
    void Placed() override;
    // While being edited the selection is copied, so there must be one.
    bool CanCopy() const override;
    bool CanCopyAsText() const override { return CanCopy(); }
    // Without an editor the whole text is the selection.
    void Copy() override;
    void CopyAsText() override;
    bool Paste() override;
    void Cut();
    bool CanDelete() const override;
    void Delete() override;
    void SelectAll() override;
    void FocusEntered() override;
    void FocusLeaving() override;
    void GetCaret(int& kind, QRect& rect) const override;
    void GetFocusData(QString& text) const override;
    void SetFocus(const QString& focusData, QPoint point) override;
    // Searches its own text; a match never spans a paragraph break or an
    // embedded element, and embedded elements with focusable parts are searched
    // as elements of their own.
    bool FindNext(TFindStart mode, const TFindData& data, TVisualElement*& next,
                  bool forward) override;
    bool KeyDown(TKey key, TShiftState shift) override;
    bool KeyPress(QChar character) override;
    void MouseDown(QPoint point, TMouseButton button, TShiftState shift, TClickKind kind) override;
    void MouseMove(QPoint point, TShiftState shift) override;
    void MouseUp(QPoint point, TMouseButton button, TShiftState shift) override;
    void CaptureCancelled() override;
    int CursorAt(QPoint point) const override;

    // The character options that allow line breaks and tabs, as the textor sees them.
    static TSchemeTextorOptions TextorOptionsFor(TTextorCharOptions chars,
                                                 TTextorBehaviour behaviour);

protected:
    // The attributes of one of the sheet theme's fonts; the defaults off a sheet.
    TTextAttributesRef ThemeFontAttributes(TSheetThemeFont font) const;
    void CheckValue() override;

private:
    friend class TTextorContentFiler;
    enum TInternalState : quint8 {
        isReinsertingText = 1,
        isApplyingSelection = 2,
        isRefreshing = 4,
        isPreparingParagraph = 8,
    };
    void ApplyTextorOptions();
    // One edit inserting content at position, or where otherwise says without one.
    void InsertContentAt(const TTextPosition* at, TReplaceKind otherwise, TKnot& content);
    // Options taken from the container when the element is attached to it.
    void InheritContainerOptions();
    // Lets the textor lay out once the element is on a sheet, and holds it back
    // again when it leaves.
    void ReleaseLayout();
    void HoldLayout();
    void RecomputeLineHeight();
    void OnEditorNotify(TItfObject* sender, TNotifyCode code, TNotifyParam param1, TNotifyParam);
    void EditRequested(const TTextorEditRequest& request) override;
    void FollowLinkRequested(const TTextPiece& piece) override;
    void MarkSelectedElements();
    // Repaints the band of the text from top to bottom (text coordinates;
    // bottom may be TTextor::kChangedToEnd) across the element.
    void InvalidateTextBand(int top, int bottom);
    // Whether the pixels of rows that only moved may move on the sheet: the
    // band of the frame's bottom edge that a change of the height repaints
    // then, else -1.
    int MovingFrameBand() const;
    // Asks the sheet to move the pixels of the rows below the changed
    // paragraph (oldPaintRect: the element's before the pass); false when
    // none of them is shown.
    bool RequestRowsMove(const TTextor::TPassMove& move, const QRect& oldPaintRect);
    // Repaints the rows of the view whose frame pixels the height change
    // from oldHeight altered, beside the rows moved from move.from down.
    void InvalidateFrameRows(const TTextor::TPassMove& move, int oldHeight);
    // Repaints the rows whose selection highlight changed.
    void InvalidateSelectionChange();
    // The range an edit of this kind replaces, where its content goes and where
    // its attributes are taken.
    struct TReplaceTarget
    {
        TTextRange removed;
        TTextPosition insertAt;
        TTextPosition attributesAt;
    };
    TReplaceTarget TargetOf(TReplaceKind kind, const TTextRange* range) const;
    int CountFreeChildElements(int stopAt) const;

    QString m_defaultText;
    TTextorCharOptions m_charOptions = 0;
    TTextorBehaviour m_behaviour = 0;
    quint8 m_internalState = 0;
    bool m_layoutHeld = true;
    int m_lineHeight = 0;
    int m_layoutWidth = 0;
    // While rows move: the band HeightChangeBand answers (-1: the frame's own).
    int m_movingHeightBand = -1;
    // The rows the selection covered when it was last repainted, in text
    // coordinates (empty: no selection).
    TTextor::TChangedBand m_selectionBand;
    std::unique_ptr<TSchemeTextor> m_textor;
    std::unique_ptr<TSchemeTextorInteractive> m_editor;
    // The modifiers of the last key pressed: characters arrive without them.
    TShiftState m_lastShift = 0;
    // The attributes last made for a theme font, with the font data they were
    // made from: runs that follow the default ask for them at every
    // measurement, and making them anew each time would dominate a layout.
    struct TThemeFontAttributes
    {
        TSheetThemeFont font = stfValue;
        QString family;
        int size = 0;
        quint8 style = 0;
        TColor color = 0;
        TTextAttributesRef attributes;
    };
    mutable TThemeFontAttributes m_themeFontAttributes;
};

// The text element of node, or nullptr.
TTextorElement* AsTextorElement(TNode* node);
