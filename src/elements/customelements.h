#pragma once

#include "elements/dropdown.h"
#include "elements/visualelement.h"

#include <memory>

// An element that offers a drop-down list of choices. It opens the list on
// Enter, on a double click and, when the sheet's settings ask for it, when it is
// focused as a new element. Descendants fill the list and accept or refuse the
// chosen entry; a refusal beeps. The element owns the open list and closes it
// when it leaves the sheet.
class TCustomDropDownElement : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomDropDownElement(TScheme* scheme);
    ~TCustomDropDownElement() override;

    // Answer whether the entry was taken.
    virtual bool ChooseItem(TDropDownItem* item);
    virtual bool HasDropDown() const;
    // Adds the entries to root and answers the one to pre-select, or nullptr for
    // the first.
    virtual TDropDownItem* FillDropDown(TDropDownItem& root);

    // Builds the list, anchors it at the element and has the sheet show it.
    void OpenDropDown();
    // The list last opened; it stays until the next one opens or the element goes.
    TDropDownList* DropDownList() const { return m_dropDownList.get(); }

    // The entry whose caption matches text: equal, else beginning with text, else
    // sharing the longest beginning with it; first exactly, then, unless the
    // element has voCaseSensitiveItems, ignoring case. nullptr for an empty text.
    TDropDownItem* FindItemByText(TDropDownItem& root, const QString& text) const;

    bool KeyDown(TKey key, TShiftState shift) override;
    bool KeyPress(QChar character) override;
    void DoubleClick() override;
    void FocusFirst() override;
    void LeavingSheet() override;

private:
    void CloseOwnDropDown();

    std::unique_ptr<TDropDownList> m_dropDownList;
    // A list replaced while its own choice was running; freed on the next opening.
    std::unique_ptr<TDropDownList> m_retiredList;
    bool m_choosing = false;
};

// An element that is one picture of the small class image list, sized to it.
// It shows whatever mouse cursor the element it sits on shows.
class TCustomSmallImageElement : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomSmallImageElement(TScheme* scheme);

    virtual int ImageIndex() const = 0;

    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;
    int CursorAt(QPoint point) const override;
};

// An element pressed with a click, Enter or Space.
class TCustomButtonElement : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomButtonElement(TScheme* scheme);

    virtual void Press() = 0;

    void Click() override;
    bool KeyDown(TKey key, TShiftState shift) override;
    bool KeyPress(QChar character) override;
};
