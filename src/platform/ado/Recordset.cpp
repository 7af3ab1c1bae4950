/*
 * Loads one table of the connection's database into memory and serves it with a cursor in the
 * manner of an ADO recordset. Open reads every row, with its row id, into Store's packed blocks;
 * applySortOrder then lists the live store rows in sort order in m_order, rebuildView filters that
 * list into m_view, and the cursor m_cur indexes m_view, where -1 is BOF and m_view.size() is EOF.
 * Sort, Filter and Find compare case-folded keys that Store builds per field on first use and
 * keeps current as rows change. Edits change the store at once and reach the database through
 * Update, a move (saveBeforeMove) or Delete, each write going through writeOneRecord, which keeps
 * it only when exactly that one row changed as expected. Signals tell a view of every change to
 * m_view and to the cursor.
 */
#include "platform/ado/Recordset.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Connection.h"
#include "platform/ado/PlainTable.h"
#include "platform/ado/SqlCipher.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

namespace ado {

namespace {

// Case folding of UTF-8 text into a comparable byte string; byte order of UTF-8 is code point
// order. Account names are nearly always ASCII: foldAscii folds those without QString, writing
// in.size() bytes to `out`, and returns false for any other text, which foldUnicode folds.
bool foldAscii(std::string_view in, char* out)
{
    // Every byte is ORed in, so one test after the loop tells whether any byte had its top bit
    // set, that is whether the text held anything but ASCII.
    unsigned char high = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        high |= c;
        // The unsigned subtraction wraps bytes below 'A' to large values, so one comparison tests
        // 'A' to 'Z': 'M' (77) - 65 = 12 < 26 and becomes 109, 'm'. Bytes of multi-byte sequences
        // are copied unchanged, but then the caller discards the output.
        out[i] = static_cast<char>(static_cast<unsigned>(c - 'A') < 26u ? c + 32 : c);
    }
    // On false `out` already holds in.size() bytes, which the caller must replace with
    // foldUnicode's result.
    return high < 0x80;
}

// Decodes the UTF-8, applies Qt's full case folding and encodes again; the folded text may differ
// in length from the input, so `out` is replaced as a whole.
void foldUnicode(std::string_view in, std::string& out)
{
    const QByteArray folded = QString::fromUtf8(in.data(), static_cast<qsizetype>(in.size()))
                                  .toCaseFolded()
                                  .toUtf8();
    out.assign(folded.constData(), static_cast<size_t>(folded.size()));
}

// Folds a search pattern the same way the Store folds its keys, so a pattern and a cell compare as
// bytes.
std::string folded(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view in(utf8.constData(), static_cast<size_t>(utf8.size()));
    // Sized to the input because ASCII folding keeps the byte count; foldUnicode resizes `out`
    // when it is needed.
    std::string out(in.size(), '\0');
    if (!foldAscii(in, out.data())) {
        foldUnicode(in, out);
    }
    return out;
}

using detail::quoteIdentifier;

// Rows are stored in chunks of one huge page each where the system offers them: loading a large
// file then takes a few hundred page faults instead of many thousands.
constexpr size_t kChunkSize = detail::kHugePage;

// The deleter carries each chunk's size, which freeLarge is given back along with the pointer.
struct ChunkFree
{
    size_t size = 0;
    void operator()(char* p) const { detail::freeLarge(p, size); }
};
using Chunk = std::unique_ptr<char[], ChunkFree>;

// Rounds up to whole chunks: a request of kChunkSize + 1 bytes gets 2 * kChunkSize.
Chunk newChunk(size_t bytes)
{
    // For bytes == 0 the result is 0; alloc never asks for that, since a block holds at least its
    // header or more than a quarter chunk.
    const size_t size = (bytes + kChunkSize - 1) / kChunkSize * kChunkSize;
    return Chunk(static_cast<char*>(detail::allocateLarge(size)), ChunkFree{size});
}

} // namespace

// The rows in memory: each row is one block in a large chunk, its cells' lengths first (-1 for
// NULL) and then the cells back to back as UTF-8. This keeps a 100,000-row table close to its
// text size and costs one small copy per row to load.
struct Recordset::Store
{
    // A row: `base` points to its block inside one of `chunks`, which own the memory. `rowid` is
    // the engine's row id used by UPDATE and DELETE (0 for a row added and not yet written).
    // `alive` turns false when the row is removed; the entry stays so that store indexes held
    // elsewhere remain valid.
    struct Row
    {
        const char* base = nullptr;
        qint64 rowid = 0;
        bool alive = true;
    };

    // Column names in table order, without the row id.
    QStringList names;
    int cols = 0;
    // Owns every block; the order of the chunks does not matter to the blocks, only the last one
    // is filled further.
    std::vector<Chunk> chunks;
    // Bytes used in the last chunk; starting full, the first small block opens a new chunk.
    size_t chunkUsed = kChunkSize;
    // Indexed by store row. Rows are only appended and never erased, so m_order, m_view and the
    // key spans can hold these indexes for the whole life of the store.
    detail::LargeVector<Row> rows;
    // Folded copies of one field's values for Sort, Filter and Find, built on first use. They
    // live back to back in one arena (a changed value is appended; the old bytes stay until the
    // next load), and `rank` numbers the distinct keys in order so that a Sort in either
    // direction is a counting sort. Any change of a key drops the ranks.
    struct Keys
    {
        // Set once buildKeys has run for the field; from then on append and assign keep its spans
        // current.
        bool built = false;
        detail::LargeBytes arena;
        // One span per store row; a NULL cell has length kNullKey, an empty cell length 0, so the
        // two stay apart.
        detail::LargeVector<std::pair<quint32, quint32>> spans; // offset, length (kNullKey: NULL)
        // The dense rank of each store row's key, equal keys sharing a rank; empty means the ranks
        // must be built again.
        detail::LargeVector<int> rank;
        // The number of distinct ranks, so ranks run from 0 to rankCount - 1.
        int rankCount = 0;

        static constexpr quint32 kNullKey = 0xffffffffu;
        bool isNull(int row) const { return spans[static_cast<size_t>(row)].second == kNullKey; }
        std::string_view at(int row) const
        {
            const auto& [off, len] = spans[static_cast<size_t>(row)];
            return len == kNullKey ? std::string_view() : std::string_view(arena.data() + off, len);
        }
    };
    // One entry per column, sized when the table is opened.
    std::vector<Keys> keys;
    // Reused for each non-ASCII key, so folding one does not allocate a fresh string each time.
    std::string scratch;

    // The header holds one qint32 length per cell: 3 columns take 12 bytes.
    size_t headerSize() const { return static_cast<size_t>(cols) * sizeof(qint32); }

    char* alloc(size_t n)
    {
        // Rounds n up to a multiple of 4 so the next block's header stays aligned: 13 becomes 16.
        n = (n + alignof(qint32) - 1) & ~(alignof(qint32) - 1); // the next header stays aligned
        // A block bigger than a quarter chunk gets a chunk of its own, so a few huge cells do not
        // leave most of a shared chunk unused.
        if (n > kChunkSize / 4) {
            chunks.push_back(newChunk(n));
            char* p = chunks.back().get();
            // Keep filling the previous chunk: move the big one before it.
            if (chunks.size() > 1) {
                // chunks.back() must stay the partly filled chunk that chunkUsed counts; without
                // the swap the next small block would be placed at chunkUsed inside the big chunk.
                std::swap(chunks[chunks.size() - 1], chunks[chunks.size() - 2]);
            }
            return p;
        }
        // A block that does not fit in what remains opens a fresh chunk, and the rest of the old
        // one stays unused.
        if (chunks.empty() || chunkUsed + n > kChunkSize) {
            chunks.push_back(newChunk(kChunkSize));
            chunkUsed = 0;
        }
        char* p = chunks.back().get() + chunkUsed;
        chunkUsed += n;
        return p;
    }

    // Copied out with memcpy, so the header is read without relying on pointer casts; a length of
    // -1 marks NULL.
    qint32 length(const char* base, int col) const
    {
        qint32 l = 0;
        std::memcpy(&l, base + static_cast<size_t>(col) * sizeof(qint32), sizeof l);
        return l;
    }

    // The cells carry no offsets, so the cell's start is found by adding the lengths before it,
    // NULLs counting 0: with lengths 3, -1, 5, column 2 starts 12 + 3 + 0 bytes after base.
    std::string_view raw(int row, int col, bool* isNull = nullptr) const
    {
        const char* base = rows[static_cast<size_t>(row)].base;
        const char* p = base + headerSize();
        for (int c = 0; c < col; ++c) {
            p += std::max(length(base, c), 0);
        }
        const qint32 l = length(base, col);
        if (isNull) {
            *isNull = l < 0;
        }
        // A NULL cell gives an empty view, with *isNull telling it apart from an empty text.
        return {p, static_cast<size_t>(std::max(l, 0))};
    }

    /// A new block holding the cells (nullptr = NULL).
    const char* block(const char* const* cells, const qint32* cellLens)
    {
        // The block needs the header plus every non-NULL cell's bytes; a NULL cell takes only its
        // header slot.
        size_t total = headerSize();
        for (int c = 0; c < cols; ++c) {
            total += cells[c] ? static_cast<size_t>(cellLens[c]) : 0;
        }
        char* base = alloc(total);
        char* p = base + headerSize();
        for (int c = 0; c < cols; ++c) {
            // -1 is stored for NULL, and a length of 0 is stored for an empty text without copying
            // any bytes.
            const qint32 l = cells[c] ? cellLens[c] : -1;
            std::memcpy(base + static_cast<size_t>(c) * sizeof(qint32), &l, sizeof l);
            if (l > 0) {
                std::memcpy(p, cells[c], static_cast<size_t>(l));
                p += l;
            }
        }
        return base;
    }

    // NULL comes back as a null QString, which the editing code tells apart from an empty one.
    QString value(int row, int col) const
    {
        bool isNull = false;
        const std::string_view v = raw(row, col, &isNull);
        if (isNull) {
            return {};
        }
        return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
    }

    std::vector<QString> values(int row) const
    {
        std::vector<QString> out;
        out.reserve(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            out.push_back(value(row, c));
        }
        return out;
    }

    /// Appends a row from raw cells (nullptr = NULL).
    int append(qint64 rowid, const char* const* cells, const qint32* cellLens)
    {
        // The row goes last, so its index is the old row count.
        Row row;
        row.base = block(cells, cellLens);
        row.rowid = rowid;
        rows.push_back(row);
        const int index = static_cast<int>(rows.size()) - 1;
        // Only fields whose keys are already built get the new row's key; the others are built in
        // full by buildKeys when first needed.
        for (int c = 0; c < cols; ++c) {
            if (keys[static_cast<size_t>(c)].built) {
                refreshKey(index, c);
            }
        }
        return index;
    }

    /// Rewrites a row's cells (the old bytes stay unused until the next load).
    void assign(int row, const std::vector<QString>& values)
    {
        // Entries for null values stay nullptr, so block stores them as NULL; `values` must hold
        // one value per column.
        std::vector<QByteArray> bytes(values.size());
        std::vector<const char*> cells(values.size());
        std::vector<qint32> cellLens(values.size());
        for (size_t c = 0; c < values.size(); ++c) {
            if (!values[c].isNull()) {
                bytes[c] = values[c].toUtf8();
                cells[c] = bytes[c].constData();
                cellLens[c] = static_cast<qint32>(bytes[c].size());
            }
        }
        // The row points at a new block; the old bytes stay in their chunk.
        rows[static_cast<size_t>(row)].base = block(cells.data(), cellLens.data());
        for (int c = 0; c < cols; ++c) {
            if (keys[static_cast<size_t>(c)].built) {
                refreshKey(row, c);
            }
        }
    }

    // Called for a new row and for a rewritten one, so spans may need to grow by one entry first.
    void refreshKey(int row, int col)
    {
        Keys& k = keys[static_cast<size_t>(col)];
        if (k.spans.size() <= static_cast<size_t>(row)) {
            k.spans.resize(static_cast<size_t>(row) + 1, {0, Keys::kNullKey});
        }
        // Any key change can move rows in the order, so the ranks are dropped and buildRanks makes
        // them again on the next Sort.
        k.rank.clear();
        bool isNull = false;
        const std::string_view v = raw(row, col, &isNull);
        if (isNull) {
            k.spans[static_cast<size_t>(row)] = {0, Keys::kNullKey};
            return;
        }
        const size_t at = k.arena.size();
        // ASCII (nearly every key) is folded as it is copied; anything else is folded in full.
        if (!foldAscii(v, k.arena.append(nullptr, v.size()))) {
            k.arena.truncate(at);
            foldUnicode(v, scratch);
            k.arena.append(scratch.data(), scratch.size());
        }
        // Offsets and lengths are quint32, so a field's arena is addressed up to 4 GiB.
        k.spans[static_cast<size_t>(row)] = {static_cast<quint32>(at),
                                             static_cast<quint32>(k.arena.size() - at)};
    }

    // Builds a field's keys once; later changes reach them through append and assign.
    void buildKeys(int col)
    {
        Keys& k = keys[static_cast<size_t>(col)];
        if (k.built) {
            return;
        }
        k.built = true;
        // Every store row gets a span, dead rows too, so any store index can be looked up.
        k.spans.assign(rows.size(), {0, Keys::kNullKey});
        k.arena.reserve(rows.size() * 32); // grows when the keys are longer
        // One pass over rows spread across the whole store: the rows a few steps ahead are
        // fetched meanwhile.
        constexpr size_t kAhead = 8;
        for (size_t r = 0; r < rows.size(); ++r) {
            if (r + kAhead < rows.size()) {
                // A GCC and Clang builtin that only asks for the memory to be fetched early; it
                // does not change what is read.
                __builtin_prefetch(rows[r + kAhead].base);
            }
            refreshKey(static_cast<int>(r), col);
        }
    }

    // Ranks stay valid until refreshKey drops them, so repeated Sorts on an unchanged field reuse
    // them.
    void buildRanks(int col)
    {
        buildKeys(col);
        Keys& k = keys[static_cast<size_t>(col)];
        if (!k.rank.empty() || rows.empty()) {
            return;
        }
        // The entries and, behind them, the radix sort's scratch space.
        detail::LargeVector<RankEntry> byKey(rows.size() * 2);
        // Every store row, dead ones included, gets a rank, so `rank` can be indexed by any store
        // row.
        for (size_t r = 0; r < rows.size(); ++r) {
            byKey[r].row = static_cast<int>(r);
        }
        k.rank.assign(rows.size(), 0);
        int next = 0;
        RankEntry* entries = byKey.data();
        // Depth 0 starts at the first byte of every key; `next` ends as the number of distinct
        // keys.
        rankRange(k, entries, entries + rows.size(), entries + rows.size(), 0, next);
        k.rankCount = next;
    }

    // Keys are ranked seven bytes at a time, packed with a length mark into one word, so most
    // comparisons are one integer comparison; a run of keys that share the word (account
    // names often begin with the same words) is ranked on its next seven bytes. The mark tells
    // apart keys that end inside the word (by their length) from keys that go on, so the order
    // is exactly the byte order of the keys.
    struct RankEntry
    {
        // Seven key bytes, first byte highest, in the top 56 bits, and the length mark in the low
        // byte.
        quint64 word = 0;
        int row = 0;
    };
    static constexpr size_t kWordBytes = 7;
    // 8 is above every length a key can end with inside the word (0 to 7), so a key that goes on
    // sorts after one that ends there. For "ab" and "ab\0" the seven bytes match (the short key is
    // padded with zeros) and marks 2 and 3 put "ab" first, as byte order does.
    static constexpr quint64 kGoesOn = kWordBytes + 1;

    // Sorts by word: a radix sort, one byte a pass, skipping the bytes every word shares;
    // short ranges are sorted by comparison. `scratch` has room for the range.
    static void sortByWord(RankEntry* begin, RankEntry* end, RankEntry* scratch)
    {
        // The counts below use 8 × 256 slots, so for a handful of entries a comparison sort costs
        // less.
        const size_t n = static_cast<size_t>(end - begin);
        if (n < 256) {
            std::sort(begin, end,
                      [](const RankEntry& a, const RankEntry& b) { return a.word < b.word; });
            return;
        }
        // The histograms of all eight byte positions come from one pass over the entries.
        std::array<std::array<size_t, 256>, sizeof(quint64)> counts{};
        for (const RankEntry* e = begin; e != end; ++e) {
            for (size_t d = 0; d < sizeof(quint64); ++d) {
                ++counts[d][(e->word >> (8 * d)) & 0xff];
            }
        }
        RankEntry* from = begin;
        RankEntry* to = scratch;
        for (size_t d = 0; d < sizeof(quint64); ++d) {
            std::array<size_t, 256>& count = counts[d];
            // When one bucket holds all n entries, a pass would not change the order, so it is
            // skipped; this is common for the high bytes of long shared keys.
            if (std::find(count.begin(), count.end(), n) != count.end()) {
                continue; // every word has the same byte here
            }
            // Turns the counts into each bucket's first slot: counts 2, 0, 3 become 0, 2, 2.
            size_t sum = 0;
            for (size_t& c : count) {
                sum += std::exchange(c, sum);
            }
            // Least significant byte first, the mark byte being byte 0; each pass is stable, so
            // after the last one the entries are in whole-word order.
            for (const RankEntry* e = from; e != from + n; ++e) {
                to[count[(e->word >> (8 * d)) & 0xff]++] = *e;
            }
            std::swap(from, to);
        }
        // After an odd number of passes the result lies in scratch and is copied back.
        if (from != begin) {
            std::copy(from, from + n, begin);
        }
    }

    // Gives ranks in ascending key order to the range, continuing from `next`; entries whose keys
    // share their first `depth` bytes reach here together.
    static void rankRange(Keys& k, RankEntry* begin, RankEntry* end, RankEntry* scratch,
                          size_t depth, int& next)
    {
        // One key is unique within its range and takes the next rank on its own.
        if (end - begin == 1) {
            k.rank[static_cast<size_t>(begin->row)] = next++;
            return;
        }
        // Bytes that every key of the range shares (such as "https://www.") decide nothing.
        const std::string_view first = k.at(begin->row);
        size_t common = first.size() > depth ? first.size() - depth : 0;
        for (RankEntry* e = begin + 1; e != end && common > 0; ++e) {
            const std::string_view key = k.at(e->row);
            size_t i = 0;
            while (i < common && depth + i < key.size() && key[depth + i] == first[depth + i]) {
                ++i;
            }
            common = i;
        }
        depth += common;
        for (RankEntry* e = begin; e != end; ++e) {
            const std::string_view key = k.at(e->row);
            const size_t left = key.size() > depth ? key.size() - depth : 0;
            quint64 word = 0;
            // More than seven bytes remain, so eight bytes can be loaded; big-endian order puts
            // the first byte highest, and the shift drops the eighth byte.
            if (left > kWordBytes) {
                std::memcpy(&word, key.data() + depth, sizeof word); // within the key
                word = qFromBigEndian(word) >> 8;
            } else {
                // Seven or fewer bytes remain: they are shifted in one at a time and padded with
                // zeros.
                for (size_t i = 0; i < kWordBytes; ++i) {
                    word = (word << 8)
                        | (i < left ? static_cast<unsigned char>(key[depth + i]) : 0u);
                }
            }
            // The mark is the remaining length, 0 to 7, or kGoesOn for a key longer than seven
            // more bytes.
            e->word = (word << 8) | std::min<quint64>(left, kGoesOn);
        }
        sortByWord(begin, end, scratch);
        // Runs of equal words are found after sorting; each run is either one rank or is ranked
        // further.
        for (RankEntry* run = begin; run != end;) {
            RankEntry* stop = run + 1;
            while (stop != end && stop->word == run->word) {
                ++stop;
            }
            // Only keys that go on past the word can still differ; the run's part of scratch is
            // used, so recursion stays within the range's scratch space.
            if ((run->word & 0xff) == kGoesOn && stop - run > 1) {
                rankRange(k, run, stop, scratch + (run - begin), depth + kWordBytes, next);
            } else {
                // One key, or keys that end inside the word and so are equal.
                for (RankEntry* e = run; e != stop; ++e) {
                    // Equal words with a mark below kGoesOn mean equal keys, so all of them share
                    // one rank.
                    k.rank[static_cast<size_t>(e->row)] = next;
                }
                ++next;
            }
            run = stop;
        }
    }
};

// A parsed Filter or Find condition: the field's index, the kind of match and the folded text it
// is matched with.
struct Recordset::Criterion
{
    enum Kind { Equal, Prefix, Suffix, Contains };
    int field = -1;
    Kind kind = Equal;
    std::string pattern; // folded
};

// ---- Field ----------------------------------------------------------------------------------

QString Field::Name() const
{
    m_rs->requireOpen();
    // names.value gives an empty name for an index that is out of range.
    return m_rs->m_store->names.value(m_index);
}

QString Field::Value() const
{
    return m_rs->fieldValue(m_index);
}

void Field::setValue(const QString& value)
{
    m_rs->setFieldValue(m_index, value);
}

// ---- Opening and closing --------------------------------------------------------------------

Recordset::Recordset(QObject* parent) : QObject(parent), m_store(std::make_unique<Store>()) {}

// Defined here, where Store and Criterion are complete, so that the unique_ptr members can destroy
// them.
Recordset::~Recordset() = default;

void Recordset::raiseEngine(const QString& message) const
{
    raiseProvider(errProviderUnspecified, message);
}

void Recordset::Open(const QString& source, std::shared_ptr<Connection> connection)
{
    // The connection must be open before anything is read.
    if (!connection || connection->State() != adStateOpen) {
        raiseAdo(errInvalidConnection);
    }
    // Accepts "SELECT * FROM name" with an optional ";" or just a table name, either with optional
    // brackets: "select * from [Accounts];" captures "Accounts".
    static const QRegularExpression select(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+\[?(\w+)\]?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bare(QStringLiteral(R"(^\s*\[?(\w+)\]?\s*$)"));
    QRegularExpressionMatch m = select.match(source);
    if (!m.hasMatch()) {
        m = bare.match(source);
    }
    if (!m.hasMatch()) {
        raiseProvider(-2147217900,
                      QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', "
                                     "'PROCEDURE', 'SELECT', or 'UPDATE'."));
    }
    const QString table = m.captured(1);

    // The rows go into a new store, and the recordset's members are only replaced after the load
    // loop and its status check.
    auto store = std::make_unique<Store>();
    {
        // The row id is read first, so result column 0 is the id and the table's columns are 1 to
        // cols.
        detail::Statement st(connection->database(),
                             QStringLiteral("SELECT rowid, * FROM %1").arg(quoteIdentifier(table)));
        if (!st.status().ok()) {
            if (st.status().message.contains(QStringLiteral("no such table"))) {
                raiseProvider(errTableNotFound,
                              QStringLiteral("The Microsoft Jet database engine cannot find the "
                                             "input table or query '%1'.  Make sure it exists and "
                                             "that its name is spelled correctly.")
                                  .arg(table));
            }
            raiseEngine(st.status().message);
        }
        {
            // The largest row id bounds the row count at the cost of one descent of the table,
            // so the row list grows once rather than by repeated copies.
            detail::Statement top(
                connection->database(),
                QStringLiteral("SELECT max(rowid) FROM %1").arg(quoteIdentifier(table)));
            if (top.step()) {
                // A negative id gives 0 and a very large one reserves at most 1 << 24 rows; this
                // is only a reservation, so further rows still load.
                const qint64 most = std::clamp<qint64>(top.columnInt64(0), 0, 1 << 24);
                store->rows.reserve(static_cast<size_t>(most));
            }
        }
        // The row id column is not a field.
        store->cols = st.columnCount() - 1;
        for (int c = 1; c <= store->cols; ++c) {
            store->names << st.columnName(c);
        }
        // One key slot per field, none built until a Sort, Filter or Find asks for it.
        store->keys.resize(static_cast<size_t>(store->cols));
        std::vector<const char*> cells(static_cast<size_t>(store->cols));
        std::vector<qint32> lens(static_cast<size_t>(store->cols));
        while (st.step()) {
            for (int c = 0; c < store->cols; ++c) {
                // The engine's cell text is copied into the store by append before the next step.
                cells[static_cast<size_t>(c)] = st.columnUtf8(c + 1, lens[static_cast<size_t>(c)]);
            }
            store->append(st.columnInt64(0), cells.data(), lens.data());
        }
        // step returns false both at the end and on an error, so the status tells the two apart.
        if (!st.status().ok()) {
            raiseEngine(st.status().message);
        }
    }

    // Whatever was pending on the old content is dropped, as a rebuild does.
    m_store = std::move(store);
    m_conn = std::move(connection);
    m_source = source;
    m_table = table;
    m_open = true;
    m_sort.clear();
    m_filter.clear();
    m_criterion.reset();
    m_sortField = -1;
    m_sortDesc = false;
    m_editMode = adEditNone;
    m_editRow = -1;
    m_deleted = false;
    // m_sortField is -1 here, so the order is the order the engine returned the rows in.
    applySortOrder();
    rebuildView();
    m_cur = 0;
    emit rowsReset();
    setCurrent(0);
}

// Refuses to close while an edit or an added row is pending; otherwise every row and the position
// are dropped.
void Recordset::Close()
{
    requireOpen();
    if (m_editMode == adEditInProgress || m_editMode == adEditAdd) {
        raiseAdo(errIllegalOperation);
    }
    m_open = false;
    m_store = std::make_unique<Store>();
    m_order.clear();
    m_view.clear();
    m_criterion.reset();
    m_cur = -1;
    m_deleted = false;
    emit rowsReset();
    emit currentChanged(-1);
}

int Recordset::State() const
{
    return m_open ? adStateOpen : adStateClosed;
}

QString Recordset::Source() const
{
    return m_source;
}

std::shared_ptr<Connection> Recordset::ActiveConnection() const
{
    return m_conn;
}

// With no connection, or one that is not open, writeRow and Delete keep changes in memory only.
void Recordset::setActiveConnection(std::shared_ptr<Connection> connection)
{
    m_conn = std::move(connection);
}

void Recordset::requireOpen() const
{
    if (!m_open) {
        raiseAdo(errObjectClosed);
    }
}

void Recordset::requireCurrent() const
{
    requireOpen();
    // A deleted row, BOF (-1) and EOF (the view's size) all mean no current record.
    if (m_deleted || m_cur < 0 || m_cur >= static_cast<int>(m_view.size())) {
        raiseAdo(errNoCurrentRecord);
    }
}

// ---- Fields ---------------------------------------------------------------------------------

int Recordset::FieldCount() const
{
    requireOpen();
    return m_store->cols;
}

// Does not require an open recordset: a closed one has an empty store and so gives an empty list.
QStringList Recordset::fieldNames() const
{
    return m_store->names;
}

// Compares names with Qt's case-insensitive comparison; the first matching column wins.
int Recordset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_store->names.size(); ++i) {
        if (m_store->names[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

Field Recordset::Fields(const QString& name)
{
    requireOpen();
    const int i = fieldIndex(name);
    if (i < 0) {
        raiseAdo(errItemNotFound, kSourceFields);
    }
    return Field(this, i);
}

Field Recordset::Fields(int index)
{
    requireOpen();
    if (index < 0 || index >= m_store->cols) {
        raiseAdo(errItemNotFound, kSourceFields);
    }
    return Field(this, index);
}

// The index is checked first; on a deleted row the values saved by Delete are still returned.
QString Recordset::fieldValue(int index) const
{
    requireOpen();
    if (index < 0 || index >= m_store->cols) {
        raiseAdo(errItemNotFound, kSourceFields);
    }
    if (m_deleted) {
        return m_deletedValues[static_cast<size_t>(index)];
    }
    requireCurrent();
    return m_store->value(currentStoreRow(), index);
}

// The first change on a row saves its values in m_original and starts the edit; later changes keep
// that snapshot, which Update uses to find what changed and CancelUpdate restores.
void Recordset::setFieldValue(int index, const QString& value)
{
    requireOpen();
    if (index < 0 || index >= m_store->cols) {
        raiseAdo(errItemNotFound, kSourceFields);
    }
    requireCurrent();
    const int row = currentStoreRow();
    std::vector<QString> values = m_store->values(row);
    if (m_editMode == adEditNone) {
        m_original = values;
        m_editRow = row;
        m_editMode = adEditInProgress;
    }
    // A null value is stored as an empty string, so setting a field never makes it NULL.
    values[static_cast<size_t>(index)] = value.isNull() ? QStringLiteral("") : value;
    // The whole row is written into a new block on every change.
    m_store->assign(row, values);
    emit rowChanged(m_cur);
}

// ---- Sort and filter ------------------------------------------------------------------------

QString Recordset::Sort() const
{
    requireOpen();
    return m_sort;
}

// Accepts "Field", "[Field]" and either followed by ASC or DESC; an empty or blank text sorts by
// table order again.
void Recordset::setSort(const QString& sort)
{
    requireOpen();
    int field = -1;
    bool desc = false;
    if (!sort.trimmed().isEmpty()) {
        static const QRegularExpression re(QStringLiteral(R"(^\s*\[?(\w+)\]?(?:\s+(ASC|DESC))?\s*$)"),
                                           QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(sort);
        if (!m.hasMatch()) {
            raiseAdo(errInvalidArgument);
        }
        field = fieldIndex(m.captured(1));
        if (field < 0) {
            raiseAdo(errItemNotFound);
        }
        desc = m.captured(2).compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0;
    }
    // The current row is remembered by store row, since its view position changes with the new
    // order.
    const int keep = m_deleted ? -1 : currentStoreRow();
    m_sort = sort;
    m_sortField = field;
    m_sortDesc = desc;
    applySortOrder();
    rebuildView();
    emit rowsReset();
    // If the row is no longer in the view, the cursor goes to the first row.
    const int at = keep >= 0 ? viewIndexOf(keep) : -1;
    setCurrent(at >= 0 ? at : 0);
}

QString Recordset::Filter() const
{
    requireOpen();
    return m_filter;
}

// The filter is parsed before anything changes, so an invalid one raises with the old filter still
// in place.
void Recordset::setFilter(const QString& filter)
{
    requireOpen();
    std::unique_ptr<Criterion> criterion;
    if (!filter.trimmed().isEmpty()) {
        criterion = std::make_unique<Criterion>(parseCriterion(filter));
    }
    // A pending edit is written first, so the edited row no longer stays visible under the new
    // filter.
    saveBeforeMove();
    m_filter = filter;
    m_criterion = std::move(criterion);
    rebuildView();
    emit rowsReset();
    setCurrent(0);
}

// Counts the rows the filter lets through; storedCount counts every live row.
long Recordset::RecordCount() const
{
    requireOpen();
    return static_cast<long>(m_view.size());
}

long Recordset::storedCount() const
{
    requireOpen();
    return static_cast<long>(m_order.size());
}

// Accepts "Field = 'text'" and "Field LIKE 'pattern'", where LIKE takes * or % only at the start,
// end or both: "Name LIKE 'ab*'" gives Prefix "ab", "Name LIKE '*ab*'" gives Contains "ab".
Recordset::Criterion Recordset::parseCriterion(const QString& text) const
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\[?(\w+)\]?\s*(?:(=)|\s(LIKE)\s)\s*'(.*)'\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) {
        raiseAdo(errInvalidArgument);
    }
    Criterion c;
    c.field = fieldIndex(m.captured(1));
    QString pattern = m.captured(4);
    // A quote inside the text is refused, so a pattern cannot hold an escaped quote.
    if (c.field < 0 || pattern.contains(QLatin1Char('\''))) {
        raiseAdo(errInvalidArgument);
    }
    if (!m.captured(3).isEmpty()) {
        auto isWild = [](QChar ch) { return ch == QLatin1Char('*') || ch == QLatin1Char('%'); };
        const bool lead = !pattern.isEmpty() && isWild(pattern.front());
        if (lead) {
            pattern.remove(0, 1);
        }
        const bool trail = !pattern.isEmpty() && isWild(pattern.back());
        if (trail) {
            pattern.chop(1);
        }
        if (std::any_of(pattern.begin(), pattern.end(), isWild)) {
            raiseAdo(errInvalidArgument); // a wildcard inside the pattern is not supported
        }
        // A lone "%" loses its leading wildcard and leaves nothing to trail, giving Suffix with an
        // empty pattern, which matches every non-NULL value.
        c.kind = lead && trail ? Criterion::Contains
            : lead             ? Criterion::Suffix
            : trail            ? Criterion::Prefix
                               : Criterion::Equal;
    }
    c.pattern = folded(pattern);
    return c;
}

bool Recordset::matches(const Criterion& c, int storeRow) const
{
    // The caller has built the field's keys.
    const Store::Keys& keys = m_store->keys[static_cast<size_t>(c.field)];
    // A NULL value matches nothing, not even an empty pattern.
    if (keys.isNull(storeRow)) {
        return false;
    }
    const std::string_view s = keys.at(storeRow);
    switch (c.kind) {
    case Criterion::Equal:
        return s == c.pattern;
    case Criterion::Prefix:
        // When the value is shorter than the pattern, substr returns all of it and the comparison
        // fails.
        return s.substr(0, c.pattern.size()) == c.pattern;
    case Criterion::Suffix:
        return s.size() >= c.pattern.size() && s.substr(s.size() - c.pattern.size()) == c.pattern;
    case Criterion::Contains:
        return s.find(c.pattern) != std::string_view::npos;
    }
    return false;
}

// Lists the live store rows in store order and, when a sort field is set, orders them by its key
// ranks.
void Recordset::applySortOrder()
{
    m_order.clear();
    m_order.reserve(m_store->rows.size());
    for (size_t r = 0; r < m_store->rows.size(); ++r) {
        if (m_store->rows[r].alive) {
            m_order.push_back(static_cast<int>(r));
        }
    }
    if (m_sortField < 0 || m_order.empty()) {
        return;
    }
    // A counting sort over the key ranks: stable, so ties keep the data source's order in both
    // directions.
    m_store->buildRanks(m_sortField);
    const Store::Keys& keys = m_store->keys[static_cast<size_t>(m_sortField)];
    const auto bucket = [&](int row) {
        const int rank = keys.rank[static_cast<size_t>(row)];
        // Descending maps rank r to rankCount - 1 - r: with 5 ranks, rank 1 goes to bucket 3.
        return static_cast<size_t>(m_sortDesc ? keys.rankCount - 1 - rank : rank);
    };
    // Each bucket's count is kept one slot up, so the running sums leave starts[b] as bucket b's
    // first slot: ranks 1, 0, 1 give counts 0, 1, 2 and starts 0, 1, 3.
    detail::LargeVector<int> starts(static_cast<size_t>(keys.rankCount) + 1, 0);
    for (int row : m_order) {
        ++starts[bucket(row) + 1];
    }
    for (size_t i = 1; i < starts.size(); ++i) {
        starts[i] += starts[i - 1];
    }
    detail::LargeVector<int> sorted(m_order.size());
    for (int row : m_order) {
        sorted[static_cast<size_t>(starts[bucket(row)]++)] = row;
    }
    m_order.swap(sorted);
}

// Without a filter the view is the whole order; with one, the field's keys are built before any
// row is matched.
void Recordset::rebuildView()
{
    if (!m_criterion) {
        m_view = m_order;
        return;
    }
    m_view.clear();
    m_store->buildKeys(m_criterion->field);
    const int pending = m_editMode != adEditNone ? m_editRow : -1;
    for (int r : m_order) {
        // A row being edited or added stays visible, as it does until the filter is set again.
        if (r == pending || matches(*m_criterion, r)) {
            m_view.push_back(r);
        }
    }
}

// ---- Position -------------------------------------------------------------------------------

int Recordset::currentStoreRow() const
{
    // Unlike requireCurrent this returns -1 rather than raising.
    if (m_deleted || m_cur < 0 || m_cur >= static_cast<int>(m_view.size())) {
        return -1;
    }
    return m_view[static_cast<size_t>(m_cur)];
}

// A linear search, so its cost grows with the view.
int Recordset::viewIndexOf(int storeRow) const
{
    const auto it = std::find(m_view.begin(), m_view.end(), storeRow);
    return it == m_view.end() ? -1 : static_cast<int>(it - m_view.begin());
}

int Recordset::currentIndex() const
{
    // -1 when closed, on a deleted row, at BOF or at EOF.
    return m_open ? currentStoreRow() < 0 ? -1 : m_cur : -1;
}

qint64 Recordset::currentRowId() const
{
    const int row = m_open ? currentStoreRow() : -1;
    return row < 0 ? -1 : m_store->rows[static_cast<size_t>(row)].rowid;
}

// The position is clamped to -1 (BOF) through the view's size (EOF); the signal reports -1 for any
// of those and for a deleted row.
void Recordset::setCurrent(int viewRow, bool deleted)
{
    const int n = static_cast<int>(m_view.size());
    m_cur = std::clamp(viewRow, -1, n);
    m_deleted = deleted;
    emit currentChanged(currentIndex());
}

// On a deleted row the cursor is at neither end.
bool Recordset::IsBOF() const
{
    requireOpen();
    if (m_deleted) {
        return false;
    }
    return m_view.empty() || m_cur < 0;
}

bool Recordset::IsEOF() const
{
    requireOpen();
    if (m_deleted) {
        return false;
    }
    return m_view.empty() || m_cur >= static_cast<int>(m_view.size());
}

// Positions count from 1; the unknown, BOF and EOF constants cover the other cases.
long Recordset::AbsolutePosition() const
{
    requireOpen();
    if (m_deleted || m_view.empty()) {
        return adPosUnknown;
    }
    if (m_cur < 0) {
        return adPosBOF;
    }
    if (m_cur >= static_cast<int>(m_view.size())) {
        return adPosEOF;
    }
    return m_cur + 1;
}

// Moving to the row already current does nothing, so a pending edit is not written.
void Recordset::setAbsolutePosition(long position)
{
    requireOpen();
    if (position < 1 || position > static_cast<long>(m_view.size())) {
        raiseAdo(errInvalidArgument);
    }
    if (!m_deleted && position - 1 == m_cur) {
        return;
    }
    saveBeforeMove();
    setCurrent(static_cast<int>(position - 1));
}

// A pending edit or added row is written through Update before the cursor leaves it.
void Recordset::saveBeforeMove()
{
    if (m_editMode == adEditInProgress || m_editMode == adEditAdd) {
        Update();
    }
}

void Recordset::MoveFirst()
{
    requireOpen();
    saveBeforeMove();
    setCurrent(0);
}

void Recordset::MoveLast()
{
    requireOpen();
    saveBeforeMove();
    setCurrent(m_view.empty() ? 0 : static_cast<int>(m_view.size()) - 1);
}

void Recordset::MoveNext()
{
    Move(1);
}

void Recordset::MovePrevious()
{
    Move(-1);
}

// Moving forward at EOF or back at BOF raises, except from a deleted row; Move(0) returns after
// these checks without writing a pending edit.
void Recordset::Move(long rows)
{
    requireOpen();
    const long n = static_cast<long>(m_view.size());
    if (!m_deleted && ((rows > 0 && IsEOF()) || (rows < 0 && IsBOF()))) {
        raiseAdo(errNoCurrentRecord);
    }
    if (rows == 0) {
        return;
    }
    saveBeforeMove();
    // On a deleted row, m_cur is where the following row now sits.
    const long from = m_deleted && rows > 0 ? m_cur - 1 : m_cur;
    const long to = std::clamp(from + rows, -1L, n);
    setCurrent(static_cast<int>(to));
}

// Searches the view from the current row, which is checked itself when skipRows is 0, and stops at
// BOF or EOF when no row matches.
void Recordset::Find(const QString& criteria, long skipRows, int direction)
{
    requireOpen();
    const Criterion c = parseCriterion(criteria);
    saveBeforeMove();
    const int n = static_cast<int>(m_view.size());
    const int step = direction == adSearchBackward ? -1 : 1;
    int i = m_cur;
    // On a deleted row, m_cur holds the following row, so a backward search starts at the row
    // before it and a forward one at m_cur.
    if (m_deleted && step < 0) {
        i = m_cur - 1;
    } else if (!m_deleted) {
        // From BOF or EOF the search starts just outside the view in its direction, so the first
        // step lands on the first or last row.
        i = m_cur < 0 ? 0 : m_cur >= n ? n - 1 : m_cur;
        if (m_cur < 0 && step < 0) {
            i = -1;
        }
        if (m_cur >= n && step > 0) {
            i = n;
        }
    }
    i += static_cast<int>(skipRows) * step;
    m_store->buildKeys(c.field);
    for (; i >= 0 && i < n; i += step) {
        if (matches(c, m_view[static_cast<size_t>(i)])) {
            setCurrent(i);
            return;
        }
    }
    setCurrent(step > 0 ? n : -1);
}

// ---- Editing --------------------------------------------------------------------------------

int Recordset::EditMode() const
{
    requireOpen();
    return m_deleted ? adEditDelete : m_editMode;
}

// Adds a row of NULL cells with row id 0 at the end of the order and the view, whatever the sort
// or filter, and remembers the previous row for CancelUpdate.
void Recordset::AddNew()
{
    requireOpen();
    saveBeforeMove();
    const int before = currentStoreRow();
    std::vector<const char*> cells(static_cast<size_t>(m_store->cols), nullptr);
    std::vector<qint32> lens(static_cast<size_t>(m_store->cols), 0);
    const int row = m_store->append(0, cells.data(), lens.data());
    m_order.push_back(row);
    m_view.push_back(row);
    const int at = static_cast<int>(m_view.size()) - 1;
    m_editMode = adEditAdd;
    m_editRow = row;
    m_beforeAdd = before;
    // An added row needs no snapshot: its insert lists every field that is not NULL.
    m_original.clear();
    emit rowInserted(at);
    setCurrent(at);
}

// Writes the pending edit or added row: an insert of the fields set on a new row, or an update of
// the fields that differ from m_original.
void Recordset::writeRow(int storeRow)
{
    if (!m_conn || m_conn->State() != adStateOpen) {
        return; // a detached recordset keeps its changes in memory
    }
    detail::Database& db = m_conn->database();
    const std::vector<QString> values = m_store->values(storeRow);
    QStringList cols;
    std::vector<QString> binds;
    if (m_editMode == adEditAdd) {
        for (int c = 0; c < m_store->cols; ++c) {
            // Fields never set stay NULL and are left out, so the table's own defaults fill them.
            if (!values[static_cast<size_t>(c)].isNull()) {
                cols << quoteIdentifier(m_store->names[c]);
                binds.push_back(values[static_cast<size_t>(c)]);
            }
        }
        // OR ABORT: a column of the file's own declared to replace on a conflict would
        // otherwise delete the other account in silence; this way the write fails instead.
        const QString sql = cols.isEmpty()
            ? QStringLiteral("INSERT OR ABORT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(m_table))
            : QStringLiteral("INSERT OR ABORT INTO %1 (%2) VALUES (%3)")
                  .arg(quoteIdentifier(m_table), cols.join(QLatin1Char(',')),
                       QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        detail::Statement st(db, sql);
        for (size_t i = 0; i < binds.size(); ++i) {
            st.bindText(static_cast<int>(i) + 1, binds[i]);
        }
        // The added row takes the id the engine gave it, so later updates and deletes find it.
        m_store->rows[static_cast<size_t>(storeRow)].rowid
            = writeOneRecord(st, std::nullopt, &values);
        return;
    }
    for (int c = 0; c < m_store->cols; ++c) {
        const QString& now = values[static_cast<size_t>(c)];
        const QString& was = m_original[static_cast<size_t>(c)];
        // A field counts as changed when its text or its null state differs, so an empty string
        // replacing NULL is written.
        if (now != was || now.isNull() != was.isNull()) {
            cols << quoteIdentifier(m_store->names[c]) + QStringLiteral("=?");
            binds.push_back(now);
        }
    }
    // No changed field means no statement and no transaction.
    if (cols.isEmpty()) {
        return;
    }
    detail::Statement st(db, QStringLiteral("UPDATE OR ABORT %1 SET %2 WHERE rowid=?")
                                 .arg(quoteIdentifier(m_table), cols.join(QLatin1Char(','))));
    for (size_t i = 0; i < binds.size(); ++i) {
        st.bindText(static_cast<int>(i) + 1, binds[i]);
    }
    const qint64 rowid = m_store->rows[static_cast<size_t>(storeRow)].rowid;
    // The row id is the last parameter, after one per changed field.
    st.bindInt64(static_cast<int>(binds.size()) + 1, rowid);
    writeOneRecord(st, rowid, &values);
}

qint64 Recordset::writeOneRecord(detail::Statement& st, std::optional<qint64> rowid,
                                 const std::vector<QString>* expected) const
{
    // Whatever the file's shape lets the engine do, a write of one record is kept only when
    // the file then holds exactly that record's change: one row changed in the whole file,
    // counting what triggers and conflicts did beside the statement, and that row read back
    // by its id as written (or gone, for a deletion). Anything else is rolled back.
    detail::Database& db = m_conn->database();
    const detail::Status begun = db.exec(QStringLiteral("BEGIN"));
    if (!begun.ok()) {
        raiseEngine(begun.message);
    }
    const qint64 before = db.totalChanges();
    st.step();
    if (!st.status().ok()) {
        // An error that already ended the transaction leaves nothing to roll back; that is as
        // good.
        db.exec(QStringLiteral("ROLLBACK"));
        raiseEngine(st.status().message);
    }
    // An update or delete checks the id it was given; an insert checks the id the engine just
    // assigned.
    const qint64 id = rowid.value_or(db.lastInsertRowid());
    // Any number of changes other than one, or a row that does not read back as expected, undoes
    // the whole write.
    if (db.totalChanges() - before != 1 || !holdsAsWritten(id, expected)) {
        db.exec(QStringLiteral("ROLLBACK"));
        raiseProvider(errRowNotFound, adoErrorText(errRowNotFound));
    }
    const detail::Status done = db.exec(QStringLiteral("COMMIT"));
    if (!done.ok()) {
        db.exec(QStringLiteral("ROLLBACK"));
        raiseEngine(done.message);
    }
    return id;
}

// With `expected` null (a delete) the row must be gone with no error; otherwise the row must have
// one text per expected value, each equal to it, and no second row.
bool Recordset::holdsAsWritten(qint64 rowid, const std::vector<QString>* expected) const
{
    detail::Statement row(m_conn->database(), QStringLiteral("SELECT * FROM %1 WHERE rowid=?")
                                                  .arg(quoteIdentifier(m_table)));
    row.bindInt64(1, rowid);
    if (!row.step()) {
        return expected == nullptr && row.status().ok();
    }
    if (expected == nullptr || row.columnCount() != static_cast<int>(expected->size())) {
        return false;
    }
    // Columns read back in table order, the same order the store keeps its fields in.
    for (int c = 0; c < row.columnCount(); ++c) {
        const QString text = row.columnText(c);
        const QString& want = (*expected)[static_cast<size_t>(c)];
        // Text for text: a number the file made of "0042" reads back as "42".
        if (text.isNull() != want.isNull() || text != want) {
            return false;
        }
    }
    return !row.step() && row.status().ok();
}

// The edit state is cleared only after writeRow returns.
void Recordset::Update()
{
    requireOpen();
    if (m_deleted) {
        raiseAdo(errNoCurrentRecord);
    }
    if (m_editMode == adEditNone) {
        return;
    }
    writeRow(m_editRow);
    const int row = m_editRow;
    m_editMode = adEditNone;
    m_editRow = -1;
    m_original.clear();
    const int at = viewIndexOf(row);
    if (at >= 0) {
        emit rowChanged(at);
    }
}

// The view is told before the row goes; a cursor after the removed position moves down by one so
// it stays on the same row.
void Recordset::removeFromView(int storeRow)
{
    const int at = viewIndexOf(storeRow);
    if (at >= 0) {
        emit rowAboutToBeRemoved(at);
    }
    m_store->rows[static_cast<size_t>(storeRow)].alive = false;
    m_order.erase(std::remove(m_order.begin(), m_order.end(), storeRow), m_order.end());
    if (at >= 0) {
        m_view.erase(m_view.begin() + at);
        if (m_cur > at) {
            --m_cur;
        }
        emit rowRemoved(at);
    }
}

// The added row becomes a dead store row; the cursor goes back to the row current before AddNew if
// it is still in view, or to EOF.
void Recordset::dropNewRow()
{
    const int row = m_editRow;
    m_editMode = adEditNone;
    m_editRow = -1;
    removeFromView(row);
    const int back = m_beforeAdd >= 0 ? viewIndexOf(m_beforeAdd) : -1;
    setCurrent(back >= 0 ? back : static_cast<int>(m_view.size()));
}

// Nothing pending means nothing to do; an edit puts back the values saved by the first change.
void Recordset::CancelUpdate()
{
    requireOpen();
    if (m_editMode == adEditAdd) {
        dropNewRow();
    } else if (m_editMode == adEditInProgress) {
        const int row = m_editRow;
        m_store->assign(row, m_original);
        m_editMode = adEditNone;
        m_editRow = -1;
        m_original.clear();
        const int at = viewIndexOf(row);
        if (at >= 0) {
            emit rowChanged(at);
        }
    }
}

// An added row is only dropped, as nothing of it was written; otherwise the row is deleted in the
// database before anything in memory changes.
void Recordset::Delete()
{
    requireCurrent();
    if (m_editMode == adEditAdd) {
        dropNewRow();
        return;
    }
    const int row = currentStoreRow();
    if (m_conn && m_conn->State() == adStateOpen) {
        detail::Statement st(m_conn->database(),
                             QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteIdentifier(m_table)));
        const qint64 rowid = m_store->rows[static_cast<size_t>(row)].rowid;
        st.bindInt64(1, rowid);
        // On failure the row and its pending edit stay as they were.
        writeOneRecord(st, rowid, nullptr);
    }
    // The unwritten edit is undone first, so the values kept for the deleted row are the stored
    // ones.
    if (m_editMode == adEditInProgress) {
        m_store->assign(row, m_original);
    }
    m_editMode = adEditNone;
    m_editRow = -1;
    m_original.clear();
    m_deletedValues = m_store->values(row);
    const int at = m_cur;
    m_deleted = true;
    removeFromView(row);
    // m_cur keeps the deleted row's position, where the following row now sits, which is what Move
    // and Find count from.
    m_cur = at;
    emit currentChanged(-1);
}

// ---- View access ----------------------------------------------------------------------------

int Recordset::viewCount() const
{
    return m_open ? static_cast<int>(m_view.size()) : 0;
}

// Meant for a view: an index out of range gives a null QString instead of raising.
QString Recordset::viewValue(int viewRow, int field) const
{
    if (!m_open || viewRow < 0 || viewRow >= static_cast<int>(m_view.size()) || field < 0
        || field >= m_store->cols) {
        return {};
    }
    return m_store->value(m_view[static_cast<size_t>(viewRow)], field);
}

} // namespace ado
