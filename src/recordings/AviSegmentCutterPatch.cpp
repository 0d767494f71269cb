/*
 * Builds the header patches of a cut and writes its new idx1. The three Patch functions append
 * (offset, value) pairs to plan.headerPatches: the RIFF size, the total frame count and the length
 * of each stream. They read plan.outputSize and plan.counts, so those must be filled in first.
 * ApplyHeaderPatches lays the pairs over whatever window of header bytes a buffer holds at the
 * moment. Because it works byte by byte, a field that is split across two reads is still patched.
 * WriteIndex emits one 16-byte entry per planned entry, with offsets counted from the output's
 * "movi" field.
 */
#include "recordings/AviSegmentCutterPatch.h"

#include "platform/ExclusiveOutputFile.h"
#include "recordings/LittleEndian.h"

#include <cstring>
#include <string>

namespace AviSegmentCutter {

void PatchRiffSize(CutPlan& plan)
{
    // The RIFF size counts everything after its own 8-byte id and size; for example, an outputSize
    // of 10000 is stored as 9992.
    plan.headerPatches.emplace_back(4, static_cast<uint32_t>(plan.outputSize - 8));
}

void PatchTotalFrames(CutPlan& plan, const Chunk& avih)
{
    uint32_t frames = 0;
    for (const auto& [id, count] : plan.counts) {
        // Frames are the entries written under ids that contain "dc"; for example, counts of
        // 00dc:30, 01dc:30 and 02wb:40 give 60.
        frames += id.find("dc") != std::string::npos ? count : 0;
    }
    // The total-frames field sits 16 bytes into avih's data, after the 8-byte chunk header.
    plan.headerPatches.emplace_back(avih.offset + 24, frames);
}

bool PatchStreamLengths(CutPlan& plan, AVIFileParser& parser, Chunk& hdrl)
{
    std::vector<Chunk>& children = parser.Children(hdrl);
    // Index 0 is avih, so each stream list starts at 1; child 3 with an auds header becomes
    // "02wb".
    for (size_t i = 1; i < children.size(); ++i) {
        const std::vector<Chunk>& grandchildren = parser.Children(children[i]);
        if (grandchildren.empty() || !grandchildren[0].id.Is("strh")) {
            continue;
        }
        const Chunk& strh = grandchildren[0];
        const char* suffix = strh.type.Is("vids")   ? "dc"
                             : strh.type.Is("auds") ? "wb"
                             : strh.type.Is("txts") ? "tx"
                                                    : nullptr;
        if (!suffix) {
            continue;
        }
        // The id GetStreamChunkIds gives this child: its number counts from -1.
        const std::string id = "0" + std::to_string(static_cast<int>(i) - 1) + suffix;
        // The length field at strh+40 must lie wholly inside the copied header [0, headerSize), or
        // the plan is refused.
        if (strh.offset + 44 > plan.headerSize) {
            return false;
        }
        const auto found = plan.counts.find(id);
        // A stream with no entries in the cut gets a length of 0.
        plan.headerPatches.emplace_back(strh.offset + 40, found == plan.counts.end() ? 0 : found->second);
    }
    return true;
}

void ApplyHeaderPatches(const std::vector<std::pair<int64_t, uint32_t>>& patches, int64_t windowStart, char* bytes,
                        size_t count)
{
    const int64_t windowEnd = windowStart + static_cast<int64_t>(count);
    for (const auto& [at, value] : patches) {
        unsigned char field[4];
        WriteLe32(field, value);
        for (int i = 0; i < 4; ++i) {
            // For example, with a patch at 4 and a window of [0, 6), bytes 4 and 5 are written
            // now, and bytes 6 and 7 are written when the next window begins at 6.
            if (at + i >= windowStart && at + i < windowEnd) {
                bytes[at + i - windowStart] = static_cast<char>(field[i]);
            }
        }
    }
}

bool WriteIndex(const CutPlan& plan, ExclusiveOutputFile& output, char* buffer, size_t bufferSize)
{
    char head[8];
    std::memcpy(head, "idx1", 4);
    WriteLe32(head + 4, static_cast<uint32_t>(16 * plan.entries.size()));
    if (!output.Write(head, sizeof head)) {
        return false;
    }
    size_t used = 0;
    for (const PlannedEntry& entry : plan.entries) {
        // The buffer is flushed when it cannot take one more 16-byte entry.
        if (used + 16 > bufferSize) {
            if (!output.Write(buffer, used)) {
                return false;
            }
            used = 0;
        }
        char* out = buffer + used;
        std::memcpy(out, entry.source.id.bytes.data(), 4);
        WriteLe32(out + 4, entry.source.flags);
        // The offset is counted from the output's "movi" field at headerSize+8, the same base
        // moviBase uses for the source.
        WriteLe32(out + 8, static_cast<uint32_t>(entry.outputOffset - plan.MoviFieldOffset()));
        // An entry that has no length recorded is written with 0.
        WriteLe32(out + 12, entry.length.value_or(0));
        used += 16;
    }
    return output.Write(buffer, used);
}

}  // namespace AviSegmentCutter
