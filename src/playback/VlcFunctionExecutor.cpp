/*
 * Loads libvlc with dlopen, fills a VlcFunctionTable through dlsym and refuses the library unless
 * every listed entry resolved. A single process-wide binding sits behind a mutex and is never
 * rebuilt once DestroyInstance has run. Each logged wrapper goes through Logged, which checks the
 * handles, writes one log line and then calls the table entry. Free helpers build the argument
 * list a libvlc instance is created with and turn Qt paths into native file-name bytes.
 */
#include "playback/VlcFunctionExecutor.h"

#include "core/Logger.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <mutex>

namespace {

// Serves as the class name in every line and, for load failures, as the method name too.
const QString kClassName = QStringLiteral("VlcFunctionExecutor");

// Joins the user-facing text with the loader's detail in parentheses, the detail decoded as local
// 8-bit text.
void LogLoadFailure(const char* text, const std::string& detail)
{
    Logger::GetInstance().Log(QString::fromUtf8(text) + " (" + QString::fromLocal8Bit(detail.c_str()) + ")", kClassName,
                              kClassName, 3, 3);
}

// The mutex guards instance and instanceDestroyed together, so a GetInstance racing
// DestroyInstance gets either the live binding or null.
std::mutex instanceMutex;
std::unique_ptr<VlcFunctionExecutor> instance;
bool instanceDestroyed = false;

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// The macro expands once per listed name, assigning each member from the resolver in list order; a
// name the resolver does not find leaves a null entry.
void VlcFunctionTable::Resolve(const Resolver& resolver)
{
    // dlsym hands out object pointers; POSIX guarantees they convert to
    // function pointers.
#define KESTROV_VLC_RESOLVE(name) name = reinterpret_cast<decltype(name)>(resolver(#name));
    KESTROV_VLC_FUNCTIONS(KESTROV_VLC_RESOLVE)
#undef KESTROV_VLC_RESOLVE
}

std::size_t VlcFunctionTable::FilledCount() const
{
    std::size_t count = 0;
// Each non-null entry adds one, so the result runs from 0 to 46.
#define KESTROV_VLC_COUNT(name) count += name != nullptr ? 1 : 0;
    KESTROV_VLC_FUNCTIONS(KESTROV_VLC_COUNT)
#undef KESTROV_VLC_COUNT
    return count;
}

std::string_view VlcFunctionTable::FirstMissing() const
{
// Entries are checked in list order, so the name logged for a given incomplete library is always
// the earliest missing one.
#define KESTROV_VLC_MISSING(name)                                                                                      \
    if (name == nullptr)                                                                                               \
        return #name;
    KESTROV_VLC_FUNCTIONS(KESTROV_VLC_MISSING)
#undef KESTROV_VLC_MISSING
    return {};
}

#pragma GCC diagnostic pop

VlcFunctionExecutor* VlcFunctionExecutor::GetInstance()
{
    // Held through construction, so two first calls load the library once; a VlcLoadError from
    // make_unique releases the lock and leaves instance null, and the next call tries again.
    std::lock_guard lock(instanceMutex);
    if (instanceDestroyed)
        return nullptr;
    if (!instance)
        instance = std::make_unique<VlcFunctionExecutor>();
    return instance.get();
}

void VlcFunctionExecutor::DestroyInstance()
{
    std::lock_guard lock(instanceMutex);
    // The flag set after reset keeps later GetInstance calls from loading the library again during
    // shutdown.
    instance.reset();
    instanceDestroyed = true;
}

std::vector<std::string> VlcFunctionExecutor::DefaultCandidates()
{
    std::vector<std::string> candidates;
    // The program folder's copy is tried first so it is preferred over the system's; the bare name
    // then leaves the lookup to dlopen's own search.
    const std::string beside = GetModuleDirectory() + "/" + kLibraryName;
    if (QFileInfo::exists(QFile::decodeName(beside.c_str())))
        candidates.push_back(beside);
    candidates.push_back(kLibraryName);
    return candidates;
}

VlcFunctionExecutor::VlcFunctionExecutor(const std::vector<std::string>& candidates)
{
    // Kept when the candidate list is empty, so the log still carries a reason.
    std::string lastError = "no candidate";
    for (const std::string& candidate : candidates) {
        // RTLD_NOW makes unresolved dependencies fail here instead of at a later call; RTLD_LOCAL
        // keeps libvlc's symbols out of the global namespace.
        library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library)
            break;
        const char* error = dlerror();
        // dlerror can return null; the candidate path is then logged instead.
        lastError = error ? error : candidate;
    }
    if (!library) {
        LogLoadFailure(kLibraryMissingText, lastError);
        throw VlcLoadError(kLibraryMissingText);
    }
    ImportFunctions();
    // An opened library lacking any listed function is refused: the first missing name is logged,
    // the table emptied so it keeps no addresses into the closed library, and the handle closed.
    if (!IsImported()) {
        LogLoadFailure(kFunctionMissingText, std::string(functions.FirstMissing()));
        functions.Clear();
        dlclose(library);
        library = nullptr;
        throw VlcLoadError(kFunctionMissingText);
    }
}

VlcFunctionExecutor::~VlcFunctionExecutor()
{
    if (library)
        dlclose(library);
}

void VlcFunctionExecutor::ImportFunctions()
{
    void* handle = library;
    // The handle is captured by value, so the resolver does not refer back to this object.
    ImportFunctions([handle](const char* name) { return dlsym(handle, name); });
}

void VlcFunctionExecutor::ImportFunctions(const VlcFunctionTable::Resolver& resolver)
{
    functions.Resolve(resolver);
}

bool VlcFunctionExecutor::IsImported() const
{
    // Complete only when all 46 entries are non-null.
    return functions.FilledCount() == kVlcFunctionNames.size();
}

void VlcFunctionExecutor::LogCall(const QString& message, const QString& method)
{
    Logger::GetInstance().Log(message, kClassName, method, 3, 3);
}

namespace {

// A logged operation: nothing at all without its handles, else one line and
// the call.
template <typename Call>
void Logged(bool handlesGiven, const char* message, const char* method, Call call)
{
    // The pointer arguments convert to handlesGiven, so a null player, or for set_media a null
    // media, skips both the log line and the call.
    if (!handlesGiven)
        return;
    VlcFunctionExecutor::LogCall(message, method);
    call();
}

template <typename Call>
int Logged(bool handlesGiven, const char* message, const char* method, int none, Call call)
{
    // none is the result without handles: -1 from play and set_track, 0 from is_playing.
    if (!handlesGiven)
        return none;
    VlcFunctionExecutor::LogCall(message, method);
    return call();
}

}  // namespace

int VlcFunctionExecutor::libvlc_media_player_play(libvlc_media_player_t* player)
{
    return Logged(player, "Media Player Play", "libvlc_media_player_play", -1,
                  [&] { return functions.libvlc_media_player_play(player); });
}

void VlcFunctionExecutor::libvlc_media_player_stop(libvlc_media_player_t* player)
{
    Logged(player, "Media Player Stop", "libvlc_media_player_stop",
           [&] { functions.libvlc_media_player_stop(player); });
}

void VlcFunctionExecutor::libvlc_media_player_set_media(libvlc_media_player_t* player, libvlc_media_t* media)
{
    Logged(player && media, "Media Player Set Media", "libvlc_media_player_set_media",
           [&] { functions.libvlc_media_player_set_media(player, media); });
}

void VlcFunctionExecutor::libvlc_media_player_set_pause(libvlc_media_player_t* player)
{
    Logged(player, "Media Player Set Pause", "libvlc_media_player_set_pause",
           [&] { functions.libvlc_media_player_set_pause(player, 1); });
}

int VlcFunctionExecutor::libvlc_media_player_is_playing(libvlc_media_player_t* player)
{
    return Logged(player, "Media Player is Playing", "libvlc_media_player_is_playing", 0,
                  [&] { return functions.libvlc_media_player_is_playing(player); });
}

void VlcFunctionExecutor::libvlc_audio_set_volume(libvlc_media_player_t* player, int volume)
{
    Logged(player, "Audio Set Volume", "libvlc_audio_set_volume",
           [&] { functions.libvlc_audio_set_volume(player, volume); });
}

void VlcFunctionExecutor::libvlc_media_player_set_rate(libvlc_media_player_t* player, float rate)
{
    Logged(player, "Media Player Set Rate", "libvlc_media_player_set_rate",
           [&] { functions.libvlc_media_player_set_rate(player, rate); });
}

void VlcFunctionExecutor::libvlc_media_player_set_position(libvlc_media_player_t* player, float position)
{
    Logged(player, "Media Player Set Position", "libvlc_media_player_set_position",
           [&] { functions.libvlc_media_player_set_position(player, position); });
}

int VlcFunctionExecutor::libvlc_video_set_track(libvlc_media_player_t* player, int track)
{
    return Logged(player, "Set Track", "libvlc_video_set_track", -1,
                  [&] { return functions.libvlc_video_set_track(player, track); });
}

void VlcFunctionExecutor::libvlc_video_take_snapshot(libvlc_media_player_t* player, const std::string& utf8Path)
{
    Logged(player, "Snap Shot", "libvlc_video_take_snapshot",
           [&] { functions.libvlc_video_take_snapshot(player, 0, utf8Path.c_str(), 0, 0); });
}

std::string GetModuleDirectory()
{
    // encodeName gives the native file-name bytes, the form dlopen and the argument strings take.
    return QFile::encodeName(Paths::ProgramFolder()).toStdString();
}

std::string MakePluginPathArgument(const std::string& folder)
{
    return "--plugin-path=" + folder + "/plugins";
}

std::vector<std::string> MakeVlcArguments(bool vflip, bool hflip)
{
    // libvlc converts each frame to the size a pane paints in one pass of its
    // scaler: area averaging keeps detail in the large reductions of view
    // mode 3 and costs least there (scripts/bench-playback measures the
    // scalers).
    std::vector<std::string> arguments = {"-I",
                                          "dummy",
                                          "--ignore-config",
                                          "--no-osd",
                                          "--disable-screensaver",
                                          "--no-snapshot-preview",
                                          "--swscale-mode=5"};
    // With no flip the seven fixed arguments are the whole list; one flip adds the filter and its
    // type, e.g. vflip alone gives nine, ending in --transform-type=vflip.
    if (!vflip && !hflip)
        return arguments;
    arguments.push_back("--video-filter=transform");
    // The transform filter keeps only its last type, so both flips together
    // are the half turn.
    if (vflip && hflip)
        arguments.push_back("--transform-type=180");
    else
        arguments.push_back(hflip ? "--transform-type=hflip" : "--transform-type=vflip");
    return arguments;
}

std::vector<std::string> MakeInstanceArguments(bool vflip, bool hflip, const std::string& programFolder)
{
    std::vector<std::string> arguments = MakeVlcArguments(vflip, hflip);
    // Without an existing plugins directory no --plugin-path argument is passed at all.
    if (QFileInfo(QFile::decodeName((programFolder + "/plugins").c_str())).isDir())
        arguments.push_back(MakePluginPathArgument(programFolder));
    return arguments;
}

bool ConvertToUtf8Path(std::string& out, const QString& path)
{
    // A U+0000 would cut the path short once it is handed on as a C string.
    if (path.contains(QChar(u'\0')))
        return false;
    const QByteArray bytes = QFile::encodeName(path);
    // One byte of PATH_MAX stays for the terminator: with PATH_MAX 4096, 4095 bytes pass and 4096
    // fail.
    if (bytes.size() > PATH_MAX - 1)
        return false;
    out.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}
