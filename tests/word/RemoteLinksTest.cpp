// Sources that link pictures and a stylesheet on a web server, merged: no
// engine (neither those that prepare sources nor the one that builds the
// result) goes to the network, and the pictures stay links in the result.
#include "Documents.h"
#include "Engines.h"
#include "TempDir.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;

// An HTTP server on the loopback that records the first line of each
// request and answers it with 404.
class TRecordingHttp {
public:
    // Leaves sin_port at zero, so the kernel picks a free port and parallel runs don't collide.
    // The thread starts last because Serve uses fd at once.
    TRecordingHttp() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname both reads and writes size: it takes the room in address and returns the
        // length used.
        socklen_t size = sizeof address;
        // The order matters: the port exists only after bind, and getsockname then puts it into
        // address. A fatal assertion can't be used in a constructor, so a failure is only
        // recorded.
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 16) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "cannot listen on the loopback";
        port = ntohs(address.sin_port);
        server = std::thread([this] { Serve(); });
    }
    // The flag comes first, so that Serve leaves its loop, then the join, then the close. Closing
    // earlier would let Serve poll a descriptor that is gone or reused, and destroying a thread
    // not yet joined ends the process.
    ~TRecordingHttp() {
        stopping = true;
        server.join();
        close(fd);
    }
    // A copy would close the same fd twice, and the running thread holds this object's address.
    TRecordingHttp(const TRecordingHttp&) = delete;
    TRecordingHttp& operator=(const TRecordingHttp&) = delete;

    std::string Url(const std::string& name) const { return "http://127.0.0.1:" + std::to_string(port) + "/" + name; }
    // Returns a copy made under the lock, since Serve may be appending at the same time.
    std::vector<std::string> Requests() {
        const std::lock_guard lock(mutex);
        return requests;
    }

private:
    // The port is kept in host byte order, as Url prints it.
    int fd = -1, port = 0;
    // Atomic because the destructor sets it on one thread while Serve reads it on another.
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::vector<std::string> requests;
    std::thread server;

    void Serve() {
        while (!stopping) {
            pollfd event{fd, POLLIN, 0};
            // Waits at most 50 ms, so an idle server soon looks at stopping again. A timeout gives
            // 0 and an error -1; both go round the loop.
            if (poll(&event, 1, 50) != 1) continue;
            const int connection = accept(fd, nullptr, nullptr);
            if (connection < 0) continue;
            char buffer[1024];
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            // A connection that sends nothing, or fails, becomes an empty string and is still
            // recorded, so a bare connect also counts as network use.
            const std::string request(buffer, n > 0 ? static_cast<size_t>(n) : 0);
            {
                const std::lock_guard lock(mutex);
                // Keeps for example "GET /style.css HTTP/1.1". Without a line end find gives npos,
                // and the whole text is kept.
                requests.push_back(request.substr(0, request.find("\r\n")));
            }
            const char answer[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            // The size less one leaves out the terminating zero. MSG_NOSIGNAL turns a peer that
            // has hung up into an error return, where SIGPIPE would end the test process.
            [[maybe_unused]] const ssize_t sent = send(connection, answer, sizeof answer - 1, MSG_NOSIGNAL);
            close(connection);
        }
    }
};

// A .docx whose one picture is an external relationship to url.
fs::path LinkingDocx(const std::string& url, const TempDir& dir) {
    // The Id must match the r:link of the picture in the document below. The url goes in
    // unescaped, so it must hold no XML special characters.
    const std::string documentRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target=")" +
                                     url + R"(" TargetMode="External"/></Relationships>)";
    const std::string document = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:body>
<w:p><w:r><w:t>docx-words</w:t></w:r></w:p>
<w:p><w:r><w:drawing><wp:inline><wp:extent cx="914400" cy="914400"/><wp:docPr id="1" name="Picture 1"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="remote.png"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:link="rId9"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>
</w:body></w:document>)";
    WriteDocxParts("docx", document, dir);
    // Has to be written before ZipFolder packs the folder, or rId9 would lead nowhere.
    dir.Write("docx/word/_rels/document.xml.rels", documentRels);
    const fs::path docx = dir.Path("in/a-linking.docx");
    ZipFolder(dir.Path("docx"), docx, dir);
    return docx;
}

// Flat ODF under a .doc name whose one picture is linked from url.
std::string LinkingFlatOdf(const std::string& url) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text><text:p>fodt-words</text:p>
<text:p><draw:frame draw:name="remote" text:anchor-type="as-char" svg:width="2cm" svg:height="2cm"><draw:image xlink:href=")" +
           url + R"(" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/></draw:frame></text:p>
</office:text></office:body></office:document>
)";
}

}  // namespace

TEST(RemoteLinks, AreNeverFetchedAndStayLinks) {
    // Started before the sources are made, since their links need its port, and alive until the
    // test ends, so it listens during the whole merge.
    TRecordingHttp http;
    TempDir dir;
    const std::vector<std::string> pictures = {http.Url("docx-picture.png"), http.Url("html-picture.png"),
                                               http.Url("fodt-picture.png")};
    // The order here is the order in which the words are expected in the result. The stylesheet's
    // address is not among the pictures: it must not be requested, but the result need not keep
    // it.
    const std::vector<std::string> paths = {
        LinkingDocx(pictures[0], dir).string(),
        dir.Write("in/b-html.doc", "<html><head><link rel=\"stylesheet\" href=\"" + http.Url("style.css") +
                                       "\"></head><body><p>html-words</p><p><img src=\"" + pictures[1] +
                                       "\" width=\"50\" height=\"50\"></p></body></html>")
            .string(),
        dir.Write("in/c-flat.doc", LinkingFlatOdf(pictures[2])).string()};
    const fs::path result = dir.Path("out/result.doc");
    fs::create_directories(result.parent_path());

    MergeDocuments(paths, result.string());

    // Compared with an empty list rather than by size, so that a failure prints the request lines.
    EXPECT_EQ(std::vector<std::string>{}, http.Requests()) << "an engine went to the network";
    ASSERT_TRUE(fs::exists(result));
    ExpectInOrder({"docx-words", "html-words", "fodt-words"}, DocText(result, dir));
    // Looks for 16-bit little-endian characters, the form in which a Word binary file keeps such
    // text; a plain search for 8-bit strings would miss it. The leading colons are needed because
    // the test's base class has a Run of its own.
    const std::string strings = ::Run({"strings", "-el", result.string()}, dir);
    for (const std::string& picture : pictures)
        EXPECT_NE(std::string::npos, strings.find(picture)) << "the result lost the link to " << picture;
}
