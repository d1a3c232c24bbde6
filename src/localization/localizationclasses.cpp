/*
 * Hooks the localization classes into the document root, text content, generator language fields
 * and palette.
 */
#include "localization/localizationclasses.h"

#include "localization/inplacedmultitext.h"
#include "localization/languageelement.h"
#include "localization/localizationpalette.h"
#include "localization/multitext.h"
#include "naming/namespaceitem.h"
#include "processing/processingclasses.h"
#include "processing/processorelements.h"

void RegisterLocalization()
{
    // The lambda runs just to initialise this static, which the language does once, so repeated
    // calls register nothing twice.
    static const bool registered = [] {
        AddRootBodyClasses({&TElement_Language::Class(), &TElement_Multitext::Class()});
        AddTextContentInlineClasses({&TElement_InplacedMultitext::Class()});
        TGeneratorLanguageField::SetLanguageItemTest([](TNamespaceItem* item) {
            // An item without a target fails the cast and is no language.
            return dynamic_cast<TElement_Language*>(item->Target()) != nullptr;
        });
        LocalizationPaletteItems();
        return true;
    }();
    (void)registered;
}
