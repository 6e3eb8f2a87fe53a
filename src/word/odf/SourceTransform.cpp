#include "odf/SourceTransform.h"

#include "odf/DefaultStyles.h"
#include "odf/DefaultTabStops.h"
#include "odf/FlatOdf.h"
#include "odf/ImageFallbacks.h"
#include "odf/StyleNaming.h"
#include "odf/TextEdges.h"
#include "odf/UnusedStyles.h"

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
