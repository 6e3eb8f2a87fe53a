#include "odf/SourceTransform.h"

#include "odf/BookmarkNaming.h"
#include "odf/ChangeMarks.h"
#include "odf/CommentRanges.h"
#include "odf/DefaultStyles.h"
#include "odf/DefaultTabStops.h"
#include "odf/FixedFields.h"
#include "odf/FlatOdf.h"
#include "odf/ImageFallbacks.h"
#include "odf/LineNumbering.h"
#include "odf/MergeFields.h"
#include "odf/NoteStyles.h"
#include "odf/OutlineLists.h"
#include "odf/ParagraphSpacing.h"
#include "odf/SequenceNaming.h"
#include "odf/StyleNaming.h"
#include "odf/TextEdges.h"
#include "odf/UnusedStyles.h"

#include <utility>

TTransformed TransformSource(const String& from, TResultStyles& result, TResultNames& names,
                             std::optional<TLayoutSettings>& target, bool numbersLines) {
    auto owned = std::make_unique<TFlatOdf>(from);
    TFlatOdf& odf = *owned;
    TLayoutSettings own = ReadLayoutSettings(odf);
    const TLayoutSettings& into = target ? *target : own;
    std::optional<double> tabDistance = into.tabDistance;
    // The engine's own documents count stops from the indent where they do not say.
    KeepDefaultTabStops(odf, tabDistance, Compatibility(into, "TabsRelativeToIndent").value_or(true), own.listTabsToIndent);
    const auto ownAdds = Compatibility(own, "AddParaTableSpacing"), targetAdds = Compatibility(into, "AddParaTableSpacing");
    if (ownAdds && targetAdds) KeepParagraphSpacing(odf, *ownAdds, *targetAdds);
    StateImpliedDefaults(odf);
    DropImageFallbacks(odf);
    FixFieldsAsText(odf);
    NameMergeFieldSources(odf);
    NumberSequencesApart(odf, names.sequences);
    OneHeadingMarkEach(odf);
    NameBookmarksApart(odf, names.bookmarks);
    OutlineAsList(odf);
    DropCommentRanges(odf);
    const bool markedChanges = MarkTrackedChanges(odf);
    FoldDefaultStyles(odf);
    NameNoteStyles(odf);
    DropUnusedStyles(odf);
    std::optional<TLineNumbering> lineNumbering = ReadLineNumbering(odf);
    if (numbersLines && !lineNumbering) LeaveOutOfLineNumbers(odf);
    const TNaming naming = TNaming::Of(odf, result);
    const String firstPage = FirstPageStyle(odf);
    const auto renamed = naming.renames.find({TFamily::MasterPage, firstPage});
    RenameStyles(odf, naming.renames);
    TTextEdges edges = StartOnOwnPage(odf, renamed == naming.renames.end() ? firstPage : renamed->second.name);
    AddClosingParagraph(odf);
    edges.markedChanges = markedChanges;
    if (!target) target = std::move(own);
    return {std::move(owned), naming.replacesEngineStyles, edges, std::move(lineNumbering), ReadNoteNumberings(odf)};
}
