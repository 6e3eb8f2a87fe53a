#include "SourceTransform.h"

#include "ClosingParagraph.h"
#include "DefaultFolding.h"
#include "DefaultTabStops.h"
#include "FlatOdf.h"
#include "ImageAlternatives.h"
#include "ImpliedDefaults.h"
#include "OdfPackage.h"
#include "PageStart.h"
#include "ReferenceRewriting.h"
#include "UnusedStyles.h"

#include <utility>

TTransformed TransformSource(const String& from, const String& to, TResultStyles& result,
                             std::optional<double>& tabDistance) {
    TFlatOdf odf(from);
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
    WriteOdfPackage(odf, to);
    return {std::move(layout), naming.replacesEngineStyles, edges};
}
