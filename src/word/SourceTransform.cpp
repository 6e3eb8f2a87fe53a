#include "SourceTransform.h"

#include "ClosingParagraph.h"
#include "DefaultFolding.h"
#include "DefaultTabStops.h"
#include "FlatOdf.h"
#include "ImageAlternatives.h"
#include "ImpliedDefaults.h"
#include "PageStart.h"
#include "ReferenceRewriting.h"
#include "UnusedStyles.h"

#include <utility>

TTransformed TransformSource(const String& from, TResultStyles& result, std::optional<double>& tabDistance) {
    auto owned = std::make_unique<TFlatOdf>(from);
    TFlatOdf& odf = *owned;
    TLayoutSettings layout = ReadLayoutSettings(odf);
    KeepDefaultTabStops(odf, tabDistance);
    StateImpliedDefaults(odf);
    DropImageFallbacks(odf);
    FoldDefaultStyles(odf);
    DropUnusedStyles(odf);
    const TNaming naming = TNaming::Of(odf, result);
    const String firstPage = FirstPageStyle(odf);
    const auto renamed = naming.renames.find({TFamily::MasterPage, firstPage});
    RenameStyles(odf, naming.renames);
    const TTextEdges edges = StartOnOwnPage(odf, renamed == naming.renames.end() ? firstPage : renamed->second.name);
    AddClosingParagraph(odf);
    return {std::move(owned), std::move(layout), naming.replacesEngineStyles, edges};
}
