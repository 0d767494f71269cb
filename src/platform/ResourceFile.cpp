/*
 * Validates and registers a Qt binary resource file. Load tries each folder's candidate in turn,
 * reads it once into memory under a size cap, and runs Check over those bytes. It then registers
 * them with QResource under the map root, keeping them in data so Qt can read them in place until
 * Unload unregisters them. Check reads the header through Reader, a bounds-aware big-endian view,
 * and CheckTree walks the node tree, verifying every name and data offset before Qt parses
 * anything.
 */
#include "platform/ResourceFile.h"

#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The layout rcc writes: a header of big-endian 32-bit words ("qres",
// version, tree, data and names offsets, and from version 3 the flags); a
// tree of fixed-size nodes, node 0 the root; names as (length, hash, UTF-16);
// data as (length, bytes).
constexpr std::uint16_t kCompressedZlib = 0x01;
constexpr std::uint16_t kDirectory = 0x02;
constexpr std::uint16_t kCompressedZstd = 0x04;

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes(bytes) {}

    std::uint64_t Size() const { return static_cast<std::uint64_t>(bytes.size()); }
    // Written so that offset + length cannot overflow: with 100 bytes, Fits(96, 4) holds and
    // Fits(97, 4) does not.
    bool Fits(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= Size() && length <= Size() - offset;
    }
    // Callers check Fits first.
    std::uint32_t U32(std::uint64_t offset) const
    {
        return std::uint32_t(Byte(offset)) << 24 | std::uint32_t(Byte(offset + 1)) << 16
               | std::uint32_t(Byte(offset + 2)) << 8 | std::uint32_t(Byte(offset + 3));
    }
    std::uint16_t U16(std::uint64_t offset) const
    {
        return static_cast<std::uint16_t>(Byte(offset) << 8 | Byte(offset + 1));
    }

private:
    unsigned Byte(std::uint64_t offset) const { return static_cast<unsigned char>(bytes[qsizetype(offset)]); }
    // A reference, so a Reader must not outlive the array it was built on.
    const QByteArray& bytes;
};

QString CheckTree(const Reader& in, std::uint64_t tree, std::uint64_t data, std::uint64_t names, int version)
{
    const std::uint64_t nodeSize = version >= 2 ? 22 : 14;
    // Nodes run from the tree offset to the end of the file. Check has made tree smaller than the
    // size, and any index below nodeCount keeps a whole node inside the bytes, so the unchecked
    // U32 and U16 reads of a node stay in bounds.
    const std::uint64_t nodeCount = (in.Size() - tree) / nodeSize;
    if (nodeCount == 0) {
        return QStringLiteral("no root entry");
    }
    // Children always follow their parent, so every walk ends; the visit
    // count bounds a tree whose entries share children.
    std::vector<std::uint64_t> pending{0};
    std::uint64_t visits = 0;
    while (!pending.empty()) {
        const std::uint64_t index = pending.back();
        pending.pop_back();
        if (++visits > nodeCount) {
            return QStringLiteral("entries shared in the tree");
        }
        const std::uint64_t node = tree + index * nodeSize;
        const std::uint32_t nameOffset = in.U32(node);
        const std::uint16_t flags = in.U16(node + 4);
        if (flags & ~(kCompressedZlib | kDirectory | kCompressedZstd)) {
            return QStringLiteral("unknown entry flags");
        }
        if (index != 0) {
            const std::uint64_t name = names + nameOffset;
            // A name is a 2-byte length and a 4-byte hash followed by length UTF-16 units, so both
            // the 6-byte head and the length * 2 bytes after it must fit.
            if (!in.Fits(name, 6) || !in.Fits(name + 6, std::uint64_t(in.U16(name)) * 2)) {
                return QStringLiteral("a name lies outside the file");
            }
        } else if (!(flags & kDirectory)) {
            return QStringLiteral("the root is not a folder");
        }
        if (flags & kDirectory) {
            const std::uint64_t count = in.U32(node + 6);
            const std::uint64_t first = in.U32(node + 10);
            // Requiring first > index keeps every child after its parent. For example, root 0 with
            // count 2 and first 1 queues nodes 1 and 2, which needs nodeCount of at least 3.
            if (count > 0 && (first <= index || first + count > nodeCount)) {
                return QStringLiteral("a folder's entries lie outside the tree");
            }
            for (std::uint64_t child = first; child < first + count; ++child) {
                pending.push_back(child);
            }
        } else {
            const std::uint64_t content = data + in.U32(node + 10);
            // The length word is read only after its four bytes are known to fit.
            if (!in.Fits(content, 4) || !in.Fits(content + 4, in.U32(content))) {
                return QStringLiteral("data lies outside the file");
            }
        }
    }
    return {};
}

}  // namespace

QString ResourceFile::Check(const QByteArray& bytes)
{
    const Reader in(bytes);
    if (!in.Fits(0, 20) || !bytes.startsWith("qres")) {
        return QStringLiteral("not a Qt binary resource");
    }
    const std::uint32_t version = in.U32(4);
    if (version < 1 || version > 3) {
        return QStringLiteral("unsupported version %1").arg(version);
    }
    // Version 3 adds the 32-bit flags word at offset 20.
    const std::uint64_t headerSize = version >= 3 ? 24 : 20;
    if (!in.Fits(0, headerSize)) {
        return QStringLiteral("header cut short");
    }
    if (version >= 3 && (in.U32(20) & ~std::uint32_t(kCompressedZlib | kCompressedZstd))) {
        return QStringLiteral("unknown file flags");
    }
    const std::uint64_t tree = in.U32(8);
    const std::uint64_t data = in.U32(12);
    const std::uint64_t names = in.U32(16);
    for (std::uint64_t offset : {tree, data, names}) {
        // Each section must start past the header and inside the file; CheckTree relies on this
        // when it derives nodeCount from tree.
        if (offset < headerSize || offset >= in.Size()) {
            return QStringLiteral("offsets do not fit the file's size");
        }
    }
    return CheckTree(in, tree, data, names, static_cast<int>(version));
}

ResourceFile::~ResourceFile()
{
    Unload();
}

bool ResourceFile::Load(const QStringList& folders, const QString& fileName, const QString& mapRoot,
                        QStringList* rejected)
{
    // Any earlier registration is dropped first, so a failed Load leaves nothing registered.
    Unload();
    const auto reject = [rejected](const QString& candidate, const QString& reason) {
        if (rejected) {
            rejected->append(candidate + QStringLiteral(": ") + reason);
        }
    };
    for (const QString& folder : folders) {
        const QString candidate = Paths::Join(folder, fileName);
        const QFileInfo info(candidate);
        if (!info.exists()) {
            // A missing candidate is skipped without adding to rejected.
            continue;
        }
        if (!info.isFile() || info.size() > kMaxSize) {
            reject(candidate, QStringLiteral("not a regular file of at most %1 bytes").arg(kMaxSize));
            continue;
        }
        QFile file(candidate);
        if (!file.open(QIODevice::ReadOnly)) {
            reject(candidate, file.errorString());
            continue;
        }
        // Checked and registered from the same bytes, so the file cannot
        // change between the two. The file's own size is read (one byte more
        // tells a file that grew meanwhile): a read of kMaxSize would hold
        // that much for the program's life.
        QByteArray bytes = file.read(std::min(file.size(), kMaxSize) + 1);
        // For example, a 1000-byte file is read for up to 1001 bytes; getting 1001 means it grew
        // after its size was taken.
        if (bytes.size() > file.size() || bytes.size() > kMaxSize) {
            reject(candidate, QStringLiteral("changed while it was read"));
            continue;
        }
        // Held for the program's life: no room beyond the bytes.
        bytes.squeeze();
        if (const QString problem = Check(bytes); !problem.isEmpty()) {
            reject(candidate, problem);
            continue;
        }
        // Qt keeps this pointer. The move into data below hands over the same buffer, so the
        // registered bytes stay where Qt expects them.
        if (!QResource::registerResource(reinterpret_cast<const uchar*>(bytes.constData()), mapRoot)) {
            reject(candidate, QStringLiteral("refused by QResource"));
            continue;
        }
        data = std::move(bytes);
        path = candidate;
        root = mapRoot;
        return true;
    }
    return false;
}

void ResourceFile::Unload()
{
    if (data.isEmpty()) {
        return;
    }
    // Unregistered with the same pointer and root it was registered with, and before the bytes are
    // freed.
    QResource::unregisterResource(reinterpret_cast<const uchar*>(data.constData()), root);
    data.clear();
    path.clear();
    root.clear();
}
