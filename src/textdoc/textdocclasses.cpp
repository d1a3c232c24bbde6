#include "textdoc/textdocclasses.h"

#include "elements/genericroot.h"
#include "library/libraryclasses.h"
#include "localization/localizationclasses.h"
#include "naming/namingpalette.h"
#include "processing/valuepalette.h"
#include "textdoc/pagepalette.h"
#include "textdoc/stylepalette.h"
#include "textdoc/textdescriptor.h"

void RegisterTextDocument()
{
    static const bool registered = [] {
        StylePaletteItems();
        PagePaletteItems();
        return true;
    }();
    (void)registered;
}

void RegisterProgramClasses()
{
    static const bool registered = [] {
        // Documents read from now on make real elements of the classes the
        // program knows.
        TGenericRoot::SetKnownClasses(DocumentElementClasses());
        // The palettes in the order their groups build on each other.
        RegisterLibraryPalette();
        RegisterNamingPalette();
        RegisterProcessingPalette();
        RegisterLocalization();
        RegisterTextDocument();
        RegisterTextDocuments();
        return true;
    }();
    (void)registered;
}
