/*
 * Fills a RecordingEntry with a recording's metadata, read through an owned AVIFileParser. It
 * checks that the path names a regular file and opens the parser. It then takes duration, size,
 * frame count and video stream count from the headers, and decodes the text chunks listed in idx1
 * into motion samples and GPS fixes. The entry's metadataLoaded flag caches the result. Close
 * drops the parser but keeps its last I/O statistics, and a later load builds a new parser.
 */
#include "recordings/AVIFileLoader.h"

#include "core/Logger.h"
#include "recordings/RecorderLayout.h"
#include "recordings/TextChunkDecoder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Every line is tagged as coming from GetMetadataFromAVIFile, whatever calls it.
void LogLine(const char* message)
{
    Logger::GetInstance().Log(QString::fromLatin1(message), QStringLiteral("AVIFileLoader"),
                              QStringLiteral("GetMetadataFromAVIFile"), 3, 3);
}

bool IsRegularFile(const QString& path)
{
    std::string native;
    // A path that cannot be converted to a native one counts as not a file; the error_code
    // overload keeps filesystem errors from throwing.
    if (!CFileParser::ToAnsiPath(path, native)) {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(native, error);
}

}  // namespace

AVIFileLoader::AVIFileLoader() : parser(std::make_unique<AVIFileParser>()) {}

bool AVIFileLoader::GetMetadataFromAVIFile(RecordingEntry& entry)
{
    // Already loaded: the entry is returned as it is, without touching the file.
    if (entry.metadataLoaded) {
        return true;
    }
    if (!IsRegularFile(entry.path)) {
        return false;
    }
    // Close leaves the parser null, so a load after Close builds a new one.
    if (!parser) {
        parser = std::make_unique<AVIFileParser>();
    }
    if (!parser->Open(entry.path)) {
        return false;
    }
    // A file that opens without root chunks succeeds but leaves metadataLoaded false, so a later
    // call tries again.
    if (parser->GetRootChunks().empty()) {
        return true;
    }
    const int duration = parser->GetDuration();
    LogLine("Meta Data Parse Start!");
    const bool decoded = DecodeTextStream(entry, duration);
    LogLine("Meta Data Parse end!");
    // A refused text index leaves the entry's header fields unset and metadataLoaded false.
    if (!decoded) {
        return false;
    }
    entry.duration = duration;
    entry.durationSpan = duration;
    entry.metadataLoaded = true;
    entry.selectTrack1 = true;
    entry.videoStreamCount = parser->GetVideoStreamCount();
    entry.width = parser->GetWidth();
    entry.height = parser->GetHeight();
    entry.totalFrames = parser->GetTotalFrames();
    return true;
}

bool AVIFileLoader::DecodeTextStream(RecordingEntry& entry, int duration)
{
    const Chunk* idx1 = parser->FindIndexChunk();
    // No idx1 means no text to decode, and the entry's earlier samples and fixes are kept.
    if (!idx1) {
        return true;
    }
    // Every entry might be text: a forged idx1 size could need gigabytes.
    if (parser->CountIndexEntries(*idx1) > RecorderLayout::kMaximumIndexEntries) {
        return false;
    }
    entry.motionSamples.clear();
    entry.gpsFixes.clear();
    entry.motionTimes.clear();
    const std::optional<int64_t> base = parser->GetIndexDataBase();
    std::vector<int64_t> offsets;
    // Only entries whose id holds "tx" are read, and none at all when there is no movi list to
    // give the base.
    parser->ForEachIndexEntry(*idx1, [&](const AVIFileParser::RawIndexEntry& raw) {
        if (base && raw.id.Contains("tx")) {
            offsets.push_back(raw.chunkOffset + *base);
        }
    });
    // One read per chunk: its header, then at most kMaxTextBytes of data.
    constexpr size_t kHeader = 8;
    char buffer[kHeader + TextChunkDecoder::kMaxTextBytes];
    for (const int64_t offset : offsets) {
        // Reading from eight bytes before the data brings in the chunk header, whose size field
        // sits at buffer+4; a chunk near the file's end yields fewer bytes, with the rest zeroed.
        const size_t got = parser->ReadAvailable(offset - kHeader, sizeof buffer, buffer);
        // Nothing past the header was read, so there is no text to classify.
        if (got <= kHeader) {
            continue;
        }
        const QByteArrayView data(buffer + kHeader, static_cast<qsizetype>(got - kHeader));
        if (data[0] == 'M') {
            entry.motionSamples.push_back(TextChunkDecoder::DecodeMotion(data));
        } else if (data[0] == 'G') {
            const uint32_t size = ReadLe32(buffer + 4);
            // The text never runs past the chunk's end.
            const qsizetype length =
                static_cast<qsizetype>(std::min<uint64_t>(size, static_cast<uint64_t>(data.size())));
            if (const auto fix = TextChunkDecoder::DecodeGps(data.first(length))) {
                entry.gpsFixes.push_back(*fix);
            }
        }
    }
    // Times come from the sample count and the duration alone.
    entry.motionTimes = TextChunkDecoder::MotionTimes(entry.motionSamples.size(), duration);
    return true;
}

void AVIFileLoader::Close()
{
    if (parser) {
        // Stats are saved before the parser goes, so GetLastIoStats still answers after Close.
        closedStats = parser->GetIoStats();
        parser.reset();
    }
}

IoStats AVIFileLoader::GetLastIoStats() const
{
    return parser ? parser->GetIoStats() : closedStats;
}
