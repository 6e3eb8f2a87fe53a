// The same merge as the Merge button, made with plain UNO calls on an
// engine started as the Word module starts it, with no automation layer:
// the floor for what the module's run can cost.
#include "engine/EngineProcess.h"
#include "engine/UnoBridge.h"
#include "Measure.h"
#include "uno/MediaDescriptor.h"
#include "uno/UnoText.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <cstdio>
#include <cstring>

using namespace css;
using rtl::OUString;

namespace {

using namespace std::chrono_literals;

void Close(const uno::Reference<uno::XInterface>& component) {
    uno::Reference<util::XCloseable>(component, uno::UNO_QUERY_THROW)->close(true);
}

// A new paragraph with a page style of its own, as the module breaks pages.
void NextPage(const uno::Reference<text::XText>& text, const uno::Reference<text::XTextCursor>& cursor) {
    const uno::Reference<beans::XPropertySet> here(cursor, uno::UNO_QUERY_THROW);
    const uno::Any pageStyle = here->getPropertyValue("PageStyleName");
    text->insertControlCharacter(uno::Reference<text::XTextRange>(cursor.get()),
                                 text::ControlCharacter::PARAGRAPH_BREAK, false);
    cursor->gotoEnd(false);
    here->setPropertyValue("PageDescName", pageStyle);
}

// With loadFirst, each file is also loaded on its own and closed before it
// is inserted: the least that seeing whether it is readable costs (the
// module loads it, gives it styles of its own, stores and inserts a copy,
// while this inserts the file as it is, styles lost). The stored
// document is left open, as the module's run leaves it until it closes Word.
uno::Reference<text::XTextDocument> Merge(const uno::Reference<frame::XDesktop2>& desktop,
                                          const std::vector<std::string>& inputs, const std::string& result,
                                          bool loadFirst) {
    const uno::Reference<text::XTextDocument> target(
        desktop->loadComponentFromURL("private:factory/swriter", "_blank", 0, LoadOptions(TView::Hidden)), uno::UNO_QUERY_THROW);
    const auto text = target->getText();
    const auto cursor = text->createTextCursor();
    for (size_t i = 0; i < inputs.size(); ++i) {
        const OUString url = FileUrl(inputs[i]);
        if (loadFirst) Close(desktop->loadComponentFromURL(url, "_blank", 0, LoadOptions(TView::Hidden, TAccess::ReadOnly)));
        cursor->gotoEnd(false);
        uno::Reference<document::XDocumentInsertable>(cursor, uno::UNO_QUERY_THROW)
            ->insertDocumentFromURL(url, LoadOptions(TView::Hidden));
        if (i + 1 < inputs.size()) NextPage(text, cursor);
    }
    uno::Reference<frame::XStorable>(target, uno::UNO_QUERY_THROW)->storeAsURL(FileUrl(result), StoreOptions("MS Word 97"));
    return target;
}

// Ends the engine as the module's last reference does.
void Shut(TEngineProcess& process, TUnoBridge& connection, const uno::Reference<frame::XDesktop2>& desktop,
          const uno::Reference<text::XTextDocument>& document) {
    Close(document);
    try {
        desktop->terminate();
    } catch (const lang::DisposedException&) {
        // The connection dropped before the reply: the office is going.
    }
    connection.Dispose();
    process.WaitForExit(10s);
}

void Run(const std::string& folder, const std::string& result, bool loadFirst) {
    const auto inputs = InputDocuments(folder);
    const int documents = static_cast<int>(inputs.size());
    TEngineMemory engine;
    TPhases phases;
    phases.begin = TSteady::now();
    {
        TEngineProcess process;
        // No call watch: the bare connection the module's calls would travel.
        TUnoBridge connection(process.PipeName(), TSteady::now() + 60s, [&process] { process.CheckRunning(); }, nullptr);
        const uno::Reference<frame::XDesktop2> desktop = frame::Desktop::create(connection.Context());
        phases.started = TSteady::now();
        const auto document = Merge(desktop, inputs, result, loadFirst);
        phases.merged = TSteady::now();
        engine.Sample();
        Shut(process, connection, desktop, document);
    }
    phases.ended = TSteady::now();
    PrintResult(loadFirst ? "uno+load" : "uno", documents, phases, engine.PeakKb(), CheckResult(result, documents));
}

}  // namespace

int main(int argc, char** argv) {
    const bool loadFirst = argc == 4 && std::strcmp(argv[3], "--load-first") == 0;
    if (argc != 3 && !loadFirst) {
        std::fprintf(stderr, "usage: %s INPUT_FOLDER RESULT.doc [--load-first]\n", argv[0]);
        return 2;
    }
    try {
        Run(argv[1], argv[2], loadFirst);
    } catch (const uno::Exception&) {
        std::fprintf(stderr, "error: %s\n", CaughtUnoError().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
