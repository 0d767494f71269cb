/*
 * Writes AVI files for tests and reports where everything landed. Write first plans the movie
 * data, interleaving front and rear video, audio and text chunks in proportion. It then builds the
 * RIFF header with avih and one stream list per stream, gives each chunk its file offset and
 * appends idx1 and any padding. It can cut or truncate the file, writes through FixtureFile (whose
 * skipped ranges become holes) and returns an AviManifest describing only what is left in the
 * file. AnnexBFrames splits an H.264 byte stream into frames that can be fed back in as real frame
 * data; GprmcChunk and MotionChunk build text chunk bodies.
 */
#include "AviFixtureBuilder.h"

#include "platform/FullIo.h"
#include "recordings/LittleEndian.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

namespace {

// AVIIF_KEYFRAME in the idx1 flags; Write also gives it to every audio and text chunk.
constexpr uint32_t kKeyFrameFlag = 16;
// Body sizes of avih and strh, without their 8-byte chunk headers.
constexpr uint32_t kAvihSize = 56;
constexpr uint32_t kStrhSize = 56;

// Sequence and picture parameter sets the recorder puts before the first
// frame of each video stream: 21 bytes.
const char kParameterSets[] = "\x00\x00\x00\x01\x67\x42\x00\x1e\x95\xa8\x28\x0f\x64"
                              "\x00\x00\x00\x01\x68\xce\x3c\x80";
// Given explicitly because the literal holds zero bytes, so neither strlen nor sizeof gives the
// length.
constexpr size_t kParameterSetsSize = 21;

void PutU32(QByteArray& out, uint32_t value)
{
    char bytes[4];
    // AVI fields are little-endian.
    WriteLe32(bytes, value);
    out.append(bytes, 4);
}

void PutU16(QByteArray& out, uint16_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void PutId(QByteArray& out, const std::string& id)
{
    // Ids shorter than four characters are padded with NUL bytes and longer ones are cut to four.
    std::string padded = id;
    padded.resize(4, '\0');
    out.append(padded.data(), 4);
}

// Patches a little-endian value into bytes already appended; offset + 3 must lie inside out.
void SetU32(QByteArray& out, int64_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[static_cast<qsizetype>(offset + i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

[[noreturn]] void Fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

// Positioned writes with one buffer for runs of adjacent bytes; a gap (a hole
// of a sparse file) flushes it.
class FixtureFile {
public:
    explicit FixtureFile(const QString& path) : name(path)
    {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            Fail("cannot create " + path);
        }
    }
    ~FixtureFile()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    void Put(int64_t offset, const char* data, size_t count)
    {
        // The size test comes before the append, so one Put can still grow the buffer past 1 MiB.
        if (offset != start + static_cast<int64_t>(buffer.size()) || buffer.size() > (1u << 20)) {
            Flush();
            start = offset;
        }
        buffer.insert(buffer.end(), data, data + count);
    }
    void Put(int64_t offset, const QByteArray& data)
    {
        Put(offset, data.constData(), static_cast<size_t>(data.size()));
    }
    void Flush()
    {
        if (FullIo::WriteAt(fd, buffer.data(), buffer.size(), start) != 0) {
            Fail("cannot write " + name);
        }
        // The next contiguous Put continues from the end of what was just written.
        start += static_cast<int64_t>(buffer.size());
        buffer.clear();
    }
    void Resize(int64_t size)
    {
        // Pending bytes are written before the size is set, so truncation cuts them as well and
        // extension zero-fills after them.
        Flush();
        if (::ftruncate(fd, size) != 0) {
            Fail("cannot size " + name);
        }
    }

private:
    QString name;
    int fd = -1;
    int64_t start = 0;
    std::vector<char> buffer;
};

// One chunk of the movie data, before it is written.
struct PlannedChunk {
    std::string id;
    uint32_t size = 0;
    uint32_t flags = 0;
    bool indexed = true;
    int stream = -1;
    int frame = -1;
    bool key = false;
    // An empty data marks a payload that is generated at write time.
    QByteArray data;  // text chunks and real frames; else generated
    int64_t offset = 0;
    // Bytes the chunk takes in the file; differs from size only for text
    // chunks with a forged size field.
    uint32_t Stored() const { return stream == 3 && !data.isNull() ? static_cast<uint32_t>(data.size()) : size; }
};

QByteArray StreamList(const AviFixtureOptions& o, int stream, uint32_t length, uint32_t suggested)
{
    // Indexed by stream number: 0 and 1 are video, 2 is audio and 3 is text.
    const std::array<const char*, 4> types{"vids", "vids", "auds", "txts"};
    const AviStreamHeader& header = o.streams[static_cast<size_t>(stream)];
    const uint32_t scale = header.scale.value_or(AviFixtureBuilder::kDefaultScales[static_cast<size_t>(stream)]);
    const uint32_t rate = header.rate.value_or(AviFixtureBuilder::kDefaultRates[static_cast<size_t>(stream)]);
    const bool video = stream <= kRear;
    // Rear dimensions default to half the front ones, for example 1920×1080 gives 960×540.
    const uint32_t width = stream == kFront ? o.width : o.rearWidth.value_or(o.width / 2);
    const uint32_t height = stream == kFront ? o.height : o.rearHeight.value_or(o.height / 2);

    QByteArray strh;
    PutId(strh, "strh");
    PutU32(strh, kStrhSize);
    PutId(strh, types[static_cast<size_t>(stream)]);
    PutId(strh, video ? "H264" : "");
    PutU32(strh, 0);  // dwFlags
    PutU32(strh, 0);  // wPriority, wLanguage
    PutU32(strh, 0);  // dwInitialFrames
    PutU32(strh, scale);
    PutU32(strh, rate);
    PutU32(strh, 0);  // dwStart
    // The stream's length defaults to the number of chunks planned for it, and its suggested
    // buffer size is the largest of them.
    PutU32(strh, header.length.value_or(length));
    PutU32(strh, suggested);
    PutU32(strh, 0xFFFFFFFFu);  // dwQuality
    // dwSampleSize is 2 for audio and 0 otherwise.
    PutU32(strh, stream == kAudio ? 2 : 0);
    PutU16(strh, 0);
    PutU16(strh, 0);
    PutU16(strh, video ? static_cast<uint16_t>(width) : 0);
    PutU16(strh, video ? static_cast<uint16_t>(height) : 0);

    QByteArray strf;
    PutId(strf, "strf");
    if (video) {
        // BITMAPINFOHEADER: 40 bytes, one plane, 24 bits, with an image size of width × height ×
        // 3.
        PutU32(strf, 40);
        PutU32(strf, 40);
        PutU32(strf, width);
        PutU32(strf, height);
        PutU16(strf, 1);
        PutU16(strf, 24);
        PutId(strf, "H264");
        PutU32(strf, width * height * 3);
        for (int i = 0; i < 4; ++i) {
            PutU32(strf, 0);
        }
    } else if (stream == kAudio) {
        // PCM WAVEFORMATEX: one channel, 8000 Hz, 16000 bytes per second, 2-byte blocks, 16 bits
        // per sample.
        PutU32(strf, 16);
        PutU16(strf, 1);
        PutU16(strf, 1);
        PutU32(strf, 8000);
        PutU32(strf, 16000);
        PutU16(strf, 2);
        PutU16(strf, 16);
    } else {
        PutU32(strf, 0);  // the text stream's empty strf, outside the list's walked range
    }

    QByteArray list;
    PutId(list, "LIST");
    // The list size counts "strl" plus both subchunks.
    PutU32(list, static_cast<uint32_t>(4 + strh.size() + strf.size()));
    PutId(list, "strl");
    list += strh;
    list += strf;
    return list;
}

QByteArray JunkChunk(uint32_t size)
{
    QByteArray junk;
    PutId(junk, "JUNK");
    PutU32(junk, size);
    // Odd sizes get one pad byte; a size of 5 gives an 8-byte header and 6 zero bytes.
    junk.append(QByteArray(static_cast<qsizetype>(size + (size & 1)), '\0'));
    return junk;
}

QByteArray SyntheticFrame(const AviFixtureOptions& o, int stream, int frame, uint32_t size, bool key)
{
    // Zero bytes unless patternPayload is set; the pattern depends on frame, position and stream.
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    if (o.patternPayload) {
        for (uint32_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>((frame * 31 + static_cast<int>(i) * 7 + stream * 101) & 0xFF);
        }
    }
    QByteArray prefix;
    // Only frame 0 carries the parameter sets, so its prefix is 21 + 5 = 26 bytes.
    if (frame == 0) {
        prefix.append(kParameterSets, kParameterSetsSize);
    }
    prefix.append("\x00\x00\x00\x01", 4);
    // The low five bits of this byte give NAL type 5 for key frames and 1 otherwise, which is how
    // AnnexBFrames tells key from non-key slices.
    prefix.append(key ? '\x65' : '\x41');
    // The prefix is cut to size, so frames of fewer than 5 bytes (26 for frame 0) hold only part
    // of it.
    std::memcpy(bytes.data(), prefix.constData(), std::min<size_t>(size, static_cast<size_t>(prefix.size())));
    return bytes;
}

QByteArray PatternPayload(const AviFixtureOptions& o, int seed, uint32_t size)
{
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    if (o.patternPayload) {
        for (uint32_t i = 0; i < size; ++i) {
            // Seeded by Write from the chunk's offset, so audio chunks differ from one another.
            bytes[i] = static_cast<char>((seed * 13 + static_cast<int>(i) * 3) & 0xFF);
        }
    }
    return bytes;
}

// The generated text stream: per second one "G" chunk, then the "M" chunks.
std::vector<AviTextChunk> GeneratedText(const AviFixtureOptions& o, AviManifest& manifest)
{
    std::vector<AviTextChunk> text;
    int motion = 0;
    for (int s = 0; s < o.seconds; ++s) {
        if (o.gps) {
            // UTC starts at 03:00:00 and steps one second per chunk; s = 0 gives hhmmss 30000,
            // written as "030000.000".
            const int utc = 3 * 3600 + s;
            const int hhmmss = utc / 3600 % 24 * 10000 + utc / 60 % 60 * 100 + utc % 60;
            // latUnits 232475 is written as "3723.2475", i.e. 37° 23.2475'.
            const int latUnits = (232475 + 37 * s) % 600000;  // minutes × 10^4
            const int lonUnits = (583416 + 29 * s) % 600000;
            const int knotTenths = (s * 7) % 600;
            const QByteArray knots =
                o.gpsKnots ? *o.gpsKnots
                           : QByteArray::number(knotTenths / 10) + "." + QByteArray::number(knotTenths % 10);
            const QByteArray fields = QByteArray::number(hhmmss).rightJustified(6, '0') + ".000,A,37"
                                      + QByteArray::number(latUnits / 10000).rightJustified(2, '0') + "."
                                      + QByteArray::number(latUnits % 10000).rightJustified(4, '0') + ",N,121"
                                      + QByteArray::number(lonUnits / 10000).rightJustified(2, '0') + "."
                                      + QByteArray::number(lonUnits % 10000).rightJustified(4, '0') + ",E," + knots
                                      + ",054.7,070513,,";
            text.push_back({GprmcChunk(fields), std::nullopt});
            AviExpectedFix fix;
            // Minutes become degrees, so 23.2475' adds 0.387458...°.
            fix.latitude = 37 + latUnits / 1e4 / 60.0;
            fix.longitude = 121 + lonUnits / 1e4 / 60.0;
            // Knots are converted to km/h.
            fix.speed = knots.toDouble() * 1.852;
            const int shifted = hhmmss + 90000;
            // The expected time of day is UTC plus nine hours, wrapped at midnight: 03:00:00 gives
            // 120000, and 20:00:00 gives 290000 - 240000 = 050000.
            fix.timeOfDay = shifted >= 240000 ? shifted - 240000 : shifted;
            manifest.fixes.push_back(fix);
        }
        // motion counts on across seconds, so the byte pattern does not restart each second.
        for (int m = 0; m < o.motionPerSecond; ++m, ++motion) {
            const std::array<int8_t, 6> b{
                static_cast<int8_t>(motion * 5 % 64 - 32), static_cast<int8_t>(motion * 3 % 64 - 32), 32,
                static_cast<int8_t>(-(motion % 16)),       static_cast<int8_t>(motion % 8),           -1};
            text.push_back({MotionChunk(b), std::nullopt});
            // One byte step is 1/32, so the constant 32 in b[2] is expected as 1.0.
            constexpr double g = 0.03125;
            manifest.samples.push_back({b[0] * g, b[1] * g, b[2] * g, b[3] * g, b[4] * g, b[5] * g});
        }
    }
    return text;
}

}  // namespace

std::vector<AviChunkRecord> AviManifest::ChunksOf(const std::string& id) const
{
    std::vector<AviChunkRecord> result;
    std::copy_if(chunks.begin(), chunks.end(), std::back_inserter(result),
                 [&](const AviChunkRecord& c) { return c.id == id; });
    return result;
}

QByteArray GprmcChunk(const QByteArray& fieldsAfterName)
{
    // The checksum is the XOR of every byte between '$' and '*', written as two upper-case hex
    // digits, so a sum of 0x0A gives "0A".
    const QByteArray body = "GPRMC," + fieldsAfterName;
    unsigned char sum = 0;
    for (const char c : body) {
        sum ^= static_cast<unsigned char>(c);
    }
    return "G$" + body + "*" + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}

QByteArray MotionChunk(std::array<int8_t, 6> bytes)
{
    // An "M" followed by the six signed bytes, raw.
    QByteArray chunk("M");
    for (const int8_t b : bytes) {
        chunk.append(static_cast<char>(b));
    }
    return chunk;
}

AviFixtureBuilder::AviFixtureBuilder(AviFixtureOptions o) : options(std::move(o)) {}

AviManifest AviFixtureBuilder::Write(const QString& path) const
{
    const AviFixtureOptions& o = options;
    AviManifest manifest;

    // Real frame data wins, then an explicit count; otherwise seconds × rate / scale, rounded, so
    // 10 seconds at rate 30 and scale 1 gives 300.
    const auto framesOf = [&](int stream, const std::optional<int>& given, const std::vector<AnnexBFrame>& data) {
        if (!data.empty()) {
            return static_cast<int>(data.size());
        }
        if (given) {
            return *given;
        }
        const AviStreamHeader& h = o.streams[static_cast<size_t>(stream)];
        const double fps = static_cast<double>(h.rate.value_or(kDefaultRates[static_cast<size_t>(stream)]))
                           / h.scale.value_or(kDefaultScales[static_cast<size_t>(stream)]);
        return static_cast<int>(std::llround(o.seconds * fps));
    };
    const int front = framesOf(kFront, o.frontFrames, o.frontData);
    const int rear = framesOf(kRear, o.rearFrames, o.rearData);

    // The movie data, in the order the recorder interleaves it.
    std::vector<AviTextChunk> text = o.textChunks ? *o.textChunks : GeneratedText(o, manifest);
    // A foreign layout drops the text stream entirely, including the fixes and samples the
    // generator has already put in the manifest.
    if (o.foreignLayout) {
        text.clear();
        manifest.fixes.clear();
        manifest.samples.clear();
    }
    std::vector<PlannedChunk> plan;
    const auto videoChunk = [&](int stream, int frame) {
        PlannedChunk c;
        c.id = stream == kFront ? "00dc" : "01dc";
        c.stream = stream;
        c.frame = frame;
        const std::vector<AnnexBFrame>& data = stream == kFront ? o.frontData : o.rearData;
        // With no keyFrame callback, every gop-th frame is a key frame; a gop below 1 counts as 1.
        bool key = o.keyFrame ? o.keyFrame(stream, frame) : frame % std::max(1, o.gop) == 0;
        if (!data.empty()) {
            // Real frames set both the size and the key flag, overriding the callback.
            c.data = data[static_cast<size_t>(frame)].bytes;
            c.size = static_cast<uint32_t>(c.data.size());
            key = data[static_cast<size_t>(frame)].key;
        } else if (o.frameSize) {
            c.size = o.frameSize(stream, frame);
        } else {
            // For example, frame 7 as a non-key frame is 2000 + 91 % 50 = 2041 bytes.
            c.size = (key ? 6000u : 2000u) + static_cast<uint32_t>(frame * 13 % 50);
        }
        c.flags = o.videoFlags ? o.videoFlags(stream, frame, key) : key ? kKeyFrameFlag : 0;
        c.key = key;
        plan.push_back(c);
    };
    const auto otherChunk = [&](const char* id, int stream, uint32_t size, QByteArray data) {
        PlannedChunk c;
        c.id = id;
        c.stream = stream;
        c.size = size;
        c.flags = kKeyFrameFlag;
        c.data = std::move(data);
        plan.push_back(c);
    };
    const auto textChunk = [&](size_t k) {
        const AviTextChunk& t = text[k];
        otherChunk(t.id.c_str(), kText, t.sizeField.value_or(static_cast<uint32_t>(t.data.size())), t.data);
    };
    // Up to rearLead rear frames go ahead of the first front frame.
    const int lead = std::min(o.rearLead, rear);
    size_t nextRear = 0;
    while (nextRear < static_cast<size_t>(lead)) {
        videoChunk(kRear, static_cast<int>(nextRear++));
    }
    size_t nextText = 0;
    for (int i = 0; i < front; ++i) {
        videoChunk(kFront, i);
        // Rear frames are spread evenly over the front ones. With 4 front, 2 rear and no lead, r0
        // follows f0 (0 ≤ 0) and r1 follows f2 (4 ≤ 8), since at f1 it is 4 ≤ 4·1 = 4? no: at f1
        // the test is 4 ≤ 2 and fails.
        while (nextRear < static_cast<size_t>(rear)
               && static_cast<int64_t>(nextRear - static_cast<size_t>(lead)) * front
                      <= static_cast<int64_t>(i) * (rear - lead)) {
            videoChunk(kRear, static_cast<int>(nextRear++));
        }
        otherChunk("02wb", kAudio, o.audioChunkSize, {});
        // Audio chunks take the number of the front frame they follow.
        plan.back().frame = i;
        // Text chunks follow the same proportional rule as rear frames: chunk k goes after front
        // frame i once k × front ≤ i × text count.
        while (nextText < text.size()
               && static_cast<int64_t>(nextText) * front
                      <= static_cast<int64_t>(i) * static_cast<int64_t>(text.size())) {
            textChunk(nextText++);
        }
        if (o.moviJunkSize && i == o.moviJunkAfter) {
            PlannedChunk junk;
            junk.id = "JUNK";
            junk.size = o.moviJunkSize;
            // Kept out of idx1, and with stream -1 it is not counted in any stream.
            junk.indexed = false;
            plan.push_back(junk);
        }
    }
    // Whatever the proportional placement left over goes at the end, for example all chunks when
    // front is 0.
    while (nextRear < static_cast<size_t>(rear)) {
        videoChunk(kRear, static_cast<int>(nextRear++));
    }
    while (nextText < text.size()) {
        textChunk(nextText++);
    }

    // Header: RIFF, hdrl with avih and the stream lists.
    const int streamCount = o.foreignLayout ? 3 : 4;
    std::array<uint32_t, 4> counts{};
    std::array<uint32_t, 4> largest{};
    for (const PlannedChunk& c : plan) {
        if (c.stream >= 0) {
            ++counts[static_cast<size_t>(c.stream)];
            largest[static_cast<size_t>(c.stream)] = std::max(largest[static_cast<size_t>(c.stream)], c.size);
        }
    }
    QByteArray lists;
    std::vector<int64_t> listOffsets;
    // Runs one step past the last stream so hdrl junk can also go after the final list, when
    // hdrlJunkBefore equals streamCount.
    for (int s = 0; s <= streamCount; ++s) {
        if (o.hdrlJunkSize && s == o.hdrlJunkBefore) {
            lists += JunkChunk(o.hdrlJunkSize);
        }
        if (s < streamCount) {
            listOffsets.push_back(lists.size());
            lists += StreamList(o, s, counts[static_cast<size_t>(s)], largest[static_cast<size_t>(s)]);
        }
    }
    QByteArray header;
    PutId(header, o.riffId.value_or("RIFF"));
    PutU32(header, 0);  // RIFF size, set below
    PutId(header, o.formType.value_or("AVI "));
    PutId(header, "LIST");
    // The hdrl size covers "hdrl", the avih header and body, and the stream lists.
    PutU32(header, static_cast<uint32_t>(4 + 8 + kAvihSize + lists.size()));
    PutId(header, "hdrl");
    manifest.avihOffset = header.size();
    PutId(header, "avih");
    PutU32(header, kAvihSize);
    const AviStreamHeader& fh = o.streams[kFront];
    const double frontRate = fh.rate.value_or(kDefaultRates[kFront]);
    const double frontScale = fh.scale.value_or(kDefaultScales[kFront]);
    // Microseconds per front frame, capped at 4e9: rate 30 and scale 1 give 33333.
    PutU32(header, frontRate > 0 ? static_cast<uint32_t>(std::min(1e6 * frontScale / frontRate, 4e9)) : 0);
    PutU32(header, 0);  // dwMaxBytesPerSec
    PutU32(header, o.paddingGranularity.value_or(0));
    PutU32(header, 0x10);  // AVIF_HASINDEX
    PutU32(header, o.totalFrames.value_or(counts[kFront] + counts[kRear]));
    PutU32(header, 0);  // dwInitialFrames
    PutU32(header, static_cast<uint32_t>(streamCount));
    PutU32(header, std::max(largest[kFront], largest[kRear]));
    PutU32(header, o.width);
    PutU32(header, o.height);
    for (int i = 0; i < 4; ++i) {
        PutU32(header, 0);
    }
    const int64_t listsOffset = header.size();
    header += lists;
    for (const int64_t offset : listOffsets) {
        // LIST, size and "strl" take 12 bytes, so each stored offset points at a "strh" id.
        manifest.strhOffsets.push_back(listsOffset + offset + 12);
    }
    if (o.junkBeforeMoviSize) {
        header += JunkChunk(o.junkBeforeMoviSize);
    }
    manifest.moviOffset = header.size();
    PutId(header, "LIST");
    PutU32(header, 0);  // movi size, set below
    PutId(header, "movi");
    manifest.firstChunkOffset = header.size();

    // Positions of the movie data, then idx1 and the padding chunk.
    int64_t pos = manifest.firstChunkOffset;
    for (PlannedChunk& c : plan) {
        c.offset = pos;
        // Each chunk takes an 8-byte header, its stored bytes and a pad byte when odd.
        pos += 8 + static_cast<int64_t>(c.Stored()) + (c.Stored() & 1);
    }
    const int64_t moviEnd = pos;
    QByteArray index;
    if (o.writeIndex) {
        for (const PlannedChunk& c : plan) {
            if (c.indexed) {
                PutId(index, c.id);
                PutU32(index, c.flags);
                // Offsets are relative to the "movi" fourcc, so the first chunk is at 4. The size
                // field is the possibly forged one, not the stored length.
                PutU32(index, static_cast<uint32_t>(c.offset - (manifest.moviOffset + 8)));
                PutU32(index, c.size);
            }
        }
        QByteArray idx1;
        PutId(idx1, "idx1");
        PutU32(idx1, o.idx1Size.value_or(static_cast<uint32_t>(index.size())));
        index.prepend(idx1);
        manifest.idx1Offset = moviEnd;
    }
    int64_t total = moviEnd + index.size();
    if (o.exactSize) {
        const int64_t need = *o.exactSize - total;
        // A gap of 1 to 7 bytes cannot hold a JUNK header, and a negative gap means the file is
        // already larger, so both fail.
        if (need != 0 && need < 8) {
            Fail(QStringLiteral("exact size %1 cannot be reached from %2").arg(*o.exactSize).arg(total));
        }
        if (need >= 8) {
            QByteArray pad;
            PutId(pad, "JUNK");
            PutU32(pad, static_cast<uint32_t>(need - 8));
            pad.append(QByteArray(static_cast<qsizetype>(need - 8), '\0'));
            index += pad;
            total += need;
        }
    }
    // The RIFF size includes any padding; the movi size runs from the "movi" fourcc to the end of
    // the last chunk.
    SetU32(header, 4, o.riffSize.value_or(static_cast<uint32_t>(total - 8)));
    SetU32(header, manifest.moviOffset + 4, static_cast<uint32_t>(moviEnd - manifest.moviOffset - 8));

    // A power cut leaves no index and zeroed sizes and counts.
    int64_t cut = -1;
    if (o.powerCut && plan.empty()) {
        Fail(QStringLiteral("a power cut needs movie data to cut into"));
    }
    if (o.powerCut) {
        // The fraction applies to the absolute offset moviEnd. The cut falls in the last chunk
        // starting at or before the target, or in the first chunk when none does.
        const int64_t target = static_cast<int64_t>(*o.powerCut * static_cast<double>(moviEnd));
        const PlannedChunk* inside = &plan.front();
        for (const PlannedChunk& c : plan) {
            if (c.offset <= target) {
                inside = &c;
            }
        }
        // Half the payload survives, at least 1 byte: a chunk at 10000 storing 2041 bytes is cut
        // at 11028. Chunks of fewer than 2 bytes are cut inside their header.
        cut = inside->offset + 8 + std::max<int64_t>(1, inside->Stored() / 2);
        if (inside->Stored() < 2) {
            cut = inside->offset + 4;
        }
        SetU32(header, 4, 0);
        SetU32(header, manifest.moviOffset + 4, 0);
        // avih+24 is dwTotalFrames and strh+40 is dwLength; both are zeroed along with the RIFF
        // and movi sizes.
        SetU32(header, manifest.avihOffset + 24, 0);
        for (const int64_t strh : manifest.strhOffsets) {
            SetU32(header, strh + 40, 0);
        }
        index.clear();
        manifest.idx1Offset = -1;
        // The padding went out with the index, so the file ends at moviEnd before any cut.
        total = moviEnd;
    }
    if (o.truncateAt) {
        // When both a power cut and truncateAt are given, the earlier offset wins.
        cut = cut < 0 ? *o.truncateAt : std::min(cut, *o.truncateAt);
    }

    FixtureFile file(path);
    file.Put(0, header);
    for (const PlannedChunk& c : plan) {
        QByteArray head;
        PutId(head, c.id);
        PutU32(head, c.size);
        // Every chunk header is written, even for chunks whose payload is left as a hole.
        file.Put(c.offset, head);
        const bool isText = c.stream == kText;
        // Skipped payloads become holes that read back as zeros; a sparse file still keeps its
        // text payloads.
        if ((o.sparse && !isText) || (o.junkAsHole && c.id == "JUNK")) {
            continue;
        }
        QByteArray data = c.data;
        if (c.stream == kFront || c.stream == kRear) {
            if (data.isEmpty()) {
                data = SyntheticFrame(o, c.stream, c.frame, c.size, c.key);
            }
        } else if (!isText) {
            data = PatternPayload(o, static_cast<int>(c.offset & 0xFFFF), c.size);
        }
        // Pads or cuts the payload to the stored length and its pad byte.
        data.resize(static_cast<qsizetype>(c.Stored() + (c.Stored() & 1)), '\0');
        file.Put(c.offset + 8, data);
    }
    if (!index.isEmpty()) {
        file.Put(moviEnd, index);
    }
    int64_t size = total;
    // The cut is recorded only when it falls inside the file; a truncateAt at or past the end
    // changes nothing.
    if (cut >= 0 && cut < total) {
        size = cut;
        manifest.cutOffset = cut;
    }
    file.Resize(size);
    if (o.zeroTail) {
        // Extending past the end adds zeros without writing them.
        size += o.zeroTail;
        file.Resize(size);
    }

    for (const PlannedChunk& c : plan) {
        // Chunks that start at or after the cut are left out. A chunk cut through its middle is
        // still listed with its full size.
        if (manifest.cutOffset >= 0 && c.offset >= manifest.cutOffset) {
            break;
        }
        manifest.chunks.push_back({c.id, c.offset, c.size, c.flags, c.indexed, c.frame});
        if (c.stream >= 0) {
            ++manifest.streamCounts[static_cast<size_t>(c.stream)];
        }
    }
    if (manifest.cutOffset >= 0 && manifest.idx1Offset >= manifest.cutOffset) {
        manifest.idx1Offset = -1;
    }
    manifest.fileSize = size;
    return manifest;
}

// Splits an Annex B stream into frames. The result is empty when no start code is found, and bytes
// before the first start code are dropped.
std::vector<AnnexBFrame> AnnexBFrames(QByteArrayView stream)
{
    // Start of every NAL unit (its start code included) and of its header.
    struct Unit {
        qsizetype start;
        qsizetype header;
    };
    std::vector<Unit> units;
    for (qsizetype i = 0; i + 3 <= stream.size(); ++i) {
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
            // A zero before 00 00 01 is taken into the start code, so 4-byte start codes stay
            // whole.
            const qsizetype start = i > 0 && stream[i - 1] == 0 ? i - 1 : i;
            units.push_back({start, i + 3});
            // Skips past the "01", so the next search starts after this start code.
            i += 2;
        }
    }
    std::vector<AnnexBFrame> frames;
    bool haveSlice = false;
    qsizetype frameStart = units.empty() ? 0 : units.front().start;
    bool key = false;
    const auto finish = [&](qsizetype end) {
        if (end > frameStart) {
            frames.push_back({stream.sliced(frameStart, end - frameStart).toByteArray(), key});
        }
        frameStart = end;
        key = false;
        haveSlice = false;
    };
    for (const Unit& unit : units) {
        // A start code at the very end has no header byte; scanning stops there, but the final
        // finish still keeps those bytes in the last frame.
        if (unit.header >= stream.size()) {
            break;
        }
        const int type = stream[unit.header] & 0x1F;
        const bool slice = type == 1 || type == 5;
        const bool firstSliceOfPicture =
            slice && unit.header + 1 < stream.size() && (static_cast<unsigned char>(stream[unit.header + 1]) & 0x80);
        const bool startsUnit =
            type == 9 || ((type == 6 || type == 7 || type == 8) && haveSlice) || (firstSliceOfPicture && haveSlice);
        if (startsUnit) {
            finish(unit.start);
        }
        haveSlice = haveSlice || slice;
        // A frame is a key frame if any of its units is an IDR slice.
        key = key || type == 5;
    }
    if (!units.empty()) {
        finish(stream.size());
    }
    return frames;
}

}  // namespace testsupport
