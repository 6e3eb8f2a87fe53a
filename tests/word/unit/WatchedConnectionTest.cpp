// The engine's connection as the watch sees it: which URP messages are
// calls awaiting a reply and which are their replies, in blocks split
// anywhere, and what a stalled call and those after it get. The engine's
// end of the pipe is a stand-in here: a real engine cannot be made to send
// each kind of message or to close its pipe mid-block; the suite against
// the engine stops a real one.
#include "WatchTime.h"

#include "engine/WatchedConnection.h"
#include "uno/UnoText.h"

#include <com/sun/star/io/IOException.hpp>

#include <gtest/gtest.h>

#include <deque>

using namespace css;

namespace {

using namespace std::chrono_literals;
using TBytes = std::vector<unsigned char>;

// The engine's end: takes what is written, hands out what a test queued,
// then ends as a closed pipe does, by returning nothing or by throwing.
class TEngineEnd : public cppu::WeakImplHelper1<connection::XConnection> {
public:
    enum class TClose { ReadsNothing, Throws };
    explicit TEngineEnd(TClose closing = TClose::ReadsNothing) : closing(closing) {}

    sal_Int32 SAL_CALL read(uno::Sequence<sal_Int8>& bytes, sal_Int32) override {
        if (queued.empty()) {
            if (closing == TClose::Throws) throw io::IOException("pipe closed");
            bytes.realloc(0);
            return 0;
        }
        const TBytes next = queued.front();
        queued.pop_front();
        bytes = uno::Sequence<sal_Int8>(reinterpret_cast<const sal_Int8*>(next.data()), static_cast<sal_Int32>(next.size()));
        return bytes.getLength();
    }
    void SAL_CALL write(const uno::Sequence<sal_Int8>& bytes) override {
        written.insert(written.end(), bytes.begin(), bytes.end());
    }
    void SAL_CALL flush() override {}
    void SAL_CALL close() override {}
    rtl::OUString SAL_CALL getDescription() override { return "engine end"; }

    std::deque<TBytes> queued;
    TBytes written;

private:
    const TClose closing;
};

// One URP block holding one message whose body starts with lead.
TBytes Block(const TBytes& lead) {
    TBytes body = lead;
    body.resize(lead.size() + 5, 0x11);
    TBytes block = {0, 0, 0, static_cast<unsigned char>(body.size()), 0, 0, 0, 1};
    block.insert(block.end(), body.begin(), body.end());
    return block;
}

uno::Sequence<sal_Int8> Bytes(const TBytes& bytes) {
    return uno::Sequence<sal_Int8>(reinterpret_cast<const sal_Int8*>(bytes.data()), static_cast<sal_Int32>(bytes.size()));
}

TBytes Read(TWatchedConnection& connection) {
    uno::Sequence<sal_Int8> bytes;
    const sal_Int32 n = connection.read(bytes, 4096);
    return TBytes(bytes.begin(), bytes.begin() + n);
}

struct TConnected {
    explicit TConnected(TEngineEnd::TClose close = TEngineEnd::TClose::ReadsNothing)
        : time(std::make_shared<TWatchTime>()), watch(std::make_shared<TCallWatch>(1s, TWatchTime::Of(time))),
          engine(new TEngineEnd(close)), engineRef(engine), connection(new TWatchedConnection(engineRef, watch)),
          connectionRef(connection) {}

    bool Awaiting() const { return watch->StallsAt().has_value(); }

    std::shared_ptr<TWatchTime> time;
    std::shared_ptr<TCallWatch> watch;
    TEngineEnd* engine;
    uno::Reference<connection::XConnection> engineRef;
    TWatchedConnection* connection;
    uno::Reference<connection::XConnection> connectionRef;
};

const TBytes Reply = {0x80};
// A block's header saying that no body follows.
const TBytes EmptyBlock(8, 0);

// The first bytes of each message's header: its flags, then the function
// id in as many bytes as the flags say. Release goes oneway, with function
// id 2, in every form of header.
const struct {
    const char* name;
    TBytes lead;
    bool awaits;
} Requests[] = {
    {"short header", {0x03}, true},
    {"short header, release", {0x02}, false},
    {"short header, 14-bit id", {0x41, 0x02}, true},
    {"short header, 14-bit release", {0x40, 0x02}, false},
    {"long header", {0xC0, 0x05}, true},
    {"long header, release", {0xC0, 0x02}, false},
    {"long header, 16-bit id", {0xC4, 0x01, 0x02}, true},
    {"long header, 16-bit release", {0xC4, 0x00, 0x02}, false},
    {"more flags, reply wanted", {0xC1, 0x80, 0x05}, true},
    {"more flags, oneway", {0xC1, 0x00, 0x05}, false},
    {"a reply to the engine's call", {0x80}, false},
    {"an exception in reply to the engine's call", {0xA0}, false},
};

}  // namespace

TEST(WatchedConnectionTest, RequestsThatAwaitAReplyAreWatchedAndPassUnchanged) {
    for (const auto& r : Requests) {
        TConnected c;
        const TBytes block = Block(r.lead);
        c.connection->write(Bytes(block));
        EXPECT_EQ(c.Awaiting(), r.awaits) << r.name;
        EXPECT_EQ(c.engine->written, block) << r.name;
    }
}

// Only a reply ends a call's wait: a call from the engine does not.
TEST(WatchedConnectionTest, OnlyRepliesReadEndTheWait) {
    const struct {
        const char* name;
        TBytes lead;
        bool reply;
    } cases[] = {{"reply", Reply, true}, {"exception reply", {0xA0}, true}, {"engine's call", {0xC0, 0x05}, false},
                 {"engine's short call", {0x03}, false}};
    for (const auto& m : cases) {
        TConnected c;
        c.connection->write(Bytes(Block({0x03})));
        c.engine->queued.push_back(Block(m.lead));
        EXPECT_EQ(Read(*c.connection), Block(m.lead)) << m.name;
        EXPECT_EQ(c.Awaiting(), !m.reply) << m.name;
    }
}

// The bridge writes and reads in pieces of any size: messages are counted
// whole, a block with an empty body among them, whatever the cuts.
TEST(WatchedConnectionTest, BlocksCutAnywhereAreCountedOnce) {
    TBytes stream = Block({0xC0, 0x05});
    for (const TBytes& more : {EmptyBlock, Block({0x02}), Block({0x41, 0x07})})
        stream.insert(stream.end(), more.begin(), more.end());
    TBytes replies = Block(Reply);
    replies.insert(replies.end(), replies.begin(), replies.end());
    for (size_t piece = 1; piece <= stream.size(); ++piece) {
        TConnected c;
        for (size_t at = 0; at < stream.size(); at += piece)
            c.connection->write(Bytes(TBytes(stream.begin() + at, stream.begin() + std::min(stream.size(), at + piece))));
        for (size_t at = 0; at < replies.size(); at += piece)
            c.engine->queued.emplace_back(replies.begin() + at, replies.begin() + std::min(replies.size(), at + piece));
        // A reply is seen by its message's first byte, after its 8 of header.
        const size_t firstLead = 9, secondLead = replies.size() / 2 + 9;
        size_t consumed = 0;
        while (consumed < firstLead) consumed += Read(*c.connection).size();
        if (consumed < secondLead) {
            EXPECT_TRUE(c.Awaiting()) << "pieces of " << piece << ": one of two calls replied to";
        }
        while (!c.engine->queued.empty()) Read(*c.connection);
        EXPECT_FALSE(c.Awaiting()) << "pieces of " << piece;
        EXPECT_EQ(c.engine->written, stream);
    }
}

// Once the watchdog has found a call stalled and the engine's pipe closes,
// the stalled call gets a DisposedException naming the cause, at a block's
// boundary only, and later calls fail at once with the cause.
TEST(WatchedConnectionTest, AStalledCallGetsTheCauseAndLaterCallsFailAtOnce) {
    const struct {
        const char* name;
        TEngineEnd::TClose close;
        bool stalled;
        TBytes lastRead;
        bool disposed;
    } cases[] = {
        {"stalled, the pipe read empty", TEngineEnd::TClose::ReadsNothing, true, {}, true},
        {"stalled, the pipe's read throws", TEngineEnd::TClose::Throws, true, {}, true},
        {"stalled, the pipe closed after an empty block", TEngineEnd::TClose::ReadsNothing, true, EmptyBlock, true},
        {"stalled, the pipe closed mid-block", TEngineEnd::TClose::ReadsNothing, true, {0, 0, 0, 9, 0}, false},
        {"not stalled", TEngineEnd::TClose::ReadsNothing, false, {}, false},
        {"not stalled, the pipe's read throws", TEngineEnd::TClose::Throws, false, {}, false},
    };
    for (const auto& k : cases) {
        TConnected c(k.close);
        c.connection->write(Bytes(Block({0x03})));
        if (!k.lastRead.empty()) c.engine->queued.push_back(k.lastRead);
        if (k.stalled) {
            c.time->Advance(1s);
            std::promise<void> ended;
            auto endedEvent = ended.get_future();
            const TWatchdog watchdog(c.watch, [&] { ended.set_value(); });
            ASSERT_EQ(endedEvent.wait_for(10s), std::future_status::ready) << k.name;
        }
        while (!c.engine->queued.empty()) Read(*c.connection);
        TBytes got;
        try {
            got = Read(*c.connection);
        } catch (const io::IOException&) {
            EXPECT_EQ(k.close, TEngineEnd::TClose::Throws) << k.name;
        }
        const String text(got.begin(), got.end());
        EXPECT_EQ(text.find("com.sun.star.lang.DisposedException") != String::npos, k.disposed) << k.name;
        if (!k.disposed) continue;
        EXPECT_EQ(TBytes(got.begin(), got.begin() + 9), (TBytes{0, 0, 0, static_cast<unsigned char>(got.size() - 8), 0, 0, 0, 1, 0xA0}))
            << k.name << ": one block, its one message an exception reply";
        EXPECT_NE(text.find(c.watch->Cause()), String::npos) << k.name;
        try {
            c.connection->write(Bytes(Block({0x03})));
            ADD_FAILURE() << k.name << ": a call went to the ended engine";
        } catch (const io::IOException& e) {
            EXPECT_EQ(FromUno(e.Message), c.watch->Cause()) << k.name;
        }
    }
}
