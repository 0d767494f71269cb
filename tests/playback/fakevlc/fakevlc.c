/* A stand-in for libvlc.so.5: exports the functions the binding resolves,
 * journals every call with its arguments and answers as the test scripts.
 * Built without one function (FAKEVLC_WITHOUT_<name>) to show refusals. C,
 * with no static constructors, so that dlclose really unloads it.
 *
 * Instances, players and media are distinct objects that keep what was set
 * on them, so tests ask the fake what a pane did. Players keep their
 * attached handlers; fakevlc_fire calls them on the caller's thread, as
 * libvlc calls them on its own, and a release waits for those running, as
 * libvlc's does. Every call may come from any thread: the
 * state and the journal sit behind one mutex, which no handler runs under.
 * Players are freed only when the fake is unloaded (a pane may hold one
 * across a reset); a reset starts a new count of players. */

#define _GNU_SOURCE
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <vlc/vlc.h>

#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef FAKEVLC_ID
/* A build may define another value, so a test can tell which of several loaded copies answered. */
#define FAKEVLC_ID 1
#endif

/* Marks the control functions with default visibility, so they can be found through dlsym. */
#define FAKE_API __attribute__((visibility("default")))
/* Attaches beyond this many per player are dropped, though still journaled and answered with 0. */
#define MAX_HANDLERS 16

typedef struct {
    /* Copied from libvlc_new's line after the argument count, and copied again into each player
       made from this instance. */
    char* arguments; /* tab-separated */
} FakeInstance;

typedef struct {
    char* path;
    char* options; /* tab-separated */
} FakeMedia;

typedef struct {
    libvlc_event_type_t type;
    libvlc_callback_t callback;
    void* data;
} FakeHandler;

typedef struct {
    /* Set to playerCount - playerBase when the player is created, so ids restart at 1 after
       fakevlc_reset. */
    int id;            /* 1, 2, ... in creation order since the last reset */
    /* Never read or written; only its address matters, which is unique per player and lets
       FindByEventManager map a manager back to its player. */
    char eventManager; /* its address is the player's event manager */
    char* arguments;   /* its instance's, tab-separated */
    /* A released player stays in players, so getters still answer for it, but fakevlc_fire and
       fakevlc_player_handlers treat it as having no handlers. */
    int released;
    FakeHandler handlers[MAX_HANDLERS];
    int handlerCount;
    /* libvlc_media_player_release waits on handlersDone until this drops to zero. */
    int handlersRunning; /* fakevlc_fire calls in progress */
    char* mediaPath;
    char* mediaOptions;
    int playing;
    /* Set only by a pause that arrives while playing or already paused; play and stop clear it,
       and get_state reads it. */
    int paused; /* a pause came while it played */
    /* -1 until a volume is set, which libvlc_audio_get_volume passes on. */
    int volume;
    float rate;
    float position;
    int track;
    int adjustEnabled;
    float brightness;
} FakePlayer;

/* Guards every static below; handlersDone is broadcast whenever a player's handlersRunning returns
   to zero. */
static pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t handlersDone = PTHREAD_COND_INITIALIZER;
/* The threads running a player's handlers, and whose. A table rather than
 * thread-local storage: the thread sanitizer mishandles the dynamic TLS of a
 * dlopened library on threads that come and go by the thousand. */
#define MAX_RUNNING 64
/* Entries are added by fakevlc_fire before it runs handlers and removed after them. When the table
   is full the thread goes unrecorded, so its calls show 0 in the detailed journal's handler field. */
static struct {
    pthread_t thread;
    const FakePlayer* player;
} running[MAX_RUNNING];
static int runningCount;

/* Both are newline-separated text, and each length excludes the terminating NUL. */
static char* journal;
static size_t journalLength, journalCapacity;
static char* detailed;
static size_t detailedLength, detailedCapacity;

/* players never shrinks before unload. playerBase is the index of the first player made since the
   last reset, so fakevlc_player(0) is that player. */
static FakePlayer** players;
static size_t playerCount, playerCapacity, playerBase;

/* Script flags set by the control functions below; all are zeroed by fakevlc_reset. */
static int nullInstance;
static int nullPlayer;
static int trackResult;
/* Counted down one per track request before trackResult applies. */
static int trackRefusals;
static int snapshotWrites;

/* text must not be NULL: strlen and the copy include the terminator. */
static char* Duplicate(const char* text)
{
    size_t length = strlen(text);
    char* copy = malloc(length + 1);
    memcpy(copy, text, length + 1);
    return copy;
}

/* Grows by doubling, starting at 65536. The + 2 leaves room for the newline and the NUL: with
   65530 used and 10 to add, 65542 exceeds 65536, so the capacity becomes 131072. */
static void Append(char** buffer, size_t* length, size_t* capacity, const char* text)
{
    size_t add = strlen(text);
    if (*length + add + 2 > *capacity) {
        size_t wanted = (*capacity ? *capacity * 2 : 65536);
        while (wanted < *length + add + 2)
            wanted *= 2;
        *buffer = realloc(*buffer, wanted);
        *capacity = wanted;
    }
    /* The NUL lands after the newline and is not counted in *length, so the next Append overwrites
       it. */
    memcpy(*buffer + *length, text, add);
    *length += add;
    (*buffer)[(*length)++] = '\n';
    (*buffer)[*length] = '\0';
}

/* Instances and media the fake made, until released. The binding's tests
 * pass stand-ins of their own, which are never freed. */
static void** owned;
/* Starts at 64 entries and doubles when full. */
static size_t ownedCount, ownedCapacity;

static void Own(void* object)
{
    pthread_mutex_lock(&mutex);
    if (ownedCount == ownedCapacity) {
        ownedCapacity = ownedCapacity ? ownedCapacity * 2 : 64;
        owned = realloc(owned, ownedCapacity * sizeof *owned);
    }
    owned[ownedCount++] = object;
    pthread_mutex_unlock(&mutex);
}

/* True when the fake made object: the caller frees it. */
static int Disown(void* object)
{
    int found = 0;
    pthread_mutex_lock(&mutex);
    /* A NULL object is never found. Removal moves the last entry into the gap, so the order of
       owned is not kept. */
    for (size_t i = 0; object && i < ownedCount && !found; ++i) {
        if (owned[i] == object) {
            owned[i] = owned[--ownedCount];
            found = 1;
        }
    }
    pthread_mutex_unlock(&mutex);
    return found;
}

/* Caller holds the mutex. */
static FakePlayer* FindPlayer(const void* handle)
{
    /* Scans every player, including released ones and those made before a reset, so old handles
       still resolve. */
    for (size_t i = 0; i < playerCount; ++i)
        if (players[i] == handle)
            return players[i];
    return NULL;
}

/* Caller holds the mutex. The static char that libvlc_media_player_event_manager returns for
   unknown players matches no player, so attaches through it keep nothing. */
static FakePlayer* FindByEventManager(const void* manager)
{
    for (size_t i = 0; i < playerCount; ++i)
        if (&players[i]->eventManager == manager)
            return players[i];
    return NULL;
}

/* One journal line: the call's name and arguments; the detailed journal
 * also names the player (0: none or unknown), the thread, and whether the
 * call ran inside one of that player's own handlers. Caller holds the
 * mutex. */
static void RecordLocked(const void* player, const char* format, va_list args)
{
    /* Lines longer than the buffer are cut at 4095 characters. */
    char line[4096];
    vsnprintf(line, sizeof line, format, args);
    Append(&journal, &journalLength, &journalCapacity, line);

    /* Pointers the fake did not make get id 0 in the detailed line. */
    const FakePlayer* known = player ? FindPlayer(player) : NULL;
    const FakePlayer* handlerOf = NULL;
    /* Newest entries first, so a fire nested on the same thread finds the innermost player. */
    for (int i = runningCount - 1; i >= 0 && !handlerOf; --i)
        if (pthread_equal(running[i].thread, pthread_self()))
            handlerOf = running[i].player;
    /* Starts empty, so a failed name lookup leaves a blank field rather than garbage. */
    char thread[32] = "";
    pthread_getname_np(pthread_self(), thread, sizeof thread);
    char full[4200];
    /* Layout is id, thread name, flag, line, separated by tabs. The flag is 1 only when the call
       names the same player whose handler is running on this thread; a call on player 2 from
       player 1's handler gives "2\t<name>\t0\t...". */
    snprintf(full, sizeof full, "%d\t%s\t%d\t%s", known ? known->id : 0, thread, known && handlerOf == known ? 1 : 0,
             line);
    Append(&detailed, &detailedLength, &detailedCapacity, full);
}

/* Lets the compiler check each call's arguments against its format string. */
static void Record(const void* player, const char* format, ...) __attribute__((format(printf, 2, 3)));
static void Record(const void* player, const char* format, ...)
{
    va_list args;
    /* The va_list is consumed once, inside RecordLocked, while the mutex is held. */
    va_start(args, format);
    pthread_mutex_lock(&mutex);
    RecordLocked(player, format, args);
    pthread_mutex_unlock(&mutex);
    va_end(args);
}

/* Everything the fake holds goes with it when it is unloaded. */
__attribute__((destructor)) static void FreeEverything(void)
{
    /* Every player made since load is freed here, released or not, as players never leave the
       array earlier. */
    for (size_t i = 0; i < playerCount; ++i) {
        free(players[i]->arguments);
        free(players[i]->mediaPath);
        free(players[i]->mediaOptions);
        free(players[i]);
    }
    free(players);
    free(owned);
    free(journal);
    free(detailed);
}

/* Control functions for the tests ------------------------------------------ */

FAKE_API int fakevlc_id(void)
{
    return FAKEVLC_ID;
}

/* A copy of the journal (detailed or not); free it with fakevlc_free. */
FAKE_API char* fakevlc_journal_copy(int withDetails)
{
    pthread_mutex_lock(&mutex);
    /* Before anything is recorded the buffers are NULL, so an empty string is copied instead; the
       caller always gets a heap string to free. */
    char* copy = Duplicate(withDetails ? (detailed ? detailed : "") : (journal ? journal : ""));
    pthread_mutex_unlock(&mutex);
    return copy;
}

FAKE_API void fakevlc_free(char* text)
{
    free(text);
}

/* Caller holds the mutex. */
static void ClearJournalLocked(void)
{
    /* The buffers keep their capacity; only the text is emptied. */
    journalLength = detailedLength = 0;
    if (journal)
        journal[0] = '\0';
    if (detailed)
        detailed[0] = '\0';
}

FAKE_API void fakevlc_reset(void)
{
    pthread_mutex_lock(&mutex);
    ClearJournalLocked();
    /* Moving playerBase to the current count restarts ids and indices at the next player, while
       older players stay findable by handle. */
    nullInstance = nullPlayer = trackResult = trackRefusals = snapshotWrites = 0;
    playerBase = playerCount;
    pthread_mutex_unlock(&mutex);
}

FAKE_API void fakevlc_clear_journal(void)
{
    pthread_mutex_lock(&mutex);
    ClearJournalLocked();
    pthread_mutex_unlock(&mutex);
}

FAKE_API void fakevlc_script_null_instance(int on)
{
    pthread_mutex_lock(&mutex);
    nullInstance = on;
    pthread_mutex_unlock(&mutex);
}
FAKE_API void fakevlc_script_null_player(int on)
{
    pthread_mutex_lock(&mutex);
    nullPlayer = on;
    pthread_mutex_unlock(&mutex);
}
/* What libvlc_video_set_track answers once the refusals are used up. */
FAKE_API void fakevlc_script_track_result(int result)
{
    pthread_mutex_lock(&mutex);
    trackResult = result;
    pthread_mutex_unlock(&mutex);
}
/* The next `count` track requests are refused (-1). */
FAKE_API void fakevlc_script_track_refusals(int count)
{
    pthread_mutex_lock(&mutex);
    trackRefusals = count;
    pthread_mutex_unlock(&mutex);
}
/* Whether a snapshot writes its file (a PNG signature) and succeeds. */
FAKE_API void fakevlc_script_snapshot_writes(int on)
{
    pthread_mutex_lock(&mutex);
    snapshotWrites = on;
    pthread_mutex_unlock(&mutex);
}

/* Players made since the last reset, in creation order. */
FAKE_API int fakevlc_player_count(void)
{
    pthread_mutex_lock(&mutex);
    int count = (int)(playerCount - playerBase);
    pthread_mutex_unlock(&mutex);
    return count;
}

FAKE_API libvlc_media_player_t* fakevlc_player(int index)
{
    pthread_mutex_lock(&mutex);
    /* Negative or too-large indices give NULL instead of reading outside the players made since
       the reset. */
    FakePlayer* player =
        index >= 0 && (size_t)index < playerCount - playerBase ? players[playerBase + (size_t)index] : NULL;
    pthread_mutex_unlock(&mutex);
    return (libvlc_media_player_t*)player;
}

/* Calls the handlers the player has attached for event, on this thread, with
 * value as the new position of a position event. A released player has no
 * handlers any more. Returns how many ran. */
FAKE_API int fakevlc_fire(libvlc_media_player_t* handle, int event, float value)
{
    /* Handlers are copied under the lock and run without it, so an attach made during a fire does
       not run in that fire. */
    FakeHandler chosen[MAX_HANDLERS];
    int count = 0;
    pthread_mutex_lock(&mutex);
    FakePlayer* player = FindPlayer(handle);
    /* For a released or unknown player nothing is chosen and no running entry is added, so 0 is
       returned. */
    if (player && player->released)
        player = NULL;
    if (player) {
        for (int i = 0; i < player->handlerCount; ++i)
            if (player->handlers[i].type == event)
                chosen[count++] = player->handlers[i];
        /* Counted even when no handler matches, and balanced after the handlers return, so a
           release waits for any fire in progress. */
        ++player->handlersRunning;
        if (runningCount < MAX_RUNNING) {
            running[runningCount].thread = pthread_self();
            running[runningCount].player = player;
            ++runningCount;
        }
    }
    pthread_mutex_unlock(&mutex);

    /* Zeroed so fields that do not belong to this event read 0. A time event truncates value:
       1500.7 becomes 1500. */
    libvlc_event_t record;
    memset(&record, 0, sizeof record);
    record.type = event;
    record.p_obj = handle;
    if (event == libvlc_MediaPlayerPositionChanged)
        record.u.media_player_position_changed.new_position = value;
    if (event == libvlc_MediaPlayerTimeChanged)
        record.u.media_player_time_changed.new_time = (libvlc_time_t)value;
    for (int i = 0; i < count; ++i)
        chosen[i].callback(&record, chosen[i].data);
    if (player) {
        pthread_mutex_lock(&mutex);
        /* Removes this thread's entry for this player by moving the last entry into its place. */
        for (int i = runningCount - 1; i >= 0; --i) {
            if (pthread_equal(running[i].thread, pthread_self()) && running[i].player == player) {
                running[i] = running[--runningCount];
                break;
            }
        }
        /* Broadcast, not signal, because more than one release may be waiting. */
        if (--player->handlersRunning == 0)
            pthread_cond_broadcast(&handlersDone);
        pthread_mutex_unlock(&mutex);
    }
    return count;
}

/* What was set on a player. Texts are copies: free them with fakevlc_free. */
#define FAKEVLC_GETTER(type, name, field, none)                                                                        \
    FAKE_API type fakevlc_player_##name(libvlc_media_player_t* handle)                                                 \
    {                                                                                                                  \
        pthread_mutex_lock(&mutex);                                                                                    \
        FakePlayer* player = FindPlayer(handle);                                                                       \
        type value = player ? player->field : none;                                                                    \
        pthread_mutex_unlock(&mutex);                                                                                  \
        return value;                                                                                                  \
    }
/* An unknown handle gets the last argument instead, so it reads as released, with volume -1 and
   everything else 0. */
FAKEVLC_GETTER(int, id, id, 0)
FAKEVLC_GETTER(int, released, released, 1)
FAKEVLC_GETTER(int, playing, playing, 0)
FAKEVLC_GETTER(int, volume, volume, -1)
FAKEVLC_GETTER(float, rate, rate, 0)
FAKEVLC_GETTER(float, position, position, 0)
FAKEVLC_GETTER(int, track, track, 0)
FAKEVLC_GETTER(int, adjust_enabled, adjustEnabled, 0)
FAKEVLC_GETTER(float, brightness, brightness, 0)
#undef FAKEVLC_GETTER

static char* TextOf(libvlc_media_player_t* handle, int which)
{
    /* 0 selects the media path, 1 the media options and 2 the instance arguments; an unknown
       player or an unset text gives a copy of the empty string. */
    pthread_mutex_lock(&mutex);
    FakePlayer* player = FindPlayer(handle);
    const char* text = "";
    if (player && which == 0 && player->mediaPath)
        text = player->mediaPath;
    if (player && which == 1 && player->mediaOptions)
        text = player->mediaOptions;
    /* Never NULL, as libvlc_media_player_new always duplicates it. */
    if (player && which == 2)
        text = player->arguments;
    char* copy = Duplicate(text);
    pthread_mutex_unlock(&mutex);
    return copy;
}

FAKE_API char* fakevlc_player_media(libvlc_media_player_t* handle)
{
    return TextOf(handle, 0);
}
FAKE_API char* fakevlc_player_media_options(libvlc_media_player_t* handle)
{
    return TextOf(handle, 1);
}
FAKE_API char* fakevlc_player_arguments(libvlc_media_player_t* handle)
{
    return TextOf(handle, 2);
}

FAKE_API int fakevlc_player_handlers(libvlc_media_player_t* handle, int event)
{
    pthread_mutex_lock(&mutex);
    FakePlayer* player = FindPlayer(handle);
    int count = 0;
    /* A released player reports 0 handlers for every event. */
    for (int i = 0; player && !player->released && i < player->handlerCount; ++i)
        count += player->handlers[i].type == event ? 1 : 0;
    pthread_mutex_unlock(&mutex);
    return count;
}

/* The functions the binding resolves --------------------------------------- */

libvlc_instance_t* libvlc_new(int argc, const char* const* argv)
{
    char line[4096];
    /* used follows what snprintf would have written, and the loop stops once it reaches the buffer
       size, so sizeof line - used never wraps. */
    size_t used = (size_t)snprintf(line, sizeof line, "libvlc_new\t%d", argc);
    /* Skips the tab after the count: for argc 10, "libvlc_new\t10" is 13 characters and the first
       argument starts at 14. */
    const size_t argumentsStart = used + 1;
    for (int i = 0; i < argc && used < sizeof line; ++i)
        used += (size_t)snprintf(line + used, sizeof line - used, "\t%s", argv[i] ? argv[i] : "(null)");
    /* Passed as an argument rather than as the format, so a % inside an argument is printed as is. */
    Record(NULL, "%s", line);
    pthread_mutex_lock(&mutex);
    FakeInstance* instance = NULL;
    if (!nullInstance) {
        instance = calloc(1, sizeof *instance);
        /* With argc 0, or when the count alone fills the buffer, the instance keeps an empty
           argument text. */
        instance->arguments = Duplicate(argc && argumentsStart < sizeof line ? line + argumentsStart : "");
    }
    pthread_mutex_unlock(&mutex);
    /* Own takes the mutex itself, so it runs after the unlock; the mutex is not recursive. */
    if (instance)
        Own(instance);
    return (libvlc_instance_t*)instance;
}

libvlc_media_player_t* libvlc_media_player_new(libvlc_instance_t* handle)
{
    Record(NULL, "libvlc_media_player_new");
    const FakeInstance* instance = (const FakeInstance*)handle;
    pthread_mutex_lock(&mutex);
    FakePlayer* player = NULL;
    /* The script makes creation fail after the call has already been journaled. A NULL instance
       gives the player empty arguments. */
    if (!nullPlayer) {
        player = calloc(1, sizeof *player);
        player->arguments = Duplicate(instance ? instance->arguments : "");
        player->volume = -1;
        player->rate = 1.0f;
        if (playerCount == playerCapacity) {
            playerCapacity = playerCapacity ? playerCapacity * 2 : 64;
            players = realloc(players, playerCapacity * sizeof *players);
        }
        players[playerCount++] = player;
        /* Computed after the player joins the array: the first player since a reset gets 1. */
        player->id = (int)(playerCount - playerBase);
    }
    pthread_mutex_unlock(&mutex);
    return (libvlc_media_player_t*)player;
}

libvlc_event_manager_t* libvlc_media_player_event_manager(libvlc_media_player_t* handle)
{
    Record(handle, "libvlc_media_player_event_manager");
    pthread_mutex_lock(&mutex);
    FakePlayer* player = FindPlayer(handle);
    pthread_mutex_unlock(&mutex);
    /* A player the fake did not make (the binding's tests) gets a stand-in. */
    static char standIn;
    /* Unknown players all share one static char, so their manager is always the same address. */
    return (libvlc_event_manager_t*)(player ? &player->eventManager : &standIn);
}

libvlc_media_t* libvlc_media_new_path(libvlc_instance_t* instance, const char* path)
{
    (void)instance;
    /* Media are always created, whatever the scripts say, and start with no options. */
    Record(NULL, "libvlc_media_new_path\t%s", path);
    FakeMedia* media = calloc(1, sizeof *media);
    media->path = Duplicate(path);
    media->options = Duplicate("");
    Own(media);
    return (libvlc_media_t*)media;
}

int libvlc_event_attach(libvlc_event_manager_t* manager, libvlc_event_type_t event, libvlc_callback_t callback,
                        void* data)
{
    pthread_mutex_lock(&mutex);
    FakePlayer* player = FindByEventManager(manager);
    /* Handlers are stored only for a manager that belongs to a known player. */
    if (player && player->handlerCount < MAX_HANDLERS)
        player->handlers[player->handlerCount++] = (FakeHandler){event, callback, data};
    pthread_mutex_unlock(&mutex);
    /* Recorded after the lock is released, since Record takes the mutex itself. */
    Record(player, "libvlc_event_attach\t%d", event);
    return 0;
}

void libvlc_video_set_aspect_ratio(libvlc_media_player_t* player, const char* aspect)
{
    Record(player, "libvlc_video_set_aspect_ratio\t%s", aspect);
}

void libvlc_media_player_set_pause(libvlc_media_player_t* handle, int pause)
{
    Record(handle, "libvlc_media_player_set_pause\t%d", pause);
    pthread_mutex_lock(&mutex);
    FakePlayer* player = FindPlayer(handle);
    if (player && pause) {
        /* Once set, paused stays set through later pauses; a pause before any play leaves it 0, so
           the state reads stopped. */
        player->paused = player->paused || player->playing;
        player->playing = 0;
    }
    pthread_mutex_unlock(&mutex);
}

int libvlc_video_take_snapshot(libvlc_media_player_t* player, unsigned num, const char* path, unsigned width,
                               unsigned height)
{
    /* Journaled whatever the script says. With writes off it succeeds without creating a file;
       when the file cannot be opened it returns -1. */
    Record(player, "libvlc_video_take_snapshot\t%u\t%s\t%u\t%u", num, path, width, height);
    pthread_mutex_lock(&mutex);
    int writes = snapshotWrites;
    pthread_mutex_unlock(&mutex);
    if (!writes)
        return 0;
    FILE* file = fopen(path, "wb");
    if (!file)
        return -1;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    fwrite(signature, 1, sizeof signature, file);
    fclose(file);
    return 0;
}

int libvlc_video_set_track(libvlc_media_player_t* handle, int track)
{
    Record(handle, "libvlc_video_set_track\t%d", track);
    pthread_mutex_lock(&mutex);
    int result = trackResult;
    /* Refusals take precedence over the scripted result, one per call until used up. */
    if (trackRefusals > 0) {
        --trackRefusals;
        result = -1;
    }
    FakePlayer* player = FindPlayer(handle);
    /* The track is stored only when the request succeeds, so a scripted nonzero result leaves it
       unchanged. */
    if (player && result == 0)
        player->track = track;
    pthread_mutex_unlock(&mutex);
    return result;
}

/* Runs statement under the lock, and only for a player the fake made. statement may contain
   semicolons, but an unparenthesised comma would split the macro arguments. */
#define FAKEVLC_SET(handle, statement)                                                                                 \
    do {                                                                                                               \
        pthread_mutex_lock(&mutex);                                                                                    \
        FakePlayer* player = FindPlayer(handle);                                                                       \
        if (player) {                                                                                                  \
            statement;                                                                                                 \
        }                                                                                                              \
        pthread_mutex_unlock(&mutex);                                                                                  \
    } while (0)

int libvlc_media_player_play(libvlc_media_player_t* handle)
{
    Record(handle, "libvlc_media_player_play");
    FAKEVLC_SET(handle, player->playing = 1; player->paused = 0);
    return 0;
}

void libvlc_media_player_stop(libvlc_media_player_t* handle)
{
    Record(handle, "libvlc_media_player_stop");
    FAKEVLC_SET(handle, player->playing = 0; player->paused = 0);
}

void libvlc_media_player_set_media(libvlc_media_player_t* handle, libvlc_media_t* handleOfMedia)
{
    Record(handle, "libvlc_media_player_set_media");
    const FakeMedia* media = (const FakeMedia*)handleOfMedia;
    /* Stops the player and keeps copies of the media's path and options, so the media can be
       released afterwards. */
    FAKEVLC_SET(handle, player->playing = 0; free(player->mediaPath); free(player->mediaOptions);
                player->mediaPath = Duplicate(media->path); player->mediaOptions = Duplicate(media->options));
}

/* Known players answer their state; one the fake did not make plays. */
int libvlc_media_player_is_playing(libvlc_media_player_t* handle)
{
    Record(handle, "libvlc_media_player_is_playing");
    /* Stays 1 when the player is unknown, as FAKEVLC_SET then runs nothing. */
    int playing = 1;
    FAKEVLC_SET(handle, playing = player->playing);
    return playing;
}

int libvlc_audio_set_volume(libvlc_media_player_t* handle, int volume)
{
    Record(handle, "libvlc_audio_set_volume\t%d", volume);
    FAKEVLC_SET(handle, player->volume = volume);
    return 0;
}

int libvlc_media_player_set_rate(libvlc_media_player_t* handle, float rate)
{
    /* Rate is journaled with two decimals (1.5 becomes 1.50) and position with three (0.25 becomes
       0.250). */
    Record(handle, "libvlc_media_player_set_rate\t%.2f", (double)rate);
    FAKEVLC_SET(handle, player->rate = rate);
    return 0;
}

void libvlc_media_player_set_position(libvlc_media_player_t* handle, float position)
{
    Record(handle, "libvlc_media_player_set_position\t%.3f", (double)position);
    FAKEVLC_SET(handle, player->position = position);
}

/* As libvlc joins its threads, a release waits for the handlers running. */
void libvlc_media_player_release(libvlc_media_player_t* handle)
{
    Record(handle, "libvlc_media_player_release");
    pthread_mutex_lock(&mutex);
    FakePlayer* player = FindPlayer(handle);
    if (player) {
        /* Marked released before the wait, so no new fakevlc_fire starts handlers. The cond wait
           frees the mutex, letting running fires take it to decrement the count. */
        player->released = 1;
        player->playing = 0;
        while (player->handlersRunning > 0)
            pthread_cond_wait(&handlersDone, &mutex);
    }
    pthread_mutex_unlock(&mutex);
}

void libvlc_release(libvlc_instance_t* handle)
{
    Record(NULL, "libvlc_release");
    FakeInstance* instance = (FakeInstance*)handle;
    /* Only instances the fake made are freed; a NULL or foreign handle is journaled and left
       alone. */
    if (Disown(instance)) {
        free(instance->arguments);
        free(instance);
    }
}

void libvlc_media_release(libvlc_media_t* handle)
{
    Record(NULL, "libvlc_media_release");
    FakeMedia* media = (FakeMedia*)handle;
    if (Disown(media)) {
        free(media->path);
        free(media->options);
        free(media);
    }
}

void libvlc_media_add_option(libvlc_media_t* handle, const char* option)
{
    Record(NULL, "libvlc_media_add_option\t%s", option);
    FakeMedia* media = (FakeMedia*)handle;
    if (!media)
        return;
    pthread_mutex_lock(&mutex);
    /* Room for the old options, a tab and the option, plus the NUL; the tab is left out when
       options were empty, so "" plus "brightness" gives "brightness". */
    size_t length = strlen(media->options) + strlen(option) + 2;
    char* joined = malloc(length);
    snprintf(joined, length, "%s%s%s", media->options, media->options[0] ? "\t" : "", option);
    free(media->options);
    media->options = joined;
    pthread_mutex_unlock(&mutex);
}

void libvlc_video_set_adjust_int(libvlc_media_player_t* handle, unsigned option, int value)
{
    Record(handle, "libvlc_video_set_adjust_int\t%u\t%d", option, value);
    /* Only the enable option is kept; any other option is journaled and otherwise ignored. */
    FAKEVLC_SET(handle, if (option == libvlc_adjust_Enable) player->adjustEnabled = value);
}

void libvlc_video_set_adjust_float(libvlc_media_player_t* handle, unsigned option, float value)
{
    Record(handle, "libvlc_video_set_adjust_float\t%u\t%.2f", option, (double)value);
    /* Only brightness is kept; other float options are only journaled. */
    FAKEVLC_SET(handle, if (option == libvlc_adjust_Brightness) player->brightness = value);
}

void libvlc_video_set_format_callbacks(libvlc_media_player_t* player, libvlc_video_format_cb setup,
                                       libvlc_video_cleanup_cb cleanup)
{
    (void)setup;
    (void)cleanup;
    /* The callbacks are never stored or called, so no frame ever reaches a sink. */
    Record(player, "libvlc_video_set_format_callbacks");
}
#ifndef FAKEVLC_WITHOUT_libvlc_video_set_callbacks
/* Left out of the build that defines FAKEVLC_WITHOUT_libvlc_video_set_callbacks, which the loader
   must then refuse. */
void libvlc_video_set_callbacks(libvlc_media_player_t* player, libvlc_video_lock_cb lock, libvlc_video_unlock_cb unlock,
                                libvlc_video_display_cb display, void* opaque)
{
    (void)lock;
    (void)unlock;
    (void)display;
    (void)opaque;
    Record(player, "libvlc_video_set_callbacks");
}
#endif

/* Resolved but never called by the viewer. */
libvlc_media_t* libvlc_media_new_fd(libvlc_instance_t* i, int fd)
{
    (void)i;
    (void)fd;
    /* Always NULL, whatever the scripts say. */
    Record(NULL, "libvlc_media_new_fd");
    return NULL;
}
libvlc_media_player_t* libvlc_media_player_new_from_media(libvlc_media_t* m)
{
    (void)m;
    Record(NULL, "libvlc_media_player_new_from_media");
    return NULL;
}
void libvlc_media_player_set_hwnd(libvlc_media_player_t* p, void* d)
{
    (void)d;
    Record(p, "libvlc_media_player_set_hwnd");
}
/* A media of its own for the player's path, which the caller releases. */
libvlc_media_t* libvlc_media_player_get_media(libvlc_media_player_t* p)
{
    Record(p, "libvlc_media_player_get_media");
    pthread_mutex_lock(&mutex);
    const FakePlayer* player = FindPlayer(p);
    /* NULL when the player is unknown or has no media set; otherwise a new media holding a copy of
       the path. */
    char* path = player && player->mediaPath ? Duplicate(player->mediaPath) : NULL;
    pthread_mutex_unlock(&mutex);
    if (!path)
        return NULL;
    FakeMedia* media = calloc(1, sizeof *media);
    media->path = path;
    Own(media);
    return (libvlc_media_t*)media;
}
/* A player whose sound plays: each look finds more audio buffers played. */
int libvlc_media_get_stats(libvlc_media_t* m, libvlc_media_stats_t* stats)
{
    (void)m;
    Record(NULL, "libvlc_media_get_stats");
    /* One counter shared by all media and never reset, so each call reports one more played buffer
       than the last. */
    static int played;
    memset(stats, 0, sizeof *stats);
    pthread_mutex_lock(&mutex);
    stats->i_played_abuffers = ++played;
    pthread_mutex_unlock(&mutex);
    return 1;
}
libvlc_event_manager_t* libvlc_media_event_manager(libvlc_media_t* m)
{
    (void)m;
    Record(NULL, "libvlc_media_event_manager");
    return NULL;
}
void libvlc_event_detach(libvlc_event_manager_t* e, libvlc_event_type_t t, libvlc_callback_t c, void* d)
{
    (void)e;
    (void)t;
    (void)c;
    (void)d;
    Record(NULL, "libvlc_event_detach");
}
void libvlc_media_parse(libvlc_media_t* m)
{
    (void)m;
    Record(NULL, "libvlc_media_parse");
}
void libvlc_media_parse_async(libvlc_media_t* m)
{
    (void)m;
    Record(NULL, "libvlc_media_parse_async");
}
float libvlc_video_get_adjust_float(libvlc_media_player_t* p, unsigned o)
{
    (void)o;
    Record(p, "libvlc_video_get_adjust_float");
    return 0;
}
int libvlc_video_get_adjust_int(libvlc_media_player_t* p, unsigned o)
{
    (void)o;
    Record(p, "libvlc_video_get_adjust_int");
    return 0;
}
/* -1 until a volume is set: no audio output yet. */
int libvlc_audio_get_volume(libvlc_media_player_t* p)
{
    Record(p, "libvlc_audio_get_volume");
    pthread_mutex_lock(&mutex);
    const FakePlayer* player = FindPlayer(p);
    const int volume = player ? player->volume : -1;
    pthread_mutex_unlock(&mutex);
    return volume;
}
float libvlc_media_player_get_rate(libvlc_media_player_t* p)
{
    Record(p, "libvlc_media_player_get_rate");
    return 0;
}
float libvlc_media_player_get_position(libvlc_media_player_t* p)
{
    Record(p, "libvlc_media_player_get_position");
    return 0;
}
int libvlc_video_get_track_count(libvlc_media_player_t* p)
{
    Record(p, "libvlc_video_get_track_count");
    return 0;
}
/* The track last accepted; 0 (the first) at first. */
int libvlc_video_get_track(libvlc_media_player_t* p)
{
    Record(p, "libvlc_video_get_track");
    pthread_mutex_lock(&mutex);
    const FakePlayer* player = FindPlayer(p);
    /* Unknown players answer -1 rather than a track. */
    const int track = player ? player->track : -1;
    pthread_mutex_unlock(&mutex);
    return track;
}
void libvlc_media_player_set_time(libvlc_media_player_t* p, libvlc_time_t time)
{
    Record(p, "libvlc_media_player_set_time\t%lld", (long long)time);
}
char* libvlc_video_get_aspect_ratio(libvlc_media_player_t* p)
{
    Record(p, "libvlc_video_get_aspect_ratio");
    return NULL;
}
/* Playing while it plays, paused after a pause of a player that played. */
libvlc_state_t libvlc_media_player_get_state(libvlc_media_player_t* p)
{
    Record(p, "libvlc_media_player_get_state");
    pthread_mutex_lock(&mutex);
    const FakePlayer* player = FindPlayer(p);
    /* Playing takes precedence over paused; an unknown player answers libvlc_NothingSpecial. */
    const libvlc_state_t state = !player           ? libvlc_NothingSpecial
                                 : player->playing ? libvlc_Playing
                                 : player->paused  ? libvlc_Paused
                                                   : libvlc_Stopped;
    pthread_mutex_unlock(&mutex);
    return state;
}
float libvlc_video_get_scale(libvlc_media_player_t* p)
{
    Record(p, "libvlc_video_get_scale");
    return 0;
}
void libvlc_video_set_crop_geometry(libvlc_media_player_t* p, const char* g)
{
    (void)g;
    Record(p, "libvlc_video_set_crop_geometry");
}
#ifndef FAKEVLC_WITHOUT_libvlc_video_get_crop_geometry
/* Left out of the build that defines FAKEVLC_WITHOUT_libvlc_video_get_crop_geometry, which the
   loader must then refuse. */
char* libvlc_video_get_crop_geometry(libvlc_media_player_t* p)
{
    Record(p, "libvlc_video_get_crop_geometry");
    return NULL;
}
#endif
