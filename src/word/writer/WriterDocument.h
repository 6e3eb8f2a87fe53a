// One Writer document of the engine and the operations Word's object model
// needs of it, at the document's view cursor (Word's selection).
//
// A hidden document gathers the copies of its sources to insert them as one
// (see CopyBatch.h). They go in before anything else is done with the
// document: InsertFile with a copy that cannot be gathered or that replaces
// the engine's styles, or once the batch is full; a page break made;
// SetVisible, SetZoomType and SaveAsWord97. Should they fail to go in as
// one, each goes in alone, and the call that made them go in fails naming
// those that could not, once the others are in. GoToEnd and ZoomType leave
// them gathered. A hidden document has no view until one of those asks for
// it, nor a layout before then.
#pragma once

#include "odf/CopyBatch.h"
#include "odf/LayoutSettings.h"
#include "odf/LineNumbering.h"
#include "odf/NoteNumbering.h"
#include "odf/StyleNaming.h"
#include "odf/UsedNames.h"
#include "sources/FolderOrder.h"
#include "sources/SourcePool.h"
#include "writer/InsertionPoint.h"
#include "SysUtils.h"

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>

#include <deque>
#include <optional>
#include <vector>

class TWriterDocument {
public:
    // A new empty document, hidden unless visible, of the engine whose
    // profile is given; pool, which must outlive it, prepares the sources
    // expected next.
    TWriterDocument(const css::uno::Reference<css::frame::XDesktop2>& desktop,
                    const css::uno::Reference<css::uno::XComponentContext>& context, const String& profile,
                    bool visible, TSourcePool* pool);
    ~TWriterDocument();
    TWriterDocument(const TWriterDocument&) = delete;
    TWriterDocument& operator=(const TWriterDocument&) = delete;

    void SetVisible(bool visible);
    // Collapses the selection at the end of the document.
    void GoToEnd();
    // Inserts the whole document at path at the selection, which then
    // follows the inserted content; Exception when the engine cannot read it.
    // The inserted text starts a page and keeps its own page setup, headers,
    // footers, paragraph looks, lists and tracked changes.
    void InsertFile(const String& path);
    // Starts a new paragraph on a new page, carrying the current page style
    // (made once something other than a document follows).
    void InsertNextPageBreak();
    // The view's css::view::DocumentZoomType.
    sal_Int16 ZoomType();
    void SetZoomType(sal_Int16 type);
    // Stores the document as Word 97-2003 at path, which it then belongs to;
    // a failed store leaves neither the engine's lock nor its temporary
    // files there.
    void SaveAsWord97(const String& path);
    // Closes the document without asking, dropping unsaved changes.
    void Close();
    // Makes the document again in another engine, the one it was in being
    // gone: what went in goes in again, in order, and what was gathered
    // still waits.
    void Rebuild(const css::uno::Reference<css::frame::XDesktop2>& desktop,
                 const css::uno::Reference<css::uno::XComponentContext>& context, const String& profile);

private:
    css::uno::Reference<css::frame::XDesktop2> desktop;
    css::uno::Reference<css::uno::XComponentContext> context;
    css::uno::Reference<css::frame::XModel> model;
    // The view cursor and the body text, fetched once.
    css::uno::Reference<css::text::XTextViewCursor> selection;
    css::uno::Reference<css::text::XText> body;
    TInsertionPoint point;
    // Which the engine's lock files beside the documents it stores name.
    String profile;
    // Inserted documents so far.
    int insertions = 0;
    // The styles the documents inserted so far have brought.
    TResultStyles styles;
    // The names of caption sequences and bookmarks they have used.
    TResultNames names;
    // Where the copies of sources are made, removed with the document.
    String folder;
    TSourcePool* pool;
    TFolderOrder order;
    bool visible;
    // The controllers are locked: a hidden document is laid out once, when
    // it is stored or shown, rather than after every insertion and break.
    bool layoutHeld = false;
    // The file the document was saved as, which the engine would hand back
    // as the document itself, were it inserted.
    std::optional<std::pair<dev_t, ino_t>> savedAs;
    // The copies of a hidden document's documents that are not in yet,
    // gathered to go in as one (see CopyBatch.h) before anything else is
    // done with the document.
    TCopyBatch batch;
    // Each gathered copy's own package, to go in alone should the copies
    // fail to go in as one, and the source it is of; and the sources of
    // those that failed alone too, not told yet.
    struct TGathered {
        String source, package;
        TTextEdges edges;
    };
    std::deque<TGathered> gathered;
    std::vector<String> lost;
    // What was done to the model, in order, for a rebuild: the layout
    // settings of the first source, then packages inserted, styles loaded
    // from one, page breaks made and line numbers turned on. The packages
    // stay in folder.
    std::optional<TLayoutSettings> layout;
    // How the target numbers its lines, once a source does.
    std::optional<TLineNumbering> lineNumbering;
    // How it numbers each class of notes, once a source has notes of it
    // (settings of the whole document, made again after a rebuild).
    TNoteNumberings noteNumberings;
    struct TStep {
        enum { Package, Styles, Break, LineNumbers } kind;
        String package;
        TTextEdges edges;
    };
    std::vector<TStep> journal;

    // The model; Exception once the document is closed.
    const css::uno::Reference<css::frame::XModel>& Model() const;
    // The document's view, made for a hidden one once something needs it.
    css::uno::Reference<css::frame::XController> Controller();
    const css::uno::Reference<css::text::XTextViewCursor>& Selection();
    const css::uno::Reference<css::text::XText>& Body();
    // A text cursor at the selection.
    css::uno::Reference<css::text::XTextCursor> InsertionPoint();
    // Follows the selection to where at is.
    void Select(const css::uno::Reference<css::text::XTextCursor>& at);
    // Turns on line numbers as numbering says, once what was gathered is in.
    void NumberLines(const TLineNumbering& numbering);
    // Numbers each class of notes that numberings has and the target
    // numbers no way yet as it says.
    void NumberNotes(const TNoteNumberings& numberings);
    // Makes the page break asked for, if one is pending.
    void MakePendingBreak();
    void MakeBreak();
    // A new empty model, shown unless hidden.
    void LoadModel();
    // Inserts the copies gathered.
    void InsertPending();
    void InsertEachAlone();
    // Makes the document again in its engine from the journal.
    void Restore();
    // Closes the model alone, the journal kept.
    void CloseModel();
    // Inserts the package at the selection, which then follows it, where
    // the text in it has edges.
    void InsertPackage(const String& package, const TTextEdges& edges);
    // Removes the trailing empty paragraph at is in, and leaves at at the end.
    void RemoveTrailing(const css::uno::Reference<css::text::XTextCursor>& at);
    // Holds the layout of a hidden document; ReleaseLayout lays it out
    // again, which whatever shows or stores it needs first.
    void HoldLayout();
    void ReleaseLayout();
    // Replaces the target's styles by those of the same names in the flat
    // document at path.
    void LoadStyles(const String& path);
    // Stores the flat copy of the source at path as copy, or takes the one
    // the pool made.
    void CopySource(const String& path, const String& copy);
};
