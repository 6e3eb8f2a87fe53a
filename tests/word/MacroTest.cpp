// A document whose macro runs when it is opened, named .doc among ordinary
// ones: the engine does run it when a load allows macros (the control, made
// here with plain UNO on an engine started as the module starts one), and
// merging it through the "Word.Application" server never does.
#include "Automation.h"
#include "Documents.h"
#include "engine/EngineProcess.h"
#include "engine/UnoBridge.h"
#include "Engines.h"
#include "TempDir.h"
#include "uno/MediaDescriptor.h"
#include "uno/UnoText.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <gtest/gtest.h>

#include <iterator>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace css;
using namespace std::chrono_literals;

// How long after a load the macro is given to show itself.
constexpr auto Grace = 2s;

// Flat ODF, which the engine recognises whatever the name: a Basic module
// bound to the document's load event that creates the marker file.
std::string MacroDocument(const fs::path& marker) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:script="urn:oasis:names:tc:opendocument:xmlns:script:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:ooo="http://openoffice.org/2004/office"
 xmlns:dom="http://www.w3.org/2001/xml-events" office:version="1.3"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:scripts>
<office:script script:language="ooo:Basic"><ooo:libraries><ooo:library-embedded ooo:name="Standard">
<ooo:module ooo:name="Module1"><ooo:source-code>Sub Main
Open ")" + marker.string() + R"(" For Output As #1
Print #1, "ran"
Close #1
End Sub
</ooo:source-code></ooo:module></ooo:library-embedded></ooo:libraries></office:script>
<office:event-listeners><script:event-listener script:language="ooo:script" script:event-name="dom:load"
 xlink:href="vnd.sun.star.script:Standard.Module1.Main?language=Basic&amp;location=document" xlink:type="simple"/>
</office:event-listeners>
</office:scripts>
<office:body><office:text><text:p>macro-carrier</text:p></office:text></office:body>
</office:document>
)";
}

// Opens path in a window of its own with macros allowed; whether marker
// appeared within a short while of the load.
bool OpenAllowingMacros(const fs::path& path, const fs::path& marker) {
    TEngineProcess process;
    TUnoBridge connection(process.PipeName(), std::chrono::steady_clock::now() + 60s,
                          [&process] { process.CheckRunning(); }, nullptr);
    const auto desktop = frame::Desktop::create(connection.Context());
    const beans::PropertyValue options[] = {
        Property("Hidden", false), Property("MacroExecutionMode", document::MacroExecMode::ALWAYS_EXECUTE_NO_WARN)};
    const auto document = desktop->loadComponentFromURL(FileUrl(path.string()), "_blank", 0,
                                                        uno::Sequence<beans::PropertyValue>(options, std::size(options)));
    const bool ran = Eventually([&] { return fs::exists(marker); }, Grace);
    if (document.is()) uno::Reference<util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
    desktop->terminate();
    connection.Dispose();
    process.WaitForExit(10s);
    return ran;
}

class Macros : public testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(WordShown, Macros, testing::Bool());

TEST_P(Macros, AutoRunMacroRunsOnlyWhenAllowedAndNeverInAMerge) {
    const TempDir dir;
    const fs::path marker = dir.Path("marker");
    const fs::path carrier = dir.Write("in/macro.doc", MacroDocument(marker));

    ASSERT_TRUE(OpenAllowingMacros(carrier, marker))
        << "the control failed: the engine did not run the macro even when allowed to";
    fs::remove(marker);

    const auto plain = MakeDocs({{"plain.doc", "<p>plain-part</p>"}}, dir.Path("in"), dir);
    String result = dir.Path("result.doc").string();
    {
        Variant word = StartWord();
        OlePropertySet(word, "Visible", GetParam());
        OleFunction(OlePropertyGet(word, "Documents"), "Add");
        InsertDocument(word, carrier.string(), false);
        InsertDocument(word, plain[0].string(), true);
        SaveAs(word, result);
        OleFunction(OlePropertyGet(word, "ActiveWindow"), "Close");
    }
    ExpectInOrder({"macro-carrier", "plain-part"}, DocText(result, dir));
    std::this_thread::sleep_for(Grace);
    EXPECT_FALSE(fs::exists(marker)) << "the merge ran the document's macro";
}

}  // namespace
