/*
 * Makes a new AVI file from a time range of a recording without changing the source. CutSegment
 * requires an existing source and a destination path that is still free. CopySegment then opens
 * and parses the source and builds the whole CutPlan before any output file exists. Only after
 * that does it create the destination exclusively and write it. WriteSegment writes the output
 * strictly front to back: the patched header, then the movi list, then the index, all through one
 * shared buffer. If any write fails, the output is abandoned; otherwise it is committed.
 */
#include "recordings/AviSegmentCutter.h"

#include "platform/ExclusiveOutputFile.h"
#include "platform/PosixFileOps.h"
#include "recordings/AviSegmentCutterCopy.h"
#include "recordings/AviSegmentCutterPatch.h"
#include "recordings/AviSegmentCutterPlan.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>

namespace AviSegmentCutter {

// One buffer serves every stage, so it is sized to the largest of the header, the index at 16
// bytes per entry, and each piece's source range; for example, a 532-byte header and 1000 entries
// give at least 16000 bytes.
bool WriteSegment(CutPlan& plan, int sourceFd, ExclusiveOutputFile& output, PosixFileOps& ops)
{
    // The buffer serves the largest range and the index.
    int64_t largest = std::max<int64_t>(plan.headerSize, 16 * static_cast<int64_t>(plan.entries.size()));
    for (const Piece& piece : plan.pieces) {
        largest = std::max(largest, piece.sourceEnd - piece.sourceStart);
    }
    CopyBuffer buffer(largest);
    std::vector<SizeProbe> none;
    return CopyRange(ops, sourceFd, output, buffer, 0, plan.headerSize, plan.headerPatches, none)
           && WriteMoviList(plan, ops, sourceFd, output, buffer)
           && WriteIndex(plan, output, buffer.Data(), buffer.Size());
}

bool CopySegment(const std::filesystem::path& source, uint32_t startSeconds, uint32_t endSeconds,
                 const std::filesystem::path& destination, PosixFileOps& ops)
{
    // Each path is turned into a QString and back into native form; if either conversion fails,
    // the cut is refused.
    const QString sourceText = QFile::decodeName(QByteArray::fromStdString(source.native()));
    std::string sourceNative;
    std::string destinationNative;
    if (!CFileParser::ToAnsiPath(sourceText, sourceNative)
        || !CFileParser::ToAnsiPath(QFile::decodeName(QByteArray::fromStdString(destination.native())),
                                    destinationNative)) {
        return false;
    }
    AVIFileParser parser;
    // A parse that yields no root chunks is treated as a failed open.
    if (!parser.Open(sourceText) || parser.GetRootChunks().empty()) {
        return false;
    }
    std::optional<CutPlan> plan = CutFrames(parser, startSeconds, endSeconds);
    if (!plan) {
        return false;
    }
    const int sourceFd = parser.GetDescriptor();
    // This only hints that the whole source (offset 0, length 0) will be read in sequence; its
    // result is ignored.
    posix_fadvise(sourceFd, 0, 0, POSIX_FADV_SEQUENTIAL);
    ExclusiveOutputFile output(ops);
    if (!output.Create(destinationNative)) {
        return false;
    }
    // The output is written only when the plan is complete, so a refused cut never leaves a
    // half-made file.
    if (!WriteSegment(*plan, sourceFd, output, ops)) {
        output.Abandon();
        return false;
    }
    return output.Commit();
}

bool CutSegment(const std::filesystem::path& source, uint32_t startSeconds, uint32_t endSeconds,
                const std::filesystem::path& destination)
{
    struct stat info {};
    // stat follows links and requires the source to exist, while lstat treats even a dangling link
    // at the destination as taken; info is only scratch space for both calls.
    if (source.empty() || destination.empty() || ::stat(source.c_str(), &info) != 0
        || ::lstat(destination.c_str(), &info) == 0) {
        return false;
    }
    return CopySegment(source, startSeconds, endSeconds, destination, PosixFileOps::Real());
}

}  // namespace AviSegmentCutter
