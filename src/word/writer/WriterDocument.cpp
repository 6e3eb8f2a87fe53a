#include "writer/WriterDocument.h"

#include "engine/EngineProcess.h"
#include "engine/StoreLeftovers.h"
#include "engine/TempFolders.h"
#include "odf/OdfPackage.h"
#include "odf/SourceTransform.h"
#include "sources/FlatCopy.h"
#include "uno/MediaDescriptor.h"
#include "uno/UnoText.h"
#include "writer/DocumentSettings.h"
#include "writer/HeaderlessPages.h"
#include "writer/LineNumbers.h"
#include "writer/NoteNumbers.h"
#include "writer/RemadeChanges.h"

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XMultiPropertyStates.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/style/XStyleLoader.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/view/XViewSettingsSupplier.hpp>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

using namespace css;
using rtl::OUString;

namespace {

uno::Reference<text::XTextViewCursor> ViewCursor(const uno::Reference<frame::XController>& controller) {
    return uno::Reference<text::XTextViewCursorSupplier>(controller, uno::UNO_QUERY_THROW)->getViewCursor();
}

uno::Reference<beans::XPropertySet> ViewSettings(const uno::Reference<frame::XController>& controller) {
    return uno::Reference<view::XViewSettingsSupplier>(controller, uno::UNO_QUERY_THROW)->getViewSettings();
}

// How many of the sources expected next are prepared ahead: enough to
// keep every preparing engine and the main one busy, as gathered copies
// are taken about as fast as they are made.
constexpr size_t Lookahead = 12;

// A file of the document's folder, removed once it has served.
struct TRemoved {
    String path;
    ~TRemoved() { unlink(path.c_str()); }
};

String MakeFolder() {
    String path = CopiesFolder() + "/XXXXXX";
    if (!mkdtemp(path.data())) throw Exception("cannot create a temporary folder: " + String(std::strerror(errno)));
    return path;
}

// The engine's own style families, under the family their ODF styles have.
constexpr std::pair<const char*, TFamily> Families[] = {
    {"ParagraphStyles", TFamily::Paragraph}, {"CharacterStyles", TFamily::Text}, {"NumberingStyles", TFamily::List},
    {"PageStyles", TFamily::MasterPage},     {"FrameStyles", TFamily::Graphic}};

void AddEngineStyles(const uno::Reference<frame::XModel>& model, TResultStyles& styles) {
    const auto families = uno::Reference<style::XStyleFamiliesSupplier>(model, uno::UNO_QUERY_THROW)->getStyleFamilies();
    for (const auto& [name, family] : Families) {
        std::vector<std::string> names;
        const uno::Reference<container::XNameAccess> styleNames(families->getByName(OUString::createFromAscii(name)),
                                                               uno::UNO_QUERY_THROW);
        for (const OUString& style : styleNames->getElementNames()) names.push_back(FromUno(style));
        styles.AddEngineStyles(family, names);
    }
}

// Removes the paragraph at holds when it holds no text: the one a document
// went into, left in front of a table or section it begins with, or the one
// it left at the end (see odf/TextEdges.h); whether it did.
bool RemoveEmptyParagraph(const uno::Reference<text::XTextRange>& at) {
    const auto cursor = at->getText()->createTextCursorByRange(at->getStart());
    const auto items = uno::Reference<container::XEnumerationAccess>(cursor, uno::UNO_QUERY_THROW)->createEnumeration();
    const uno::Reference<text::XTextRange> paragraph(items->nextElement(), uno::UNO_QUERY_THROW);
    if (!paragraph->getString().isEmpty()) return false;
    uno::Reference<lang::XComponent>(paragraph, uno::UNO_QUERY_THROW)->dispose();
    return true;
}

}  // namespace

TWriterDocument::TWriterDocument(const uno::Reference<frame::XDesktop2>& desktop,
                                 const uno::Reference<uno::XComponentContext>& context, const String& profile,
                                 bool visible, TSourcePool* pool)
    : desktop(desktop), context(context), profile(profile), folder(MakeFolder()), pool(pool), visible(visible) {
    try {
        LoadModel();
        AddEngineStyles(model, styles);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        throw;
    }
}

TWriterDocument::~TWriterDocument() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// A hidden document has no view while its sources go in: a view lays out
// what goes in, at a cost that grows with what the document holds already.
void TWriterDocument::LoadModel() {
    if (visible) {
        model.set(desktop->loadComponentFromURL("private:factory/swriter", "_blank", 0, LoadOptions(TView::Shown)),
                  uno::UNO_QUERY_THROW);
        return;
    }
    model.set(context->getServiceManager()->createInstanceWithContext("com.sun.star.text.TextDocument", context),
              uno::UNO_QUERY_THROW);
    uno::Reference<frame::XLoadable>(model, uno::UNO_QUERY_THROW)->initNew();
}

// The lock of a held layout would end the layout's actions of a view made
// now without having begun them: it goes first.
uno::Reference<frame::XController> TWriterDocument::Controller() {
    if (!Model()->getCurrentController().is()) {
        ReleaseLayout();
        AddHiddenView(desktop, model);
    }
    return uno::Reference<frame::XController>(Model()->getCurrentController(), uno::UNO_SET_THROW);
}

// The styles the target has are known already; the engine's own are the
// same in every engine.
void TWriterDocument::Rebuild(const uno::Reference<frame::XDesktop2>& newDesktop,
                              const uno::Reference<uno::XComponentContext>& newContext, const String& newProfile) {
    desktop = newDesktop;
    context = newContext;
    profile = newProfile;
    model.clear();
    selection.clear();
    body.clear();
    point.NewModel();
    layoutHeld = false;
    LoadModel();
    if (layout) ApplyLayoutSettings(Model(), *layout);
    for (const TStep& step : journal) switch (step.kind) {
        case TStep::Package:
            InsertPackage(step.package, step.edges);
            break;
        case TStep::Styles:
            ReleaseLayout();
            LoadStyles(step.package);
            break;
        case TStep::Break:
            MakeBreak();
            break;
        case TStep::LineNumbers:
            NumberLinesFromHere(Model(), *lineNumbering);
            break;
        }
    ::NumberNotes(Model(), noteNumberings);
}

const uno::Reference<frame::XModel>& TWriterDocument::Model() const {
    if (!model.is()) throw Exception("the document is closed");
    return model;
}

void TWriterDocument::HoldLayout() {
    if (visible || layoutHeld) return;
    Model()->lockControllers();
    layoutHeld = true;
}

void TWriterDocument::ReleaseLayout() {
    if (!layoutHeld) return;
    layoutHeld = false;
    Model()->unlockControllers();
}

void TWriterDocument::SetVisible(bool visible) {
    InsertPending();
    ReleaseLayout();
    if (visible && !this->visible) {
        MakePendingBreak();
        // The view cursor takes over from the text cursor that stood for it.
        Selection()->gotoRange(uno::Reference<text::XTextRange>(InsertionPoint().get()), false);
    }
    point.DropHiddenCursor();
    this->visible = visible;
    Controller()->getFrame()->getContainerWindow()->setVisible(visible);
}

void TWriterDocument::GoToEnd() {
    if (visible)
        Selection()->gotoEnd(false);
    else
        InsertionPoint()->gotoEnd(false);
}

uno::Reference<text::XTextCursor> TWriterDocument::InsertionPoint() {
    if (visible) return Body()->createTextCursorByRange(uno::Reference<text::XTextRange>(Selection().get()));
    if (!point.HiddenCursor().is()) {
        point.SetHiddenCursor(Body()->createTextCursor());
        point.HiddenCursor()->gotoEnd(false);
    }
    return point.HiddenCursor();
}

void TWriterDocument::Select(const uno::Reference<text::XTextCursor>& at) {
    if (visible || at != point.HiddenCursor()) Selection()->gotoRange(uno::Reference<text::XTextRange>(at.get()), false);
}

const uno::Reference<text::XTextViewCursor>& TWriterDocument::Selection() {
    if (!selection.is()) selection = ViewCursor(Controller());
    return selection;
}

const uno::Reference<text::XText>& TWriterDocument::Body() {
    if (!body.is()) body = uno::Reference<text::XTextDocument>(Model(), uno::UNO_QUERY_THROW)->getText();
    return body;
}

// Styles go by name, and those of an inserted document would become the
// target's of the same name: so it goes in as a copy whose styles are
// named against the target's. The source file itself is only read.
void TWriterDocument::InsertFile(const String& path) {
    ++insertions;
    const String stem = folder + "/" + std::to_string(insertions);
    const TRemoved source{stem + ".source.fodt"};
    CopySource(path, source.path);
    const bool first = !layout;
    TTransformed copy = TransformSource(source.path, styles, names, layout, lineNumbering.has_value());
    if (first) ApplyLayoutSettings(Model(), *layout);
    if (copy.lineNumbering && !lineNumbering) NumberLines(*copy.lineNumbering);
    // A document starts a page of its own, which a pending break gives it
    // after the last one; anywhere else the break is made first.
    if (!point.InClosingParagraph() && batch.Empty()) MakePendingBreak();
    point.BreakDone();
    const String package = stem + ".odt";
    WriteOdfPackage(*copy.odf, package);
    // The engine fails replacing the defaults under sections not laid out
    // yet. The journal keeps the package the styles came from.
    if (copy.replacesEngineStyles) {
        InsertPending();
        ReleaseLayout();
        const String styled = stem + ".styles.odt";
        std::filesystem::copy_file(package, styled);
        LoadStyles(styled);
        journal.push_back({TStep::Styles, styled, {}});
    }
    NumberNotes(copy.noteNumberings);
    if (!visible && TCopyBatch::Takes(*copy.odf)) {
        if (batch.Full()) InsertPending();
        gathered.push_back({path, package, copy.edges});
        std::error_code unknown;
        batch.Add(std::move(copy.odf), copy.edges, std::filesystem::file_size(source.path, unknown));
        return;
    }
    InsertPending();
    InsertPackage(package, copy.edges);
    journal.push_back({TStep::Package, package, copy.edges});
}

// Copies that fail to go in as one go in one at a time, into the document
// as it was before them: one that cannot go in costs only itself, and no
// failure stays behind to fail the calls after it.
void TWriterDocument::InsertPending() {
    if (!batch.Empty()) try {
            const String package = folder + "/" + std::to_string(journal.size()) + ".gathered.odt";
            batch.Write(package);
            InsertPackage(package, batch.Edges());
            journal.push_back({TStep::Package, package, batch.Edges()});
            batch.Clear();
            for (const TGathered& copy : gathered) unlink(copy.package.c_str());
            gathered.clear();
            return;
        } catch (...) {
            batch.Clear();
            Restore();
        }
    InsertEachAlone();
}

// A copy in flight when the engine fails is dropped before the failure goes
// on: in the engine that takes over, the call made again goes on with the
// copies after it.
void TWriterDocument::InsertEachAlone() {
    while (!gathered.empty()) {
        const TGathered copy = std::move(gathered.front());
        gathered.pop_front();
        try {
            InsertPackage(copy.package, copy.edges);
            journal.push_back({TStep::Package, copy.package, copy.edges});
        } catch (...) {
            lost.push_back(copy.source);
            unlink(copy.package.c_str());
            Restore();
        }
    }
    if (lost.empty()) return;
    String names;
    for (const String& source : std::exchange(lost, {})) names += (names.empty() ? "" : ", ") + source;
    throw Exception("documents inserted before did not go in: " + names);
}

// An insertion that failed may have left part of what it inserted.
void TWriterDocument::Restore() {
    CloseModel();
    Rebuild(desktop, context, profile);
}

// A table or section takes no join: the empty paragraph the document
// before left behind its last paragraph goes first, else the one the
// document goes into is left in front of it, and goes once it is in, as
// does the one a list's join was taken by.
void TWriterDocument::InsertPackage(const String& package, const TTextEdges& edges) {
    HoldLayout();
    const auto at = InsertionPoint();
    const bool enclosed = edges.enclosedStart && !point.Behind(TTextEnd::Table);
    const bool clearFirst = enclosed && point.InClosingParagraph() && !point.Behind(TTextEnd::Section);
    if (clearFirst) RemoveTrailing(at);
    try {
        uno::Reference<document::XDocumentInsertable>(at, uno::UNO_QUERY_THROW)
            ->insertDocumentFromURL(FileUrl(package), InsertCopyOptions());
        // The cursor spans what went in; an import that read nothing says
        // nothing, and every copy holds its closing paragraph at least.
        if (at->isCollapsed()) throw Exception("the engine inserted nothing from " + package);
        if (edges.markedChanges) RemakeTrackedChanges(Model());
    } catch (...) {
        point.DropHiddenCursor();
        throw;
    }
    // A cursor goes with the paragraph its start is in, where nothing before
    // that paragraph takes it (the text's start, a section): so the empty
    // paragraph in front goes through a cursor of its own.
    const bool emptyInFront = (enclosed && !clearFirst) || edges.joinTaken;
    uno::Reference<text::XTextRange> front;
    if (emptyInFront) front.set(at->getText()->createTextCursorByRange(at->getStart()), uno::UNO_QUERY_THROW);
    at->collapseToEnd();
    if (emptyInFront) {
        if (visible) Selection()->gotoEnd(false);
        RemoveEmptyParagraph(front);
    }
    Select(at);
    point.DocumentInserted(edges.end);
}

// A shown document's view cursor does not follow out of a paragraph
// removed: it goes elsewhere first.
void TWriterDocument::RemoveTrailing(const uno::Reference<text::XTextCursor>& at) {
    if (visible) Selection()->gotoStart(false);
    RemoveEmptyParagraph(uno::Reference<text::XTextRange>(at.get()));
    at->gotoEnd(false);
    point.ClosingParagraphGone();
}

void TWriterDocument::CopySource(const String& path, const String& copy) {
    // A later one is kept among those asked for, should it be made already.
    std::vector<String> wanted = order.Next(path, Lookahead);
    wanted.insert(wanted.begin(), path);
    pool->PrepareAhead(wanted);
    const TFileState state = InsertableFile(path);
    if (savedAs && *savedAs == std::pair(state.device, state.inode))
        throw Exception(path + " is the document it would go into");
    if (!pool->TakeCopy(path, state, copy, {context, folder})) StoreFlatCopy(context, path, copy);
}

void TWriterDocument::LoadStyles(const String& path) {
    const beans::PropertyValue options[] = {Property("OverwriteStyles", true), Property("LoadTextStyles", true),
                                            Property("LoadFrameStyles", true), Property("LoadPageStyles", true),
                                            Property("LoadNumberingStyles", true)};
    const uno::Reference<style::XStyleLoader> loader(
        uno::Reference<style::XStyleFamiliesSupplier>(Model(), uno::UNO_QUERY_THROW)->getStyleFamilies(),
        uno::UNO_QUERY_THROW);
    loader->loadStylesFromURL(FileUrl(path), uno::Sequence<beans::PropertyValue>(options, std::size(options)));
}

void TWriterDocument::NumberLines(const TLineNumbering& numbering) {
    InsertPending();
    NumberLinesFromHere(Model(), numbering);
    lineNumbering = numbering;
    journal.push_back({TStep::LineNumbers, {}, {}});
}

void TWriterDocument::NumberNotes(const TNoteNumberings& numberings) {
    const TNoteNumberings fresh{noteNumberings.footnotes ? std::nullopt : numberings.footnotes,
                                noteNumberings.endnotes ? std::nullopt : numberings.endnotes};
    if (!fresh.Any()) return;
    ::NumberNotes(Model(), fresh);
    if (fresh.footnotes) noteNumberings.footnotes = fresh.footnotes;
    if (fresh.endnotes) noteNumberings.endnotes = fresh.endnotes;
}

void TWriterDocument::InsertNextPageBreak() {
    HoldLayout();
    MakePendingBreak();
    point.AskBreak();
}

void TWriterDocument::MakePendingBreak() {
    if (!point.BreakPending()) return;
    InsertPending();
    point.BreakDone();
    MakeBreak();
    journal.push_back({TStep::Break, {}, {}});
}

// The page style of where the break goes is the layout's to say, which
// needs a view: only a break that no document follows makes one.
void TWriterDocument::MakeBreak() {
    Controller();
    const auto at = InsertionPoint();
    const uno::Any pageStyle =
        uno::Reference<beans::XPropertySet>(at, uno::UNO_QUERY_THROW)->getPropertyValue("PageStyleName");
    if (!point.InClosingParagraph())
        Body()->insertControlCharacter(uno::Reference<text::XTextRange>(at.get()), text::ControlCharacter::PARAGRAPH_BREAK,
                                       false);
    point.ClosingParagraphGone();
    // A paragraph with a page style of its own begins a new page, which the
    // DOC export writes as a next-page section break. It keeps nothing it
    // took from the paragraph before: that one's closing character
    // formatting would pass to what follows, and its list would go on.
    uno::Reference<beans::XMultiPropertyStates>(at, uno::UNO_QUERY_THROW)->setAllPropertiesToDefault();
    const OUString names[] = {"NumberingStyleName", "PageDescName"};
    const uno::Any values[] = {uno::Any(OUString()), pageStyle};
    uno::Reference<beans::XMultiPropertySet>(at, uno::UNO_QUERY_THROW)
        ->setPropertyValues(uno::Sequence<OUString>(names, 2), uno::Sequence<uno::Any>(values, 2));
    Select(at);
}

// The view's settings do not depend on the text, so the copies gathered
// stay gathered.
sal_Int16 TWriterDocument::ZoomType() {
    sal_Int16 type = 0;
    ViewSettings(Controller())->getPropertyValue("ZoomType") >>= type;
    return type;
}

void TWriterDocument::SetZoomType(sal_Int16 type) {
    InsertPending();
    ReleaseLayout();
    ViewSettings(Controller())->setPropertyValue("ZoomType", uno::Any(type));
}

void TWriterDocument::SaveAsWord97(const String& path) {
    const uno::Reference<frame::XStorable> storable(Model(), uno::UNO_QUERY_THROW);
    InsertPending();
    ReleaseLayout();
    // The export takes the view's settings, and what it asks of the layout.
    Controller();
    MakePendingBreak();
    if (point.InClosingParagraph()) {
        const auto at = InsertionPoint();
        RemoveTrailing(at);
        Select(at);
    }
    KeepHeaderlessPages(Model());
    RemoveStaleLock(path);
    const TStoreLeftovers leftovers(path, profile);
    // The engine keeps the mode of a file it replaces.
    const bool existed = access(path.c_str(), F_OK) == 0;
    try {
        storable->storeAsURL(FileUrl(path), StoreOptions("MS Word 97"));
        if (!existed) GiveUsersMode(path);
        struct stat status;
        if (stat(path.c_str(), &status) == 0) savedAs = std::pair(status.st_dev, status.st_ino);
    } catch (...) {
        leftovers.Remove();
        throw;
    }
}

// What was not in yet goes with the changes dropped.
void TWriterDocument::Close() {
    batch.Clear();
    gathered.clear();
    lost.clear();
    journal.clear();
    CloseModel();
}

void TWriterDocument::CloseModel() {
    ReleaseLayout();
    const uno::Reference<util::XModifiable> modifiable(Model(), uno::UNO_QUERY);
    if (modifiable.is()) modifiable->setModified(false);
    uno::Reference<util::XCloseable>(Model(), uno::UNO_QUERY_THROW)->close(true);
    selection.clear();
    point.DropHiddenCursor();
    body.clear();
    model.clear();
}
