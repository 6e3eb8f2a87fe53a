#include "Lists.h"

#include "SortKeys.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <thread>

namespace {

// A text as Qt decodes it (bytes that are not UTF-8 become U+FFFD, a
// leading byte order mark goes), with or without its hyphens and
// apostrophes, in a buffer used again and again.
class TDecoded {
public:
    QStringView operator()(std::string_view bytes, bool withoutHyphens) {
        buffer.resize(static_cast<size_t>(decoder.requiredSpace(static_cast<qsizetype>(bytes.size()))));
        QChar* end = decoder.appendToBuffer(buffer.data(), QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        if (withoutHyphens)
            end = std::remove_if(buffer.data(), end, [](QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('\''); });
        return QStringView(buffer.data(), end);
    }

private:
    QStringDecoder decoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    std::vector<QChar> buffer;
};

// The length of the folders all texts begin with: up to the last "/" they
// share.
size_t SharedFolders(const std::vector<String>& items) {
    if (items.empty()) return 0;
    std::string_view shared = items.front();
    for (const String& item : items) {
        const auto [end, ignored] = std::mismatch(shared.begin(), shared.end(), item.begin(), item.end());
        shared = shared.substr(0, static_cast<size_t>(end - shared.begin()));
    }
    const size_t slash = shared.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string_view Tail(const String& s, size_t from) { return std::string_view(s).substr(from); }

// A text's place in the sort: its key, and the key's first eight bytes
// (high first), which settle most comparisons without the key.
struct TKeyed {
    std::uint64_t head;
    const char* key;
    std::uint32_t size;
    std::uint32_t item;
};

int Compare(const TKeyed& a, const TKeyed& b) {
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    // Equal heads: the first bytes that both keys hold are equal.
    const size_t from = std::min<std::uint32_t>({a.size, b.size, 8});
    return std::string_view(a.key + from, a.size - from).compare(std::string_view(b.key + from, b.size - from));
}

// Keys of the named items, without their shared folders. Making keys is
// most of a large sort's cost, so a large list is split among threads,
// each with a collator and a buffer of its own; all have ended when the
// keys are used.
class TKeyedTexts {
public:
    TKeyedTexts(const TSortKeys& keys, const std::vector<String>& items, std::vector<TKeyed>& order, size_t shared,
                bool withoutHyphens) {
        const size_t threads = std::clamp<size_t>(order.size() / TextsPerThread, 1, MaxThreads);
        buffers.resize(threads);
        const auto make = [&](size_t part, const TSortKeys& partKeys) {
            const size_t from = order.size() * part / threads, to = order.size() * (part + 1) / threads;
            std::string& buffer = buffers[part];
            buffer.reserve((to - from) * 48);
            std::vector<size_t> ends;
            ends.reserve(to - from);
            TDecoded decoded;
            for (size_t i = from; i < to; ++i) {
                partKeys.Append(decoded(Tail(items[order[i].item], shared), withoutHyphens), buffer);
                ends.push_back(buffer.size());
            }
            for (size_t i = from, at = 0; i < to; at = ends[i - from], ++i) Place(order[i], buffer, at, ends[i - from]);
        };
        std::vector<std::jthread> helpers;
        for (size_t part = 1; part < threads; ++part)
            helpers.emplace_back([&, part, partKeys = TSortKeys(keys)] { make(part, partKeys); });
        make(0, keys);
    }

private:
    static constexpr size_t TextsPerThread = 16384;
    static constexpr size_t MaxThreads = 4;

    static void Place(TKeyed& keyed, const std::string& buffer, size_t at, size_t end) {
        keyed.key = buffer.data() + at;
        keyed.size = static_cast<std::uint32_t>(end - at);
        keyed.head = 0;
        for (size_t i = 0; i < 8; ++i)
            keyed.head = keyed.head << 8 | (at + i < end ? static_cast<unsigned char>(buffer[at + i]) : 0u);
    }

    std::vector<std::string> buffers;
};

std::vector<TKeyed> ItemsInOrder(size_t count) {
    std::vector<TKeyed> order(count);
    for (size_t i = 0; i < count; ++i) order[i].item = static_cast<std::uint32_t>(i);
    return order;
}

// Texts that are equal but for hyphens and apostrophes, put in order by
// their whole texts, then by their bytes. Their keys stay: all are equal.
void BreakTies(std::span<TKeyed> run, const std::vector<String>& items, size_t shared, const TSortKeys& keys) {
    std::vector<TKeyed> tied(run.begin(), run.end());
    const TKeyedTexts whole(keys, items, tied, shared, false);
    std::sort(tied.begin(), tied.end(), [&](const TKeyed& a, const TKeyed& b) {
        if (const int c = Compare(a, b)) return c < 0;
        return items[a.item] < items[b.item];
    });
    for (size_t i = 0; i < run.size(); ++i) run[i].item = tied[i].item;
}

}  // namespace

// Each text's key is made once and the keys are compared as bytes, which
// is far cheaper than collating pairs of texts. Paths of one folder need
// keys of their names only.
void TStringList::Sort() {
    const TSortKeys keys;
    const size_t shared = SharedFolders(items);
    std::vector<TKeyed> order = ItemsInOrder(items.size());
    const TKeyedTexts texts(keys, items, order, shared, true);
    std::sort(order.begin(), order.end(), [](const TKeyed& a, const TKeyed& b) { return Compare(a, b) < 0; });
    for (auto run = order.begin(); run != order.end();) {
        const auto end = std::find_if(run + 1, order.end(), [&](const TKeyed& k) { return Compare(*run, k) != 0; });
        if (end - run > 1) BreakTies(std::span(run, end), items, shared, keys);
        run = end;
    }
    std::vector<String> sorted;
    sorted.reserve(items.size());
    for (const TKeyed& k : order) sorted.push_back(std::move(items[k.item]));
    items = std::move(sorted);
}
