#pragma once

#include "elements/visualelement.h"

#include <QString>

class TItfObject;

// Option bits of a path or file-name element, stored as "ShowAbsolute" and
// "StoreAbsolute"; the icon bit is the element's own and is not stored.
using TPathOptions = quint8;
enum TPathOption : TPathOptions {
    ptoShowAbsolute = 1,
    ptoStoreAbsolute = 2,
    ptoShowIcon = 16,
};

// Node message sent to the owners of a file-name element when its dialog opens:
// parameter 1 is a QString* that an owner knowing its file types fills with a
// filter ("Text files|*.txt|All files|*.*").
constexpr TNodeMessage kFileFilterRequest = 250;

// An element that holds the name of a folder or of a file. The value is always
// the whole name; what is shown and what is stored may instead be relative to the
// folder of the element's document, each by its own option. Names written on
// Windows ("C:\Docs\a.png", "..\img\a.png") are kept as written and resolved by
// the path utilities. A stored relative name that still leads to the value is
// written back exactly as it was read.
//
// The element listens to its scheme's notifications while it lives, so the
// scheme must outlive it (as it does every element of it).
class TCustomPathOrFileNameElement : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomPathOrFileNameElement(TScheme* scheme);
    ~TCustomPathOrFileNameElement() override;

    const QString& Value() const { return m_value; }
    // Normalizes text (NormalizeValue); a different result becomes the value, is
    // reported as a change and measured. Not undoable: loading and the operations
    // use it.
    void SetValueDirect(const QString& text);
    // Through an undoable operation.
    void SetValue(const QString& text);

    TPathOptions PathOptions() const { return m_pathOptions; }
    bool ShowsAbsolute() const { return m_pathOptions & ptoShowAbsolute; }
    bool StoresAbsolute() const { return m_pathOptions & ptoStoreAbsolute; }
    // Not undoable; the operations and loading use them.
    void SetShowAbsoluteDirect(bool absolute);
    void SetStoreAbsoluteDirect(bool absolute);
    // Through undoable operations; nothing happens when the mode is set already.
    void SetShowAbsolute(bool absolute);
    void SetStoreAbsolute(bool absolute);

    // The folder of the document, with a trailing separator; empty while the
    // document has no file name.
    QString DocumentFolder() const;
    // The value, or the value relative to the document's folder when showing
    // relative and the document has a file name.
    QString DisplayText() const;
    // What saving writes (options as the saver's).
    QString StoredText(TFilerOptions options) const;

    // --- the engine's own protocol ------------------------------------------------
    virtual bool PathExists(const QString& name) const = 0;
    // Opens the value, or lets the user choose one; answers false when the
    // element could do neither (read-only and nothing to open).
    virtual bool DefaultAction();
    // The index of the type's picture in the small class images, or -1.
    virtual int IconIndex() const = 0;
    virtual QString NormalizeValue(const QString& text) const { return text; }
    // Computes the element's size from the displayed text and the icon.
    virtual void Measure();
    virtual QString MakeRelative(const QString& folder) const;
    // The system dialog; OK sets the value (undoable).
    virtual void Choose() = 0;
    // Opens the value with the desktop's default application; throws TError when
    // it is missing.
    void OpenValue();
    // The theme element whose frame and padding the element uses.
    virtual TSheetThemeElement FrameElement() const { return steSubstitution; }

    // --- the visual element's protocol ---------------------------------------------
    bool HasValue() const override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;
    void AppendPlainText(QString& builder) const override;

    bool CanCopy() const override;
    bool CanDelete() const override;
    void Copy() override;
    bool Paste() override;
    void Delete() override;

    void GetCaret(int& kind, QRect& rect) const override;
    bool KeyDown(TKey key, TShiftState shift) override;
    bool KeyPress(QChar character) override;
    void DoubleClick() override;
    void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged) override;
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;

    void CollectPaletteItems(std::vector<TPaletteItem*>& items) override;
    void GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const override;
    void ExecutePaletteItem(TPaletteItem& item, const QString& argument) override;

protected:
    // The existence message of the kind: 2693 for folders, 2700 for files.
    virtual int MissingString() const = 0;
    void CheckValue() override;
    // Folders and files offer their own Open, Choose (and for files Location).
    virtual void CollectKindPaletteItems(std::vector<TPaletteItem*>& items) = 0;
    bool IsValueReady() const { return HasValue() && IsValid(); }

private:
    void OnSchemeNotify(TItfObject* sender, TNotifyCode code, TNotifyParam, TNotifyParam);
    void Relayout();

    QString m_value;
    TPathOptions m_pathOptions = ptoShowIcon;
    // The name as it was read, kept while it still expands to the value, so an
    // unchanged element writes back the bytes it was read from.
    QString m_readText;
};

// The name of a folder; the value ends with a separator.
class TCustomPathElement : public TCustomPathOrFileNameElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomPathElement(TScheme* scheme);

    bool PathExists(const QString& name) const override;
    int IconIndex() const override;
    QString NormalizeValue(const QString& text) const override;
    void Choose() override;

protected:
    int MissingString() const override { return 2693; }
    void CollectKindPaletteItems(std::vector<TPaletteItem*>& items) override;
};

// The name of a file.
class TCustomFileNameElement : public TCustomPathOrFileNameElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomFileNameElement(TScheme* scheme);

    bool PathExists(const QString& name) const override;
    int IconIndex() const override;
    QString MakeRelative(const QString& folder) const override;
    void Choose() override;
    // Shows the file selected in the desktop's file manager; nothing when the
    // file does not exist.
    void ShowLocation();

    void ExecutePaletteItem(TPaletteItem& item, const QString& argument) override;

protected:
    int MissingString() const override { return 2700; }
    void CollectKindPaletteItems(std::vector<TPaletteItem*>& items) override;
};

// The folder that stands in text ("Path").
class TElement_Path final : public TCustomPathElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Path(TScheme* scheme);
    void GetHint(QString& text) const override;
};

// The file name that stands in text ("FileName").
class TElement_FileName final : public TCustomFileNameElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_FileName(TScheme* scheme);
    void GetHint(QString& text) const override;
};

// A file name used as a field inside another element, drawn as a field.
class TFileNameField : public TCustomFileNameElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TFileNameField(TScheme* scheme);
    TSheetThemeElement FrameElement() const override { return steField; }
};
