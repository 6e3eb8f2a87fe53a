/*
 * Answers the calls on a document's window, pane, view and zoom through one class, whose part says
 * which of the four an object is. Getting a child makes a new object on the same session and
 * document, so ActivePane, View and Zoom lead step by step to PageFit, which reads or sets the
 * document's zoom type.
 */
#include "automation/Arguments.h"
#include "automation/WordObjects.h"
#include "WordModel.h"

#include <com/sun/star/view/DocumentZoomType.hpp>

#include <algorithm>
#include <array>
#include <utility>

namespace {

using TPart = TWindowPart::TPart;
namespace ZoomType = css::view::DocumentZoomType;

struct TChild {
    TPart owner;
    const char* member;
    TPart child;
};

constexpr std::array<TChild, 3> Children = {{
    {TPart::Window, "ActivePane", TPart::Pane},
    {TPart::Pane, "View", TPart::View},
    {TPart::View, "Zoom", TPart::Zoom},
}};

// Word's page fits and the view's zoom types; Word's best fit is the page
// width.
constexpr std::array<std::pair<int, sal_Int16>, 4> PageFits = {{
    {wdPageFitNone, ZoomType::BY_VALUE},
    {wdPageFitFullPage, ZoomType::ENTIRE_PAGE},
    {wdPageFitBestFit, ZoomType::PAGE_WIDTH},
    {wdPageFitTextFit, ZoomType::OPTIMAL},
}};

}  // namespace

Variant TWindowPart::Call(const String& member, TInvokeKind kind, std::vector<TArgument>& args) {
    if (part == TPart::Window && SameName(member, "Close")) {
        BindArguments(member, kind, args, {});
        // The session also drops the document from its list, so the active one becomes the latest
        // added that is still open.
        engine->CloseDocument(document);
        return Variant();
    }
    // Owner and name must both match: View on the window finds no row and ends at UnknownName.
    for (const TChild& c : Children)
        if (part == c.owner && SameName(member, c.member)) {
            ExpectGet(member, kind, args);
            return Variant(std::make_shared<TWindowPart>(engine, document, c.child));
        }
    if (part == TPart::Zoom && SameName(member, "PageFit")) return PageFit(kind, args);
    UnknownName(member);
}

Variant TWindowPart::PageFit(TInvokeKind kind, const std::vector<TArgument>& args) {
    if (kind != TInvokeKind::PropertyPut) {
        ExpectGet("PageFit", kind, args);
        const sal_Int16 type = document->ZoomType();
        const auto found = std::find_if(PageFits.begin(), PageFits.end(), [&](const auto& f) { return f.second == type; });
        // A zoom type without a row, such as PAGE_WIDTH_EXACT, reads as 0 instead of failing.
        return Variant(found == PageFits.end() ? 0 : found->first);
    }
    const int fit = PutValue("PageFit", kind, args, Variant::TType::Integer).AsInteger();
    const auto found = std::find_if(PageFits.begin(), PageFits.end(), [&](const auto& f) { return f.first == fit; });
    // Thrown before SetZoomType, so the document keeps its zoom.
    if (found == PageFits.end()) throw EOleError("PageFit: no such page fit: " + std::to_string(fit));
    document->SetZoomType(found->second);
    return Variant();
}
