/*
 * Reads an AVI file's RIFF chunk tree lazily and answers header queries from it. OpenFile sorts
 * the file into an OpenOutcome and walks only the root level. Children walks a chunk's contents
 * the first time it is asked for, one level deeper, so a query for frame count, size, duration or
 * stream ids reads only the branches it needs. Read requires the whole range inside the file,
 * while ReadAvailable clips to the end and zero-fills. The idx1 index is streamed in blocks and
 * mapped to absolute offsets through the movi list's position.
 */
#include "recordings/AVIFileParser.h"

#include "recordings/RecorderLayout.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

bool CanHaveChildren(const Chunk& chunk)
{
    // RIFF and LIST hold chunks; a movi list is treated as a leaf, so its frames are never walked.
    if (chunk.id.Is("RIFF")) {
        return true;
    }
    return chunk.id.Is("LIST") && !chunk.type.Is("movi");
}

}  // namespace

bool AVIFileParser::IsSetAside(const QString& path, int64_t size)
{
    // A file no larger than kSetAsideSize is set aside unless its path carries the SDEXIT mark.
    return size <= kSetAsideSize && !HasSdexitMark(path);
}

bool AVIFileParser::HasSdexitMark(const QString& path)
{
    return path.indexOf(QStringLiteral("SDEXIT")) > 0;
}

bool AVIFileParser::IsRefusedSize(uint32_t size, int64_t fileSize)
{
    // Sizes 0 to 7 and any size reaching the file's own length are refused; in a 1000-byte file,
    // 999 passes and 1000 is refused.
    return size < 8 || static_cast<int64_t>(size) >= fileSize;
}

bool AVIFileParser::Open(const QString& path)
{
    return OpenFile(path, false);
}

bool AVIFileParser::Probe(const QString& path)
{
    return OpenFile(path, true);
}

bool AVIFileParser::OpenFile(const QString& path, bool probe)
{
    // Close comes first so that no state from the previous file survives; each refusal below keeps
    // NotRecording unless it sets another outcome.
    Close();
    outcome = OpenOutcome::NotRecording;
    // The match is on the path's last three characters, case included, with no dot required.
    if (!path.endsWith(QStringLiteral("avi"))) {
        return false;
    }
    std::string native;
    if (!ToAnsiPath(path, native)) {
        outcome = OpenOutcome::Unreadable;
        return false;
    }
    if (!file.OpenForReading(native, !probe)) {
        // ENODEV from the open counts as not a recording rather than unreadable.
        outcome = file.LastError() == ENODEV ? OpenOutcome::NotRecording : OpenOutcome::Unreadable;
        return false;
    }
    fileSize = file.Size();
    // An empty file is closed and stays NotRecording.
    if (fileSize <= 0) {
        Close();
        return false;
    }
    if (fileSize > kMaxFileSize) {
        Close();
        outcome = OpenOutcome::TooLarge;
        return false;
    }
    // A set-aside file succeeds with the file closed and fileSize 0, so every later Read fails and
    // ReadAvailable returns 0.
    if (IsSetAside(path, fileSize)) {
        file.Close();
        fileSize = 0;
        outcome = OpenOutcome::SetAside;
        return true;
    }
    walkDepth = 0;
    // One RIFF chunk at the root decides the answer; the rest of the root
    // walk only matters to the queries.
    stopAtRiff = probe;
    // The walk's own result is not used; only whether a root RIFF chunk was found counts.
    ParseChunks(0, chunks, fileSize);
    stopAtRiff = false;
    if (HasRiffChunk(chunks)) {
        outcome = OpenOutcome::Accepted;
        return true;
    }
    // Without a root RIFF, an I/O error makes the file Unreadable, and a file that still starts
    // with "RIFF" (for example, with its size refused) is Broken; anything else stays
    // NotRecording.
    if (file.HadIoError()) {
        outcome = OpenOutcome::Unreadable;
    } else if (ReadFourCC(0).Is("RIFF")) {
        outcome = OpenOutcome::Broken;
    }
    Close();
    return false;
}

bool AVIFileParser::Read(int64_t offset, size_t count, void* buffer)
{
    // The range must lie wholly in the file; the check subtracts rather than adds, so offset plus
    // count cannot overflow.
    if (count == 0 || offset < 0 || offset > fileSize || static_cast<uint64_t>(fileSize - offset) < count) {
        return false;
    }
    std::memset(buffer, 0, count);
    return file.ReadAt(offset, buffer, count);
}

size_t AVIFileParser::ReadAvailable(int64_t offset, size_t count, void* buffer)
{
    std::memset(buffer, 0, count);
    if (offset < 0 || offset >= fileSize) {
        return 0;
    }
    // Clipped to the bytes left: 12 bytes asked at 4 bytes before the end gives 4, and the other 8
    // stay zero.
    const size_t available = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), fileSize - offset));
    if (!file.ReadAt(offset, buffer, available)) {
        // A failed read returns 0 with the whole buffer zeroed again, so callers never see partial
        // data.
        std::memset(buffer, 0, count);
        return 0;
    }
    return available;
}

uint32_t AVIFileParser::ReadDword(int64_t offset)
{
    unsigned char bytes[4];
    // A dword that cannot be read whole comes back as 0.
    return Read(offset, 4, bytes) ? ReadLe32(bytes) : 0;
}

FourCC AVIFileParser::ReadFourCC(int64_t offset)
{
    char bytes[4];
    if (!Read(offset, 4, bytes)) {
        std::memset(bytes, 0, 4);
    }
    return FourCC::FromBytes(bytes);
}

bool AVIFileParser::HasRiffChunk(const std::vector<Chunk>& list)
{
    return std::any_of(list.begin(), list.end(), [](const Chunk& c) { return c.id.Is("RIFF"); });
}

bool AVIFileParser::ParseChunks(int64_t start, std::vector<Chunk>& list, int64_t end)
{
    // A walk must start inside the file and end no later than its end.
    if (start >= fileSize || end > fileSize) {
        return false;
    }
    int64_t pos = start;
    while (pos < end) {
        // One read for id, size and type; a field not wholly inside the
        // file reads as zeros, as separate reads of it would.
        unsigned char header[12];
        const size_t got = ReadAvailable(pos, sizeof header, header);
        // Fewer than 8 bytes read gives size 0, which ends the walk as a failure.
        const uint32_t size = got >= 8 ? ReadLe32(header + 4) : 0;
        if (IsRefusedSize(size, fileSize)) {
            // Size 0 reports failure; the other refused sizes (1 to 7, or at least the file's
            // length) stop the walk but report success, keeping the chunks found so far.
            return size != 0;
        }
        // A chunk id that starts with a zero byte ends the walk as a success.
        if (header[0] == 0) {
            return true;
        }
        Chunk chunk;
        chunk.id = FourCC::FromBytes(reinterpret_cast<const char*>(header));
        // With fewer than 12 bytes available, the type stays default.
        if (got >= 12) {
            chunk.type = FourCC::FromBytes(reinterpret_cast<const char*>(header + 8));
        }
        chunk.offset = pos;
        chunk.size = size;
        chunk.depth = walkDepth;
        const bool isList = chunk.id.Is("LIST");
        // A plain chunk steps over its 8-byte header and its data, so size 100 at 12 leads to 120;
        // a RIFF steps by its size alone, and a LIST adds its 8 bytes only after its child range
        // is set, so its children end at pos+size.
        int64_t step = size;
        if (!isList && !chunk.id.Is("RIFF")) {
            step += 8;
        }
        chunk.childStart = pos + 12;
        chunk.childEnd = pos + step;
        // Leaves and chunks at kMaxDepth are marked walked, so Children never descends into them.
        chunk.childrenWalked = !CanHaveChildren(chunk) || walkDepth >= kMaxDepth;
        const bool isRootRiff = walkDepth == 0 && chunk.id.Is("RIFF");
        list.push_back(std::move(chunk));
        // When probing, the walk stops at the first root RIFF and leaves the rest of the root
        // unread.
        if (stopAtRiff && isRootRiff) {
            return true;
        }
        if (isList) {
            step += 8;
        }
        pos += step;
    }
    return true;
}

std::vector<Chunk>& AVIFileParser::Children(Chunk& chunk)
{
    // The chunk is marked before the walk, so a walk that fails part way is kept as it is and
    // never retried.
    if (!chunk.childrenWalked) {
        chunk.childrenWalked = true;
        const int saved = walkDepth;
        // The nested walk records its chunks one level below the parent, and the caller's depth is
        // restored afterwards.
        walkDepth = chunk.depth + 1;
        ParseChunks(chunk.childStart, chunk.children, chunk.childEnd);
        walkDepth = saved;
    }
    return chunk.children;
}

std::vector<Chunk*> AVIFileParser::SearchChunks(std::vector<Chunk>& list, std::string_view id)
{
    std::vector<Chunk*> found;
    // Explicit stack: depth-first pre-order without recursion.
    std::vector<std::pair<std::vector<Chunk>*, size_t>> stack{{&list, 0}};
    while (!stack.empty()) {
        auto& [current, index] = stack.back();
        if (index >= current->size()) {
            stack.pop_back();
            continue;
        }
        Chunk& chunk = (*current)[index++];
        // A match is returned without searching inside it; any other chunk has its children walked
        // lazily and searched before its later siblings.
        if (chunk.id.Is(id)) {
            found.push_back(&chunk);
        } else {
            // Each children vector is filled completely before its pointer is stacked and is not
            // grown again, so the stacked pointers stay valid.
            std::vector<Chunk>& children = Children(chunk);
            if (!children.empty()) {
                // The reference to the stack's top is not used after this push, which may move it.
                stack.emplace_back(&children, 0);
            }
        }
    }
    return found;
}

Chunk* AVIFileParser::FindChildByType(std::string_view type)
{
    // Only two levels are searched: the root chunks and their direct children.
    for (Chunk& root : chunks) {
        for (Chunk& child : Children(root)) {
            if (child.type.Is(type)) {
                return &child;
            }
        }
    }
    return chunks.empty() ? nullptr : &chunks.back();
}

Chunk* AVIFileParser::FindHdrlStreamHeaderChild(std::string_view type)
{
    Chunk* hdrl = FindChildByType("hdrl");
    if (!hdrl) {
        return nullptr;
    }
    // Looks two levels into hdrl; for a chunk that is not a list, type is its first four data
    // bytes, which in a stream header is the stream kind.
    for (Chunk& child : Children(*hdrl)) {
        for (Chunk& grandchild : Children(child)) {
            if (grandchild.type.Is(type)) {
                return &grandchild;
            }
        }
    }
    return nullptr;
}

int AVIFileParser::GetVideoStreamCount()
{
    Chunk* hdrl = FindChildByType("hdrl");
    if (!hdrl) {
        return 0;
    }
    int count = 0;
    for (Chunk& child : Children(*hdrl)) {
        for (const Chunk& grandchild : Children(child)) {
            // Each grandchild typed vids adds one, so the count is the number of video stream
            // headers.
            count += grandchild.type.Is("vids") ? 1 : 0;
        }
    }
    return count;
}

uint32_t AVIFileParser::AvihField(int offsetInChunk)
{
    Chunk* hdrl = FindChildByType("hdrl");
    if (!hdrl) {
        return 0;
    }
    for (const Chunk& child : Children(*hdrl)) {
        if (child.id.Is("avih")) {
            // The offset counts from the chunk's id, so it includes the 8-byte chunk header.
            return ReadDword(child.offset + offsetInChunk);
        }
    }
    return 0;
}

int AVIFileParser::GetTotalFrames()
{
    // 24 is 16 bytes into the avih data, the AVI main header's total frame count; 40 and 44 below
    // are its width and height.
    return static_cast<int>(AvihField(24));
}

int AVIFileParser::GetWidth()
{
    return static_cast<int>(AvihField(40));
}

int AVIFileParser::GetHeight()
{
    return static_cast<int>(AvihField(44));
}

Chunk* AVIFileParser::FindVideoStreamHeader()
{
    return FindHdrlStreamHeaderChild("vids");
}

int AVIFileParser::GetDuration()
{
    const Chunk* strh = FindVideoStreamHeader();
    if (!strh) {
        return 0;
    }
    // With the 8-byte header included, 28, 32 and 40 are the stream header's scale, rate and
    // length.
    const auto scale = static_cast<int32_t>(ReadDword(strh->offset + 28));
    const auto rate = static_cast<int32_t>(ReadDword(strh->offset + 32));
    const auto length = static_cast<int32_t>(ReadDword(strh->offset + 40));
    if (rate <= 0 || scale <= 0) {
        return 0;
    }
    // Length divided by frames per second: scale 1, rate 30 and length 900 give 30 seconds, and
    // any fraction is dropped on conversion.
    const double seconds = static_cast<double>(length) / (static_cast<double>(rate) / static_cast<double>(scale));
    // A negative length or a NaN both give 0.
    if (!(seconds > 0.0)) {
        return 0;
    }
    // Capped so the conversion to int cannot overflow.
    if (seconds >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(seconds);
}

Chunk* AVIFileParser::FindIndexChunk()
{
    // Only the first idx1 found in tree order is used.
    std::vector<Chunk*> found = FindChunks("idx1");
    return found.empty() ? nullptr : found.front();
}

std::optional<int64_t> AVIFileParser::GetIndexDataBase()
{
    const Chunk* movi = FindChildByType("movi");
    if (!movi) {
        return std::nullopt;
    }
    // idx1 offsets count from the movi fourcc at offset+8, and 8 more points past each chunk's
    // header to its data; movi at 1000 with an entry offset of 4 gives data at 1020, with that
    // chunk's header at 1012.
    return movi->offset + 16;
}

std::pair<int64_t, int64_t> AVIFileParser::IndexBounds(const Chunk& idx1) const
{
    const int64_t begin = idx1.offset + 8;
    // The end is clipped to the file, so a size field larger than the file reads no further.
    return {begin, std::min<int64_t>(begin + idx1.size, fileSize)};
}

size_t AVIFileParser::CountIndexEntries(const Chunk& idx1) const
{
    // A last partial entry counts: it is visited with its missing fields 0.
    const auto [begin, end] = IndexBounds(idx1);
    // Entries are 16 bytes and the count rounds up, so 40 bytes of index count as 3 entries.
    return end > begin ? static_cast<size_t>((end - begin + 15) / 16) : 0;
}

size_t AVIFileParser::ReadIndexBlock(int64_t offset, size_t count, unsigned char* out)
{
    size_t got = 0;
    if (offset >= 0 && offset < fileSize) {
        const size_t available = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), fileSize - offset));
        got = file.ReadAt(offset, out, available) ? available : 0;
    }
    // The block's tail past the bytes read is zeroed, so a short read still leaves whole entries
    // to decode.
    std::memset(out + got, 0, count - got);
    return got;
}

AVIFileParser::RawIndexEntry AVIFileParser::DecodeIndexEntry(const unsigned char* p, int64_t entryOffset,
                                                             size_t available)
{
    // A field not wholly inside the file reads as 0.
    RawIndexEntry entry;
    entry.entryOffset = entryOffset;
    if (available >= 4) {
        entry.id = FourCC::FromBytes(reinterpret_cast<const char*>(p));
    }
    entry.flags = available >= 8 ? ReadLe32(p + 4) : 0;
    // With 10 bytes left, an entry gets its id and flags, and its offset and length are 0.
    entry.chunkOffset = available >= 12 ? ReadLe32(p + 8) : 0;
    entry.chunkLength = available >= 16 ? ReadLe32(p + 12) : 0;
    return entry;
}

void AVIFileParser::ForEachIndexEntry(const Chunk& idx1, const std::function<void(const RawIndexEntry&)>& visit)
{
    // Visits every entry through reads of kIndexBlock size; returning true keeps the walk going to
    // the end.
    ForEachIndexEntryUntil(idx1, kIndexBlock, [&](const RawIndexEntry& entry) {
        visit(entry);
        return true;
    });
}

std::vector<IndexEntry> AVIFileParser::GetIndexEntries(std::string_view prefix)
{
    std::vector<IndexEntry> entries;
    const Chunk* idx1 = FindIndexChunk();
    // Every entry might match: a forged idx1 size could need gigabytes.
    if (!idx1 || CountIndexEntries(*idx1) > RecorderLayout::kMaximumIndexEntries) {
        return entries;
    }
    const std::optional<int64_t> base = GetIndexDataBase();
    if (!base) {
        // Without a movi list, no entry offset can be made absolute.
        return entries;
    }
    ForEachIndexEntry(*idx1, [&](const RawIndexEntry& raw) {
        if (raw.id.StartsWith(prefix)) {
            // Each result holds the chunk data's absolute offset, the index entry's own position
            // and its flags.
            entries.push_back({raw.chunkOffset + *base, raw.entryOffset, raw.flags});
        }
    });
    return entries;
}

std::vector<std::string> AVIFileParser::GetStreamChunkIds()
{
    std::vector<std::string> ids;
    Chunk* hdrl = FindChildByType("hdrl");
    if (!hdrl) {
        return ids;
    }
    // Starts at -1 so that, with avih as hdrl's first child, the first strl is number 0; a video
    // stream there gives "00dc".
    int number = -1;
    for (Chunk& child : Children(*hdrl)) {
        for (const Chunk& grandchild : Children(child)) {
            const char* suffix = grandchild.type.Is("vids")   ? "dc"
                                 : grandchild.type.Is("auds") ? "wb"
                                 : grandchild.type.Is("txts") ? "tx"
                                                              : nullptr;
            if (suffix) {
                ids.push_back("0" + std::to_string(number) + suffix);
            }
        }
        // The number advances for every hdrl child, whether or not it holds a stream.
        ++number;
    }
    return ids;
}
