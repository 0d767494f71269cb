/*
 * Lists the libvlc functions once as an X-macro and expands it into a table of typed function
 * pointers, one per name, and into a matching array of the names. VlcFunctionTable fills its
 * entries through a caller-given Resolver, counts the filled ones and reports the first empty one,
 * while kVlcFunctionNames gives the count a complete table must reach. Because members,
 * resolution, counting and names all come from the same list, one line added there reaches each of
 * them, apart from the array's fixed size.
 */
#pragma once
// The libvlc functions the viewer resolves, in resolution order. Every entry
// must be found, also those nothing calls, so that a partial or foreign
// library is refused as a whole.

#include "playback/VlcApi.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

// Each X(name) must name a function declared by vlc.h, since the entry's type is taken from that
// declaration; the order here is the order of resolution and of the missing-name check.
#define KESTROV_VLC_FUNCTIONS(X)                                                                                       \
    X(libvlc_new)                                                                                                      \
    X(libvlc_media_new_path)                                                                                           \
    X(libvlc_media_new_fd)                                                                                             \
    X(libvlc_media_player_new)                                                                                         \
    X(libvlc_media_player_new_from_media)                                                                              \
    X(libvlc_media_release)                                                                                            \
    X(libvlc_media_player_play)                                                                                        \
    X(libvlc_media_player_stop)                                                                                        \
    X(libvlc_media_player_release)                                                                                     \
    X(libvlc_release)                                                                                                  \
    X(libvlc_media_player_set_hwnd)                                                                                    \
    X(libvlc_media_player_set_media)                                                                                   \
    X(libvlc_media_player_get_media)                                                                                   \
    X(libvlc_media_player_set_pause)                                                                                   \
    X(libvlc_media_event_manager)                                                                                      \
    X(libvlc_media_player_is_playing)                                                                                  \
    X(libvlc_media_player_event_manager)                                                                               \
    X(libvlc_event_attach)                                                                                             \
    X(libvlc_event_detach)                                                                                             \
    X(libvlc_media_parse)                                                                                              \
    X(libvlc_media_parse_async)                                                                                        \
    X(libvlc_video_get_adjust_float)                                                                                   \
    X(libvlc_video_set_adjust_float)                                                                                   \
    X(libvlc_video_get_adjust_int)                                                                                     \
    X(libvlc_video_set_adjust_int)                                                                                     \
    X(libvlc_audio_get_volume)                                                                                         \
    X(libvlc_audio_set_volume)                                                                                         \
    X(libvlc_media_player_get_rate)                                                                                    \
    X(libvlc_media_player_set_rate)                                                                                    \
    X(libvlc_media_player_get_position)                                                                                \
    X(libvlc_media_player_set_position)                                                                                \
    X(libvlc_video_get_track_count)                                                                                    \
    X(libvlc_video_get_track)                                                                                          \
    X(libvlc_video_set_track)                                                                                          \
    X(libvlc_video_take_snapshot)                                                                                      \
    X(libvlc_video_get_aspect_ratio)                                                                                   \
    X(libvlc_video_set_aspect_ratio)                                                                                   \
    X(libvlc_media_add_option)                                                                                         \
    X(libvlc_media_player_get_state)                                                                                   \
    X(libvlc_video_get_scale)                                                                                          \
    X(libvlc_video_set_crop_geometry)                                                                                  \
    X(libvlc_video_get_crop_geometry)                                                                                  \
    X(libvlc_video_set_format_callbacks)                                                                               \
    X(libvlc_video_set_callbacks)                                                                                      \
    X(libvlc_media_player_set_time)                                                                                    \
    X(libvlc_media_get_stats)

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// The deprecation warnings are silenced around the struct because taking the type of a deprecated
// function's address raises them.
struct VlcFunctionTable {
// decltype(&::name) gives each member the exact pointer type of libvlc's declaration; the ::
// reaches the global function instead of the member of the same name being declared, and a name
// absent from the header fails to compile.
#define KESTROV_VLC_ENTRY(name) decltype(&::name) name = nullptr;
    KESTROV_VLC_FUNCTIONS(KESTROV_VLC_ENTRY)
#undef KESTROV_VLC_ENTRY

    // Finds a symbol by name; null when the library lacks it.
    using Resolver = std::function<void*(const char* name)>;

    // Fills every entry from resolver, in table order; a missing name leaves
    // its entry empty.
    void Resolve(const Resolver& resolver);
    // The number of non-null entries, from 0 up to the length of the list.
    std::size_t FilledCount() const;
    // The first name whose entry is empty, or an empty view.
    std::string_view FirstMissing() const;
    // Assigning a fresh table sets every entry back to nullptr through the default member
    // initialisers.
    void Clear()
    {
        *this = VlcFunctionTable{};
    }
};

#pragma GCC diagnostic pop

// 46 must equal the list's length: a longer list fails to compile, while a shorter one leaves
// empty views at the end, so FilledCount never reaches the size and IsImported refuses every
// library.
inline constexpr std::array<std::string_view, 46> kVlcFunctionNames = {
#define KESTROV_VLC_NAME(name) #name,
    KESTROV_VLC_FUNCTIONS(KESTROV_VLC_NAME)
#undef KESTROV_VLC_NAME
};
