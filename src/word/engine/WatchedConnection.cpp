#include "engine/WatchedConnection.h"

#include "uno/UnoText.h"

#include <com/sun/star/io/IOException.hpp>
#include <typelib/typeclass.h>

#include <algorithm>
#include <cstring>

using namespace css;

namespace {

// URP's header flags and the function id of XInterface::release, which the
// bridge sends oneway: the only request that gets no reply.
constexpr unsigned char LongHeader = 0x80, Request = 0x40, FunctionId14 = 0x40, ExceptionFlag = 0x20, FunctionId16 = 0x04,
                        MoreFlags = 0x01, MustReply = 0x80;
constexpr unsigned ReleaseId = 2;
constexpr unsigned char NoCacheHigh = 0xFF, NoCacheLow = 0xFF;  // cache index "ignore"

unsigned char At(std::span<const unsigned char> lead, size_t i) { return i < lead.size() ? lead[i] : 0; }

bool AwaitsReply(std::span<const unsigned char> lead) {
    const unsigned char flags = lead[0];
    if (!(flags & LongHeader)) {
        const unsigned id = flags & FunctionId14 ? (flags & 0x3F) << 8 | At(lead, 1) : flags & 0x3F;
        return id != ReleaseId;
    }
    if (!(flags & Request)) return false;
    if (flags & MoreFlags) return At(lead, 1) & MustReply;
    const unsigned id = flags & FunctionId16 ? At(lead, 1) << 8 | At(lead, 2) : At(lead, 1);
    return id != ReleaseId;
}

bool IsReply(std::span<const unsigned char> lead) { return (lead[0] & (LongHeader | Request)) == LongHeader; }

void Append32(std::vector<unsigned char>& out, uint32_t n) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(n >> shift));
}

void AppendString(std::vector<unsigned char>& out, const String& text) {
    if (text.size() < 0xFF) {
        out.push_back(static_cast<unsigned char>(text.size()));
    } else {
        out.push_back(0xFF);
        Append32(out, static_cast<uint32_t>(text.size()));
    }
    out.insert(out.end(), text.begin(), text.end());
}

// A block with a reply that names no thread, and so goes to the thread of
// the last reply read: the one whose call stalled, since the module calls
// from one thread. It holds a DisposedException, its type named rather than
// cached, with message and no context object.
std::vector<unsigned char> DisposedReply(const String& message) {
    std::vector<unsigned char> body = {LongHeader | ExceptionFlag, 0x80 | typelib_TypeClass_EXCEPTION, NoCacheHigh,
                                       NoCacheLow};
    AppendString(body, "com.sun.star.lang.DisposedException");
    AppendString(body, message);
    AppendString(body, "");
    body.insert(body.end(), {NoCacheHigh, NoCacheLow});
    std::vector<unsigned char> block;
    Append32(block, static_cast<uint32_t>(body.size()));
    Append32(block, 1);
    block.insert(block.end(), body.begin(), body.end());
    return block;
}

}  // namespace

void TUrpBlocks::Feed(const sal_Int8* data, size_t size, const TOnMessage& onMessage) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    while (size > 0) {
        if (!inBody) {
            const size_t take = std::min(size, header.size() - headerHave);
            std::memcpy(header.data() + headerHave, p, take);
            headerHave += take, p += take, size -= take;
            if (headerHave < header.size()) return;
            bodyLeft = uint32_t(header[0]) << 24 | uint32_t(header[1]) << 16 | uint32_t(header[2]) << 8 | header[3];
            headerHave = 0, leadHave = 0, leadWant = std::min<size_t>(lead.size(), bodyLeft);
            inBody = bodyLeft > 0;
            continue;
        }
        const size_t take = std::min<size_t>(size, bodyLeft);
        const size_t toLead = std::min(take, leadWant - leadHave);
        std::memcpy(lead.data() + leadHave, p, toLead);
        leadHave += toLead;
        if (toLead > 0 && leadHave == leadWant) onMessage(std::span(lead.data(), leadWant));
        bodyLeft -= static_cast<uint32_t>(take), p += take, size -= take;
        inBody = bodyLeft > 0;
    }
}

TWatchedConnection::TWatchedConnection(const uno::Reference<connection::XConnection>& inner,
                                       std::shared_ptr<TCallWatch> watch)
    : inner(inner), watch(std::move(watch)) {}

// The request is counted before it goes out, so that its reply cannot be
// seen first.
void TWatchedConnection::write(const uno::Sequence<sal_Int8>& bytes) {
    if (watch->Stalled()) throw io::IOException(ToUno(watch->Cause()));
    {
        const std::lock_guard lock(writing);
        outgoing.Feed(bytes.getConstArray(), static_cast<size_t>(bytes.getLength()), [this](auto lead) {
            if (AwaitsReply(lead)) watch->Sent();
        });
    }
    inner->write(bytes);
}

// Only the bridge's reader thread reads. When the ended engine's pipe
// closes between blocks, the stalled call gets its reply from here.
sal_Int32 TWatchedConnection::read(uno::Sequence<sal_Int8>& bytes, sal_Int32 count) {
    if (injectedAt < injected.size()) return ServeInjected(bytes, count);
    sal_Int32 n = 0;
    try {
        n = inner->read(bytes, count);
    } catch (const io::IOException&) {
        if (!InjectStallReply()) throw;
        return ServeInjected(bytes, count);
    }
    if (n <= 0 && InjectStallReply()) return ServeInjected(bytes, count);
    incoming.Feed(bytes.getConstArray(), static_cast<size_t>(std::max(n, 0)), [this](auto lead) {
        if (IsReply(lead)) watch->Replied();
    });
    return n;
}

bool TWatchedConnection::InjectStallReply() {
    if (!injected.empty() || !incoming.AtBoundary() || !watch->Stalled()) return false;
    injected = DisposedReply(watch->Cause());
    return true;
}

sal_Int32 TWatchedConnection::ServeInjected(uno::Sequence<sal_Int8>& bytes, sal_Int32 count) {
    const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), injected.size() - injectedAt);
    bytes.realloc(static_cast<sal_Int32>(n));
    std::memcpy(bytes.getArray(), injected.data() + injectedAt, n);
    injectedAt += n;
    return static_cast<sal_Int32>(n);
}
