/*
 * Implements elements that hold the name of a folder or a file, keep it whole in memory and make
 * it relative only for showing or saving. Edits run as undoable operations when there is a scheme;
 * these and loading use the Direct setters, which change the state and lay the element out again
 * where its look depends on it. DocumentFolder is the base for display, loading and saving alike,
 * so scheme notifications cause a new layout while relative names are shown. The folder and file
 * classes supply the existence test, icon, dialog and palette items of their kind.
 */
#include "library/pathelements.h"

#include "elements/dropdown.h"
#include "elements/elementclass.h"
#include "elements/messagetext.h"
#include "elements/paletteitems.h"
#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "foundation/error.h"
#include "foundation/localization.h"
#include "library/fileicons.h"
#include "library/pathoperations.h"
#include "library/pathpalette.h"
#include "markup/knot.h"
#include "markup/pathutils.h"
#include "platform/clipboard.h"
#include "platform/filedialogs.h"
#include "platform/filemanager.h"
#include "platform/shell.h"
#include "render/classimages.h"
#include "render/devicecontext.h"
#include "render/sheetcanvas.h"

#include <QFileInfo>
#include <QMimeData>

namespace {

bool EndsWithSeparator(const QString& text)
{
    return !text.isEmpty() && IsPathSeparator(text.back());
}

// A name that "." and a separator begin, as the relative helper makes for what
// lies below the base folder.
bool StartsWithCurrentFolder(const QString& text)
{
    // The length test leaves a bare "./" alone, since cutting it would give an empty name:
    // "./a.png" passes, "./" and "../a.png" do not.
    return text.size() > 2 && text[0] == u'.' && IsPathSeparator(text[1]);
}

} // namespace

// --- TCustomPathOrFileNameElement --------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomPathOrFileNameElement, TVisualElement)

TCustomPathOrFileNameElement::TCustomPathOrFileNameElement(TScheme* scheme) : TVisualElement(scheme)
{
    SetOptions(Options() | eoTracked);
    SetVisualOptions(VisualOptions() | voCaptureOnClick | voFocusable | voEditable);
    // An element without a scheme has no document folder either, so it shows and stores its whole
    // value.
    if (scheme)
        scheme->AddNotify(
            TItfNotifyEvent::Bind<&TCustomPathOrFileNameElement::OnSchemeNotify>(this));
}

TCustomPathOrFileNameElement::~TCustomPathOrFileNameElement()
{
    // The binding must equal the one added in the constructor, or the scheme would go on calling a
    // destroyed element.
    if (Scheme())
        Scheme()->RemoveNotify(
            TItfNotifyEvent::Bind<&TCustomPathOrFileNameElement::OnSchemeNotify>(this));
}

void TCustomPathOrFileNameElement::OnSchemeNotify(TItfObject*, TNotifyCode, TNotifyParam,
                                                  TNotifyParam)
{
    // A new file name moves the folder that relative names are shown against.
    if (!ShowsAbsolute() && !IsDestroying())
        Relayout();
}

void TCustomPathOrFileNameElement::Relayout()
{
    // Measure comes first because the caret spans the client rectangle, so UpdateCaret has to find
    // the new size.
    Measure();
    Invalidate();
    if (TSheet* sheet = Sheet(); sheet && IsFocused())
        sheet->UpdateCaret();
}

void TCustomPathOrFileNameElement::SetValueDirect(const QString& text)
{
    // The comparison uses the normalized text, so "/docs" set over "/docs/" in a folder element is
    // no change and reports nothing.
    const QString value = NormalizeValue(text);
    if (value == m_value)
        return;
    // m_readText may no longer fit the new value; StoredText checks that before it uses it.
    m_value = value;
    Changed();
    Relayout();
}

void TCustomPathOrFileNameElement::SetValue(const QString& text)
{
    if (!Scheme()) {
        SetValueDirect(text);
        return;
    }
    TOperation::Run(std::make_unique<TPathOrFileNameOperation>(*this, text), Scheme()->UndoRedo());
}

void TCustomPathOrFileNameElement::SetShowAbsoluteDirect(bool absolute)
{
    if (absolute == ShowsAbsolute())
        return;
    // The test above makes sure that the bit differs, so XOR gives the wanted state. Without it, a
    // repeated call would switch the mode back.
    m_pathOptions ^= ptoShowAbsolute;
    Relayout();
}

void TCustomPathOrFileNameElement::SetStoreAbsoluteDirect(bool absolute)
{
    // No new layout is needed, as this bit affects loading and saving but not the displayed text.
    if (absolute != StoresAbsolute())
        m_pathOptions ^= ptoStoreAbsolute;
}

void TCustomPathOrFileNameElement::SetShowAbsolute(bool absolute)
{
    // The direct setter has the same test, but here it keeps a step that changes nothing out of
    // the undo list.
    if (absolute == ShowsAbsolute())
        return;
    if (!Scheme()) {
        SetShowAbsoluteDirect(absolute);
        return;
    }
    TOperation::Run(std::make_unique<TPathOrFileNameShowOperation>(*this, absolute),
                    Scheme()->UndoRedo());
}

void TCustomPathOrFileNameElement::SetStoreAbsolute(bool absolute)
{
    if (absolute == StoresAbsolute())
        return;
    if (!Scheme()) {
        SetStoreAbsoluteDirect(absolute);
        return;
    }
    TOperation::Run(std::make_unique<TPathOrFileNameStoreOperation>(*this, absolute),
                    Scheme()->UndoRedo());
}

QString TCustomPathOrFileNameElement::DocumentFolder() const
{
    if (!Scheme() || Scheme()->FileName().isEmpty())
        return QString();
    return QFileInfo(Scheme()->FileName()).absolutePath() + PlatformPathSeparator();
}

QString TCustomPathOrFileNameElement::MakeRelative(const QString& folder) const
{
    // The leading :: selects the path utility; a plain call would find only this class's own
    // one-argument method.
    return ::MakeRelative(folder, m_value);
}

QString TCustomPathOrFileNameElement::DisplayText() const
{
    // An empty folder covers both cases that show the whole value: absolute mode and a document
    // without a file name.
    const QString folder = ShowsAbsolute() ? QString() : DocumentFolder();
    return folder.isEmpty() ? m_value : MakeRelative(folder);
}

QString TCustomPathOrFileNameElement::StoredText(TFilerOptions options) const
{
    // This test stands before the use of m_readText, so a name read as relative is written whole
    // once the element is switched to absolute storage.
    if (m_value.isEmpty() || StoresAbsolute() || (options & foKeepPathsAsTyped))
        return m_value;
    const QString folder = DocumentFolder();
    if (folder.isEmpty())
        return m_value;
    // A relative name is written as it was read while it still leads to the
    // same place: one written on Windows ("..\img\a.png") stays byte for byte.
    if (!m_readText.isEmpty() && NormalizeValue(ExpandPath(folder, m_readText)) == m_value)
        return m_readText;
    // The call is virtual: a file element drops the leading "./" here just as it does on screen.
    return MakeRelative(folder);
}

bool TCustomPathOrFileNameElement::HasValue() const
{
    return !m_value.isEmpty();
}

bool TCustomPathOrFileNameElement::DefaultAction()
{
    // A ready value is opened even in a read-only element, since opening does not change it. An
    // empty or invalid value leads to the dialog, which a read-only element must not offer.
    if (IsValueReady()) {
        OpenValue();
        return true;
    }
    if (IsReadOnly())
        return false;
    Choose();
    return true;
}

void TCustomPathOrFileNameElement::OpenValue()
{
    // Failures are raised as errors, and DefaultAction, KeyDown and DoubleClick let them pass
    // through to their callers.
    ShellOpen(m_value, {}, TShellErrors::Raise);
}

void TCustomPathOrFileNameElement::Measure()
{
    TSheet* sheet = Sheet();
    TSheetCanvas* canvas = sheet ? sheet->Canvas() : nullptr;
    // Without a canvas there are no fonts to measure with, so the old bounds stay until a later
    // call finds one.
    if (!canvas)
        return;
    const TSheetThemeElement frame = FrameElement();
    // Without an icon the size is a default, invalid QSize. PaintBackground builds the same frame,
    // text and image size, and the two must stay in step, or the drawing will not fit the measured
    // bounds.
    const QSize imageSize = IconIndex() >= 0 ? ClassSmallImages().Size() : QSize();
    const QSize size = canvas->MeasureValueContent(frame, imageSize, DisplayText());
    const int descent = CeilToPixels(
        TDeviceContextManager::Instance().Metrics(canvas->Font(TCanvasFont::Value)).descent());
    SetBounds(Left(), Top(), descent, size.height(), size.width());
}

void TCustomPathOrFileNameElement::Rearrange(bool force, bool& changed, bool& widthChanged,
                                             bool& heightChanged)
{
    // Measure overwrites the bounds, so the old size has to be taken before it.
    const QSize before = BoundsRect().size();
    Measure();
    if (BoundsRect().size() != before) {
        changed = true;
        // The flags are only raised here: one that the caller passes in as true must survive an
        // element whose own size stayed the same.
        widthChanged = widthChanged || Width() != before.width();
        heightChanged = heightChanged || Height() != before.height();
    }
    TVisualElement::Rearrange(force, changed, widthChanged, heightChanged);
}

void TCustomPathOrFileNameElement::PaintBackground(TSheetCanvas& canvas, TPaintFlags)
{
    const TSheetThemeElement frame = FrameElement();
    canvas.DrawThemeFrame(frame, ClientRect());
    const int icon = IconIndex();
    const QSize imageSize = icon >= 0 ? ClassSmallImages().Size() : QSize();
    const QRect imageRect = canvas.DrawValueContent(frame, ClientRect(), DisplayText(), imageSize);
    if (icon >= 0)
        ClassSmallImages().Draw(canvas, imageRect.left(), imageRect.top(), icon);
}

void TCustomPathOrFileNameElement::CheckValue()
{
    if (PathExists(m_value))
        return;
    // The element's ID travels with the message as its link target, and MissingString selects the
    // wording for a folder or a file.
    Messages().AddElementLink(TMessageLevel::Invalid,
                              FormatString(MissingString(), {QuoteForMessage(m_value)}),
                              QString::number(ID()));
}

// --- persistence -----------------------------------------------------------------------------

namespace {

// A field stored in its owner's knot is written under the name of its role.
QString ValueAttributeName(TElement& element, const TSchemeFiler& filer)
{
    // In an owner's knot the plain name "Value" could not tell several fields apart. LoadFrom and
    // SaveTo both take the name from here, so what one writes the other finds.
    if (!element.StoredInOwnerKnot(filer))
        return QStringLiteral("Value");
    QString name;
    element.KnotName(filer, name);
    return name.isEmpty() ? QStringLiteral("Value") : name;
}

} // namespace

void TCustomPathOrFileNameElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TVisualElement::LoadFrom(loader, knot);
    // The store mode must be set before the value is read, because it decides whether a relative
    // name is expanded.
    SetStoreAbsoluteDirect(knot.ReadBool(u"StoreAbsolute", false));
    SetShowAbsoluteDirect(knot.ReadBool(u"ShowAbsolute", false));
    const QString stored = knot.ReadString(ValueAttributeName(*this, loader));
    const QString folder = StoresAbsolute() ? QString() : DocumentFolder();
    // Without a document folder a relative name has nothing to be resolved
    // against, so it is kept as it is rather than turned into a guess.
    const bool relative = !folder.isEmpty() && !stored.isEmpty() && !IsAbsolutePath(stored);
    SetValueDirect(relative ? ExpandPath(folder, stored) : stored);
    // Any other kind of name clears the field, so loading an element again leaves no older text
    // behind.
    m_readText = relative ? stored : QString();
}

void TCustomPathOrFileNameElement::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TVisualElement::SaveTo(saver, knot);
    // Only true is written, as LoadFrom reads a missing flag as false.
    if (StoresAbsolute())
        knot.WriteBool(QStringLiteral("StoreAbsolute"), true);
    if (ShowsAbsolute())
        knot.WriteBool(QStringLiteral("ShowAbsolute"), true);
    const QString text = StoredText(saver.Options());
    if (!text.isEmpty())
        knot.WriteString(ValueAttributeName(*this, saver), text);
}

void TCustomPathOrFileNameElement::AppendPlainText(QString& builder) const
{
    // Plain text follows the screen and may be relative, while Copy puts the whole value on the
    // clipboard.
    builder += DisplayText();
}

// --- editing ---------------------------------------------------------------------------------

bool TCustomPathOrFileNameElement::CanCopy() const
{
    return HasValue();
}

bool TCustomPathOrFileNameElement::CanDelete() const
{
    return HasValue() && !IsReadOnly();
}

void TCustomPathOrFileNameElement::Copy()
{
    SetClipboardText(m_value);
}

bool TCustomPathOrFileNameElement::Paste()
{
    // Trimming removes blanks and line breaks around the copied text, which would otherwise become
    // part of the name.
    if (const QMimeData* data = ClipboardData(); data && data->hasText())
        SetValue(data->text().trimmed());
    return true;
}

void TCustomPathOrFileNameElement::Delete()
{
    SetValue(QString());
}

void TCustomPathOrFileNameElement::GetCaret(int& kind, QRect& rect) const
{
    kind = int(TCaretKind::Double);
    rect = ClientRect();
}

bool TCustomPathOrFileNameElement::KeyDown(TKey key, TShiftState shift)
{
    if (key == TKey::Enter && DefaultAction())
        return true;
    return TVisualElement::KeyDown(key, shift);
}

bool TCustomPathOrFileNameElement::KeyPress(QChar character)
{
    // Enter also arrives as a character. It is swallowed here so that the base class does not act
    // on a key that KeyDown has already dealt with.
    if (character == u'\r')
        return true;
    return TVisualElement::KeyPress(character);
}

void TCustomPathOrFileNameElement::DoubleClick()
{
    if (!DefaultAction())
        SystemBeep();
}

// --- palette ---------------------------------------------------------------------------------

void TCustomPathOrFileNameElement::CollectPaletteItems(std::vector<TPaletteItem*>& items)
{
    CollectKindPaletteItems(items);
    const TPathPaletteItems& path = PathPaletteItems();
    items.insert(items.end(),
                 {path.showAbsolute, path.showRelative, path.storeAbsolute, path.storeRelative});
    TVisualElement::CollectPaletteItems(items);
}

void TCustomPathOrFileNameElement::GetPaletteItemState(const TPaletteItem& item,
                                                       TPaletteItemState& state) const
{
    // One comparison serves both items of a pair. While names are shown relative, the absolute
    // item gives false == true and is unchecked; the relative item gives false == false and is
    // checked.
    const TPathPaletteItems& path = PathPaletteItems();
    if (&item == path.openFolder || &item == path.openFile || &item == path.location)
        state.enabled = HasValue();
    else if (&item == path.showAbsolute || &item == path.showRelative)
        state.checked = ShowsAbsolute() == (&item == path.showAbsolute);
    else if (&item == path.storeAbsolute || &item == path.storeRelative)
        state.checked = StoresAbsolute() == (&item == path.storeAbsolute);
    else
        TVisualElement::GetPaletteItemState(item, state);
}

void TCustomPathOrFileNameElement::ExecutePaletteItem(TPaletteItem& item, const QString& argument)
{
    // Items are recognised by their address, so only the shared instances from PathPaletteItems
    // match; others go to the base class.
    const TPathPaletteItems& path = PathPaletteItems();
    if (&item == path.openFolder || &item == path.openFile)
        OpenValue();
    else if (&item == path.chooseFolder || &item == path.chooseFile)
        Choose();
    else if (&item == path.showAbsolute || &item == path.showRelative)
        SetShowAbsolute(&item == path.showAbsolute);
    else if (&item == path.storeAbsolute || &item == path.storeRelative)
        SetStoreAbsolute(&item == path.storeAbsolute);
    else
        TVisualElement::ExecutePaletteItem(item, argument);
}

// --- TCustomPathElement ----------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomPathElement, TCustomPathOrFileNameElement)

TCustomPathElement::TCustomPathElement(TScheme* scheme) : TCustomPathOrFileNameElement(scheme)
{
}

bool TCustomPathElement::PathExists(const QString& name) const
{
    // isDir is false for a missing name and also for a file, so a file of that name does not pass
    // as the folder.
    return QFileInfo(name).isDir();
}

int TCustomPathElement::IconIndex() const
{
    if (!(PathOptions() & ptoShowIcon) || !HasValue())
        return -1;
    return FolderIconIndex();
}

QString TCustomPathElement::NormalizeValue(const QString& text) const
{
    // An empty name must stay empty: with a separator added it would name the root folder, and
    // HasValue would become true.
    if (text.isEmpty() || EndsWithSeparator(text))
        return text;
    // A name written on Windows goes on with its own separator.
    const bool windowsName = text.contains(u'\\') && !text.contains(u'/');
    // "C:\Docs" becomes "C:\Docs\" on any platform, but a single slash in the name, as in
    // "C:/Docs", selects the platform's separator.
    return text + (windowsName ? QChar(u'\\') : PlatformPathSeparator());
}

void TCustomPathElement::Choose()
{
    const QString start = HasValue() ? Value() : DocumentFolder();
    if (const std::optional<QString> chosen = ChooseFolder(LoadString(2690), start))
        SetValue(*chosen);
}

void TCustomPathElement::CollectKindPaletteItems(std::vector<TPaletteItem*>& items)
{
    const TPathPaletteItems& path = PathPaletteItems();
    items.insert(items.end(), {path.openFolder, path.chooseFolder});
}

// --- TCustomFileNameElement ------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomFileNameElement, TCustomPathOrFileNameElement)

TCustomFileNameElement::TCustomFileNameElement(TScheme* scheme)
    : TCustomPathOrFileNameElement(scheme)
{
}

bool TCustomFileNameElement::PathExists(const QString& name) const
{
    const QFileInfo info(name);
    return info.exists() && !info.isDir();
}

int TCustomFileNameElement::IconIndex() const
{
    if (!(PathOptions() & ptoShowIcon) || !HasValue())
        return -1;
    return FileTypeIconIndex(Value());
}

QString TCustomFileNameElement::MakeRelative(const QString& folder) const
{
    // A file in the document's own folder is named by its name alone.
    QString relative = TCustomPathOrFileNameElement::MakeRelative(folder);
    // "./a.png" becomes "a.png", while "../a.png" keeps its dots because its second character is
    // no separator.
    if (StartsWithCurrentFolder(relative))
        relative.remove(0, 2);
    return relative;
}

void TCustomFileNameElement::Choose()
{
    QString filter;
    // The parameter is the address of a local string, so an owner has to fill it during this call
    // and must not keep the pointer.
    NotifyAncestors(kFileFilterRequest, reinterpret_cast<TNotifyParam>(&filter));
    // A file that no longer exists is not offered as the starting point; the dialog then gets an
    // empty one.
    const QString start = PathExists(Value()) ? Value() : QString();
    if (const std::optional<QString> chosen = ChooseOpenFile(LoadString(2694), filter, start))
        SetValue(*chosen);
}

void TCustomFileNameElement::ShowLocation()
{
    if (PathExists(Value()))
        ShowInFileManager(Value());
}

void TCustomFileNameElement::CollectKindPaletteItems(std::vector<TPaletteItem*>& items)
{
    const TPathPaletteItems& path = PathPaletteItems();
    items.insert(items.end(), {path.openFile, path.location, path.chooseFile});
}

void TCustomFileNameElement::ExecutePaletteItem(TPaletteItem& item, const QString& argument)
{
    // Location has to be caught here, because the base class sets its enabled state but has no
    // branch that executes it.
    if (&item == PathPaletteItems().location)
        ShowLocation();
    else
        TCustomPathOrFileNameElement::ExecutePaletteItem(item, argument);
}

// --- the concrete classes --------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Path, TCustomPathElement)

TElement_Path::TElement_Path(TScheme* scheme) : TCustomPathElement(scheme)
{
    SetVisualOptions(VisualOptions() | voCanDisable);
    SetOptions(Options() | eoRequired);
}

void TElement_Path::GetHint(QString& text) const
{
    text = LoadString(2706);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_FileName, TCustomFileNameElement)

TElement_FileName::TElement_FileName(TScheme* scheme) : TCustomFileNameElement(scheme)
{
    SetVisualOptions(VisualOptions() | voCanDisable);
    SetOptions(Options() | eoRequired);
}

void TElement_FileName::GetHint(QString& text) const
{
    text = LoadString(2703);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TFileNameField, TCustomFileNameElement)

TFileNameField::TFileNameField(TScheme* scheme) : TCustomFileNameElement(scheme)
{
    // This bit asks for storage in the owner's knot, where ValueAttributeName uses the field's
    // role name instead of "Value".
    SetOptions(Options() | eoInOwnerKnot);
}
