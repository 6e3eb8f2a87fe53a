// The engine's UNO connection as the bridge sees it: every byte passes
// through unchanged, while the calls awaiting a reply are told to a
// TCallWatch. Once the watch has found a call stalled and the engine has
// been ended, the stalled call gets a DisposedException naming the cause,
// and everything after it fails at once.
#pragma once

#include "engine/CallWatch.h"

#include <com/sun/star/connection/XConnection.hpp>
#include <cppuhelper/implbase1.hxx>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

// Splits one direction of URP traffic into blocks. The office's bridge
// writes one message a block, so the first bytes of a block's body are its
// message's header.
class TUrpBlocks {
public:
    using TOnMessage = std::function<void(std::span<const unsigned char> lead)>;
    void Feed(const sal_Int8* data, size_t size, const TOnMessage& onMessage);
    bool AtBoundary() const { return !inBody && headerHave == 0; }

private:
    std::array<unsigned char, 8> header{};
    size_t headerHave = 0;
    bool inBody = false;
    uint32_t bodyLeft = 0;
    std::array<unsigned char, 4> lead{};
    size_t leadHave = 0, leadWant = 0;
};

class TWatchedConnection : public cppu::WeakImplHelper1<css::connection::XConnection> {
public:
    TWatchedConnection(const css::uno::Reference<css::connection::XConnection>& inner,
                       std::shared_ptr<TCallWatch> watch);

    sal_Int32 SAL_CALL read(css::uno::Sequence<sal_Int8>& bytes, sal_Int32 count) override;
    void SAL_CALL write(const css::uno::Sequence<sal_Int8>& bytes) override;
    void SAL_CALL flush() override { inner->flush(); }
    void SAL_CALL close() override { inner->close(); }
    rtl::OUString SAL_CALL getDescription() override { return inner->getDescription(); }

private:
    const css::uno::Reference<css::connection::XConnection> inner;
    const std::shared_ptr<TCallWatch> watch;
    std::mutex writing;
    TUrpBlocks outgoing, incoming;
    std::vector<unsigned char> injected;
    size_t injectedAt = 0;

    bool InjectStallReply();
    sal_Int32 ServeInjected(css::uno::Sequence<sal_Int8>& bytes, sal_Int32 count);
};
